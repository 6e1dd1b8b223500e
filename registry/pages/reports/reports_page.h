#pragma once
// The reports page (frame "FmeReservations"): a header strip with "Справка"
// (help context 80) over the list of captions, one per register, each printing
// its register through its template file, and "Генератор отчетов", which opens
// the designer on frReport1. Captions, report objects, data sources and
// template files come from registry/views/report_captions.h.
//
// The page owns the report objects frReport1..frReport8. Each is bound to its
// data source, the register table object of the main window, so a report
// prints the fields the register page exposes, in the register's current
// order and filter.
//
// A register caption loads its template from the current directory
// ("Report/…", read again on every click, so edited files count at once) and
// shows the report in the preview. If loading or preparing fails, a warning
// owned by the page says "После импорта данных из файлов MS Excel или
// редактирования отчетов, необходимо перезапустить программу"; the page stays.

#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class QPushButton;

namespace kvarnis::dataset {
class TDataSet;
}
namespace kvarnis::report {
class TfrReport;
}
namespace kvarnis::views {
struct ReportCaptionDeclaration;
}

namespace kvarnis::registry {

class HoverCaption;

struct ReportsPageContext {
    // The main window's table object of that name ("ABSTable2" ...), or null.
    std::function<dataset::TDataSet*(std::string_view name)> tableObject;
    // The name of the open subdivision (UTF-8), printed in the reports' headers.
    std::function<std::string()> subdivisionName;
    // Shows the help topic of a context number.
    std::function<void(int context)> onHelp;
    // How a report is shown and designed: the report's own modal preview and
    // designer unless replaced (tests replace them so that nothing blocks).
    std::function<void(report::TfrReport& report, QWidget* parent)> showReport;
    std::function<void(report::TfrReport& report, QWidget* parent)> designReport;
};

class ReportsPage : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kReportCount = 8;

    explicit ReportsPage(ReportsPageContext context, QWidget* parent = nullptr);
    ~ReportsPage() override;

    // frReport1 .. frReport8 by number.
    report::TfrReport& report(int number) const;
    // A caption by its label's name ("RzLabel1" ...), or null.
    HoverCaption* caption(std::string_view label) const;
    QPushButton* helpButton() const { return helpButton_; }

    // --- Handlers --------------------------------------------------------------
    // The eight register captions in the page's order.
    void RzLabel1Click();
    void RzLabel7Click();
    void RzLabel2Click();
    void RzLabel3Click();
    void RzLabel4Click();
    void RzLabel5Click();
    void RzLabel6Click();
    void RzLabel8Click();
    // "Генератор отчетов".
    void RzLabel9Click();
    // "Справка".
    void XPButton1Click();

  private:
    void printRegister(std::string_view label);
    void openDesigner();
    report::TfrReport& reportNamed(std::string_view name) const;
    // Binds the caption's report to its data source and the subdivision.
    void bind(const views::ReportCaptionDeclaration& declaration);

    ReportsPageContext context_;
    std::array<std::unique_ptr<report::TfrReport>, kReportCount> reports_;
    std::array<HoverCaption*, kReportCount + 1> captions_{};
    QPushButton* helpButton_ = nullptr;
};

}  // namespace kvarnis::registry
