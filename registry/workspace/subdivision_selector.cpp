#include "registry/workspace/subdivision_selector.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include "platform/dataset/data_source.h"
#include "platform/widgets/db_text.h"
#include "platform/widgets/lookup_combo_dialog.h"

namespace kvarnis::registry {

QString SubdivisionSelector::notLoadedText() {
    return QStringLiteral("База данных не загружена   -->");
}

SubdivisionSelector::SubdivisionSelector(QWidget* parent)
    : QWidget(parent), predSource_(std::make_unique<dataset::TDataSource>("DataSource1")) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);

    xpLabel1_ = new QLabel(notLoadedText(), this);
    xpLabel1_->setObjectName(QStringLiteral("XPLabel1"));
    xpLabel1_->setAlignment(Qt::AlignCenter);
    xpLabel1_->setStyleSheet(QStringLiteral("color: #800000; font-weight: bold;"));
    // A long subdivision name must not widen the window: the label gives way.
    xpLabel1_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    nameText_ = new widgets::DBText(this);
    nameText_->setObjectName(QStringLiteral("bsSkinDBText1"));
    nameText_->setDataSource(predSource_.get());
    nameText_->setDataField("Name");
    nameText_->hide();

    selector_ = new widgets::LookupComboDialog(this);
    selector_->setObjectName(QStringLiteral("wwDBLookupComboDlg2"));
    selector_->setToolTip(QStringLiteral("Выбор базы данных подразделения"));
    selector_->setDialogCaption(QStringLiteral("Выбор подразделения"));
    selector_->setColumn(QStringLiteral("Наименование подразделений"), 40);
    selector_->setMaxDropDownHeight(209);
    selector_->setLookupField("Name");

    helpButton_ = new QToolButton(this);
    helpButton_->setObjectName(QStringLiteral("XPButton34"));
    helpButton_->setText(QStringLiteral("Справка"));
    exportButton_ = new QToolButton(this);
    exportButton_->setObjectName(QStringLiteral("XPButton33"));
    exportButton_->setText(QStringLiteral("Экспорт"));

    layout->addWidget(xpLabel1_, 1);
    layout->addWidget(nameText_);
    layout->addWidget(selector_, 1);
    layout->addWidget(helpButton_);
    layout->addWidget(exportButton_);

    connect(selector_, &widgets::LookupComboDialog::changed, this,
            [this] { runSequence(onChangeSequence); });
    connect(selector_, &widgets::LookupComboDialog::clicked, this,
            [this] { runSequence(onClickSequence); });
    connect(helpButton_, &QToolButton::clicked, this, &SubdivisionSelector::helpRequested);
    connect(exportButton_, &QToolButton::clicked, this, &SubdivisionSelector::exportRequested);
}

SubdivisionSelector::~SubdivisionSelector() {
    // The labels' data links must let go of the source before it goes.
    nameText_->setDataSource(nullptr);
}

void SubdivisionSelector::setPredTable(dataset::TDataSet* pred) {
    predSource_->SetDataSet(pred);
    selector_->setLookupTable(pred);
}

QString SubdivisionSelector::currentName() const { return nameText_->text(); }

void SubdivisionSelector::runSequence(const std::function<void()>& sequence) {
    xpLabel1_->setText(currentName());
    try {
        if (sequence) sequence();
    } catch (...) {
        // A subdivision whose database cannot be opened leaves its pages
        // without data; the register commands say so when used.
    }
    xpLabel1_->setText(currentName());
}

}  // namespace kvarnis::registry
