#pragma once
// The designer's names for band and object kinds (UTF-8), in the order the
// bands print and the tool bar lists the objects.

#include <array>

#include "platform/report/template/report_template.h"

namespace kvarnis::report::designer {

inline constexpr std::array<BandKind, 6> kBandPrintOrder = {
    BandKind::ReportTitle, BandKind::PageHeader, BandKind::ColumnHeader,
    BandKind::MasterData,  BandKind::PageFooter, BandKind::Summary};

const char* bandCaption(BandKind kind);     // "Заголовок отчета", ...
const char* objectCaption(ObjectKind kind); // "Текст", "Линия", ...

}  // namespace kvarnis::report::designer
