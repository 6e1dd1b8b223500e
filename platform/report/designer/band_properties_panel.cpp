/*
 * Builds the form for the selected band and turns user input into DesignerModel commands. The
 * commands run through guarded(), which shows a failure in a message box and then calls refresh(),
 * so the fields return to the model's values whether the command worked or not. refresh() writes
 * into the same fields that send commands; updating_ and the signal blockers keep those writes
 * from coming back as edits.
 */
#include "platform/report/designer/band_properties_panel.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <algorithm>

#include "platform/report/designer/band_captions.h"
#include "platform/widgets/message_box.h"

namespace kvarnis::report::designer {

BandPropertiesPanel::BandPropertiesPanel(DesignerModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("bandProperties"));
    setAccessibleName(QStringLiteral("Свойства полосы"));
    auto* form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);

    kind_ = new QComboBox(this);
    kind_->setObjectName(QStringLiteral("bandKind"));
    kind_->setAccessibleName(QStringLiteral("Вид полосы"));
    // Items are added in kBandPrintOrder, so a combo index is also an index into that array. The
    // activated handler and refresh() both rely on this; sorting or filtering the list would pick
    // the wrong kind.
    for (BandKind kind : kBandPrintOrder) kind_->addItem(QString::fromUtf8(bandCaption(kind)));
    form->addRow(QStringLiteral("Вид"), kind_);
    connect(kind_, &QComboBox::activated, this, [this](int index) {
        if (updating_) return;
        guarded([&] { model_.setBandKind(model_.selectedBand(), kBandPrintOrder[static_cast<std::size_t>(index)]); });
    });

    height_ = new QDoubleSpinBox(this);
    height_->setObjectName(QStringLiteral("bandHeight"));
    height_->setAccessibleName(QStringLiteral("Высота"));
    height_->setRange(1, 1000);
    height_->setDecimals(1);
    height_->setSuffix(QStringLiteral(" мм"));
    // Without keyboard tracking a typed height arrives once, on Enter or when the focus leaves.
    // Typing 120 would otherwise send 1, 12 and 120, each as its own undo step.
    height_->setKeyboardTracking(false);
    form->addRow(QStringLiteral("Высота"), height_);
    connect(height_, &QDoubleSpinBox::valueChanged, this, [this](double value) {
        if (updating_) return;
        guarded([&] { model_.setBandHeight(model_.selectedBand(), value); });
    });

    auto* buttons = new QHBoxLayout;
    add_ = new QPushButton(QStringLiteral("Добавить полосу"), this);
    add_->setObjectName(QStringLiteral("addBand"));
    add_->setAccessibleName(QStringLiteral("Добавить полосу"));
    remove_ = new QPushButton(QStringLiteral("Удалить полосу"), this);
    remove_->setObjectName(QStringLiteral("deleteBand"));
    remove_->setAccessibleName(QStringLiteral("Удалить полосу"));
    buttons->addWidget(add_);
    buttons->addWidget(remove_);
    form->addRow(buttons);
    connect(add_, &QPushButton::clicked, this, [this] { guarded([&] { model_.addBand(); }); });
    connect(remove_, &QPushButton::clicked, this, [this] { guarded([&] { model_.deleteBand(model_.selectedBand()); }); });
    refresh();
}

// The refresh after a failure matters as much as after success: when setBandKind() refuses a kind
// the report already has, the combo box still shows the refused choice until it is set back.
template <class F>
void BandPropertiesPanel::guarded(F&& command) {
    try {
        command();
    } catch (const std::exception& error) {
        widgets::showError(this, error);
    }
    refresh();
}

void BandPropertiesPanel::refresh() {
    // The old flag is kept and put back, so a refresh nested in another one does not clear it too
    // early.
    const bool wasUpdating = updating_;
    updating_ = true;
    const ReportBand* band = model_.band(model_.selectedBand());
    kind_->setEnabled(band);
    height_->setEnabled(band);
    remove_->setEnabled(band);
    // The report takes one band of each kind, so with six bands there is nothing left to add.
    add_->setEnabled(model_.report().bands.size() < kBandPrintOrder.size());
    if (band) {
        const QSignalBlocker blockKind(kind_);
        const QSignalBlocker blockHeight(height_);
        const auto at = std::find(kBandPrintOrder.begin(), kBandPrintOrder.end(), band->kind);
        kind_->setCurrentIndex(static_cast<int>(at - kBandPrintOrder.begin()));
        // The box rounds to one decimal and limits the value to 1..1000 for display. With its
        // signals blocked, the rounded number does not reach the model.
        height_->setValue(band->height);
    }
    updating_ = wasUpdating;
}

}  // namespace kvarnis::report::designer
