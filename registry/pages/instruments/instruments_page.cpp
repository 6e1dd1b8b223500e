/*
 * Shows the instruments and the list of instrument names side by side and runs the commands on
 * both: deleting, filtering, searching, totals per name and sorting with renumbering. The page
 * owns its table objects, and each grid reaches its table through a data source, so tables are
 * made first, then sources, then controls, and taken down in reverse. A separate table object
 * counts overdue and soon-due replacements without moving the user's cursor. Posts, deletions and
 * closing of the instruments queue one recount, and a changed overdue number leaves through
 * overdueCountChanged. Commands catch their own failures and either show a message or stay silent.
 */
#include "registry/pages/instruments/instruments_page.h"

#include <QDate>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "dbengine/access/components/abs_table.h"
#include "platform/dataset/data_source.h"
#include "platform/dataset/database_error.h"
#include "platform/dataset/field.h"
#include "platform/dataset/value_text.h"
#include "platform/os/code_page.h"
#include "platform/widgets/dialogs/filter_dialog.h"
#include "platform/widgets/dialogs/search_dialog.h"
#include "platform/widgets/grid/data_set_table_model.h"
#include "platform/widgets/grid/db_grid.h"
#include "platform/widgets/grid/db_navigator.h"
#include "platform/widgets/grid/record_position_label.h"
#include "platform/widgets/message_box.h"
#include "platform/widgets/utf8_text.h"
#include "registry/pages/connection_check.h"
#include "registry/pages/duplicate_message.h"
#include "registry/schema/schema.h"
#include "registry/views/instruments/instrument_page_declaration.h"
#include "registry/views/instruments/name_totals.h"
#include "registry/views/instruments/renumbering.h"
#include "registry/views/instruments/replacement_date.h"
#include "registry/views/instruments/replacement_state.h"
#include "registry/workspace/workspace.h"

namespace kvarnis::registry {
namespace {

namespace declared = views::instruments;
using widgets::grid::DBGrid;

// The declarations and Qt's strings are UTF-8, while the engine expects table and field names in
// the ANSI code page.
std::string ansi(std::string_view utf8) { return os::utf8ToAnsi(utf8); }

// The marks' colours: overdue a light red, due soon a light amber.
const QColor kOverdueColour(255, 205, 205);
const QColor kDueSoonColour(255, 236, 179);

// The replacement date shown in a cell, when it reads as a date.
std::optional<dataset::TDateTime> shownDate(const QString& text) {
    // An empty cell and a text that does not parse both give no date, so such a row is judged as
    // having none instead of raising an error while the grid paints.
    if (text.trimmed().isEmpty()) return {};
    dataset::TDateTime value;
    if (!dataset::TryTextToDateTime(text.toStdString(), value)) return {};
    return value;
}

}  // namespace

// The order of the body matters: both build functions hand the data sources to their grids and
// navigators, so the tables and sources must exist before the layout is put together.
InstrumentsPage::InstrumentsPage(InstrumentsPageContext context, QWidget* parent)
    : QWidget(parent), context_(std::move(context)) {
    setObjectName(QStringLiteral("FmeTabs"));
    setAccessibleName(QStringLiteral("Параметры приборов"));

    // The tables are stored in declaration order. table() and the drop-down resolver rely on the
    // index in tables_ being the index in instrumentTableObjects().
    for (const auto& object : declared::instrumentTableObjects()) {
        auto t = std::make_unique<engine::TABSTable>(std::string(object.name));
        t->SetSessionName("s2");
        t->SetDatabaseName("DataWork");
        t->SetTableName(ansi(object.table));
        tables_.push_back(std::move(t));
    }
    // The instruments and the first names object show their page's fields.
    for (int number : {1, 2}) {
        // Numbers count from 1 as in the object names, so number 1 is entry 0 of the declarations.
        const auto& object =
            declared::instrumentTableObjects()[static_cast<std::size_t>(number - 1)];
        // The fields are declared while the tables are still closed, so they are in place when
        // openTables() or the workspace opens them.
        if (const schema::Table* description = schema::findTable(object.table))
            declareExposedFields(table(number), *description, schema::Page::Instruments);
    }
    // A second object on the instruments' table with its own cursor, so counting neither scrolls
    // the user's grid nor sees the record filter set on instruments(). It is kept out of tables_,
    // so tables() does not hand it out; recountReplacements() opens and closes it.
    counter_ = std::make_unique<engine::TABSTable>("ABSTableReplacements");
    counter_->SetSessionName("s2");
    counter_->SetDatabaseName("DataWork");
    counter_->SetTableName(ansi(declared::instrumentTableObjects()[0].table));

    // A refused post of a name: the duplicate message, then a silent abort.
    answerRefusedPostsAsDuplicates(names(), this);
    // Every change of the instruments may change the marks' count.
    auto changed = [this](dataset::TDataSet&) { scheduleRecount(); };
    instruments().AfterPost = changed;
    instruments().AfterDelete = changed;
    // Closing counts as a change too: the recount then finds the table inactive and falls back to
    // empty counts.
    instruments().AfterClose = changed;

    instrumentSource_ = std::make_unique<dataset::TDataSource>("DataSource1");
    instrumentSource_->SetDataSet(&instruments());
    namesSource_ = std::make_unique<dataset::TDataSource>("DataSource2");
    namesSource_->SetDataSet(&names());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto* header = new QHBoxLayout;
    header->addStretch(1);
    helpButton_ = new QToolButton(this);
    helpButton_->setObjectName(QStringLiteral("XPButton2"));
    helpButton_->setText(QStringLiteral("Справка"));
    helpButton_->setAccessibleName(helpButton_->text());
    connect(helpButton_, &QToolButton::clicked, this, [this] {
        // The callback is optional; without one the button does nothing.
        if (context_.onHelp) context_.onHelp(kHelpContext);
    });
    header->addWidget(helpButton_);
    layout->addLayout(header);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("RzSplitter1"));
    splitter->setAccessibleName(QStringLiteral("Приборы и наименования"));
    splitter->addWidget(buildInstrumentSide());
    splitter->addWidget(buildNamesSide());
    // Width is shared three to one in favour of the instruments.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter, 1);
}

InstrumentsPage::~InstrumentsPage() {
    // The controls' data links let go of the sources before the sources go,
    // and the sources before the tables.
    delete instrumentGrid_;
    delete markiGrid_;
    delete instrumentNavigator_;
    delete markiNavigator_;
    delete instrumentPosition_;
    delete namesPosition_;
    // The dialogs are made on first use, so these pointers may be null, which delete accepts. A
    // deleted child also leaves its parent's list, so Qt does not delete it a second time.
    delete instrumentFilter_;
    delete instrumentSearch_;
    delete namesFilter_;
    delete namesSearch_;
    instrumentSource_->SetDataSet(nullptr);
    namesSource_->SetDataSet(nullptr);
    // A table closed while the members are being destroyed would otherwise call scheduleRecount()
    // on a page that is half gone.
    instruments().AfterPost = nullptr;
    instruments().AfterDelete = nullptr;
    instruments().AfterClose = nullptr;
}

// Returns plain pointers in declaration order. The page keeps ownership, so they are valid only as
// long as the page lives.
std::vector<dataset::TDataSet*> InstrumentsPage::tables() const {
    std::vector<dataset::TDataSet*> result;
    for (const auto& t : tables_) result.push_back(t.get());
    return result;
}

engine::TABSTable& InstrumentsPage::table(int number) const {
    // Number 1 maps to index 0. A number outside the list throws std::out_of_range; 0 does too,
    // because -1 turns into a huge index.
    return *tables_.at(static_cast<std::size_t>(number - 1));
}

// Opens in declaration order. A failing table throws to the caller, and those after it stay
// closed. No handler here watches for opening, so the first count is taken directly.
void InstrumentsPage::openTables() {
    for (const auto& t : tables_) t->Open();
    recountReplacements();
}

QToolButton* InstrumentsPage::commandButton(const QString& objectName) const {
    // Searches the whole widget tree, so it also finds the hidden SpeedButton1. The result is null
    // for an unknown name.
    return findChild<QToolButton*>(objectName);
}

QToolButton* InstrumentsPage::addCommand(QWidget* bar, const QString& name, const QString& caption,
                                         const QString& hint) {
    auto* button = new QToolButton(bar);
    button->setObjectName(name);
    button->setText(caption);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setAccessibleName(caption);
    button->setToolTip(hint);
    button->setAccessibleDescription(hint);
    // The bar arrives as a plain QWidget, so callers must pass a QToolBar, as both build functions
    // do.
    static_cast<QToolBar*>(bar)->addWidget(button);
    return button;
}

QWidget* InstrumentsPage::buildInstrumentSide() {
    notebook_ = new QTabWidget;
    notebook_->setObjectName(QStringLiteral("RzPageControl1"));
    notebook_->setAccessibleName(widgets::utf8Text(declared::kInstrumentTabCaption));
    auto* sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("TabSheet1"));
    sheet->setAccessibleName(widgets::utf8Text(declared::kInstrumentTabCaption));
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);

    auto* bar = new QToolBar(sheet);
    bar->setObjectName(QStringLiteral("tbrInstruments"));
    bar->setAccessibleName(QStringLiteral("Панель приборов"));
    bar->setMovable(false);
    for (const auto& command : declared::instrumentCommands()) {
        QToolButton* button =
            addCommand(bar, widgets::utf8Text(command.name), widgets::utf8Text(command.caption),
                       widgets::utf8Text(command.hint));
        // Only deletion and filtering are tested for; any other command runs the search. A command
        // added to the declaration needs its own branch here.
        void (InstrumentsPage::*run)() =
            command.command == declared::Command::DeleteAll ? &InstrumentsPage::deleteAll
            : command.command == declared::Command::Filter  ? &InstrumentsPage::filterInstruments
                                                            : &InstrumentsPage::searchInstruments;
        // The member pointer is captured by value because the variable is gone once this pass of
        // the loop ends.
        connect(button, &QToolButton::clicked, this, [this, run] { (this->*run)(); });
    }
    instrumentNavigator_ = new widgets::grid::DBNavigator(sheet);
    instrumentNavigator_->setObjectName(QStringLiteral("wwDBNavigator1"));
    instrumentNavigator_->setDataSource(instrumentSource_.get());
    bar->addWidget(instrumentNavigator_);
    // The stretching blank pushes the record position to the right end of the bar.
    auto* spacer = new QWidget(bar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addWidget(spacer);
    // Qt creates this overflow button itself under an internal name and without a readable label.
    // The null test covers a toolbar that has no such button.
    if (auto* more = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
        more->setAccessibleName(QStringLiteral("Другие команды"));
    instrumentPosition_ = new widgets::grid::RecordPositionLabel(sheet);
    instrumentPosition_->setObjectName(QStringLiteral("LMDDBLabel1"));
    instrumentPosition_->setDataSource(instrumentSource_.get());
    bar->addWidget(instrumentPosition_);
    layout->addWidget(bar);

    // Finds the table behind a drop-down by its object name, using the shared index of tables_ and
    // the declarations. A name that is not declared gives null.
    auto resolver =
        [this](const widgets::grid::DropDownDeclaration& dropDown) -> dataset::TDataSet* {
        for (std::size_t i = 0; i < tables_.size(); ++i) {
            if (declared::instrumentTableObjects()[i].name == dropDown.lookupObject)
                return tables_[i].get();
        }
        return nullptr;
    };
    instrumentGrid_ = new DBGrid(declared::instrumentGrid(), resolver, sheet);
    instrumentGrid_->setDataSource(instrumentSource_.get());
    instrumentGrid_->setAccessibleName(widgets::utf8Text(declared::kInstrumentTabCaption));
    connect(instrumentGrid_, &DBGrid::titleButtonClicked, this,
            [this](const QString& field) { sortInstruments(field); });
    layout->addWidget(instrumentGrid_, 1);

    // Picking or typing a service life recomputes the replacement date once
    // the editor has closed.
    auto* model = instrumentGrid_->dataModel();
    // The column is looked up once, from the declared grid. It serves to tell a written service
    // life from writes to other cells.
    const int serviceLife = model->columnOfField(declared::kServiceLifeField);
    connect(
        model, &widgets::grid::DataSetTableModel::cellWritten, this,
        [this, serviceLife](const QModelIndex& index) {
            if (index.column() == serviceLife) applyServiceLife();
        },
        Qt::QueuedConnection);

    // The marks, read from the replacement date the row shows.
    const int dueColumn = model->columnOfField(declared::kReplacementDateField);
    // The marker reads the date through cellText, the text of the row being drawn, so marking a
    // row needs no cursor movement in the table.
    model->setRowMarker([this, dueColumn](const std::function<QString(int)>& cellText) {
        // The current day is asked for at each call, so a page left open past midnight marks by
        // the new day as rows are redrawn.
        const declared::ReplacementMark mark =
            declared::replacementMark(shownDate(cellText(dueColumn)), today());
        switch (mark.state) {
            case declared::ReplacementState::Overdue:
                return widgets::grid::RowMark{kOverdueColour, widgets::utf8Text(mark.text)};
            case declared::ReplacementState::DueSoon:
                return widgets::grid::RowMark{kDueSoonColour, widgets::utf8Text(mark.text)};
            case declared::ReplacementState::None:
                break;
        }
        return widgets::grid::RowMark{};
    });

    notebook_->addTab(sheet, widgets::utf8Text(declared::kInstrumentTabCaption));
    return notebook_;
}

QWidget* InstrumentsPage::buildNamesSide() {
    auto* side = new QWidget;
    side->setObjectName(QStringLiteral("RzPanel1"));
    side->setAccessibleName(QStringLiteral("Наименования приборов"));
    auto* layout = new QVBoxLayout(side);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    auto* bar = new QToolBar(side);
    bar->setObjectName(QStringLiteral("tbrNames"));
    bar->setAccessibleName(QStringLiteral("Панель наименований"));
    bar->setMovable(false);
    for (const auto& command : declared::markiCommands()) {
        QToolButton* button =
            addCommand(bar, widgets::utf8Text(command.name), widgets::utf8Text(command.caption),
                       widgets::utf8Text(command.hint));
        // As on the instruments' side, the last branch takes whatever is neither filter nor
        // search, here the totals.
        void (InstrumentsPage::*run)() =
            command.command == declared::Command::Filter   ? &InstrumentsPage::filterNames
            : command.command == declared::Command::Search ? &InstrumentsPage::searchNames
                                                           : &InstrumentsPage::computeTotals;
        connect(button, &QToolButton::clicked, this, [this, run] { (this->*run)(); });
    }
    // The hidden per-name step.
    auto* step = new QToolButton(side);
    // Being hidden, the button cannot be clicked by the user; code can still find it by name and
    // trigger nameStep().
    step->setObjectName(QStringLiteral("SpeedButton1"));
    step->setAccessibleName(QStringLiteral("Расчет одного наименования"));
    step->hide();
    connect(step, &QToolButton::clicked, this, [this] { nameStep(); });

    markiNavigator_ = new widgets::grid::DBNavigator(side);
    markiNavigator_->setObjectName(QStringLiteral("wwDBNavigator10"));
    markiNavigator_->setDataSource(namesSource_.get());
    // Hides the navigator buttons from that position on. The cast relies on NavigatorButton being
    // numbered consecutively from 0 in display order.
    for (int b = declared::kMarkiNavigatorButtons; b < widgets::grid::kNavigatorButtonCount; ++b)
        markiNavigator_->button(static_cast<widgets::grid::NavigatorButton>(b))->hide();
    bar->addWidget(markiNavigator_);
    namesPosition_ = new widgets::grid::RecordPositionLabel(side);
    namesPosition_->setObjectName(QStringLiteral("LMDDBLabel2"));
    namesPosition_->setDataSource(namesSource_.get());
    bar->addWidget(namesPosition_);
    if (auto* more = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
        more->setAccessibleName(QStringLiteral("Другие команды"));
    layout->addWidget(bar);

    // Unlike the instrument grid, this one gets an empty resolver and so has no access to lookup
    // tables.
    markiGrid_ = new DBGrid(declared::markiGrid(), {}, side);
    markiGrid_->setDataSource(namesSource_.get());
    markiGrid_->setAccessibleName(QStringLiteral("Наименования приборов"));
    connect(markiGrid_, &DBGrid::titleButtonClicked, this,
            [this](const QString& field) { sortNames(field); });
    layout->addWidget(markiGrid_, 1);
    return side;
}

// --- Commands ----------------------------------------------------------------------------------

void InstrumentsPage::deleteAll() {
    // A missing callback counts as connected, but the instruments' table must be open in any case,
    // since the deletion walks it.
    auto connected = [this] {
        return (!context_.connected || context_.connected()) && instruments().Active();
    };
    runWithConnectionCheck(this, connected, [&] {
        const auto answer = widgets::showMessage(
            this, {QStringLiteral("СООБЩЕНИЕ"),
                   QStringLiteral("Внимание!\n\nВы действительно хотите удалить все записи?"),
                   QMessageBox::Information, QMessageBox::Yes | QMessageBox::No});
        // Any answer but Yes, including closing the box, leaves the table untouched.
        if (answer != QMessageBox::Yes) return;
        dataset::TDataSet& data = instruments();
        // The grid follows once at the end, not after every record.
        data.DisableControls();
        try {
            // After each deletion the next record becomes current, so the loop needs no Next().
            // The AfterDelete calls it causes are merged into one recount by the flag in
            // scheduleRecount().
            data.First();
            while (!data.Eof()) data.Delete();
        } catch (...) {
            data.EnableControls();
            throw;
        }
        data.EnableControls();
    });
}

widgets::dialogs::FilterDialog* InstrumentsPage::instrumentFilterDialog() {
    // Made on the first call and reused afterwards. The other three dialog getters work the same
    // way, each bound to its own table and declaration.
    if (!instrumentFilter_) {
        instrumentFilter_ =
            new widgets::dialogs::FilterDialog(instruments(), declared::instrumentFilter(), this);
        instrumentFilter_->setObjectName(QStringLiteral("wwFilterDialog1"));
    }
    return instrumentFilter_;
}

widgets::dialogs::SearchDialog* InstrumentsPage::instrumentSearchDialog() {
    if (!instrumentSearch_) {
        instrumentSearch_ =
            new widgets::dialogs::SearchDialog(instruments(), declared::instrumentSearch(), this);
        instrumentSearch_->setObjectName(QStringLiteral("wwLocateDialog1"));
    }
    return instrumentSearch_;
}

widgets::dialogs::FilterDialog* InstrumentsPage::namesFilterDialog() {
    if (!namesFilter_) {
        namesFilter_ = new widgets::dialogs::FilterDialog(names(), declared::markiFilter(), this);
        namesFilter_->setObjectName(QStringLiteral("wwFilterDialog2"));
    }
    return namesFilter_;
}

widgets::dialogs::SearchDialog* InstrumentsPage::namesSearchDialog() {
    if (!namesSearch_) {
        namesSearch_ = new widgets::dialogs::SearchDialog(names(), declared::markiSearch(), this);
        namesSearch_->setObjectName(QStringLiteral("wwLocateDialog2"));
    }
    return namesSearch_;
}

// The dialogs run without a connection test; a failure inside is shown.
void InstrumentsPage::filterInstruments() {
    try {
        // The name step's record filter must not narrow what the user filters.
        instruments().SetOnFilterRecord({});
        instrumentFilterDialog()->exec();
    } catch (const std::exception& error) {
        // Shown here because an exception must not travel out of a slot through Qt's signal
        // delivery.
        widgets::showError(this, error);
    }
}

void InstrumentsPage::searchInstruments() {
    try {
        instrumentSearchDialog()->exec();
    } catch (const std::exception& error) {
        widgets::showError(this, error);
    }
}

void InstrumentsPage::filterNames() {
    try {
        namesFilterDialog()->exec();
    } catch (const std::exception& error) {
        widgets::showError(this, error);
    }
}

void InstrumentsPage::searchNames() {
    try {
        namesSearchDialog()->exec();
    } catch (const std::exception& error) {
        widgets::showError(this, error);
    }
}

void InstrumentsPage::showProgress(int value, int maximum) {
    if (!context_.progressBar) return;
    // The maximum is raised to at least 1 because a range of 0 to 0 turns a QProgressBar into an
    // endless busy display. With no names the range is therefore 0 to 1.
    context_.progressBar->setRange(0, std::max(maximum, 1));
    context_.progressBar->setValue(value);
}

void InstrumentsPage::computeTotals() {
    // The present policies are remembered rather than assumed, so whatever the grids were set to
    // comes back at the end. The bars are off meanwhile because the computation walks both tables.
    const auto instrumentBars = instrumentGrid_->verticalScrollBarPolicy();
    const auto namesBars = markiGrid_->verticalScrollBarPolicy();
    instrumentGrid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    markiGrid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto showBars = [&] {
        instrumentGrid_->setVerticalScrollBarPolicy(instrumentBars);
        markiGrid_->setVerticalScrollBarPolicy(namesBars);
    };
    try {
        // nameStep() leaves its record filter on the instruments. If it stayed, the totals would
        // see only the instruments it lets through.
        instruments().SetOnFilterRecord({});
        // A closed table is not asked for its record count; it counts as 0.
        const int count = names().Active() ? names().RecordCount() : 0;
        showProgress(0, count);
        declared::computeNameTotals(instruments(), names(),
                                    [this](int done, int total) { showProgress(done, total); });
        // Only a completed run resets the bar. After a failure this line is skipped.
        if (context_.progressBar) context_.progressBar->setValue(0);
    } catch (const dataset::EAbort&) {
        // A refused name: its message was shown; the progress keeps its place.
    } catch (const std::exception& error) {
        widgets::showError(this, error);
    }
    // The handlers above fall through to this point, so the scroll bars return after success and
    // failure alike.
    showBars();
}

void InstrumentsPage::nameStep() {
    // Checked first because the filter below is built from the names table.
    if (!names().Active()) {
        widgets::showWarning(this, QStringLiteral("Нет связи с базой данных"));
        return;
    }
    try {
        // The filter stays on the instruments after the step. filterInstruments() and
        // computeTotals() clear it before they start.
        instruments().SetOnFilterRecord(declared::nameStepFilter(names()));
        declared::runNameStep(instruments(), names());
    } catch (const dataset::EAbort&) {
    } catch (const std::exception& error) {
        widgets::showError(this, error);
    }
}

// Runs from the queued cellWritten signal, so by this time the table may have been closed or
// emptied; hence the test before editing.
void InstrumentsPage::applyServiceLife() {
    dataset::TDataSet& data = instruments();
    if (!data.Active() || data.IsEmpty()) return;
    try {
        data.Edit();
        // Takes the field's display text, as the user sees it, and converts it to UTF-8 for the
        // calculation.
        const std::string serviceLife =
            os::ansiToUtf8(data.FieldByName(ansi(declared::kServiceLifeField)).Text());
        const dataset::TField& made = data.FieldByName(ansi(declared::kManufactureDateField));
        // A missing manufacture date is passed on as no value. Reading a null field as a date
        // would pass for a real day.
        const auto due = declared::replacementDate(
            serviceLife,
            made.IsNull() ? std::nullopt : std::optional<dataset::TDateTime>(made.AsDateTime()));
        // When no date can be worked out, the replacement date already stored is left as it is.
        if (due) data.FieldByName(ansi(declared::kReplacementDateField)).SetAsDateTime(*due);
        // Posts in either case, so the newly entered service life is saved as well. The post also
        // triggers AfterPost and with it a recount of the marks.
        data.Post();
    } catch (const dataset::EAbort&) {
    } catch (const std::exception& error) {
        widgets::showError(this, error);
    }
}

void InstrumentsPage::sortInstruments(const QString& field) {
    dataset::TDataSet& data = instruments();
    if (!data.Active()) return;
    // Any failure is ignored without a message.
    try {
        // The order must be chosen before renumbering, because renumber() gets only the table and
        // its sequence field, not the clicked field. If choosing it fails, no number is touched.
        data.SetIndexFieldNames(ansi(field.toStdString()));
        declared::renumber(data, declared::kInstrumentSequenceField);
    } catch (const std::exception&) {
    }
    try {
        // In a try of its own because moving can fail too, for instance when an open edit cannot
        // be posted, and because it should happen even after a failed sort.
        data.First();
    } catch (const std::exception&) {
    }
}

void InstrumentsPage::sortNames(const QString& field) {
    dataset::TDataSet& data = names();
    if (!data.Active()) return;
    try {
        // Works like sortInstruments() but reports failures. A post refused on the way has already
        // shown the duplicate message and arrives as EAbort, so it gets no second one; other
        // errors, such as a field that cannot be ordered by, give the warning.
        data.SetIndexFieldNames(ansi(field.toStdString()));
        declared::renumber(data, declared::kMarkiSequenceField);
    } catch (const dataset::EAbort&) {
    } catch (const std::exception&) {
        widgets::showWarning(this, QStringLiteral("Это поле не сортируется"));
    }
    try {
        data.First();
    } catch (const std::exception&) {
    }
}

// --- Replacement marks ---------------------------------------------------------------------

dataset::TDateTime InstrumentsPage::today() const {
    // The callback takes the place of the system clock, which lets a caller fix the day.
    if (context_.today) return context_.today();
    const QDate now = QDate::currentDate();
    double value = 0;
    dataset::TryEncodeDate(now.year(), now.month(), now.day(), value);
    // Built from year, month and day alone, so the value has no time of day and compares with
    // stored dates by whole days.
    return {value};
}

void InstrumentsPage::scheduleRecount() {
    // Many changes in a row need one count. Deleting 500 records calls this 500 times but queues a
    // single timer.
    if (recountQueued_) return;
    recountQueued_ = true;
    // A zero delay runs the count once control is back in the event loop, after the post or
    // deletion has finished. With the page as context, the call is dropped if the page is
    // destroyed first.
    QTimer::singleShot(0, this, [this] { recountReplacements(); });
}

void InstrumentsPage::recountReplacements() {
    // Cleared before counting, so a failure below cannot leave the flag set and block later
    // recounts.
    recountQueued_ = false;
    declared::ReplacementCounts counts;
    try {
        if (instruments().Active()) {
            if (!counter_->Active()) counter_->Open();
            // The changes were made through another table object, so the counter has to read the
            // data again before counting.
            counter_->Refresh();
            counts = declared::countReplacementStates(*counter_, today());
        } else if (counter_->Active()) {
            // Follows the instruments' table, so the counter does not keep it open after the
            // page's own object has closed.
            counter_->Close();
        }
    } catch (const std::exception&) {
        counts = {};  // nothing to count without the table
    }
    // The soon-due number is only stored; a change in it alone sends no signal.
    dueSoon_ = counts.dueSoon;
    if (counts.overdue != overdue_) {
        // Stored before the signal goes out, so a receiver that asks the page gets the new number.
        // Going from 2 to 3 emits 3, while staying at 2 emits nothing.
        overdue_ = counts.overdue;
        emit overdueCountChanged(overdue_);
    }
}

}  // namespace kvarnis::registry
