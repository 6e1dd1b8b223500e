#pragma once
// CellHintWindow: the window a grid shows a cell's whole text in when the
// pointer rests on the cell. How it is sized is set per hint (CellHintSettings):
// the grid fills the settings from its hint-sizing hook before each hint.

#include <QLabel>
#include <QModelIndex>
#include <QRect>

namespace kvarnis::dataset {
class TField;
}

namespace kvarnis::widgets::grid {

// What a hint is about: the cell, its field (nullptr when the column has
// none), its text and the screen it is shown on.
struct CellHintRequest {
    QModelIndex index;
    const dataset::TField* field = nullptr;
    QString text;
    QRect screen;
};

// How the hint window is sized. A limit of 0 means the screen's size.
struct CellHintSettings {
    bool wordWrap = false;
    int maxWidth = 0;
    int maxHeight = 0;
};

// The grids' default sizing: word wrap on; at most 100 pixels wide for a
// large-object (BLOB, memo) field; at most the screen's height.
void defaultCellHintSizing(const CellHintRequest& request, CellHintSettings& settings);

class CellHintWindow : public QLabel {
    Q_OBJECT
  public:
    explicit CellHintWindow(QWidget* parent = nullptr);

    // Shows `text` near `globalPos`, sized by `settings` within `screen`.
    void showHint(const QPoint& globalPos, const QString& text, const CellHintSettings& settings,
                  const QRect& screen);
    // The settings of the hint shown last.
    const CellHintSettings& settings() const { return settings_; }

  private:
    CellHintSettings settings_;
};

}  // namespace kvarnis::widgets::grid
