// QFontMetricsF measurement at a fixed 720 dpi, converted to millimetres.
// Fonts are keyed by family, size and style; widths of texts are cached per font (the
// same values recur from row to row), the cache being dropped when large.

#include "platform/report/render/qt_text_measure.h"

#include <QFontMetricsF>
#include <QImage>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>

#include "platform/report/render/fonts.h"

namespace kvarnis::report {
namespace {

// Turns a font and a UTF-8 string into a width or a line height in millimetres. Both public
// methods go through Impl::metricsFor, which finds or builds the entry of the font; textWidth then
// looks in that entry's own table of widths before it asks Qt. The tables and the last-font
// shortcut change without a lock, so one instance must not be used from two threads at once.
constexpr double kDpi = 720.0;
constexpr double kMmPerPixel = 25.4 / kDpi;
constexpr std::size_t kWidthCacheLimit = 20000;

using FontKey = std::tuple<std::string, double, bool, bool, bool>;

FontKey keyOf(const ReportFont& f) { return {f.family, f.size, f.bold, f.italic, f.underline}; }

}  // namespace

struct QtTextMeasure::Impl {
    struct Metrics {
        QFontMetricsF metrics;
        double lineHeight;
        std::unordered_map<std::string, double> widths;
    };
    QImage device{1, 1, QImage::Format_ARGB32};
    std::map<FontKey, std::unique_ptr<Metrics>> fonts;
    ReportFont lastCopy;
    Metrics* last = nullptr;

    Impl() {
        // Qt wants dots per metre: 720 / 0.0254 = 28346.46, and the added 0.5 makes the cast round
        // to the nearest, 28346.
        device.setDotsPerMeterX(static_cast<int>(kDpi / 0.0254 + 0.5));
        device.setDotsPerMeterY(static_cast<int>(kDpi / 0.0254 + 0.5));
    }

    Metrics& metricsFor(const ReportFont& face) {
        // Runs of calls with one font skip building the key and the map lookup. The pointer stays
        // good because entries are not removed from the map.
        if (last && lastCopy == face) return *last;
        auto& slot = fonts[keyOf(face)];
        if (!slot) {
            QFontMetricsF fm(toQFont(face), &device);
            slot = std::make_unique<Metrics>(Metrics{fm, fm.lineSpacing() * kMmPerPixel, {}});
        }
        last = slot.get();
        lastCopy = face;
        return *last;
    }
};

QtTextMeasure::QtTextMeasure() : impl_(std::make_unique<Impl>()) {}
QtTextMeasure::~QtTextMeasure() = default;

double QtTextMeasure::textWidth(const ReportFont& font, std::string_view utf8) {
    Impl::Metrics& m = impl_->metricsFor(font);
    const std::string key(utf8);
    if (auto it = m.widths.find(key); it != m.widths.end()) return it->second;
    const double w = m.metrics.horizontalAdvance(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()))) *
                     kMmPerPixel;
    // The limit counts per font. The table is emptied before the insert, so the new width is kept.
    if (m.widths.size() >= kWidthCacheLimit) m.widths.clear();
    m.widths.emplace(key, w);
    return w;
}

double QtTextMeasure::lineHeight(const ReportFont& font) { return impl_->metricsFor(font).lineHeight; }

TextMeasure& defaultTextMeasure() {
    static QtTextMeasure measure;
    return measure;
}

}  // namespace kvarnis::report
