/*
 * Paints the program's pictures in code: the splash pixmap, the start screen's title picture and
 * the program icon. All three use one shared routine that draws the animal in a fixed 100 x 80
 * box. Each caller translates and scales the painter first so that the animal lands where it needs
 * it. The splash and title pictures wrap that transform in save and restore, so the drawing that
 * follows is back in plain pixel coordinates.
 */
#include "Artwork.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace artwork {

namespace {

// A browsing forest animal in profile: striped hind legs, long neck, large
// ears. Drawn into a 100 x 80 box; the caller scales and places it.
void drawAnimal(QPainter& p, const QColor& body, const QColor& stripes) {
  // With no pen, only fills are drawn, and this holds for the stripes as well.
  p.setPen(Qt::NoPen);
  p.setBrush(body);
  QPainterPath b;
  b.moveTo(18, 38);
  b.cubicTo(22, 26, 52, 24, 64, 28);   // back
  b.cubicTo(70, 22, 74, 12, 80, 8);    // neck up
  b.cubicTo(84, 4, 92, 6, 96, 12);     // head
  b.lineTo(98, 18);
  b.cubicTo(92, 20, 88, 20, 84, 18);   // muzzle underside
  b.cubicTo(80, 26, 76, 36, 70, 44);   // throat
  b.cubicTo(60, 50, 30, 52, 20, 46);   // belly
  b.closeSubpath();
  p.drawPath(b);
  p.drawEllipse(QRectF(79, 1, 6, 10));  // ear
  // Legs.
  for (double x : {24.0, 32.0, 62.0, 68.0}) p.drawRect(QRectF(x, 44, 4.5, 32));
  // Stripes on the hind quarters and legs.
  p.setBrush(stripes);
  // There are five bands 7 units apart, from y 40 to 70.4. Each spans x 22 to 38, which covers
  // both hind legs (x 24 and 32, each 4.5 wide).
  for (int i = 0; i < 5; ++i) {
    p.drawRect(QRectF(22, 40 + i * 7, 16, 2.4));
  }
  // There are three shorter bands at y 56, 63 and 70. Each spans x 60 to 74, across the front legs
  // at x 62 to 72.5.
  for (int i = 0; i < 3; ++i) p.drawRect(QRectF(60, 56 + i * 7, 14, 2.2));
}

}  // namespace

QPixmap splash() {
  QPixmap pm(281, 92);
  // The transparent fill lets the area outside the rounded corners show through.
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient g(0, 0, 0, 92);
  g.setColorAt(0, QColor(34, 70, 46));
  g.setColorAt(1, QColor(16, 38, 24));
  p.setBrush(g);
  p.setPen(QPen(QColor(200, 180, 120), 2));
  // The rectangle is inset by 1 so that the 2-pixel pen stays inside the 281 x 92 pixmap.
  p.drawRoundedRect(QRectF(1, 1, 279, 90), 10, 10);
  p.save();
  p.translate(10, 10);
  // At 0.85 the animal fills (10,10) to (95,78), which is left of the title text starting at x
  // 104.
  p.scale(0.85, 0.85);
  drawAnimal(p, QColor(92, 52, 34), QColor(240, 232, 214));
  p.restore();
  p.setPen(QColor(245, 236, 210));
  QFont f("Serif", 24, QFont::Bold);
  f.setStyleHint(QFont::Serif);
  p.setFont(f);
  p.drawText(QRectF(104, 12, 170, 44), Qt::AlignLeft | Qt::AlignVCenter, "Kinward");
  QFont s("Sans Serif", 9);
  s.setStyleHint(QFont::SansSerif);
  p.setFont(s);
  p.setPen(QColor(200, 180, 120));
  p.drawText(QRectF(106, 56, 170, 24), Qt::AlignLeft | Qt::AlignVCenter, "Loading...");
  return pm;
}

QPixmap titlePicture() {
  QPixmap pm(698, 570);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  // Forest light: a bright clearing behind dark undergrowth.
  QLinearGradient sky(0, 0, 0, 570);
  sky.setColorAt(0.0, QColor(58, 96, 64));
  sky.setColorAt(0.5, QColor(96, 130, 78));
  sky.setColorAt(1.0, QColor(36, 58, 34));
  p.fillRect(pm.rect(), sky);
  // The glow fades to fully transparent at radius 260 around (470,150), lightening the upper
  // right.
  QRadialGradient glow(470, 150, 260);
  glow.setColorAt(0, QColor(232, 226, 170, 200));
  glow.setColorAt(1, QColor(232, 226, 170, 0));
  p.fillRect(pm.rect(), glow);
  // Tree trunks.
  p.setPen(Qt::NoPen);
  const int trunks[][2] = {{40, 34}, {130, 22}, {610, 40}, {540, 18}, {330, 14}};
  for (auto t : trunks) {
    p.setBrush(QColor(40, 34, 26, 210));
    p.drawRect(QRectF(t[0], 0, t[1], 570));
  }
  // Ground and leaves.
  p.setBrush(QColor(42, 64, 30));
  QPainterPath ground;
  ground.moveTo(0, 470);
  ground.cubicTo(200, 440, 450, 480, 698, 450);
  ground.lineTo(698, 570);
  ground.lineTo(0, 570);
  ground.closeSubpath();
  p.drawPath(ground);
  for (int i = 0; i < 40; ++i) {
    // Colours and places come from the index alone, so the picture is identical each time. The x
    // position wraps at the pixmap width, and y runs from 455 to 554.
    p.setBrush(QColor(30 + (i * 7) % 40, 70 + (i * 13) % 50, 30, 220));
    p.drawEllipse(QPointF((i * 97) % 698, 455 + (i * 31) % 100), 26, 12);
  }
  // The animal.
  p.save();
  // Right of the start screen's button column, above its credits.
  p.translate(468, 196);
  // At 2.2 the animal is 220 x 176 and spans (468,196) to (688,372), within the 698-pixel width.
  p.scale(2.2, 2.2);
  drawAnimal(p, QColor(74, 40, 28), QColor(236, 228, 208));
  p.restore();
  return pm;
}

QIcon programIcon() {
  QPixmap pm(64, 64);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(QColor(34, 70, 46));
  p.setPen(Qt::NoPen);
  p.drawRoundedRect(QRectF(0, 0, 64, 64), 12, 12);
  // At 0.6 the animal is 60 x 48. Offset by (2,8), it is centred in the 64 x 64 icon.
  p.translate(2, 8);
  p.scale(0.6, 0.6);
  drawAnimal(p, QColor(150, 96, 60), QColor(245, 236, 210));
  return QIcon(pm);
}

}  // namespace artwork
