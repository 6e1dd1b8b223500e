#pragma once
// The header strip of the registers page, where the user chooses the plant
// subdivision to work on: a label with the chosen subdivision's name, a
// hidden data-aware label on Pred.Name of the start database's Pred table,
// the lookup field that lists the Pred names, and the help and export buttons.
//
// Picking a subdivision moves the Pred table onto its row. The strip then runs
// the change sequence (a pick in the drop-down list or the dialog) or the click
// sequence (after the pick is confirmed) that the owner installs to open the
// subdivision's database; each runs inside a guard that swallows every failure
// without a message, and the label shows the current Pred name afterwards
// whatever happened.

#include <QWidget>
#include <functional>
#include <memory>

class QLabel;
class QToolButton;

namespace kvarnis::dataset {
class TDataSet;
class TDataSource;
}  // namespace kvarnis::dataset

namespace kvarnis::widgets {
class DBText;
class LookupComboDialog;
}  // namespace kvarnis::widgets

namespace kvarnis::registry {

class SubdivisionSelector : public QWidget {
    Q_OBJECT
  public:
    explicit SubdivisionSelector(QWidget* parent = nullptr);
    ~SubdivisionSelector() override;

    // The start database's Pred table the selector lists (may be closed).
    void setPredTable(dataset::TDataSet* pred);
    // The name of the current Pred row, as the hidden label holds it.
    QString currentName() const;

    // The opening sequences; their failures are swallowed.
    std::function<void()> onChangeSequence;
    std::function<void()> onClickSequence;

    QLabel* caption() const { return xpLabel1_; }
    widgets::LookupComboDialog* selector() const { return selector_; }

    static QString notLoadedText();

  signals:
    void helpRequested();
    void exportRequested();

  private:
    void runSequence(const std::function<void()>& sequence);

    std::unique_ptr<dataset::TDataSource> predSource_;
    QLabel* xpLabel1_;
    widgets::DBText* nameText_;
    widgets::LookupComboDialog* selector_;
    QToolButton* helpButton_;
    QToolButton* exportButton_;
};

}  // namespace kvarnis::registry
