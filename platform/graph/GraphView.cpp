#include "GraphView.h"

#include <QMouseEvent>
#include <algorithm>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

#include "render.h"

namespace graph {

GraphView::GraphView(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  control_.onDrawn = [this] { update(); };
  control_.onPrint = [this](const Graph& g) {
    if (printer_) print(g, *printer_);
  };
}

void GraphView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (control_.isDrawn()) {
    graph::render(control_.drawn(), p, QRectF(rect()));
  } else {
    p.fillRect(rect(), paletteColour(control_.settings().background));
  }
}

void GraphView::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::RightButton) emit rightClicked(e->position().toPoint());
  QWidget::mouseReleaseEvent(e);
}

void print(const Graph& g, QPrinter& printer) {
  auto it = g.printSettings.find(kPrintOrientation);
  const bool landscape = it != g.printSettings.end() && it->second == 1;
  printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  QPainter p;
  if (!p.begin(&printer)) return;
  // Laid out as on a large screen, then scaled to the page, so that fonts
  // and lines keep their proportions at any printer resolution.
  const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
  // A narrower layout on a portrait page keeps the text at a readable size.
  const double logicalWidth = landscape ? 1000.0 : 760.0;
  const double scale = page.width() / logicalWidth;
  const double logicalHeight = std::min(page.height() / scale, logicalWidth * (landscape ? 0.68 : 0.75));
  p.scale(scale, scale);
  render(g, p, QRectF(0, 0, logicalWidth, logicalHeight));
  p.end();
}

}  // namespace graph
