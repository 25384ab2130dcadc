// SPDX-License-Identifier: GPL-3.0-or-later
#include "Logo.h"

#include <QIconEngine>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace lumvale {

namespace {

// A small landscape photograph: sky, sun, two hills, in a white frame.
void Photo(QPainter& p, const QRectF& r) {
  // The white frame is drawn first, and the sky is then inset from it by 7% of the width at each
  // side and 8% of the height at top and bottom. For the large photo of 100 x 80 this is 7 units
  // across and 6.4 down.
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawRoundedRect(r, 4, 4);
  const QRectF inner =
      r.adjusted(r.width() * 0.07, r.height() * 0.08, -r.width() * 0.07, -r.height() * 0.08);
  QLinearGradient sky(inner.topLeft(), inner.bottomLeft());
  sky.setColorAt(0, QColor(58, 123, 213));
  sky.setColorAt(1, QColor(170, 215, 245));
  p.setBrush(sky);
  p.drawRect(inner);
  p.setBrush(QColor(255, 206, 84));
  // The sun sits three quarters of the way across and 30% of the way down the sky. Both radii are
  // a tenth of the inner width, so it stays round even though the frame is not square.
  p.drawEllipse(QPointF(inner.left() + inner.width() * 0.75, inner.top() + inner.height() * 0.3),
                inner.width() * 0.1, inner.width() * 0.1);
  // The hills run from the bottom left corner up to 70% of the height, then over two quadratic
  // curves to the right edge and down to the bottom right. Closing the path makes the green fill
  // cover everything below the curves.
  QPainterPath hills;
  hills.moveTo(inner.bottomLeft());
  hills.lineTo(inner.left(), inner.top() + inner.height() * 0.7);
  hills.quadTo(inner.left() + inner.width() * 0.3, inner.top() + inner.height() * 0.35,
               inner.left() + inner.width() * 0.55, inner.top() + inner.height() * 0.72);
  hills.quadTo(inner.left() + inner.width() * 0.8, inner.top() + inner.height() * 0.5,
               inner.right(), inner.top() + inner.height() * 0.68);
  hills.lineTo(inner.bottomRight());
  hills.closeSubpath();
  p.setBrush(QColor(76, 153, 76));
  p.drawPath(hills);
}

}  // namespace

void PaintLumvaleLogo(QPainter& p, double size) {
  // Saving and restoring the painter keeps the scale, pen and brush set here from leaking into the
  // caller's painter.
  p.save();
  p.scale(size / 128, size / 128);  // drawn on a grid of 128
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  // The shadow is the large photo's rectangle moved 4 right and 6 down, painted as translucent
  // black before the photo covers most of it.
  p.setBrush(QColor(0, 0, 0, 40));
  p.drawRoundedRect(QRectF(10, 12, 100, 80), 6, 6);  // shadow of the large photo
  Photo(p, QRectF(6, 6, 100, 80));
  // The small photo's shadow is darker, moved 4 by 4, and one unit taller than the photo it lies
  // under.
  p.setBrush(QColor(0, 0, 0, 60));
  p.drawRoundedRect(QRectF(66, 74, 56, 46), 4, 4);
  Photo(p, QRectF(62, 70, 56, 45));
  // The arrow from the large photo down to the small one.
  QPainterPath arrow;
  arrow.moveTo(20, 96);
  arrow.quadTo(22, 116, 46, 114);
  p.setPen(QPen(QColor(230, 120, 30), 6, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  p.drawPath(arrow);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(230, 120, 30));
  // The arrowhead's tip at (58, 114) sits just past the curve's end at (46, 114), so the head
  // continues the stroke.
  p.drawPolygon(QPolygonF({QPointF(44, 104), QPointF(58, 114), QPointF(44, 123)}));
  p.restore();
}

QImage LumvaleLogo(int size) {
  // The image is premultiplied ARGB and filled with transparent first, so the corners outside the
  // rounded frames stay see-through.
  QImage logo(size, size, QImage::Format_ARGB32_Premultiplied);
  logo.fill(Qt::transparent);
  QPainter p(&logo);
  PaintLumvaleLogo(p, size);
  return logo;
}

namespace {

class TLogoIconEngine : public QIconEngine {
 public:
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override {
    // The logo is square, so it gets the largest square that fits and is centred in the other
    // direction. For example, a 48 x 32 rectangle gives a side of 32, shifted 8 to the right.
    const int side = std::min(rect.width(), rect.height());
    painter->save();
    painter->translate(rect.x() + (rect.width() - side) / 2, rect.y() + (rect.height() - side) / 2);
    PaintLumvaleLogo(*painter, side);
    painter->restore();
  }
  // Mode and state are ignored: every pixmap is painted as Normal, Off.
  QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override {
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paint(&painter, pixmap.rect(), QIcon::Normal, QIcon::Off);
    return pixmap;
  }
  // The sizes a window manager is offered (X11's _NET_WM_ICON holds each of them).
  QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
    return {{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}, {128, 128}, {256, 256}};
  }
  QString iconName() override { return QStringLiteral("lumvale"); }
  // The engine holds no state, so a new one is a full copy.
  QIconEngine* clone() const override { return new TLogoIconEngine; }
};

}  // namespace

QIcon LumvaleIcon() { return QIcon(new TLogoIconEngine); }

}  // namespace lumvale
