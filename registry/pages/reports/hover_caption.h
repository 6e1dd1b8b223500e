#pragma once
// A caption of the reports page: a line of text that is a command. It shows
// in its normal colour, changes to its highlight colour (and is underlined)
// while the mouse is over it or it has the keyboard focus, and runs its
// command on a click, Enter or Space. It is a flat push button underneath, so
// screen readers announce it as a button named by its caption.

#include <QColor>
#include <QPushButton>

namespace kvarnis::registry {

class HoverCaption : public QPushButton {
    Q_OBJECT
  public:
    HoverCaption(const QString& text, QColor normal, QColor highlight, QWidget* parent = nullptr);

    bool highlighted() const { return highlighted_; }
    QColor textColor() const;
    QColor normalColor() const { return normal_; }
    QColor highlightColor() const { return highlight_; }

  protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    void setHighlighted(bool on);
    QColor normal_;
    QColor highlight_;
    bool highlighted_ = false;
    bool hovered_ = false;
};

}  // namespace kvarnis::registry
