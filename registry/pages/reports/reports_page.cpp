/*
 * Builds the page that lists the report captions and carries out their clicks. A click runs the
 * handler of its declared name; the register handlers end in printRegister, which finds the
 * declaration, loads its template into the report object, binds the data and shows the result,
 * while RzLabel9Click opens the designer. Declarations tie captions, handlers, report objects and
 * data sources together by name, and the callbacks in context_ supply the tables, the
 * subdivision's name, the windows and the help.
 */
#include "registry/pages/reports/reports_page.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <filesystem>
#include <stdexcept>

#include "platform/report/report.h"
#include "platform/widgets/help_strip.h"
#include "platform/widgets/message_box.h"
#include "platform/widgets/utf8_text.h"
#include "registry/pages/reports/hover_caption.h"
#include "registry/views/report_captions.h"

namespace kvarnis::registry {
namespace {

using views::ReportCaptionDeclaration;

// The captions' colours: navy, blue while hovered; the designer's green.
const QColor kCaptionColour(0, 0, 128);
const QColor kCaptionHighlight(0, 0, 255);
const QColor kDesignerHighlight(0, 128, 0);

const ReportCaptionDeclaration& declaration(std::string_view label) {
    for (const ReportCaptionDeclaration& c : views::reportCaptions())
        if (c.label == label) return c;
    throw std::logic_error("no report caption " + std::string(label));
}

// "frReport3" -> 3.
int reportNumber(std::string_view name) {
    // A name shorter than the prefix only yields a shorter substring and is refused here, so the
    // second substr below cannot start past the end.
    constexpr std::string_view kPrefix = "frReport";
    if (name.substr(0, kPrefix.size()) != kPrefix) throw std::logic_error("not a report object");
    return std::stoi(std::string(name.substr(kPrefix.size())));
}

}  // namespace

ReportsPage::ReportsPage(ReportsPageContext context, QWidget* parent)
    : QWidget(parent), context_(std::move(context)) {
    setObjectName(QStringLiteral("FmeReservations"));
    setAccessibleName(QStringLiteral("Отчеты"));
    // The creator of the page may replace both windows; without its own functions the report
    // object opens them itself. The parameter was moved from, so only context_ may be used from
    // here on.
    if (!context_.showReport)
        context_.showReport = [](report::TfrReport& r, QWidget* owner) { r.ShowReport(owner); };
    if (!context_.designReport)
        context_.designReport = [](report::TfrReport& r, QWidget* owner) { r.DesignReport(owner); };
    // The objects must exist before bind, which reaches them by number. Binding here sets up their
    // data before the first click.
    for (auto& r : reports_) r = std::make_unique<report::TfrReport>();
    for (const ReportCaptionDeclaration& c : views::registerReportCaptions()) bind(c);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    helpButton_ = widgets::addHelpStrip(*layout, this, QStringLiteral("pnlReportsHeader"),
                                        QStringLiteral("Заголовок отчетов"));
    connect(helpButton_, &QPushButton::clicked, this, &ReportsPage::XPButton1Click);

    auto* list = new QFrame(this);
    list->setObjectName(QStringLiteral("pnlReports"));
    list->setAccessibleName(QStringLiteral("Отчеты"));
    auto* listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(24, 16, 24, 16);
    listLayout->setSpacing(6);
    // Each caption's click runs the handler of its name.
    const std::pair<std::string_view, void (ReportsPage::*)()> handlers[] = {
        {"RzLabel1Click", &ReportsPage::RzLabel1Click}, {"RzLabel7Click", &ReportsPage::RzLabel7Click},
        {"RzLabel2Click", &ReportsPage::RzLabel2Click}, {"RzLabel3Click", &ReportsPage::RzLabel3Click},
        {"RzLabel4Click", &ReportsPage::RzLabel4Click}, {"RzLabel5Click", &ReportsPage::RzLabel5Click},
        {"RzLabel6Click", &ReportsPage::RzLabel6Click}, {"RzLabel8Click", &ReportsPage::RzLabel8Click},
        {"RzLabel9Click", &ReportsPage::RzLabel9Click},
    };
    // captions_ is filled in the order of reportCaptions(), and caption() counts on that to find a
    // label's button by index.
    std::size_t next = 0;
    for (const ReportCaptionDeclaration& c : views::reportCaptions()) {
        if (c.opensDesigner) listLayout->addSpacing(12);
        auto* label = new HoverCaption(widgets::utf8Text(c.caption), kCaptionColour,
                                       c.opensDesigner ? kDesignerHighlight : kCaptionHighlight,
                                       list);
        label->setObjectName(widgets::utf8Text(c.label));
        label->setAccessibleName(widgets::utf8Text(c.caption).trimmed());
        // A handler name without an entry above leaves its caption unconnected, so a new
        // declaration with a new handler needs a line in the table too.
        for (const auto& [name, handler] : handlers)
            if (name == c.handler) connect(label, &QPushButton::clicked, this, handler);
        listLayout->addWidget(label, 0, Qt::AlignLeft);
        captions_[next++] = label;
    }
    listLayout->addStretch(1);
    layout->addWidget(list, 1);
}

ReportsPage::~ReportsPage() = default;

report::TfrReport& ReportsPage::report(int number) const {
    // Numbers start at 1: frReport3 is number 3 and lies in slot 2.
    if (number < 1 || number > kReportCount) throw std::out_of_range("no report object");
    return *reports_[static_cast<std::size_t>(number - 1)];
}

report::TfrReport& ReportsPage::reportNamed(std::string_view name) const {
    return report(reportNumber(name));
}

HoverCaption* ReportsPage::caption(std::string_view label) const {
    const auto all = views::reportCaptions();
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i].label == label) return captions_[i];
    return nullptr;
}

void ReportsPage::bind(const ReportCaptionDeclaration& c) {
    report::TfrReport& r = reportNamed(c.report);
    const views::ReportDataSourceDeclaration* source = views::findReportDataSource(c.dataSource);
    // Without a known source or a table callback the report is left with no data set; an earlier
    // one is cleared, not kept.
    r.DataSet = source && context_.tableObject ? context_.tableObject(source->tableObject) : nullptr;
    r.Variables.subdivision = context_.subdivisionName ? context_.subdivisionName() : std::string();
    r.Variables.printDate.clear();  // today's
}

void ReportsPage::printRegister(std::string_view label) {
    const ReportCaptionDeclaration& c = declaration(label);
    report::TfrReport& r = reportNamed(c.report);
    try {
        // Binding again after each load takes the table and subdivision as they are at this print,
        // not as they were when the page was built. If the load throws, nothing is bound or shown
        // and the user gets one fixed message.
        r.LoadFromFile(std::filesystem::path(std::string(c.templateFile)));
        bind(c);
        context_.showReport(r, this);
    } catch (const std::exception&) {
        widgets::showWarning(this, widgets::utf8Text(views::kReportFailureMessage));
    }
}

// Loads and binds nothing: the designer gets the report object as it stands. The caught error is
// passed on to the message, unlike in printRegister, where a fixed text replaces it.
void ReportsPage::openDesigner() {
    const ReportCaptionDeclaration& c = declaration("RzLabel9");
    try {
        context_.designReport(reportNamed(c.report), this);
    } catch (const std::exception& error) {
        widgets::showError(this, error);
    }
}

void ReportsPage::RzLabel1Click() { printRegister("RzLabel1"); }
void ReportsPage::RzLabel7Click() { printRegister("RzLabel7"); }
void ReportsPage::RzLabel2Click() { printRegister("RzLabel2"); }
void ReportsPage::RzLabel3Click() { printRegister("RzLabel3"); }
void ReportsPage::RzLabel4Click() { printRegister("RzLabel4"); }
void ReportsPage::RzLabel5Click() { printRegister("RzLabel5"); }
void ReportsPage::RzLabel6Click() { printRegister("RzLabel6"); }
void ReportsPage::RzLabel8Click() { printRegister("RzLabel8"); }
void ReportsPage::RzLabel9Click() { openDesigner(); }

void ReportsPage::XPButton1Click() {
    // Without a help callback the button does nothing.
    if (context_.onHelp) context_.onHelp(views::kReportsHelpContext);
}

}  // namespace kvarnis::registry
