#include "export/dialog/excel_extensions.h"

#include <QLabel>
#include <QDateTime>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <array>

#include "export/dialog/dialog_controls.h"

namespace kvarnis::qexport::dialog {

using namespace exportxls;

namespace {

struct GroupDeclaration {
    const char* title;
    const char* itemName;  // the text of its items, with their number
    bool available;
};
constexpr std::array<GroupDeclaration, 5> kGroups{{
    {"Гиперссылки", "Гиперссылка %1", true},
    {"Заметки", "Заметка %1", false},
    {"Диаграммы", "Диаграмма %1", false},
    {"Ячейки", "Ячейка %1", true},
    {"Объединенные ячейки", "Объединение %1", true},
}};

constexpr std::array<Choice, 2> kLinkStyles{{{"URL", 0}, {"Локальный файл", 1}}};
constexpr std::array<Choice, 4> kCellTypes{{{"Логичекий", 0}, {"Дата-Время", 1}, {"Числовой", 2}, {"Строковый", 3}}};
constexpr std::array<const char*, 4> kMergeBounds{"Первая колонка", "Первая строка", "Последняя колонка",
                                                  "Последняя строка"};

enum EditorPage { kNone, kLinkPage, kCellPage, kMergePage };

const QDateTime kEpoch(QDate(1899, 12, 30), QTime(0, 0));

}  // namespace

void setCellValue(TxlsCell& cell, const QString& text) {
    const QString t = text.trimmed();
    switch (cell.cellType) {
        case TxlsCellType::ctBoolean: {
            const QString lower = t.toLower();
            cell.boolean = lower == u"true" || lower == u"1" || lower == QStringLiteral("да");
            break;
        }
        case TxlsCellType::ctNumeric: {
            QString n = t;
            n.replace(u',', u'.');
            cell.number = n.toDouble();
            break;
        }
        case TxlsCellType::ctDateTime: {
            QDateTime dt;
            for (const char* form : {"dd.MM.yyyy hh:mm:ss", "dd.MM.yyyy hh:mm", "dd.MM.yyyy", "yyyy-MM-dd hh:mm:ss",
                                     "yyyy-MM-dd"}) {
                dt = QDateTime::fromString(t, QString::fromLatin1(form));
                if (dt.isValid()) break;
            }
            cell.number = dt.isValid() ? kEpoch.msecsTo(dt) / 86400000.0 : 0;
            break;
        }
        case TxlsCellType::ctString: break;
    }
    cell.text = ansiOf(t);
}

QString cellValueText(const TxlsCell& cell) {
    switch (cell.cellType) {
        case TxlsCellType::ctBoolean: return cell.boolean ? QStringLiteral("true") : QStringLiteral("false");
        case TxlsCellType::ctNumeric: return QString::number(cell.number);
        case TxlsCellType::ctDateTime:
            return kEpoch.addMSecs(static_cast<qint64>(cell.number * 86400000.0)).toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
        case TxlsCellType::ctString: return ansiText(cell.text);
    }
    return {};
}

ExcelExtensions::ExcelExtensions(std::vector<TxlsHyperlink> hyperlinks, std::vector<TxlsCell> cells,
                                 std::vector<TxlsMergedCells> merged, QWidget* parent)
    : QWidget(parent), hyperlinks_(std::move(hyperlinks)), cells_(std::move(cells)), merged_(std::move(merged)) {
    named(this, QStringLiteral("Расширения"));
    for (const TxlsCell& c : cells_) cellValues_.push_back(cellValueText(c));
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    tree_ = named(new QTreeWidget(this), QStringLiteral("Элементы расширений"));
    tree_->setHeaderHidden(true);
    for (const GroupDeclaration& g : kGroups) {
        auto* item = new QTreeWidgetItem(tree_, {QString::fromUtf8(g.title)});
        if (!g.available) {
            item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
            item->setData(0, Qt::AccessibleDescriptionRole, QStringLiteral("Пока недоступно"));
        }
        groups_.push_back(item);
    }
    left->addWidget(tree_);
    auto* buttons = new QHBoxLayout;
    add_ = button(QStringLiteral("Добавить"), this);
    delete_ = button(QStringLiteral("Удалить"), this);
    buttons->addWidget(add_);
    buttons->addWidget(delete_);
    left->addLayout(buttons);
    layout->addLayout(left);

    editors_ = named(new QStackedWidget(this), QStringLiteral("Свойства элемента"));
    editors_->addWidget(new QWidget(editors_));
    auto spin = [](const QString& name, QWidget* parent) { return spinBox(name, 0, 65535, parent); };

    auto* link = new QWidget(editors_);
    auto* linkForm = new QFormLayout(link);
    linkCol_ = spin(QStringLiteral("Колонка"), link);
    linkRow_ = spin(QStringLiteral("Строка"), link);
    linkStyle_ = new ChoiceBox(QStringLiteral("Стиль"), kLinkStyles, Qt::Horizontal, link);
    linkTitle_ = lineEdit(QStringLiteral("Заголовок"), link);
    linkTarget_ = lineEdit(QStringLiteral("Цель"), link);
    linkTip_ = lineEdit(QStringLiteral("Подсказка"), link);
    linkForm->addRow(label(QStringLiteral("Колонка"), link), linkCol_);
    linkForm->addRow(label(QStringLiteral("Строка"), link), linkRow_);
    linkForm->addRow(linkStyle_);
    linkForm->addRow(label(QStringLiteral("Заголовок"), link), linkTitle_);
    linkForm->addRow(label(QStringLiteral("Цель"), link), linkTarget_);
    linkForm->addRow(label(QStringLiteral("Подсказка"), link), linkTip_);
    editors_->addWidget(link);

    auto* cell = new QWidget(editors_);
    auto* cellForm = new QFormLayout(cell);
    cellCol_ = spin(QStringLiteral("Колонка"), cell);
    cellRow_ = spin(QStringLiteral("Строка"), cell);
    cellType_ = new ChoiceBox(QStringLiteral("Тип"), kCellTypes, Qt::Horizontal, cell);
    cellValue_ = lineEdit(QStringLiteral("Значение"), cell);
    cellDateFormat_ = lineEdit(QStringLiteral("Формат даты-времени"), cell);
    cellNumberFormat_ = lineEdit(QStringLiteral("Числовой формат"), cell);
    cellForm->addRow(label(QStringLiteral("Колонка"), cell), cellCol_);
    cellForm->addRow(label(QStringLiteral("Строка"), cell), cellRow_);
    cellForm->addRow(cellType_);
    cellForm->addRow(label(QStringLiteral("Значение"), cell), cellValue_);
    cellForm->addRow(label(QStringLiteral("Формат даты-времени"), cell), cellDateFormat_);
    cellForm->addRow(label(QStringLiteral("Числовой формат"), cell), cellNumberFormat_);
    editors_->addWidget(cell);

    auto* merge = new QWidget(editors_);
    auto* mergeForm = new QFormLayout(merge);
    for (const char* bound : kMergeBounds) {
        const QString name = QString::fromUtf8(bound);
        QSpinBox* box = spin(name, merge);
        mergeForm->addRow(label(name, merge), box);
        mergeBounds_.push_back(box);
    }
    editors_->addWidget(merge);
    layout->addWidget(editors_, 1);

    // Edits go straight into the selected item.
    auto current = [this]() -> std::pair<int, int> {
        QTreeWidgetItem* item = tree_->currentItem();
        if (!item || !item->parent()) return {-1, -1};
        return {tree_->indexOfTopLevelItem(item->parent()), item->parent()->indexOfChild(item)};
    };
    auto onLink = [this, current] {
        if (loading_) return;
        auto [group, i] = current();
        if (group != kHyperlinks) return;
        TxlsHyperlink& h = hyperlinks_[static_cast<std::size_t>(i)];
        h.col = linkCol_->value();
        h.row = linkRow_->value();
        h.style = static_cast<TxlsHyperlinkStyle>(std::max(0, linkStyle_->value()));
        h.title = ansiOf(linkTitle_->text());
        h.target = ansiOf(linkTarget_->text());
        h.screenTip = ansiOf(linkTip_->text());
    };
    for (QSpinBox* b : {linkCol_, linkRow_}) connect(b, &QSpinBox::valueChanged, this, onLink);
    for (QLineEdit* e : {linkTitle_, linkTarget_, linkTip_}) connect(e, &QLineEdit::textEdited, this, onLink);
    connect(linkStyle_, &ChoiceBox::valueChanged, this, onLink);
    auto onCell = [this, current] {
        if (loading_) return;
        auto [group, i] = current();
        if (group != kCells) return;
        TxlsCell& c = cells_[static_cast<std::size_t>(i)];
        c.col = cellCol_->value();
        c.row = cellRow_->value();
        c.cellType = static_cast<TxlsCellType>(std::max(0, cellType_->value()));
        cellValues_[static_cast<std::size_t>(i)] = cellValue_->text();
        c.dateTimeFormat = ansiOf(cellDateFormat_->text());
        c.numericFormat = ansiOf(cellNumberFormat_->text());
    };
    for (QSpinBox* b : {cellCol_, cellRow_}) connect(b, &QSpinBox::valueChanged, this, onCell);
    for (QLineEdit* e : {cellValue_, cellDateFormat_, cellNumberFormat_})
        connect(e, &QLineEdit::textEdited, this, onCell);
    connect(cellType_, &ChoiceBox::valueChanged, this, onCell);
    auto onMerge = [this, current] {
        if (loading_) return;
        auto [group, i] = current();
        if (group != kMerged) return;
        TxlsMergedCells& m = merged_[static_cast<std::size_t>(i)];
        m.firstCol = mergeBounds_[0]->value();
        m.firstRow = mergeBounds_[1]->value();
        m.lastCol = mergeBounds_[2]->value();
        m.lastRow = mergeBounds_[3]->value();
    };
    for (QSpinBox* b : mergeBounds_) connect(b, &QSpinBox::valueChanged, this, onMerge);

    connect(tree_, &QTreeWidget::currentItemChanged, this, &ExcelExtensions::selectionChanged);
    connect(add_, &QPushButton::clicked, this, &ExcelExtensions::addItem);
    connect(delete_, &QPushButton::clicked, this, &ExcelExtensions::deleteItem);
    for (Group g : {kHyperlinks, kCells, kMerged}) rebuild(g, -1);
    tree_->expandAll();
    selectionChanged();
}

std::vector<TxlsCell> ExcelExtensions::cells() const {
    std::vector<TxlsCell> out = cells_;
    for (std::size_t i = 0; i < out.size(); ++i) setCellValue(out[i], cellValues_[i]);
    return out;
}

QTreeWidgetItem* ExcelExtensions::groupItem(Group group) const { return groups_.at(static_cast<std::size_t>(group)); }

QWidget* ExcelExtensions::editorControl(const QString& name) const {
    return editors_->currentWidget()->findChild<QWidget*>(name);
}

void ExcelExtensions::rebuild(Group group, int select) {
    QTreeWidgetItem* parent = groupItem(group);
    qDeleteAll(parent->takeChildren());
    const std::size_t count = group == kHyperlinks ? hyperlinks_.size() : group == kCells ? cells_.size()
                                                                                            : merged_.size();
    for (std::size_t i = 0; i < count; ++i)
        new QTreeWidgetItem(parent, {QString::fromUtf8(kGroups[group].itemName).arg(i + 1)});
    parent->setExpanded(true);
    if (select >= 0 && select < parent->childCount()) tree_->setCurrentItem(parent->child(select));
    else tree_->setCurrentItem(parent);
}

void ExcelExtensions::selectionChanged() {
    QTreeWidgetItem* item = tree_->currentItem();
    QTreeWidgetItem* group = item ? (item->parent() ? item->parent() : item) : nullptr;
    const int g = group ? tree_->indexOfTopLevelItem(group) : -1;
    add_->setEnabled(g >= 0 && kGroups[static_cast<std::size_t>(g)].available);
    delete_->setEnabled(item && item->parent());
    loadEditor();
}

void ExcelExtensions::addItem() {
    QTreeWidgetItem* item = tree_->currentItem();
    if (!item) return;
    QTreeWidgetItem* group = item->parent() ? item->parent() : item;
    const auto g = static_cast<Group>(tree_->indexOfTopLevelItem(group));
    switch (g) {
        case kHyperlinks: hyperlinks_.emplace_back(); rebuild(g, static_cast<int>(hyperlinks_.size()) - 1); break;
        case kCells:
            cells_.emplace_back();
            cellValues_.emplace_back();
            rebuild(g, static_cast<int>(cells_.size()) - 1);
            break;
        case kMerged: merged_.emplace_back(); rebuild(g, static_cast<int>(merged_.size()) - 1); break;
        default: break;
    }
}

void ExcelExtensions::deleteItem() {
    QTreeWidgetItem* item = tree_->currentItem();
    if (!item || !item->parent()) return;
    const auto g = static_cast<Group>(tree_->indexOfTopLevelItem(item->parent()));
    const int i = item->parent()->indexOfChild(item);
    switch (g) {
        case kHyperlinks: hyperlinks_.erase(hyperlinks_.begin() + i); break;
        case kCells:
            cells_.erase(cells_.begin() + i);
            cellValues_.erase(cellValues_.begin() + i);
            break;
        case kMerged: merged_.erase(merged_.begin() + i); break;
        default: return;
    }
    rebuild(g, -1);
}

void ExcelExtensions::loadEditor() {
    QTreeWidgetItem* item = tree_->currentItem();
    if (!item || !item->parent()) {
        editors_->setCurrentIndex(kNone);
        return;
    }
    const int g = tree_->indexOfTopLevelItem(item->parent());
    const auto i = static_cast<std::size_t>(item->parent()->indexOfChild(item));
    loading_ = true;
    if (g == kHyperlinks) {
        const TxlsHyperlink& h = hyperlinks_[i];
        linkCol_->setValue(h.col);
        linkRow_->setValue(h.row);
        linkStyle_->setValue(static_cast<int>(h.style));
        linkTitle_->setText(ansiText(h.title));
        linkTarget_->setText(ansiText(h.target));
        linkTip_->setText(ansiText(h.screenTip));
        editors_->setCurrentIndex(kLinkPage);
    } else if (g == kCells) {
        const TxlsCell& c = cells_[i];
        cellCol_->setValue(c.col);
        cellRow_->setValue(c.row);
        cellType_->setValue(static_cast<int>(c.cellType));
        cellValue_->setText(cellValues_[i]);
        cellDateFormat_->setText(ansiText(c.dateTimeFormat));
        cellNumberFormat_->setText(ansiText(c.numericFormat));
        editors_->setCurrentIndex(kCellPage);
    } else if (g == kMerged) {
        const TxlsMergedCells& m = merged_[i];
        const std::array<int, 4> bounds{m.firstCol, m.firstRow, m.lastCol, m.lastRow};
        for (std::size_t b = 0; b < bounds.size(); ++b) mergeBounds_[b]->setValue(bounds[b]);
        editors_->setCurrentIndex(kMergePage);
    }
    loading_ = false;
}

}  // namespace kvarnis::qexport::dialog
