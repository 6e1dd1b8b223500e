#include "export/engine/text_measure.h"

#include <cmath>
#include <cstdint>

#include "platform/os/code_page.h"

namespace kvarnis::qexport {
namespace {

const TextMeasure* installed = nullptr;

// Advance widths in units of 1/2048 em, characters U+0020 to U+007E.
constexpr std::uint16_t kAsciiRegular[95] = {
    569, 569, 727, 1139, 1139, 1821, 1366, 391, 682, 682, 797, 1196, 569, 682, 569, 569, 1139, 1139, 1139, 1139,
    1139, 1139, 1139, 1139, 1139, 1139, 569, 569, 1196, 1196, 1196, 1139, 2079, 1366, 1366, 1479, 1479, 1366, 1251,
    1593, 1479, 569, 1024, 1366, 1139, 1706, 1479, 1593, 1366, 1593, 1479, 1366, 1251, 1479, 1366, 1933, 1366, 1366,
    1251, 569, 569, 569, 961, 1139, 682, 1139, 1139, 1024, 1139, 1139, 569, 1139, 1139, 455, 455, 1024, 455, 1706,
    1139, 1139, 1139, 1139, 682, 1024, 569, 1139, 1024, 1479, 1024, 1024, 1024, 684, 532, 684, 1196};
constexpr std::uint16_t kAsciiBold[95] = {
    569, 682, 971, 1139, 1139, 1821, 1479, 487, 682, 682, 797, 1196, 569, 682, 569, 569, 1139, 1139, 1139, 1139,
    1139, 1139, 1139, 1139, 1139, 1139, 682, 682, 1196, 1196, 1196, 1251, 1997, 1479, 1479, 1479, 1479, 1366, 1251,
    1593, 1479, 569, 1139, 1479, 1251, 1706, 1479, 1593, 1366, 1593, 1479, 1366, 1251, 1479, 1366, 1933, 1366, 1366,
    1251, 682, 569, 682, 1196, 1139, 682, 1139, 1251, 1139, 1251, 1139, 682, 1251, 1251, 569, 569, 1139, 569, 1821,
    1251, 1251, 1251, 1251, 797, 1139, 682, 1251, 1139, 1593, 1139, 1139, 1024, 797, 573, 797, 1196};
// U+0410 to U+044F (А..я).
constexpr std::uint16_t kCyrillicRegular[64] = {
    1366, 1344, 1366, 1109, 1387, 1366, 1891, 1237, 1472, 1472, 1193, 1344, 1706, 1479, 1593, 1472,
    1366, 1479, 1251, 1301, 1557, 1366, 1515, 1365, 1877, 1920, 1621, 1813, 1344, 1472, 2069, 1479,
    1139, 1173, 1088, 747,  1195, 1139, 1370, 939,  1144, 1144, 896,  1195, 1408, 1131, 1139, 1109,
    1139, 1024, 938,  1024, 1685, 1024, 1173, 1067, 1643, 1685, 1280, 1472, 1067, 1045, 1536, 1109};
constexpr std::uint16_t kCyrillicBold[64] = {
    1479, 1472, 1479, 1161, 1459, 1366, 1851, 1283, 1472, 1472, 1250, 1437, 1706, 1479, 1593, 1472,
    1366, 1479, 1251, 1274, 1748, 1366, 1496, 1439, 2058, 2087, 1781, 2005, 1472, 1457, 2112, 1472,
    1139, 1265, 1259, 853,  1300, 1139, 1452, 1018, 1259, 1259, 1025, 1301, 1515, 1237, 1251, 1237,
    1251, 1139, 1003, 1139, 1792, 1139, 1259, 1189, 1707, 1728, 1493, 1749, 1259, 1131, 1749, 1195};

unsigned advance(char16_t c, bool bold) {
    if (c >= 0x20 && c <= 0x7E) return (bold ? kAsciiBold : kAsciiRegular)[c - 0x20];
    if (c >= 0x410 && c <= 0x44F) return (bold ? kCyrillicBold : kCyrillicRegular)[c - 0x410];
    if (c == 0x401) return bold ? 1370 : 1367;   // Ё
    if (c == 0x451) return 1139;                 // ё
    return 1139;                                 // as "0"
}
}  // namespace

int ArialMetricsMeasure::TextWidth(std::string_view text, const TextFont& font) const {
    const double pixelsPerEm = std::round(font.Size * 96.0 / 72.0);
    double width = 0;
    for (char16_t c : os::ansiToUtf16(text)) width += std::round(advance(c, font.Bold) * pixelsPerEm / 2048.0);
    return static_cast<int>(width);
}

const TextMeasure& defaultTextMeasure() {
    static const ArialMetricsMeasure arial;
    return installed ? *installed : arial;
}

void setDefaultTextMeasure(const TextMeasure* measure) { installed = measure; }

}  // namespace kvarnis::qexport
