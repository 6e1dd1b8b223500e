/*
 * Draws a cell as a check indicator centred on the usual item background, and turns clicks and
 * keys into writes to the model. The delegate keeps no state: painting reads CheckStateRole, and a
 * toggle writes the opposite value back under the same role.
 */
#include "platform/widgets/grid/check_box_delegate.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

namespace kvarnis::widgets::grid {

void CheckBoxDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    // With text and indicator removed, the style draws just the item's background and selection;
    // its own indicator would stand beside the text area instead of in the middle.
    background.text.clear();
    background.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);

    QStyleOptionViewItem check = option;
    const int size = style->pixelMetric(QStyle::PM_IndicatorWidth, &option, widget);
    // A 16 pixel indicator starts 8 pixels left of and above the cell's centre.
    check.rect = QRect(option.rect.center() - QPoint(size / 2, size / 2), QSize(size, size));
    const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    check.state =
        (option.state & QStyle::State_Enabled) | (checked ? QStyle::State_On : QStyle::State_Off);
    style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &check, painter, widget);
}

QWidget* CheckBoxDelegate::createEditor(QWidget*, const QStyleOptionViewItem&,
                                        const QModelIndex&) const {
    // Without an editor widget, changes go through editorEvent alone.
    return nullptr;
}

bool CheckBoxDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                   const QStyleOptionViewItem& option, const QModelIndex& index) {
    // Cells the model does not mark editable leave the event unhandled, so the view can still use
    // it for selecting.
    if (!(index.flags() & Qt::ItemIsEditable)) return false;
    bool toggle = false;
    switch (event->type()) {
        case QEvent::MouseButtonRelease: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            toggle = mouse->button() == Qt::LeftButton &&
                     option.rect.contains(mouse->position().toPoint());
            break;
        }
        case QEvent::MouseButtonDblClick:
            // The second click of a double click is a toggle of its own.
            return true;
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            toggle = key == Qt::Key_Space || key == Qt::Key_Select;
            break;
        }
        default:
            break;
    }
    if (!toggle) return false;
    const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    // Anything but Qt::Checked, a partial state included, turns into Checked.
    model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    return true;
}

}  // namespace kvarnis::widgets::grid
