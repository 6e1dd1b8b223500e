#include "registry/pages/dictionaries/dictionaries_page.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <utility>

#include "dbengine/access/components/abs_table.h"
#include "platform/dataset/data_source.h"
#include "platform/os/code_page.h"
#include "platform/widgets/grid/db_grid.h"
#include "platform/widgets/grid/db_navigator.h"
#include "platform/widgets/help_strip.h"
#include "platform/widgets/message_box.h"
#include "platform/widgets/utf8_text.h"
#include "registry/pages/connection_check.h"
#include "registry/pages/duplicate_message.h"
#include "registry/schema/schema.h"
#include "registry/views/dictionaries/dictionary_tabs.h"
#include "registry/views/table_objects.h"
#include "registry/workspace/workspace.h"

namespace kvarnis::registry {
namespace {

const QString kNotSortable = QStringLiteral("Это поле не сортируется");

// The record filter of the kinds of measurement: `Namber` = 1, read as a
// number (a null or a text is no kind of the page).
void acceptMarkedKinds(dataset::TDataSet& data, bool& accept) {
    const dataset::TField* namber = data.FindField("Namber");
    if (!namber) return;
    const dataset::TFieldValue value = namber->AsVariant();
    accept = value.IsNumeric() && value.Number() == 1;
}

bool editing(const dataset::TDataSet& data) {
    return data.State() == dataset::dsEdit || data.State() == dataset::dsInsert;
}

// Where each panel sits in its tab's two rows of three.
int rowOf(views::DictionaryPanel panel) { return static_cast<int>(panel) / 3; }
int columnOf(views::DictionaryPanel panel) { return static_cast<int>(panel) % 3; }

}  // namespace

DictionariesPage::DictionariesPage(DictionariesPageContext context, QWidget* parent)
    : QWidget(parent), context_(std::move(context)) {
    setObjectName(QStringLiteral("FmeButtons"));
    setAccessibleName(QStringLiteral("Справочники"));

    const auto tableNames = views::dictionaryFrameTables();
    for (std::size_t i = 0; i < tableNames.size(); ++i) {
        auto table = std::make_unique<engine::TABSTable>("ABSTable" + std::to_string(i + 1));
        table->SetSessionName("s2");
        table->SetDatabaseName("DataWork");
        table->SetTableName(os::utf8ToAnsi(tableNames[i]));
        if (const schema::Table* description = schema::findTable(tableNames[i]))
            declareExposedFields(*table, *description, schema::Page::Dictionaries);
        tables_.push_back(std::move(table));
    }
    installHandlers();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    helpButton_ = widgets::addHelpStrip(*layout, this, QStringLiteral("pnlButtonsHeader"),
                                        QStringLiteral("Заголовок справочников"));
    connect(helpButton_, &QPushButton::clicked, this, &DictionariesPage::help);

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("pgcDictionaries"));
    tabs_->setAccessibleName(QStringLiteral("Справочники"));
    tabs_->tabBar()->setElideMode(Qt::ElideNone);
    tabs_->setUsesScrollButtons(true);
    layout->addWidget(tabs_, 1);

    panels_.resize(views::dictionaryGrids().size());
    std::size_t next = 0;
    for (const views::DictionaryTabDeclaration& tab : views::dictionaryTabs()) {
        auto* sheet = new QWidget;
        sheet->setObjectName(widgets::utf8Text(tab.tabName));
        sheet->setAccessibleName(widgets::utf8Text(tab.caption));
        auto* grid = new QGridLayout(sheet);
        grid->setContentsMargins(2, 2, 2, 2);
        grid->setSpacing(4);
        for (int c = 0; c < 3; ++c) grid->setColumnStretch(c, 1);
        for (int r = 0; r < 2; ++r) grid->setRowStretch(r, 1);
        for (const views::DictionaryGridDeclaration& declaration : tab.grids) {
            Panel& p = panels_[next++];
            p.declaration = &declaration;
            p.table = tableObject(declaration.tableObject);
            grid->addWidget(buildPanel(p, sheet), rowOf(declaration.panel),
                            columnOf(declaration.panel));
        }
        const int index = tabs_->addTab(sheet, widgets::utf8Text(tab.caption));
        tabs_->setTabToolTip(index, widgets::utf8Text(tab.caption));
    }
}

DictionariesPage::~DictionariesPage() {
    // The controls let go of the sources, and the sources of the tables,
    // before the tables go; the tables close while their database still lists them.
    for (Panel& p : panels_) {
        delete p.grid;
        delete p.navigator;
        p.grid = nullptr;
        p.navigator = nullptr;
        if (p.source) p.source->SetDataSet(nullptr);
    }
    for (auto& table : tables_) table->Close();
}

std::vector<dataset::TDataSet*> DictionariesPage::tables() const {
    std::vector<dataset::TDataSet*> out;
    out.reserve(tables_.size());
    for (const auto& table : tables_) out.push_back(table.get());
    return out;
}

engine::TABSTable* DictionariesPage::tableObject(std::string_view name) const {
    const int n = views::dictionaryObjectNumber(name);
    if (n < 1 || static_cast<std::size_t>(n) > tables_.size()) return nullptr;
    return tables_[static_cast<std::size_t>(n - 1)].get();
}

const DictionariesPage::Panel* DictionariesPage::panel(std::string_view tableObject) const {
    for (const Panel& p : panels_)
        if (p.declaration && p.declaration->tableObject == tableObject) return &p;
    return nullptr;
}

DictionariesPage::Panel* DictionariesPage::panel(std::string_view tableObject) {
    return const_cast<Panel*>(std::as_const(*this).panel(tableObject));
}

widgets::grid::DBGrid* DictionariesPage::grid(std::string_view tableObject) const {
    const Panel* p = panel(tableObject);
    return p ? p->grid : nullptr;
}

widgets::grid::DBNavigator* DictionariesPage::navigator(std::string_view tableObject) const {
    const Panel* p = panel(tableObject);
    return p ? p->navigator : nullptr;
}

QWidget* DictionariesPage::buildPanel(Panel& p, QWidget* parent) {
    const views::DictionaryGridDeclaration& declaration = *p.declaration;
    // The value column's title names the panel for assistive technology.
    const QString name = widgets::utf8Text(declaration.grid.columns.back().title)
                             .replace(QLatin1Char('~'), QLatin1Char(' '));
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("pnl") + widgets::utf8Text(declaration.grid.objectName));
    box->setAccessibleName(name);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);

    p.source = std::make_unique<dataset::TDataSource>(
        "DataSource" + std::string(declaration.tableObject.substr(8)));
    p.source->SetDataSet(p.table);

    p.navigator = new widgets::grid::DBNavigator(box);
    p.navigator->setObjectName(widgets::utf8Text(declaration.navigator));
    p.navigator->setAccessibleName(QStringLiteral("Навигатор: ") + name);
    p.navigator->setDataSource(p.source.get());
    layout->addWidget(p.navigator);

    p.grid = new widgets::grid::DBGrid(declaration.grid, {}, box);
    p.grid->setAccessibleName(name);
    p.grid->setDataSource(p.source.get());
    const std::string_view object = declaration.tableObject;
    connect(p.grid, &widgets::grid::DBGrid::titleButtonClicked, this,
            [this, object](const QString& field) { titleClicked(object, field); });
    layout->addWidget(p.grid, 1);
    return box;
}

void DictionariesPage::installHandlers() {
    for (auto& table : tables_) {
        answerRefusedPostsAsDuplicates(*table, this);
    }
    // Off until the open-all-tables routine switches it on.
    tables_.front()->SetOnFilterRecord(acceptMarkedKinds);
}

void DictionariesPage::help() {
    if (context_.onHelp) context_.onHelp(kHelpContext);
}

void DictionariesPage::titleClicked(std::string_view tableObject, const QString& field) {
    Panel* p = panel(tableObject);
    if (!p || !p->table || p->declaration->titleClick == views::TitleClick::Ignored) return;
    const std::string name = os::utf8ToAnsi(field.toStdString());
    runWithConnectionCheck(this, context_.connected, [&] { sort(*p, name); });
}

void DictionariesPage::sort(Panel& p, const std::string& field) {
    engine::TABSTable& table = *p.table;
    const std::string sequence = os::utf8ToAnsi(p.declaration->sequenceField);
    const bool renumber =
        p.declaration->titleClick == views::TitleClick::Renumber && !sequence.empty();
    try {
        table.SetIndexFieldNames(field);  // 1: refused when no index covers the field
        if (renumber) {
            const dataset::TBookmark bookmark = table.GetBookmark();  // 2
            try {
                table.DisableControls();  // 3
                try {
                    table.First();  // 4
                    std::int64_t counter = 0;
                    while (!table.Eof()) {
                        table.Edit();
                        ++counter;
                        table.FieldByName(sequence).SetAsInteger(counter);
                        table.Post();
                        table.Next();
                    }
                } catch (...) {
                    // The refused number is the program's own edit: dropped, so
                    // that the page can move on; the numbers before it stay.
                    if (editing(table)) table.Cancel();
                    table.EnableControls();  // 5, also after a failure
                    throw;
                }
                table.EnableControls();  // 5
            } catch (...) {
                table.GotoBookmark(bookmark);  // 6, also after a failure
                throw;
            }
            table.GotoBookmark(bookmark);  // 6
        }
    } catch (...) {
        widgets::showWarning(this, kNotSortable);  // 7
    }
    // 8. A user's edit that the order could not post stays open for correction.
    if (table.Active() && !editing(table)) table.First();
}

}  // namespace kvarnis::registry
