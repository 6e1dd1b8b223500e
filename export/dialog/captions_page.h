#pragma once
// The page "&Заголовки": "Выводить заголовки" and a grid with one row per
// field of the table: "Имя поля", "Заголовок", and, as the format asks,
// "Выравнивание" ("Влево", "По ценру", "Вправо") and "Ширина". A row starts
// from the component's Captions, ColumnsAlign and ColumnsWidth entries, else
// from the field's display label, the alignment of its type and its display
// width.

#include <QWidget>
#include <vector>

#include "export/dialog/export_kinds.h"
#include "export/dialog/writer_setup.h"

class QCheckBox;
class QTableWidget;

namespace kvarnis::qexport::dialog {

class TADO_QExport3Dialog;

class CaptionsPage : public QWidget {
    Q_OBJECT
  public:
    enum Column { kFieldName, kCaption, kAlign, kWidth };

    CaptionsPage(const TADO_QExport3Dialog& component, QWidget* parent = nullptr);

    // Shows the alignment and width columns the format uses.
    void setFormat(TAllowedExport format);
    bool allowCaptions() const;
    std::vector<CaptionChoice> rows() const;

    QCheckBox* allowBox() const { return allow_; }
    QTableWidget* grid() const { return grid_; }

  private:
    QCheckBox* allow_ = nullptr;
    QTableWidget* grid_ = nullptr;
};

}  // namespace kvarnis::qexport::dialog
