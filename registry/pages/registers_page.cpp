/*
 * Lays out one sheet per register declaration and ties its controls to the register's table object
 * through a data source the page owns. The table objects themselves come from the context's lookup
 * and belong elsewhere. A button click carries its tab number to a command, which runs inside the
 * connection check and finds its table again by that number; a title click goes straight to
 * sorting. Filter and search dialogs are made on first use and kept. On destruction the controls
 * must go before the sources they are linked to.
 */
#include "registry/pages/registers_page.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/dataset/data_source.h"
#include "platform/dataset/dataset.h"
#include "platform/os/code_page.h"
#include "platform/widgets/dialogs/filter_dialog.h"
#include "platform/widgets/dialogs/search_dialog.h"
#include "platform/widgets/grid/db_grid.h"
#include "platform/widgets/grid/db_navigator.h"
#include "platform/widgets/grid/record_position_label.h"
#include "platform/widgets/message_box.h"
#include "platform/widgets/utf8_text.h"
#include "registry/pages/connection_check.h"
#include "registry/views/register_tabs.h"

namespace kvarnis::registry {

RegistersPage::RegistersPage(RegistersPageContext context, QWidget* parent)
    : QWidget(parent), context_(std::move(context)) {
    setObjectName(QStringLiteral("FmeRegisters"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("pgcRegisters"));
    tabs_->setAccessibleName(QStringLiteral("Учет приборов"));
    // The current tab's caption is bold; long captions scroll, and the menu
    // button lists every tab.
    tabs_->setStyleSheet(QStringLiteral("QTabBar::tab:selected { font-weight: bold; }"));
    tabs_->tabBar()->setElideMode(Qt::ElideNone);
    tabs_->setUsesScrollButtons(true);
    auto* menuButton = new QToolButton(tabs_);
    menuButton->setObjectName(QStringLiteral("btnTabMenu"));
    menuButton->setArrowType(Qt::DownArrow);
    menuButton->setPopupMode(QToolButton::InstantPopup);
    menuButton->setToolTip(QStringLiteral("Список вкладок"));
    menuButton->setAccessibleName(menuButton->toolTip());
    auto* menu = new QMenu(menuButton);
    menuButton->setMenu(menu);
    tabs_->setCornerWidget(menuButton, Qt::TopRightCorner);
    layout->addWidget(tabs_);

    const auto declarations = views::registerTabs();
    // Stops at the shorter of the two lists. A tab past the last declaration would keep a null
    // declaration, which table() and the dialogs dereference, so numbers must stay within the tabs
    // built here.
    for (std::size_t i = 0; i < declarations.size() && i < pages_.size(); ++i) {
        // The sheet's controls keep pointers into this element; pages_ is a fixed array member, so
        // its elements stay where they are.
        Tab& t = pages_[i];
        t.declaration = &declarations[i];
        const QString caption = widgets::utf8Text(t.declaration->caption);
        const int index = tabs_->addTab(buildTab(t), caption);
        tabs_->setTabToolTip(index, caption);
        // The page is the connection's context object, and the index is captured by value because
        // the loop variable is gone when the action fires.
        menu->addAction(caption, this, [this, index] { tabs_->setCurrentIndex(index); });
    }
}

RegistersPage::~RegistersPage() {
    // The controls' data links let go of the sources before the sources go.
    for (Tab& t : pages_) {
        // Left to Qt, these children would be deleted by the QWidget base destructor, which runs
        // after pages_ and its sources are destroyed. Deleting a child here also takes it off its
        // parent's list, so it is not deleted twice.
        delete t.grid;
        delete t.navigator;
        delete t.position;
        t.grid = nullptr;
        // The data set is not the page's own, so it is detached and not deleted.
        if (t.source) t.source->SetDataSet(nullptr);
    }
}

// Looks the object up at each call and gives null when no lookup is set or the name is unknown.
// The number is not range-checked: 1 to 8 map to slots 0 to 7.
dataset::TDataSet* RegistersPage::table(int number) const {
    return context_.tableObject ? context_.tableObject(tab(number).declaration->tableObject)
                                : nullptr;
}

// Needs t.declaration set and fills in the rest of the tab except its dialogs. The sheet starts
// without a parent; addTab in the constructor takes it over.
QWidget* RegistersPage::buildTab(Tab& t) {
    const views::RegisterTabDeclaration& declaration = *t.declaration;
    auto* sheet = new QWidget;
    sheet->setObjectName(widgets::utf8Text(declaration.tabName));
    sheet->setAccessibleName(widgets::utf8Text(declaration.caption));
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);

    t.source =
        std::make_unique<dataset::TDataSource>("DataSource" + std::to_string(declaration.number));
    dataset::TDataSet* data =
        context_.tableObject ? context_.tableObject(declaration.tableObject) : nullptr;
    // A null table object is accepted here: the sheet is still built in full, and the commands
    // deal with the missing table later.
    t.source->SetDataSet(data);
    switchDropDownFilters(declaration);

    // A toolbar gives way on a narrow window: what does not fit goes behind
    // its extension button.
    auto* bar = new QToolBar(sheet);
    bar->setObjectName(QStringLiteral("tbrRegister%1").arg(declaration.number));
    bar->setAccessibleName(QStringLiteral("Панель вкладки"));
    bar->setMovable(false);
    t.navigator = new widgets::grid::DBNavigator(sheet);
    t.navigator->setObjectName(QStringLiteral("wwDBNavigator%1").arg(declaration.number));
    t.navigator->setDataSource(t.source.get());
    bar->addWidget(t.navigator);

    // The entries below stand in the order of the Command enum, because commandButton() uses a
    // Command value as the index into t.buttons. Reordering one without the other would hand out
    // the wrong button.
    struct ButtonInfo {
        std::string_view name, hint;
        const char* caption;
        void (RegistersPage::*command)(int);
    };
    const ButtonInfo buttons[] = {
        {declaration.importButton, declaration.importHint, "Импорт из MS Excel",
         &RegistersPage::importFromExcel},
        {declaration.deleteAllButton, declaration.deleteAllHint, "Удалить все",
         &RegistersPage::deleteAll},
        {declaration.filterButton, declaration.filterHint, "Фильтр", &RegistersPage::filter},
        {declaration.searchButton, declaration.searchHint, "Поиск", &RegistersPage::search},
    };
    for (std::size_t b = 0; b < std::size(buttons); ++b) {
        auto* button = new QToolButton(sheet);
        button->setObjectName(widgets::utf8Text(buttons[b].name));
        button->setText(QString::fromUtf8(buttons[b].caption));
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setAccessibleName(button->text());
        // Without a declared hint the button gets neither tooltip nor description; its caption
        // still serves as the accessible name.
        if (!buttons[b].hint.empty()) {
            button->setToolTip(widgets::utf8Text(buttons[b].hint));
            button->setAccessibleDescription(button->toolTip());
        }
        // Number and command are copied for the handler, since the buttons table is local and gone
        // by the time of a click.
        const int number = declaration.number;
        auto command = buttons[b].command;
        connect(button, &QToolButton::clicked, this,
                [this, number, command] { (this->*command)(number); });
        t.buttons[b] = button;
        bar->addWidget(button);
    }
    // The expanding blank takes the free width and pushes the record position to the right end of
    // the bar.
    auto* spacer = new QWidget(bar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addWidget(spacer);
    // The extension button that holds what does not fit.
    if (auto* more = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
        more->setAccessibleName(QStringLiteral("Другие команды"));
    t.position = new widgets::grid::RecordPositionLabel(sheet);
    t.position->setObjectName(QStringLiteral("wwDBRecordPos%1").arg(declaration.number));
    t.position->setDataSource(t.source.get());
    bar->addWidget(t.position);
    layout->addWidget(bar);

    // Drop-down lists find their lookup tables through the page's context, so the context must
    // outlive the grid; the destructor deletes the grid before the members go.
    auto resolver =
        [this](const widgets::grid::DropDownDeclaration& dropDown) -> dataset::TDataSet* {
        return context_.tableObject ? context_.tableObject(dropDown.lookupObject) : nullptr;
    };
    t.grid = new widgets::grid::DBGrid(declaration.grid, resolver, sheet);
    t.grid->setDataSource(t.source.get());
    t.grid->setAccessibleName(widgets::utf8Text(declaration.caption));
    const int number = declaration.number;
    connect(t.grid, &widgets::grid::DBGrid::titleButtonClicked, this,
            [this, number](const QString& field) { sortBy(number, field); });
    // The stretch factor gives the grid the height the toolbar leaves.
    layout->addWidget(t.grid, 1);
    return sheet;
}

// The filter is set on the lookup's table object itself, so whatever else reads that object sees
// the shortened list as well. It is set once, while the tab is built, and the page does not switch
// it off again.
void RegistersPage::switchDropDownFilters(const views::RegisterTabDeclaration& declaration) {
    if (!context_.tableObject) return;
    for (const auto& column : declaration.grid.columns) {
        if (column.editor != widgets::grid::CellEditor::DropDown || column.dropDown.filter.empty())
            continue;
        if (dataset::TDataSet* list = context_.tableObject(column.dropDown.lookupObject)) {
            list->SetFilter(os::utf8ToAnsi(column.dropDown.filter));
            list->SetFiltered(true);
        }
    }
}

// Commands signal failure by throwing: the check turns an exception into its closing message,
// while a plain return ends quietly.
void RegistersPage::guarded(const std::function<void()>& command) {
    runWithConnectionCheck(this, context_.connected, command);
}

void RegistersPage::importFromExcel(int number) {
    guarded([&] {
        // With no handler set, a connected import command does nothing and shows no message.
        if (onImport) onImport(number);
    });
}

void RegistersPage::deleteAll(int number) {
    guarded([&] {
        const auto answer = widgets::showMessage(
            this, {QStringLiteral("СООБЩЕНИЕ"),
                   QStringLiteral("Внимание!\n\nВы действительно хотите удалить все записи?"),
                   QMessageBox::Information, QMessageBox::Yes | QMessageBox::No});
        // Declining is a normal return, so no failure message follows the question.
        if (answer != QMessageBox::Yes) return;
        dataset::TDataSet* data = table(number);
        // Thrown, not returned, so that the missing table is reported through the connection
        // check.
        if (!data) throw CommandAborted{};
        // The grid follows once at the end, not after every record.
        data->DisableControls();
        try {
            // The cursor is set once; the loop relies on Delete leaving it on the following record
            // or at the end. A filter in force limits the walk: with 10 rows of which 2 match, 2
            // are deleted and 8 stay. An empty register is at its end at once, so Delete is not
            // called.
            data->First();
            while (!data->Eof()) data->Delete();
        } catch (...) {
            // The controls have to come back on after a failure too, or the grid would stop
            // following the table.
            data->EnableControls();
            throw;
        }
        data->EnableControls();
    });
}

// The dialog is bound to the table object found at the first call and reused afterwards, so that
// object must live as long as the dialog does. The page is its parent and deletes it.
widgets::dialogs::FilterDialog* RegistersPage::filterDialog(int number) {
    Tab& t = tab(number);
    if (!t.filterDialog) {
        dataset::TDataSet* data = table(number);
        if (!data) throw CommandAborted{};
        t.filterDialog = new widgets::dialogs::FilterDialog(*data, t.declaration->filter, this);
        t.filterDialog->setObjectName(QStringLiteral("wwFilterDialog%1").arg(number));
    }
    return t.filterDialog;
}

// Made once and kept like the filter dialog. A missing table throws, so callers should be inside
// guarded(), as search() is.
widgets::dialogs::SearchDialog* RegistersPage::searchDialog(int number) {
    Tab& t = tab(number);
    if (!t.searchDialog) {
        dataset::TDataSet* data = table(number);
        if (!data) throw CommandAborted{};
        t.searchDialog = new widgets::dialogs::SearchDialog(*data, t.declaration->search, this);
        t.searchDialog->setObjectName(QStringLiteral("wwLocateDialog%1").arg(number));
    }
    return t.searchDialog;
}

void RegistersPage::filter(int number) {
    // Creating the dialog and its whole modal run both happen inside the check, so a failure in
    // either ends in the same message.
    guarded([&] { filterDialog(number)->exec(); });
}

void RegistersPage::search(int number) {
    guarded([&] { searchDialog(number)->exec(); });
}

// Runs outside the connection check: a title click on a missing or closed table is ignored without
// a message.
void RegistersPage::sortBy(int number, const QString& field) {
    dataset::TDataSet* data = table(number);
    if (!data || !data->Active()) return;
    try {
        // A field no index covers is refused with an exception, which becomes the warning; the
        // earlier order stays in force.
        data->SetIndexFieldNames(os::utf8ToAnsi(field.toStdString()));
    } catch (const std::exception&) {
        widgets::showWarning(this, QStringLiteral("Это поле не сортируется"));
    }
}

}  // namespace kvarnis::registry
