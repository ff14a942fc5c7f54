#include "ui/net_plot_view.h"

#include <QFileInfo>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <vector>

namespace qzv::ui {

namespace {

constexpr int kMaxNamedPoints = 300;  // more in view: names left out
constexpr double kMinEllipsePixels = 2.5;
constexpr std::size_t kManyPoints = 2000;  // more in view: simpler marks, no smoothing

// A round length (1, 2, 5 × 10ⁿ m) at most maxMetres.
double RoundLength(double maxMetres) {
  if (!(maxMetres > 0))
    return 1;
  const double decade = std::pow(10.0, std::floor(std::log10(maxMetres)));
  for (double step : {5.0, 2.0, 1.0}) {
    if (step * decade <= maxMetres)
      return step * decade;
  }
  return decade;
}

QString LengthText(double metres) {
  if (metres >= 1000)
    return QStringLiteral("%1 km").arg(metres / 1000);
  if (metres >= 1)
    return QStringLiteral("%1 m").arg(metres);
  return QStringLiteral("%1 mm").arg(metres * 1000);
}

}  // namespace

NetPlotView::NetPlotView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("netPlot"));
  setMinimumSize(200, 150);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::white);
  setPalette(p);
  setCursor(Qt::OpenHandCursor);
}

void NetPlotView::SetPlot(TnetworkPlot plot) {
  plot_ = std::move(plot);
  magnification_ = EllipseMagnification(plot_, 0.03);
  FitAll();
}

void NetPlotView::FitAll() {
  centreX_ = (plot_.minX + plot_.maxX) / 2;
  centreY_ = (plot_.minY + plot_.maxY) / 2;
  const double spanX = std::max(plot_.maxX - plot_.minX, 1e-3);
  const double spanY = std::max(plot_.maxY - plot_.minY, 1e-3);
  pixelsPerMetre_ = 0.9 * std::min(std::max(height(), 50) / spanX, std::max(width(), 50) / spanY);
  fitted_ = true;
  update();
}

void NetPlotView::Zoom(double factor) {
  ZoomAt(factor, QPointF(width() / 2.0, height() / 2.0));
}

void NetPlotView::ZoomAt(double factor, QPointF at) {
  // The world point under `at` stays there.
  const double worldY = centreY_ + (at.x() - width() / 2.0) / pixelsPerMetre_;
  const double worldX = centreX_ - (at.y() - height() / 2.0) / pixelsPerMetre_;
  pixelsPerMetre_ = std::clamp(pixelsPerMetre_ * factor, 1e-6, 1e6);
  centreY_ = worldY - (at.x() - width() / 2.0) / pixelsPerMetre_;
  centreX_ = worldX + (at.y() - height() / 2.0) / pixelsPerMetre_;
  update();
}

void NetPlotView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (!fitted_ || !plot_.points.empty())
    FitAll();
}

void NetPlotView::wheelEvent(QWheelEvent* event) {
  const double steps = event->angleDelta().y() / 120.0;
  ZoomAt(std::pow(1.25, steps), event->position());
  event->accept();
}

void NetPlotView::mousePressEvent(QMouseEvent* event) {
  dragFrom_ = event->position();
}

void NetPlotView::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton))
    return;
  const QPointF delta = event->position() - dragFrom_;
  dragFrom_ = event->position();
  centreY_ -= delta.x() / pixelsPerMetre_;
  centreX_ += delta.y() / pixelsPerMetre_;
  update();
}

void NetPlotView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  Render(painter, size(), 1.0);
}

QImage NetPlotView::RenderImage(QSize size) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QPainter painter(&image);
  Render(painter, size, static_cast<double>(size.width()) / std::max(width(), 1));
  return image;
}

QString NetPlotView::Export(const QString& path) {
  const QString suffix = QFileInfo(path).suffix().toLower();
  if (suffix == QLatin1String("pdf")) {
    QPdfWriter pdf(path);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageOrientation(QPageLayout::Landscape);
    pdf.setResolution(150);
    QPainter painter;
    if (!painter.begin(&pdf))
      return QStringLiteral("无法写入 ") + path;
    const QSizeF page(pdf.width(), pdf.height());
    Render(painter, page, page.width() / std::max(width(), 1));
    painter.end();
    return {};
  }
  const QImage image = RenderImage(size() * 2);
  if (!image.save(path, "PNG"))
    return QStringLiteral("无法写入 ") + path;
  return {};
}

void NetPlotView::Render(QPainter& painter, QSizeF size, double scaleFactor) {
  lastEllipses_ = 0;
  lastNames_ = 0;
  painter.fillRect(QRectF(QPointF(0, 0), size), Qt::white);
  if (plot_.points.empty()) {
    painter.setPen(Qt::darkGray);
    painter.drawText(QRectF(QPointF(0, 0), size), Qt::AlignCenter, QStringLiteral("平差完成后显示网图"));
    return;
  }
  // The view's own scale, stretched to the target's size.
  const double ppm = pixelsPerMetre_ * scaleFactor;
  const double halfW = size.width() / 2, halfH = size.height() / 2;
  auto toScreen = [&](double x, double y) {
    return QPointF(halfW + (y - centreY_) * ppm, halfH - (x - centreX_) * ppm);
  };
  const QRectF visible = QRectF(QPointF(0, 0), size).adjusted(-20, -20, 20, 20);

  std::vector<QPointF> screen(plot_.points.size());
  std::vector<bool> inView(plot_.points.size());
  int pointsInView = 0;
  for (std::size_t i = 0; i < plot_.points.size(); ++i) {
    screen[i] = toScreen(plot_.points[i].x, plot_.points[i].y);
    inView[i] = visible.contains(screen[i]);
    pointsInView += inView[i] ? 1 : 0;
  }

  // Lines: one batch per colour; a line with both ends out of view on the
  // same side, or shorter than a pixel, is left out.
  std::vector<QLineF> normal, flagged;
  for (const TplotLine& line : plot_.lines) {
    const QPointF a = screen[static_cast<std::size_t>(line.from)];
    const QPointF b = screen[static_cast<std::size_t>(line.to)];
    if ((a.x() < visible.left() && b.x() < visible.left()) ||
        (a.x() > visible.right() && b.x() > visible.right()) ||
        (a.y() < visible.top() && b.y() < visible.top()) ||
        (a.y() > visible.bottom() && b.y() > visible.bottom()))
      continue;
    if (!line.flagged && std::abs(a.x() - b.x()) < 1 && std::abs(a.y() - b.y()) < 1)
      continue;
    (line.flagged ? flagged : normal).emplace_back(a, b);
  }
  painter.setRenderHint(QPainter::Antialiasing, normal.size() + flagged.size() < 20000 &&
                                                    pointsInView <= static_cast<int>(kManyPoints));
  painter.setPen(QPen(QColor(0x70, 0x80, 0x90), 1.0 * scaleFactor));
  painter.drawLines(normal.data(), static_cast<int>(normal.size()));
  painter.setPen(QPen(Qt::red, 2.0 * scaleFactor));
  painter.drawLines(flagged.data(), static_cast<int>(flagged.size()));

  // Ellipses in millimetres times the magnification; with many in view
  // only their axes, drawn in one batch.
  const double ellipsePixels = magnification_ / 1000.0 * ppm;
  std::vector<std::size_t> shown;
  for (std::size_t i = 0; i < plot_.points.size(); ++i) {
    const TplotPoint& p = plot_.points[i];
    if (!p.known && inView[i] && p.ellipseA * ellipsePixels >= kMinEllipsePixels)
      shown.push_back(i);
  }
  lastEllipses_ = static_cast<int>(shown.size());
  const bool many = pointsInView > static_cast<int>(kManyPoints);
  painter.setRenderHint(QPainter::Antialiasing, !many);
  painter.setPen(QPen(QColor(0x00, 0x80, 0x00), 1.0 * scaleFactor));
  painter.setBrush(Qt::NoBrush);
  if (shown.size() > kManyPoints) {
    std::vector<QLineF> axes;
    axes.reserve(2 * shown.size());
    for (std::size_t i : shown) {
      const TplotPoint& p = plot_.points[i];
      // Bearing from north (up) towards east (right).
      const QPointF major(std::sin(p.ellipseBearing), -std::cos(p.ellipseBearing));
      const QPointF minor(-major.y(), major.x());
      const double a = p.ellipseA * ellipsePixels, b = p.ellipseB * ellipsePixels;
      axes.emplace_back(screen[i] - a * major, screen[i] + a * major);
      axes.emplace_back(screen[i] - b * minor, screen[i] + b * minor);
    }
    painter.drawLines(axes.data(), static_cast<int>(axes.size()));
  } else {
    for (std::size_t i : shown) {
      const TplotPoint& p = plot_.points[i];
      painter.save();
      painter.translate(screen[i]);
      painter.rotate(p.ellipseBearing * 180.0 / 3.14159265358979323846);
      painter.drawEllipse(QPointF(0, 0), p.ellipseB * ellipsePixels, p.ellipseA * ellipsePixels);
      painter.restore();
    }
  }

  // Points: new ones as small circles (dots when many), known ones as
  // triangles; names when few are in view.
  const double r = 3.0 * scaleFactor;
  std::vector<QPointF> dots;
  painter.setPen(QPen(Qt::blue, 1.0 * scaleFactor));
  painter.setBrush(Qt::blue);
  for (std::size_t i = 0; i < plot_.points.size(); ++i) {
    if (!inView[i])
      continue;
    const QPointF c = screen[i];
    if (plot_.points[i].known) {
      QPainterPath triangle;
      triangle.moveTo(c + QPointF(0, -2 * r));
      triangle.lineTo(c + QPointF(1.8 * r, r));
      triangle.lineTo(c + QPointF(-1.8 * r, r));
      triangle.closeSubpath();
      painter.fillPath(triangle, Qt::black);
    } else if (many) {
      dots.push_back(c);
    } else {
      painter.drawEllipse(c, r, r);
    }
  }
  painter.setPen(QPen(Qt::blue, 2.0 * scaleFactor));
  painter.drawPoints(dots.data(), static_cast<int>(dots.size()));
  if (pointsInView <= kMaxNamedPoints) {
    painter.setPen(Qt::black);
    QFont font = painter.font();
    font.setPointSizeF(9 * std::max(1.0, scaleFactor / 2));
    painter.setFont(font);
    for (std::size_t i = 0; i < plot_.points.size(); ++i) {
      if (!inView[i])
        continue;
      painter.drawText(screen[i] + QPointF(2 * r, -2 * r), QString::fromStdString(plot_.points[i].name));
      ++lastNames_;
    }
  }

  // Scale bar (a round length near a fifth of the width) and the ellipse
  // magnification.
  const double barMetres = RoundLength(size.width() / 5 / ppm);
  const double barPixels = barMetres * ppm;
  const QPointF origin(12 * scaleFactor, size.height() - 14 * scaleFactor);
  painter.setPen(QPen(Qt::black, 2 * scaleFactor));
  painter.drawLine(origin, origin + QPointF(barPixels, 0));
  painter.drawLine(origin, origin + QPointF(0, -5 * scaleFactor));
  painter.drawLine(origin + QPointF(barPixels, 0), origin + QPointF(barPixels, -5 * scaleFactor));
  painter.drawText(origin + QPointF(barPixels + 6 * scaleFactor, 0), LengthText(barMetres));
  painter.drawText(origin + QPointF(0, -12 * scaleFactor),
                   QStringLiteral("误差椭圆放大 %1 倍（图上 %2 = %3 mm）")
                       .arg(magnification_)
                       .arg(LengthText(barMetres))
                       .arg(barMetres * 1000 / magnification_));
}

}  // namespace qzv::ui
