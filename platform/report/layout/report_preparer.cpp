// ReportPreparer: walks the dataset and fills pages band by band (the rules
// are listed in prepared_report.h). The work is a small state machine so it
// can stop after any record and go on at the next prepareNext call:
//
//   NotStarted -> Records (page open, one master band per record)
//              -> Done (summary placed, last page closed, dataset restored)

#include <algorithm>
#include <ctime>
#include <optional>

#include "platform/dataset/dataset.h"
#include "platform/os/code_page.h"
#include "platform/report/layout/band_layout.h"
#include "platform/report/layout/dataset_record_source.h"
#include "platform/report/layout/prepared_report.h"
#include "platform/report/layout/text_measure.h"

namespace kvarnis::report {
namespace {

constexpr double kEpsilon = 1e-6;

std::string today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%d.%m.%Y", &local);
    return text;
}

}  // namespace

std::string PreparedReport::resolvedLine(const PreparedItem& item, const std::string& line) const {
    if (!item.needsTotalPages) return line;
    const std::string total = complete ? std::to_string(pageCount()) : std::string("?");
    std::string out = line;
    const std::string marker = kTotalPagesMarker;
    for (std::size_t pos = out.find(marker); pos != std::string::npos; pos = out.find(marker, pos + total.size()))
        out.replace(pos, marker.size(), total);
    return out;
}

struct ReportPreparer::Impl {
    enum class Stage { NotStarted, Records, Done };

    const ReportTemplate tmpl;  // a copy: the compiled bands point into it
    dataset::TDataSet& data;
    TextMeasure& measure;
    DataSetRecordSource source;
    TextContext context;
    PreparedReport report;

    std::optional<CompiledBand> title, pageHeader, columnHeader, master, pageFooter, summary;

    Stage stage = Stage::NotStarted;
    bool pageOpen = false;
    PreparedPage page;
    double cursorY = 0;  // where the next band goes on the open page
    bool pageHasBody = false;  // a master or summary band is on the open page
    int records = 0;
    int total = -1;
    dataset::TBookmark savedPosition;
    bool controlsDisabled = false;

    Impl(const ReportTemplate& t, dataset::TDataSet& d, ReportVariables vars, TextMeasure* m)
        : tmpl(t), data(d), measure(m ? *m : defaultTextMeasure()), source(d) {
        context.subdivision = std::move(vars.subdivision);
        context.date = vars.printDate.empty() ? today() : std::move(vars.printDate);
        report.title = t.name;
        if (!data.Active())
            throw ReportError("Отчет «" + t.sourceFile.string() + "»: набор данных не открыт");
        title = compileBand(BandKind::ReportTitle);
        pageHeader = compileBand(BandKind::PageHeader);
        columnHeader = compileBand(BandKind::ColumnHeader);
        master = compileBand(BandKind::MasterData);
        pageFooter = compileBand(BandKind::PageFooter);
        summary = compileBand(BandKind::Summary);
    }

    ~Impl() { restore(); }

    std::optional<CompiledBand> compileBand(BandKind kind) {
        const ReportBand* band = tmpl.findBand(kind);
        if (!band) return std::nullopt;
        CompiledBand cb;
        cb.band = band;
        const std::string file = tmpl.sourceFile.empty() ? std::string("без имени") : tmpl.sourceFile.string();
        for (std::size_t i = 0; i < band->objects.size(); ++i) {
            const ReportObject& o = band->objects[i];
            CompiledObject co;
            co.object = &o;
            if (o.kind == ObjectKind::Text) {
                const std::string name = o.name.empty() ? "№" + std::to_string(i + 1) : "«" + o.name + "»";
                const std::string where = "Шаблон отчета «" + file + "», полоса «" + bandKindCaption(kind) +
                                          "», объект " + name;
                co.text = CompiledText::compile(o.text, data, source, where);
            } else if (o.kind == ObjectKind::Picture) {
                co.picture = static_cast<int>(report.pictures.size());
                report.pictures.push_back(o.pictureData);
            }
            cb.objects.push_back(std::move(co));
        }
        return cb;
    }

    double left() const { return tmpl.marginLeft; }
    double footerHeight() const { return pageFooter ? pageFooter->band->height : 0; }
    // The bottom the body bands must stay above.
    double bodyLimit() const { return tmpl.pageHeight() - tmpl.marginBottom - footerHeight(); }

    BandInstance lay(const CompiledBand& band) { return layoutBand(band, context, measure, left()); }

    void put(const BandInstance& b) {
        placeBand(b, cursorY, page);
        cursorY += b.height;
    }

    void openPage() {
        page = PreparedPage{};
        page.width = tmpl.pageWidth();
        page.height = tmpl.pageHeight();
        context.pageNumber = report.pageCount() + 1;
        cursorY = tmpl.marginTop;
        pageOpen = true;
        pageHasBody = false;
        if (pageHeader) put(lay(*pageHeader));
        if (context.pageNumber == 1 && title) put(lay(*title));
        if (columnHeader) put(lay(*columnHeader));
    }

    void closePage() {
        if (pageFooter) {
            const BandInstance footer = lay(*pageFooter);
            placeBand(footer, tmpl.pageHeight() - tmpl.marginBottom - footer.height, page);
        }
        report.pages.push_back(std::move(page));
        page = PreparedPage{};
        pageOpen = false;
    }

    // Places a body band: on this page when it fits, else on a new one; a band
    // taller than a whole page is split over as many pages as it needs.
    void putBody(BandInstance band) {
        if (cursorY + band.height > bodyLimit() + kEpsilon && pageHasBody) {
            closePage();
            openPage();
        }
        while (cursorY + band.height > bodyLimit() + kEpsilon) {
            const double room = bodyLimit() - cursorY;
            if (room <= kEpsilon) break;  // headers fill the page: nothing fits, it overflows
            auto [head, tail] = splitBand(band, room, room);
            put(head);
            pageHasBody = true;
            // Nothing left, or a rest that would never get shorter (clipped):
            // the page is full, the next band starts a new one.
            if (tail.items.empty() || tail.height >= band.height - kEpsilon) {
                cursorY = std::max(cursorY, bodyLimit());
                return;
            }
            closePage();
            openPage();
            band = std::move(tail);
        }
        put(band);
        pageHasBody = true;
    }

    void start() {
        total = data.RecordCount();
        savedPosition = data.GetBookmark();
        data.DisableControls();
        controlsDisabled = true;
        data.First();
        stage = Stage::Records;
        openPage();
    }

    void finish() {
        if (summary) putBody(lay(*summary));
        closePage();
        report.complete = true;
        stage = Stage::Done;
        restore();
    }

    void restore() {
        if (!controlsDisabled) return;
        controlsDisabled = false;
        try {
            if (!savedPosition.empty() && data.Active() && data.BookmarkValid(savedPosition))
                data.GotoBookmark(savedPosition);
        } catch (const std::exception&) {
            // The record is gone: the dataset stays where preparation left it.
        }
        data.EnableControls();
    }

    bool step(std::chrono::milliseconds budget) {
        const auto deadline = std::chrono::steady_clock::now() + budget;
        try {
            if (stage == Stage::NotStarted) start();
            int n = 0;
            while (stage == Stage::Records) {
                if (data.Eof()) {
                    finish();
                    break;
                }
                if (master) putBody(lay(*master));
                ++records;
                data.Next();
                if ((++n & 7) == 0 && std::chrono::steady_clock::now() >= deadline) break;
            }
        } catch (const ReportError&) {
            fail();
            throw;
        } catch (const std::exception& e) {
            fail();
            throw ReportError("Ошибка при подготовке отчета «" + tmpl.sourceFile.string() + "»: " +
                              os::messageToUtf8(e.what()));
        }
        return stage != Stage::Done;
    }

    void fail() {
        stage = Stage::Done;
        pageOpen = false;
        restore();
    }
};

ReportPreparer::ReportPreparer(const ReportTemplate& tmpl, dataset::TDataSet& data, ReportVariables variables,
                               TextMeasure* measure)
    : impl_(std::make_unique<Impl>(tmpl, data, std::move(variables), measure)) {}

ReportPreparer::~ReportPreparer() = default;

bool ReportPreparer::prepareNext(std::chrono::milliseconds budget) {
    if (impl_->stage == Impl::Stage::Done) return false;
    return impl_->step(budget);
}

void ReportPreparer::prepareAll() {
    while (prepareNext(std::chrono::milliseconds(1000))) {
    }
}

bool ReportPreparer::done() const { return impl_->stage == Impl::Stage::Done; }
const PreparedReport& ReportPreparer::result() const { return impl_->report; }
PreparedReport ReportPreparer::takeResult() { return std::move(impl_->report); }
const ReportTemplate& ReportPreparer::reportTemplate() const { return impl_->tmpl; }
int ReportPreparer::recordsDone() const { return impl_->records; }
int ReportPreparer::recordsTotal() const { return impl_->total; }

}  // namespace kvarnis::report
