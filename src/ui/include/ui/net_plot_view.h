#pragma once
// The drawing of an adjusted network: known points as triangles, new points
// as circles with their error ellipses magnified (the magnification and a
// scale bar shown), observed lines, lines with a flagged observation in
// red. Wheel or buttons zoom, dragging pans. Large networks are drawn with
// less detail: names only when few points are in view, ellipses only when
// they are big enough to see.

#include <QPointF>
#include <QWidget>
#include <functional>

#include "network/net_plot.h"

class QPainter;

namespace qzv::ui {

class NetPlotView : public QWidget {
  Q_OBJECT
 public:
  explicit NetPlotView(QWidget* parent = nullptr);

  void SetPlot(TnetworkPlot plot);
  const TnetworkPlot& Plot() const { return plot_; }
  double Magnification() const { return magnification_; }
  // Zoom by factor about a point of the widget (its centre by default).
  void Zoom(double factor);
  void ZoomAt(double factor, QPointF at);
  void FitAll();
  // Draws the plot as the view shows it, scaled to size (export and tests).
  QImage RenderImage(QSize size);
  // Writes the view to a .png or .pdf file; an error text on failure.
  QString Export(const QString& path);
  // What the last drawing drew.
  int LastEllipseCount() const { return lastEllipses_; }
  int LastNameCount() const { return lastNames_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  void Render(QPainter& painter, QSizeF size, double scaleFactor);

  TnetworkPlot plot_;
  double magnification_ = 1;
  double centreX_ = 0, centreY_ = 0;  // m, the world point at the centre
  double pixelsPerMetre_ = 1;
  bool fitted_ = false;
  QPointF dragFrom_;
  int lastEllipses_ = 0;
  int lastNames_ = 0;
};

}  // namespace qzv::ui
