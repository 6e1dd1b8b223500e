#include "export/dialog/fields_page.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <array>

#include "export/dialog/dialog_controls.h"
#include "export/dialog/qexport3_dialog.h"
#include "platform/dataset/dataset.h"
#include "platform/os/code_page.h"

namespace kvarnis::qexport::dialog {
namespace {

QListWidget* fieldList(const QString& name, QWidget* parent) {
    auto* list = named(new QListWidget(parent), name);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setDragDropMode(QAbstractItemView::DragDrop);
    list->setDefaultDropAction(Qt::MoveAction);
    return list;
}

}  // namespace

FieldsPage::FieldsPage(const TADO_QExport3Dialog& component, QWidget* parent) : QWidget(parent) {
    named(this, QStringLiteral("Поля"));
    auto* layout = new QGridLayout(this);
    layout->addWidget(label(QStringLiteral("Все поля:"), this), 0, 0);
    layout->addWidget(label(QStringLiteral("Экспортируемые поля:"), this), 0, 2);
    all_ = fieldList(QStringLiteral("Все поля"), this);
    exported_ = fieldList(QStringLiteral("Экспортируемые поля"), this);
    layout->addWidget(all_, 1, 0);
    layout->addWidget(exported_, 1, 2);

    // The buttons: caption, source list, target list, whether all items move.
    struct MoveDeclaration {
        const char* caption;
        const char* accessible;
        bool toExported;
        bool everything;
    };
    static constexpr std::array<MoveDeclaration, 4> kMoves{{
        {">", "Добавить выбранные поля", true, false},
        {">>", "Добавить все поля", true, true},
        {"<", "Убрать выбранные поля", false, false},
        {"<<", "Убрать все поля", false, true},
    }};
    auto* buttons = new QVBoxLayout;
    buttons->addStretch();
    for (const MoveDeclaration& m : kMoves) {
        auto* b = new QPushButton(QString::fromUtf8(m.caption), this);
        b->setObjectName(QString::fromUtf8(m.caption));
        b->setAccessibleName(QString::fromUtf8(m.accessible));
        connect(b, &QPushButton::clicked, this, [this, m] {
            if (m.toExported) move(all_, exported_, m.everything);
            else move(exported_, all_, m.everything);
        });
        buttons->addWidget(b);
        buttons_.push_back(b);
    }
    buttons->addStretch();
    layout->addLayout(buttons, 1, 1);

    if (component.DataSet) {
        const auto& fields = component.DataSet->Fields();
        for (int i = 0; i < fields.Count(); ++i) {
            const dataset::TField& field = fields[i];
            if (component.OnlyVisibleFields && !field.Visible()) continue;
            all_->addItem(ansiText(field.FieldName()));
        }
    }
    for (const std::string& name : component.ExportedFields) {
        for (int i = 0; i < all_->count(); ++i) {
            if (os::ansiEqualIgnoringCase(ansiOf(all_->item(i)->text()), name)) {
                exported_->addItem(all_->takeItem(i));
                break;
            }
        }
    }
    connect(all_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        exported_->addItem(all_->takeItem(all_->row(item)));
    });
    connect(exported_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        all_->addItem(exported_->takeItem(exported_->row(item)));
    });
}

std::vector<std::string> FieldsPage::exportedFields() const {
    std::vector<std::string> out;
    for (int i = 0; i < exported_->count(); ++i) out.push_back(ansiOf(exported_->item(i)->text()));
    return out;
}

QPushButton* FieldsPage::moveButton(const QString& caption) const {
    for (QPushButton* b : buttons_)
        if (b->text() == caption) return b;
    return nullptr;
}

void FieldsPage::move(QListWidget* from, QListWidget* to, bool everything) {
    for (int i = 0; i < from->count();) {
        if (everything || from->item(i)->isSelected()) to->addItem(from->takeItem(i));
        else ++i;
    }
}

}  // namespace kvarnis::qexport::dialog
