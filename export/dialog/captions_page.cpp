#include "export/dialog/captions_page.h"

#include <QLabel>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>
#include <array>

#include "export/dialog/dialog_controls.h"
#include "export/dialog/qexport3_dialog.h"
#include "export/engine/export_columns.h"
#include "platform/dataset/dataset.h"
#include "platform/os/code_page.h"

namespace kvarnis::qexport::dialog {
namespace {

struct AlignChoice {
    const char* text;
    char letter;
};
constexpr std::array<AlignChoice, 3> kAligns{{{"Влево", 'L'}, {"По ценру", 'C'}, {"Вправо", 'R'}}};

// Editors of the grid: a list of the three alignments, a spin box for widths.
class CaptionDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        if (index.column() == CaptionsPage::kAlign) {
            auto* box = named(new QComboBox(parent), QStringLiteral("Выравнивание"));
            for (const AlignChoice& a : kAligns) box->addItem(QString::fromUtf8(a.text));
            return box;
        }
        if (index.column() == CaptionsPage::kWidth) return spinBox(QStringLiteral("Ширина"), 0, 9999, parent);
        return QStyledItemDelegate::createEditor(parent, option, index);
    }
};

char defaultAlign(dataset::TFieldType type) {
    switch (columnTypeOf(type)) {
        case ectInteger: case ectBigint: case ectFloat: case ectCurrency: return 'R';
        case ectBoolean: return 'C';
        default: return 'L';
    }
}

QString alignText(char letter) {
    for (const AlignChoice& a : kAligns)
        if (a.letter == letter) return QString::fromUtf8(a.text);
    return QString::fromUtf8(kAligns[0].text);
}

}  // namespace

CaptionsPage::CaptionsPage(const TADO_QExport3Dialog& component, QWidget* parent) : QWidget(parent) {
    named(this, QStringLiteral("Заголовки"));
    auto* layout = new QVBoxLayout(this);
    allow_ = checkBox(QStringLiteral("Выводить заголовки"), this);
    allow_->setChecked(component.AllowCaptions);
    layout->addWidget(allow_);
    grid_ = named(new QTableWidget(this), QStringLiteral("Заголовки колонок"));
    grid_->setColumnCount(4);
    grid_->setHorizontalHeaderLabels(
        {QStringLiteral("Имя поля"), QStringLiteral("Заголовок"), QStringLiteral("Выравнивание"), QStringLiteral("Ширина")});
    grid_->setItemDelegate(new CaptionDelegate(grid_));
    grid_->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(grid_);

    if (!component.DataSet) return;
    const auto& fields = component.DataSet->Fields();
    grid_->setRowCount(fields.Count());
    for (int i = 0; i < fields.Count(); ++i) {
        const dataset::TField& field = fields[i];
        auto* name = new QTableWidgetItem(ansiText(field.FieldName()));
        name->setFlags(name->flags() & ~Qt::ItemIsEditable);
        grid_->setItem(i, kFieldName, name);
        const auto caption = component.Captions.Value(field.FieldName());
        grid_->setItem(i, kCaption, new QTableWidgetItem(ansiText(caption ? *caption : field.DisplayLabel())));
        const auto align = component.ColumnsAlign.Value(field.FieldName());
        const char letter = align && !align->empty() ? os::ansiUpperChar((*align)[0]) : defaultAlign(field.DataType());
        grid_->setItem(i, kAlign, new QTableWidgetItem(alignText(letter == 'C' || letter == 'R' ? letter : 'L')));
        const auto width = component.ColumnsWidth.Value(field.FieldName());
        grid_->setItem(i, kWidth, new QTableWidgetItem(width ? ansiText(*width) : QString::number(field.DisplayWidth())));
    }
}

void CaptionsPage::setFormat(TAllowedExport format) {
    grid_->setColumnHidden(kAlign, !captionsShowAlignment(format));
    grid_->setColumnHidden(kWidth, !captionsShowWidth(format));
}

bool CaptionsPage::allowCaptions() const { return allow_->isChecked(); }

std::vector<CaptionChoice> CaptionsPage::rows() const {
    std::vector<CaptionChoice> out;
    for (int r = 0; r < grid_->rowCount(); ++r) {
        CaptionChoice row;
        row.field = ansiOf(grid_->item(r, kFieldName)->text());
        row.caption = ansiOf(grid_->item(r, kCaption)->text());
        const QString align = grid_->item(r, kAlign)->text();
        for (const AlignChoice& a : kAligns)
            if (align == QString::fromUtf8(a.text)) row.align = a.letter;
        row.width = grid_->item(r, kWidth)->text().toInt();
        out.push_back(std::move(row));
    }
    return out;
}

}  // namespace kvarnis::qexport::dialog
