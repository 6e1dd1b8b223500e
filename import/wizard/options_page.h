#pragma once
// The wizard's options page: how many records to import, when to confirm the
// transaction, whether to close the wizard after the import, the error log,
// the import mode, where new records go and the key columns.

#include <QWidget>
#include <string>
#include <vector>

#include "import/setup/import_setup.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace kvarnis::widgets {
class ChoiceBox;
}

namespace kvarnis::import::wizard {

using widgets::ChoiceBox;
class KeyColumnsChooser;

class OptionsPage : public QWidget {
    Q_OBJECT
  public:
    explicit OptionsPage(QWidget* parent = nullptr);

    void setFields(const std::vector<std::string>& fields) { fields_ = fields; }
    void load(const ImportSetup& setup);
    void store(ImportSetup& setup) const;

    // A choice between "all" and "only n": two radio buttons and the count.
    struct CountChoice {
        QRadioButton* all = nullptr;
        QRadioButton* some = nullptr;
        QSpinBox* count = nullptr;
    };
    const CountChoice& recordCount() const { return recordCount_; }
    const CountChoice& commit() const { return commit_; }
    QCheckBox* closeAfterImportBox() const { return closeAfterImport_; }
    QCheckBox* errorLogBox() const { return errorLog_; }
    QLineEdit* errorLogFileEdit() const { return logFile_; }
    QPushButton* errorLogBrowseButton() const { return logBrowse_; }
    QCheckBox* rewriteErrorLogBox() const { return rewriteLog_; }
    QCheckBox* showErrorLogBox() const { return showLog_; }
    ChoiceBox* modeBox() const { return modes_; }
    ChoiceBox* addTypeBox() const { return addTypes_; }
    KeyColumnsChooser* keyColumns() const { return keys_; }

  private:
    void enableLogOptions();
    void browseLog();

    std::vector<std::string> fields_;
    CountChoice recordCount_;
    CountChoice commit_;
    QCheckBox* closeAfterImport_ = nullptr;
    QCheckBox* errorLog_ = nullptr;
    QLineEdit* logFile_ = nullptr;
    QPushButton* logBrowse_ = nullptr;
    QCheckBox* rewriteLog_ = nullptr;
    QCheckBox* showLog_ = nullptr;
    ChoiceBox* modes_ = nullptr;
    ChoiceBox* addTypes_ = nullptr;
    KeyColumnsChooser* keys_ = nullptr;
    // The log's name came from a template and the user has not changed it.
    bool logFromTemplate_ = false;
};

}  // namespace kvarnis::import::wizard
