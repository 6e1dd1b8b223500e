#include "platform/widgets/grid/db_grid.h"

#include <QAbstractButton>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <algorithm>

#include "platform/dataset/data_source.h"
#include "platform/dataset/dataset.h"
#include "platform/widgets/grid/cell_delegate.h"
#include "platform/widgets/grid/check_box_delegate.h"
#include "platform/widgets/grid/data_set_table_model.h"
#include "platform/widgets/grid/grouped_header_view.h"
#include "platform/widgets/grid/lookup_delegate.h"
#include "platform/widgets/grid/record_questions.h"
#include "platform/widgets/grid/show_failure.h"
#include "platform/widgets/grid/spin_delegate.h"

namespace kvarnis::widgets::grid {
namespace {

class FlagGuard {
  public:
    explicit FlagGuard(bool& flag) : flag_(flag), saved_(flag) { flag_ = true; }
    ~FlagGuard() { flag_ = saved_; }
    FlagGuard(const FlagGuard&) = delete;
    FlagGuard& operator=(const FlagGuard&) = delete;

  private:
    bool& flag_;
    bool saved_;
};

bool editingState(const dataset::TDataSet* ds) {
    return ds && (ds->State() == dataset::dsEdit || ds->State() == dataset::dsInsert);
}

}  // namespace

DBGrid::DBGrid(const GridDeclaration& declaration, LookupResolver lookups, QWidget* parent)
    : QTableView(parent),
      declaration_(declaration),
      model_(new DataSetTableModel(declaration.columns, this)),
      header_(new GroupedHeaderView(this)),
      hint_(new CellHintWindow(this)) {
    setObjectName(QString::fromUtf8(declaration.objectName.data(),
                                    static_cast<qsizetype>(declaration.objectName.size())));
    setAccessibleName(objectName());
    model_->setEditable(declaration.editable);
    model_->setMessageParent(this);
    setHorizontalHeader(header_);
    setModel(model_);
    applyDeclaration();
    installDelegates(lookups);

    connect(header_, &GroupedHeaderView::titleClicked, this, &DBGrid::titleButtonClicked);
    connect(model_, &DataSetTableModel::currentRowChanged, this, &DBGrid::onModelCurrentRowChanged);
    connect(model_, &DataSetTableModel::inputRejected, this, &DBGrid::onInputRejected);
    connect(model_, &QAbstractItemModel::modelReset, this, &DBGrid::followModel);
    // An editor open when the rows start over edits nothing any more. It is
    // closed here: the view's own reset would leave a column delegate's
    // editor asking to commit after it was taken away.
    connect(model_, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        if (openEditor_) closeEditor(openEditor_, QAbstractItemDelegate::NoHint);
    });
    model_->commitPendingEdit = [this] { return commitOpenEditor(); };
}

DBGrid::~DBGrid() {
    // No editor commit is asked of a grid that is going away.
    model_->commitPendingEdit = nullptr;
    if (openEditor_) closeEditor(openEditor_, QAbstractItemDelegate::NoHint);
    model_->setDataSource(nullptr);
}

int DBGrid::columnWidthFor(int characters) const {
    // A character is the width of a digit, as the "ch" unit of style sheets measures it:
    // numbers and dates of the declared length then fit their columns.
    return fontMetrics().horizontalAdvance(QLatin1Char('0')) * characters + kColumnMargin;
}

void DBGrid::applyDeclaration() {
    header_->setTitleLines(declaration_.titleLines);
    header_->setSectionResizeMode(QHeaderView::Interactive);
    header_->setStretchLastSection(false);
    for (int c = 0; c < model_->columnCount(); ++c)
        header_->resizeSection(
            c, columnWidthFor(declaration_.columns[static_cast<std::size_t>(c)].width));

    QHeaderView* indicator = verticalHeader();
    indicator->setSectionResizeMode(declaration_.multiSelect ? QHeaderView::Interactive
                                                             : QHeaderView::Fixed);
    indicator->setDefaultSectionSize(fontMetrics().lineSpacing() + 6);
    indicator->setDefaultAlignment(Qt::AlignCenter);
    indicator->setSectionsClickable(false);
    indicator->setHighlightSections(false);
    indicator->setFixedWidth(fontMetrics().horizontalAdvance(kBrowseMark) + 12);

    setShowGrid(true);
    setWordWrap(true);
    setTabKeyNavigation(true);
    setCornerButtonEnabled(false);
    // The view's corner button over the record indicator selects nothing here,
    // but it is still a control that screen readers list.
    for (auto* corner : findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly))
        if (corner->accessibleName().isEmpty())
            corner->setAccessibleName(QStringLiteral("Угол таблицы"));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTextElideMode(declaration_.ellipsis ? Qt::ElideRight : Qt::ElideNone);
    setSelectionMode(declaration_.multiSelect ? QAbstractItemView::ContiguousSelection
                                              : QAbstractItemView::SingleSelection);
    setSelectionBehavior(selectsRows() ? QAbstractItemView::SelectRows
                                       : QAbstractItemView::SelectItems);
    setEditTriggers(declaration_.editable
                        ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked
                        : QAbstractItemView::NoEditTriggers);
}

void DBGrid::installDelegates(const LookupResolver& lookups) {
    setItemDelegate(new CellDelegate(this));
    for (int c = 0; c < model_->columnCount(); ++c) {
        const ColumnDeclaration& column = declaration_.columns[static_cast<std::size_t>(c)];
        switch (column.editor) {
            case CellEditor::DropDown:
                if (dataset::TDataSet* dictionary = lookups ? lookups(column.dropDown) : nullptr)
                    setItemDelegateForColumn(c,
                                             new LookupDelegate(dictionary, column.dropDown, this));
                break;
            case CellEditor::Spin:
                setItemDelegateForColumn(c, new SpinDelegate(this));
                break;
            case CellEditor::CheckBox:
                setItemDelegateForColumn(c, new CheckBoxDelegate(this));
                break;
            case CellEditor::Text:
                break;
        }
    }
}

void DBGrid::setDataSource(dataset::TDataSource* source) { model_->setDataSource(source); }

dataset::TDataSource* DBGrid::dataSource() const { return model_->dataSource(); }

dataset::TDataSet* DBGrid::dataSet() const { return model_->dataSet(); }

// --- Following the dataset's current record -----------------------------------------------

void DBGrid::followModelLater() {
    if (followQueued_) return;
    followQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            followQueued_ = false;
            followModel();
        },
        Qt::QueuedConnection);
}

void DBGrid::followModel() {
    if (inCurrentChanged_) {
        // Not from inside the view's own change of the current cell.
        followModelLater();
        return;
    }
    if (following_) return;
    FlagGuard guard(following_);
    const QModelIndex rejected = model_->rejectedInput();
    const int row = rejected.isValid() ? rejected.row() : model_->currentRow();
    if (row < 0) return;
    const int column =
        rejected.isValid() ? rejected.column() : std::max(0, currentIndex().column());
    const QModelIndex target = model_->index(row, column);
    if (currentIndex() != target) {
        const auto command =
            QItemSelectionModel::ClearAndSelect |
            (selectsRows() ? QItemSelectionModel::Rows : QItemSelectionModel::NoUpdate);
        selectionModel()->setCurrentIndex(target, command);
    }
    scrollTo(target);
    if (rejected.isValid() && state() != QAbstractItemView::EditingState) edit(target);
}

void DBGrid::onModelCurrentRowChanged(int) { followModel(); }

void DBGrid::onInputRejected(const QModelIndex&) { followModelLater(); }

void DBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    FlagGuard guard(inCurrentChanged_);
    // Commits and closes an editor still open on the cell left.
    QTableView::currentChanged(current, previous);
    if (following_ || !current.isValid()) return;
    // While rows come and go the view moves its current cell by itself; the
    // grid follows the dataset once they are done.
    if (model_->changingRows() || model_->rejectedInput().isValid()) {
        followModelLater();
        return;
    }
    if (current.row() != model_->currentRow() && !model_->moveToRow(current.row()))
        followModelLater();
}

bool DBGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    // Only the dataset's current record is edited; a row the view shows as
    // current before the dataset got there (a refused move) is not.
    if (index.isValid() && index.row() != model_->currentRow()) return false;
    const QObjectList before = viewport()->children();
    const bool started = QTableView::edit(index, trigger, event);
    if (started && state() == QAbstractItemView::EditingState) {
        for (QObject* child : viewport()->children())
            if (child->isWidgetType() && !before.contains(child)) {
                openEditor_ = static_cast<QWidget*>(child);
                watchEditor(openEditor_);
            }
    }
    return started;
}

void DBGrid::watchEditor(QWidget* editor) {
    // The record goes into edit with the first change the user makes, so that
    // the record mark and the navigator show it before the cell is committed.
    auto startEdit = [this, editor] {
        CellDelegate::markChangedByUser(editor);
        if (dataset::TDataSet* ds = dataSet(); ds && ds->State() == dataset::dsBrowse)
            model_->editCurrentRecord();
    };
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        connect(line, &QLineEdit::textEdited, this, startEdit);
    else if (auto* spin = qobject_cast<QDoubleSpinBox*>(editor))
        connect(spin, &QDoubleSpinBox::valueChanged, this, startEdit);
}

void DBGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    if (editor == openEditor_) openEditor_ = nullptr;
    if (hint == QAbstractItemDelegate::RevertModelCache) model_->clearRejectedInput();
    QTableView::closeEditor(editor, hint);
}

bool DBGrid::commitOpenEditor() {
    if (!openEditor_) return true;
    QWidget* editor = openEditor_;
    commitData(editor);
    if (model_->rejectedInput().isValid()) return false;
    closeEditor(editor, QAbstractItemDelegate::NoHint);
    return true;
}

// --- Keys and commands -------------------------------------------------------------------------

void DBGrid::keyPressEvent(QKeyEvent* event) {
    hint_->hide();
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_Delete && modifiers == Qt::ControlModifier) {
        deleteCurrentRecord();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape && editingState(dataSet())) {
        cancelCurrentChanges();
        event->accept();
        return;
    }
    const int rows = model_->rowCount();
    if (event->key() == Qt::Key_Down && modifiers == Qt::NoModifier && model_->isActive() &&
        (rows == 0 || currentIndex().row() == rows - 1)) {
        appendRecord();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

bool DBGrid::deleteCurrentRecord() {
    dataset::TDataSet* ds = dataSet();
    if (!model_->isActive() || !declaration_.editable ||
        (ds->IsEmpty() && ds->State() != dataset::dsInsert))
        return false;
    if (!confirmRecordDelete(this)) return false;
    if (openEditor_) closeEditor(openEditor_, QAbstractItemDelegate::RevertModelCache);
    try {
        ds->Delete();
    } catch (const std::exception& error) {
        showFailure(this, error);
        return false;
    }
    return true;
}

bool DBGrid::cancelCurrentChanges() {
    dataset::TDataSet* ds = dataSet();
    if (!editingState(ds)) return false;
    if (ds->Modified() && !confirmDiscardChanges(this)) return false;
    model_->clearRejectedInput();
    try {
        ds->Cancel();
    } catch (const std::exception& error) {
        showFailure(this, error);
        return false;
    }
    return true;
}

bool DBGrid::appendRecord() {
    dataset::TDataSet* ds = dataSet();
    if (!model_->isActive() || !declaration_.editable || !ds->CanModify()) return false;
    // One new record at a time: an untouched one is not followed by another.
    if (ds->State() == dataset::dsInsert && !ds->Modified()) return false;
    return model_->appendRecord();
}

// --- Cell hints
// -----------------------------------------------------------------------------------

bool DBGrid::viewportEvent(QEvent* event) {
    switch (event->type()) {
        case QEvent::ToolTip:
            showCellHint(static_cast<QHelpEvent*>(event)->pos());
            return true;
        case QEvent::Leave:
        case QEvent::MouseButtonPress:
        case QEvent::Wheel:
            hint_->hide();
            break;
        default:
            break;
    }
    return QTableView::viewportEvent(event);
}

void DBGrid::showCellHint(const QPoint& viewportPos) {
    const QModelIndex index = indexAt(viewportPos);
    const QString text = index.isValid() ? index.data(Qt::ToolTipRole).toString() : QString();
    if (text.isEmpty()) {
        hint_->hide();
        return;
    }
    const QScreen* screen = this->screen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const CellHintRequest request{index, model_->field(index.column()), text, area};
    CellHintSettings settings;
    if (onCreateHintWindow) onCreateHintWindow(request, settings);
    hint_->showHint(viewport()->mapToGlobal(viewportPos), text, settings, area);
}

}  // namespace kvarnis::widgets::grid
