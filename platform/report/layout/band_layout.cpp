// Band layout and band splitting. Heights: a text needs its lines times the
// line height plus the vertical padding; a stretch object grows by what its
// text lacks, the band by the largest such amount, and every stretch object
// (and every line or rectangle that reaches the band's bottom) by the same
// amount, so the cells of a row keep a common bottom.

#include "platform/report/layout/band_layout.h"

#include <algorithm>
#include <cmath>

#include "platform/report/layout/text_measure.h"

namespace kvarnis::report {
namespace {

constexpr double kEpsilon = 1e-6;

PreparedItem baseItem(const ReportObject& o, double left) {
    PreparedItem item;
    item.kind = o.kind;
    item.rect = o.rect;
    item.rect.x += left;
    item.color = o.color;
    item.fill = o.fill;
    item.lineWidth = o.lineWidth;
    item.keepAspect = o.keepAspect;
    return item;
}

}  // namespace

BandInstance layoutBand(const CompiledBand& cb, const TextContext& context, TextMeasure& measure, double left) {
    const ReportBand& band = *cb.band;
    BandInstance out;
    out.items.reserve(cb.objects.size());
    double grow = 0;
    // First pass: texts broken into lines, the growth the band needs.
    std::vector<double> needed(cb.objects.size(), 0.0);
    for (std::size_t i = 0; i < cb.objects.size(); ++i) {
        const CompiledObject& co = cb.objects[i];
        const ReportObject& o = *co.object;
        PreparedItem item = baseItem(o, left);
        if (o.kind == ObjectKind::Text) {
            item.font = o.font;
            item.hAlign = o.hAlign;
            item.frame = o.frame;
            item.needsTotalPages = co.text.hasTotalPages();
            item.lineHeight = measure.lineHeight(o.font);
            const double innerWidth = std::max(0.0, o.rect.width - 2 * kTextPaddingX);
            item.lines = breakLines(measure, o.font, co.text.evaluate(context), innerWidth, o.wordWrap);
            needed[i] = static_cast<double>(item.lines.size()) * item.lineHeight + 2 * kTextPaddingY;
            if (o.stretch) grow = std::max(grow, needed[i] - o.rect.height);
        } else if (o.kind == ObjectKind::Picture) {
            item.picture = co.picture;
        }
        out.items.push_back(std::move(item));
    }
    out.height = band.height + grow;
    // Second pass: growth, clipping of fixed texts, vertical alignment.
    for (std::size_t i = 0; i < cb.objects.size(); ++i) {
        const ReportObject& o = *cb.objects[i].object;
        PreparedItem& item = out.items[i];
        const bool reachesBottom = o.rect.bottom() >= band.height - kEpsilon && o.rect.height > 0;
        if (grow > 0 && ((o.kind == ObjectKind::Text && o.stretch) ||
                         ((o.kind == ObjectKind::Line || o.kind == ObjectKind::Rectangle) && reachesBottom)))
            item.rect.height += grow;
        if (o.kind != ObjectKind::Text) continue;
        const double inner = item.rect.height - 2 * kTextPaddingY;
        if (!o.stretch && needed[i] > item.rect.height + kEpsilon && item.lineHeight > 0) {
            // A fixed-size text shows the lines that fit, at least the first.
            const auto fit = static_cast<std::size_t>(std::max(1.0, std::floor((inner + kEpsilon) / item.lineHeight)));
            if (item.lines.size() > fit) item.lines.resize(fit);
        }
        const double textHeight = static_cast<double>(item.lines.size()) * item.lineHeight;
        const double spare = std::max(0.0, inner - textHeight);
        item.textTop = item.rect.y + kTextPaddingY;
        if (o.vAlign == VAlign::Center) item.textTop += spare / 2;
        else if (o.vAlign == VAlign::Bottom) item.textTop += spare;
    }
    return out;
}

std::pair<BandInstance, BandInstance> splitBand(const BandInstance& band, double limit, double pageBody) {
    BandInstance head, tail;
    head.height = limit;
    double tailBottom = band.height - limit;
    for (const PreparedItem& item : band.items) {
        if (item.kind == ObjectKind::Line) {
            const double y0 = std::min(item.rect.y, item.rect.bottom());
            const double y1 = std::max(item.rect.y, item.rect.bottom());
            if (y1 <= limit + kEpsilon) {
                head.items.push_back(item);
            } else if (y0 >= limit - kEpsilon) {
                PreparedItem moved = item;
                moved.rect.y -= limit;
                tail.items.push_back(std::move(moved));
            } else if (std::fabs(item.rect.height) > kEpsilon) {
                // A slanted or vertical line crossing the cut: both parts of it.
                const double t = (limit - item.rect.y) / item.rect.height;
                PreparedItem a = item, b = item;
                a.rect.width = item.rect.width * t;
                a.rect.height = limit - item.rect.y;
                b.rect.x = item.rect.x + a.rect.width;
                b.rect.y = 0;
                b.rect.width = item.rect.width - a.rect.width;
                b.rect.height = item.rect.bottom() - limit;
                head.items.push_back(std::move(a));
                tail.items.push_back(std::move(b));
            }
            continue;
        }
        if (item.rect.bottom() <= limit + kEpsilon) {
            head.items.push_back(item);
            continue;
        }
        if (item.rect.y >= limit - kEpsilon) {
            PreparedItem moved = item;
            moved.rect.y -= limit;
            if (moved.kind == ObjectKind::Text) moved.textTop -= limit;
            tail.items.push_back(std::move(moved));
            continue;
        }
        // Crosses the cut: the upper part keeps what fits, the lower the rest.
        PreparedItem a = item, b = item;
        a.rect.height = limit - item.rect.y;
        b.rect.y = 0;
        b.rect.height = item.rect.bottom() - limit;
        if (item.kind == ObjectKind::Picture) {
            head.items.push_back(std::move(a));  // a picture is not cut in two: clipped
            continue;
        }
        if (item.kind == ObjectKind::Text) {
            a.lines.clear();
            b.lines.clear();
            std::size_t i = 0;
            for (; i < item.lines.size(); ++i) {
                const double bottom = item.textTop + static_cast<double>(i + 1) * item.lineHeight;
                const bool neverFits = item.lineHeight > pageBody;
                if (bottom > limit + kEpsilon && !(neverFits && bottom - item.lineHeight < limit)) break;
                a.lines.push_back(item.lines[i]);
            }
            for (std::size_t j = i; j < item.lines.size(); ++j) b.lines.push_back(item.lines[j]);
            b.textTop = kTextPaddingY;
            const double need = kTextPaddingY * 2 + static_cast<double>(b.lines.size()) * item.lineHeight;
            b.rect.height = std::max(b.rect.height, need);
            if (a.frame.any()) a.frame.bottom = false, b.frame.top = false;
            if (b.lines.empty() && b.rect.height <= kEpsilon) {
                head.items.push_back(std::move(a));
                continue;
            }
        }
        tailBottom = std::max(tailBottom, b.rect.bottom());
        head.items.push_back(std::move(a));
        tail.items.push_back(std::move(b));
    }
    // A rest without any text line or picture is only the empty lower part of
    // frames: it is dropped rather than given pages of its own.
    const bool content = std::any_of(tail.items.begin(), tail.items.end(), [](const PreparedItem& i) {
        return (i.kind == ObjectKind::Text && !i.lines.empty()) || i.kind == ObjectKind::Picture;
    });
    if (!content) return {std::move(head), BandInstance{}};
    // The rest must be shorter than the whole band, or splitting could go on
    // for ever: clip it then.
    tail.height = std::min(tailBottom, std::max(0.0, band.height - limit) + pageBody);
    if (tail.height >= band.height - kEpsilon) tail.height = std::max(0.0, band.height - limit);
    return {std::move(head), std::move(tail)};
}

void placeBand(const BandInstance& band, double dy, PreparedPage& page) {
    for (const PreparedItem& item : band.items) {
        PreparedItem placed = item;
        placed.rect.y += dy;
        if (placed.kind == ObjectKind::Text) placed.textTop += dy;
        page.items.push_back(std::move(placed));
    }
}

}  // namespace kvarnis::report
