#pragma once
// Number-format texts as a workbook stores them. The export's formats use the
// program's date notation, where "n" stands for minutes and "ampm" for the
// half-day mark; spreadsheet readers know minutes as "m" (after an hour or
// before a second) and the mark as "AM/PM", and treat an "n" as an error or a
// literal. Quoted parts ("..." and '...') are left as they are.

#include <string>
#include <string_view>

namespace kvarnis::exportxls {

std::string excelFormatText(std::string_view format);

}  // namespace kvarnis::exportxls
