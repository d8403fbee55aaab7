/*
 * Paints an on/off switch from the palette and one flag, m_on. The state changes through
 * setIsChecked, which also renews the accessible description and asks for the repaint that
 * paintEvent then draws.
 */
#include "window/TSwitch.h"

#include <QPainter>

TSwitch::TSwitch(QWidget *parent)
    : QAbstractButton(parent)
{
    // The button's own checked state stays unused: a click emits clicked and flips nothing by
    // itself.
    setCheckable(false);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // Off from the start, and a screen reader should say so before the first toggle.
    setAccessibleDescription(QStringLiteral("off"));
}

void TSwitch::setIsChecked(bool on)
{
    if (m_on == on)
        return;
    m_on = on;
    setAccessibleDescription(on ? QStringLiteral("on") : QStringLiteral("off"));
    update();
}

void TSwitch::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(2, 4, -2, -4);
    const qreal radius = track.height() / 2;
    const QColor accent = palette().color(QPalette::Highlight);
    painter.setPen(hasFocus() ? QPen(accent, 1.5) : QPen(palette().color(QPalette::Mid), 1));
    painter.setBrush(m_on ? accent : palette().color(QPalette::Base));
    painter.drawRoundedRect(track, radius, radius);
    // The knob keeps 2 pixels to the track's edge: a 24-pixel-high widget has a 16-pixel track and
    // a 12-pixel knob.
    const qreal knob = track.height() - 4;
    const qreal x = m_on ? track.right() - knob - 2 : track.left() + 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().color(QPalette::Light));
    painter.drawEllipse(QRectF(x, track.top() + 2, knob, knob));
}
