/*
 * Makes a left press anywhere on the slider jump there and start a drag. Press, move and release
 * all go through follow(), which turns the pointer's x into a slider position, while the style
 * draws the handle around that same point.
 */
#include "window/controls/SeekBar.h"

#include "window/controls/SliderTrack.h"

#include <QMouseEvent>
#include <QProxyStyle>
#include <QStyleOptionSlider>

namespace {

// Draws the handle centred on its value's point of the groove, not over the groove less the
// handle as styles do, so that the handle comes to rest under the pointer that set it.
class PointerHandleStyle final : public QProxyStyle
{
public:
    // QWidget::setStyle() does not take ownership, so the slider is made the style's parent and
    // deletes it.
    explicit PointerHandleStyle(QObject *owner) { setParent(owner); }

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl part,
        const QWidget *widget) const override
    {
        QRect rect = QProxyStyle::subControlRect(control, option, part, widget);
        const auto *slider = qstyleoption_cast<const QStyleOptionSlider *>(option);
        if (control != CC_Slider || part != SC_SliderHandle || !slider || slider->orientation != Qt::Horizontal)
            return rect;
        const QRect groove = QProxyStyle::subControlRect(control, option, SC_SliderGroove, widget);
        // With a groove of 200 pixels from 0, a range of 0 to 100 and position 50, the centre is
        // 100 and a handle 20 wide starts at 90. At position 0 it would start at -10, so the
        // checks below push it back inside the slider.
        const int centre = groove.x()
            + sliderPositionFromValue(
                slider->minimum, slider->maximum, slider->sliderPosition, groove.width(), slider->upsideDown);
        rect.moveLeft(centre - rect.width() / 2);
        if (rect.left() < slider->rect.left())
            rect.moveLeft(slider->rect.left());
        if (rect.right() > slider->rect.right())
            rect.moveRight(slider->rect.right());
        return rect;
    }
};

} // namespace

SeekBar::SeekBar(QWidget *parent)
    : QSlider(Qt::Horizontal, parent)
{
    setStyle(new PointerHandleStyle(this));
}

void SeekBar::mousePressEvent(QMouseEvent *event)
{
    // With an empty range there is nowhere to drag to, so QSlider handles the press, as it does
    // for the other buttons.
    if (event->button() != Qt::LeftButton || maximum() == minimum()) {
        QSlider::mousePressEvent(event);
        return;
    }
    event->accept();
    m_dragging = true;
    // Down before the first move, so sliderPressed comes ahead of the value change; FullScreenBar
    // passes both on in that order.
    setSliderDown(true);
    follow(event->position().toPoint().x());
}

void SeekBar::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging) {
        QSlider::mouseMoveEvent(event);
        return;
    }
    event->accept();
    follow(event->position().toPoint().x());
}

void SeekBar::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_dragging || event->button() != Qt::LeftButton) {
        QSlider::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    m_dragging = false;
    // The last position is set while the slider still counts as held, so listeners get the final
    // value before sliderReleased.
    follow(event->position().toPoint().x());
    setSliderDown(false);
}

void SeekBar::follow(int x)
{
    setSliderPosition(SliderTrack(this).valueAt(x));
}
