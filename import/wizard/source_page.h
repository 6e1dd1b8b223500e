#pragma once
// The wizard's first page: the source file, the source kind and the template
// options. A new file name (trimmed, letter case ignored) is announced by
// fileNameChanged, so that the window drops the ranges and the preview of the
// former file; with AutoChangeExtension a new source kind gives the file name
// that kind's extension.

#include <QWidget>
#include <set>
#include <string>

#include "import/setup/import_setup.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace kvarnis::widgets {
class ChoiceBox;
}

namespace kvarnis::dataset {
class TDataSet;
}

namespace kvarnis::import::wizard {

using widgets::ChoiceBox;

// ".xls" for the spreadsheet kind and so on.
QString extensionOf(TAllowedImport kind);

class SourcePage : public QWidget {
    Q_OBJECT
  public:
    explicit SourcePage(QWidget* parent = nullptr);

    // Enables the kinds of `allowed` and checks the first of them.
    void setAllowedImports(const std::set<TAllowedImport>& allowed);
    void setAutoChangeExtension(bool on) { autoChangeExtension_ = on; }

    void load(const ImportSetup& setup);
    void store(ImportSetup& setup) const;

    QString fileName() const;   // trimmed
    void setFileName(const QString& name);
    TAllowedImport kind() const;
    QString templateFileName() const;
    void setTemplateFileName(const QString& name);
    bool goToLastPage() const;
    bool autoSaveTemplate() const;

    // The checks of leaving the page forward, in order; EQImportError.
    void checkBeforeLeaving(const dataset::TDataSet* destination) const;

    QLineEdit* fileEdit() const { return file_; }
    QPushButton* browseButton() const { return browse_; }
    ChoiceBox* kindBox() const { return kinds_; }
    QLineEdit* templateEdit() const { return template_; }
    QCheckBox* goToLastPageBox() const { return goToLastPage_; }
    QCheckBox* autoSaveTemplateBox() const { return autoSave_; }

  signals:
    // The file name became another file's.
    void fileNameChanged();
    // Any edit of the file name box.
    void fileNameEdited();

  private:
    void browse();
    void fileTextChanged();
    void kindChanged(int kind);

    QLineEdit* file_ = nullptr;
    QPushButton* browse_ = nullptr;
    ChoiceBox* kinds_ = nullptr;
    QLineEdit* template_ = nullptr;
    QCheckBox* goToLastPage_ = nullptr;
    QCheckBox* autoSave_ = nullptr;
    QString currentFile_;
    bool autoChangeExtension_ = true;
};

}  // namespace kvarnis::import::wizard
