/*
 * Builds an icon by painting the same shape at several sizes. All measures are fractions of the
 * side, so each size is drawn sharply instead of being scaled from another.
 */
#include "window/controls/MediaGlyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// A triangle pointing right (or left) in the box from `left` to `left + width`, over the height.
QPainterPath triangle(qreal left, qreal width, qreal top, qreal height, bool pointsRight)
{
    QPainterPath path;
    // Only the tip and the upright base swap sides; the box stays the same. With left 10 and width
    // 40, a right-pointing tip is at 50 and its base at 10.
    const qreal tip = pointsRight ? left + width : left;
    const qreal base = pointsRight ? left : left + width;
    path.moveTo(base, top);
    path.lineTo(tip, top + height / 2);
    path.lineTo(base, top + height);
    path.closeSubpath();
    return path;
}

QPixmap drawn(MediaGlyph glyph, const QColor &colour, int size)
{
    QPixmap picture(size, size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    const qreal s = size;
    // A fifth of the side stays free above and below: at 24 pixels the shape runs from 4.8 to
    // 19.2.
    const qreal top = s * 0.2;
    const qreal height = s * 0.6;
    switch (glyph) {
    case MediaGlyph::Play:
        painter.drawPath(triangle(s * 0.28, s * 0.5, top, height, true));
        break;
    case MediaGlyph::Pause:
        painter.drawRect(QRectF(s * 0.25, top, s * 0.18, height));
        painter.drawRect(QRectF(s * 0.57, top, s * 0.18, height));
        break;
    case MediaGlyph::Back:
    case MediaGlyph::Forward: {
        const bool right = glyph == MediaGlyph::Forward;
        // The two triangles meet at the middle, covering 0.1 to 0.5 and 0.5 to 0.9 of the width,
        // so both directions are centred alike.
        painter.drawPath(triangle(s * 0.1, s * 0.4, top, height, right));
        painter.drawPath(triangle(s * 0.5, s * 0.4, top, height, right));
        break;
    }
    }
    return picture;
}

} // namespace

QIcon mediaGlyph(MediaGlyph glyph, const QColor &colour)
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64})
        icon.addPixmap(drawn(glyph, colour, size));
    return icon;
}
