#pragma once
// The designer's drawing of the report: the bands stacked in print order, each
// under a strip with its name, and the objects on them at a fixed scale.
//
// Mouse: a click selects an object (or the band under it), dragging moves the
// object, also onto another band, and dragging one of the handles of the
// selected object resizes it; positions snap to the 1 mm grid and the edit is
// made when the button is released. Keyboard: arrows move the selected object
// by 1 mm, Shift+arrows resize it, Delete deletes it, Tab / Shift+Tab go
// through the objects (and on to the next control after the last), Escape
// keeps only the band selected, Ctrl+Up / Ctrl+Down select the band above or
// below. The accessible description tells the selection.

#include <QWidget>
#include <optional>
#include <vector>

#include "platform/report/designer/designer_model.h"

namespace kvarnis::report::designer {

class DesignerCanvas : public QWidget {
    Q_OBJECT
  public:
    // Pixels per millimetre at which the report is drawn.
    static constexpr double kScale = 4.0;

    explicit DesignerCanvas(DesignerModel& model, QWidget* parent = nullptr);

    // Redraws after a change of the model and retells the selection.
    void refresh();
    // What the accessible description says about the selection.
    QString selectionDescription() const;

    // Where a band is drawn: its name strip and its area.
    struct BandGeometry {
        QRectF caption;
        QRectF area;
    };
    std::vector<BandGeometry> bandGeometry() const;
    // The widget point of a point given in mm within a band.
    QPointF pointOf(int band, double xMm, double yMm) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

  private:
    // The sides of the rectangle a resize drags.
    enum Edge { Left = 1, Top = 2, Right = 4, Bottom = 8 };
    struct Handle {
        QRectF box;
        int edges;
    };
    struct Drag {
        ObjectRef ref;
        int edges = 0;  // 0: a move
        QPointF pressPoint;
        RectMm original;
        QPointF grabMm;  // the press point relative to the object's corner, in mm
        bool moved = false;
        RectMm rect;     // where the object would go
        int band = -1;   // and on which band
    };

    QRectF objectBox(int band, const RectMm& rect) const;
    std::vector<Handle> handles(ObjectRef ref) const;
    ObjectRef objectAt(QPointF point) const;
    int bandAt(QPointF point, bool nearest) const;
    void updateDrag(QPointF point);
    // Runs a model command, showing a failure instead of passing it on.
    template <class F> void guarded(F&& command);
    bool selectNextObject(bool backwards);

    DesignerModel& model_;
    std::optional<Drag> drag_;
};

}  // namespace kvarnis::report::designer
