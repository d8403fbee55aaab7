/*
 * Copies a slider's groove, range and direction once, then converts between x and value on that
 * one scale. The copy does not follow the slider: after a resize or a new range a new SliderTrack
 * is needed.
 */
#include "window/controls/SliderTrack.h"

#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>

SliderTrack::SliderTrack(const QSlider *slider)
{
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.subControls = QStyle::SC_None;
    option.activeSubControls = QStyle::SC_None;
    option.orientation = slider->orientation();
    option.maximum = slider->maximum();
    option.minimum = slider->minimum();
    option.tickPosition = slider->tickPosition();
    option.tickInterval = slider->tickInterval();
    option.upsideDown = slider->invertedAppearance();
    option.direction = slider->layoutDirection();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    option.singleStep = slider->singleStep();
    option.pageStep = slider->pageStep();
    const QStyle *style = slider->style();
    m_groove = style->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, slider);
    m_minimum = option.minimum;
    m_maximum = option.maximum;
    m_upsideDown = option.upsideDown;
}

// Qt clamps an x outside the groove to the nearer end. With a groove from x 10, 200 wide, and a
// range of 0 to 1000, x 60 is 50 pixels in and gives 250; xOf(250) leads back to 60.
int SliderTrack::valueAt(int x) const
{
    return QStyle::sliderValueFromPosition(m_minimum, m_maximum, x - m_groove.x(), m_groove.width(), m_upsideDown);
}

int SliderTrack::xOf(int value) const
{
    return m_groove.x() + QStyle::sliderPositionFromValue(m_minimum, m_maximum, value, m_groove.width(), m_upsideDown);
}
