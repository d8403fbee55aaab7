#include "window/controls/TSwitch.h"

#include <QPainter>

TSwitch::TSwitch(QWidget *parent)
    : QAbstractButton(parent)
{
    setCheckable(false);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // Off from the start, and a screen reader should say so before the first toggle.
    setAccessibleDescription(tr("off"));
}

void TSwitch::setIsChecked(bool on)
{
    if (m_on == on)
        return;
    m_on = on;
    setAccessibleDescription(on ? tr("on") : tr("off"));
    update();
}

QColor TSwitch::offKnobColour() const
{
    const QColor text = palette().color(QPalette::Text);
    const QColor base = palette().color(QPalette::Base);
    // Two thirds of the way from the track to the text: plainly seen, yet lighter than the text.
    return QColor::fromRgbF(base.redF() + (text.redF() - base.redF()) * 2 / 3,
        base.greenF() + (text.greenF() - base.greenF()) * 2 / 3, base.blueF() + (text.blueF() - base.blueF()) * 2 / 3);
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
    const qreal knob = track.height() - 4;
    const qreal x = m_on ? track.right() - knob - 2 : track.left() + 2;
    painter.setPen(Qt::NoPen);
    // The knob stands out from its track in either state, in light and dark palettes alike: on
    // the accent it takes the accent's text colour, off it is the text colour softened.
    painter.setBrush(m_on ? palette().color(QPalette::HighlightedText) : offKnobColour());
    painter.drawEllipse(QRectF(x, track.top() + 2, knob, knob));
}
