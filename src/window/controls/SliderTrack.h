#pragma once

#include <QRect>

class QSlider;

// Where a slider's values lie along it: evenly over the whole groove its style draws, as the seek
// bar reads a click and draws its handle. The seek bar's preview asks which value is under the
// pointer, its chapter ticks where a value lies.
class SliderTrack final
{
public:
    explicit SliderTrack(const QSlider *slider);

    // The value a click at `x` (the slider's coordinates) sets.
    int valueAt(int x) const;
    // Where the handle's middle stands at `value`.
    int xOf(int value) const;

private:
    QRect m_groove;
    int m_minimum = 0;
    int m_maximum = 0;
    bool m_upsideDown = false;
};
