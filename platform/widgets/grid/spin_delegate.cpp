#include "platform/widgets/grid/spin_delegate.h"

#include <QDoubleSpinBox>
#include <QLocale>

#include "platform/dataset/value_text.h"
#include "platform/os/regional_settings.h"
#include "platform/widgets/grid/grid_text.h"

namespace kvarnis::widgets::grid {
namespace {

// The editor's property telling that the cell was empty when editing began.
constexpr char kStartedEmpty[] = "kvarnisStartedEmpty";

// The spin box writes numbers with the regional decimal separator.
QLocale numberLocale() {
    QLocale locale = os::regionalSettings().decimalSeparator == ','
                         ? QLocale(QLocale::Russian, QLocale::Russia)
                         : QLocale::c();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

}  // namespace

QWidget* SpinDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                    const QModelIndex& index) const {
    auto* box = new QDoubleSpinBox(parent);
    box->setFrame(false);
    box->setLocale(numberLocale());
    box->setDecimals(kDecimals);
    box->setSingleStep(kStep);
    box->setRange(-1e9, 1e9);
    nameEditor(box, index);
    return box;
}

void SpinDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* box = qobject_cast<QDoubleSpinBox*>(editor);
    if (!box || changedByUser(box)) return;
    const QString text = index.data(Qt::EditRole).toString().trimmed();
    double value = 0;
    if (!text.isEmpty() && !dataset::TryTextToFloat(ansiText(text), value)) value = 0;
    box->setProperty(kStartedEmpty, text.isEmpty());
    box->setValue(value);
}

void SpinDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                const QModelIndex& index) const {
    auto* box = qobject_cast<QDoubleSpinBox*>(editor);
    if (!box) return;
    box->interpretText();
    if (box->property(kStartedEmpty).toBool() && box->value() == 0 && !hasRejectedInput(index))
        return;
    model->setData(index, box->value(), Qt::EditRole);
}

}  // namespace kvarnis::widgets::grid
