#pragma once
// Prepared-report files: a prepared report saved as it is laid out, so the
// preview can load it again without the data. Our own XML format, UTF-8:
//
//   <kvarnis-prepared-report version="1" title="..." pages="N">
//     <picture id="0">BASE64</picture>
//     <page width="210" height="297">
//       <text x y width height text-top line-height font size bold italic
//             underline align total-pages frame frame-width color fill>
//         <l>first line</l><l>second line</l>
//       </text>
//       <line x y width height line-width color/>
//       <rect x y width height line-width color fill/>
//       <picture x y width height ref="0" keep-aspect/>
//     </page>
//   </kvarnis-prepared-report>
//
// Attribute meanings as in the template format (report_template.h); numbers
// are written with enough digits to read back exactly.

#include <filesystem>

#include "platform/report/layout/prepared_report.h"

namespace kvarnis::report {

inline constexpr int kPreparedFormatVersion = 1;

// Throws ReportError naming the file when it cannot be written.
void savePreparedReport(const PreparedReport& report, const std::filesystem::path& path);
// Throws ReportError naming the file and the fault (missing, damaged, another
// version). The result is complete.
PreparedReport loadPreparedReport(const std::filesystem::path& path);

}  // namespace kvarnis::report
