#pragma once
// RecordPositionLabel: the current record's number and the number of
// records ("12 / 345") of a TDataSource's dataset, kept up to date as the
// dataset moves, filters, inserts and deletes. While a record is inserted
// its number shows as "*"; a closed dataset shows nothing. The text is also
// the label's accessible name.

#include <QLabel>
#include <memory>

namespace kvarnis::dataset {
class TDataSource;
}

namespace kvarnis::widgets::grid {

class RecordPositionLabel : public QLabel {
    Q_OBJECT
  public:
    explicit RecordPositionLabel(QWidget* parent = nullptr);
    ~RecordPositionLabel() override;

    void setDataSource(dataset::TDataSource* source);
    dataset::TDataSource* dataSource() const;
    // Re-reads the position (the data link calls it on every change).
    void refresh();

  private:
    class Link;
    std::unique_ptr<Link> link_;
};

}  // namespace kvarnis::widgets::grid
