#pragma once

// What the wheel over the video turned short of a whole notch: touchpads send many small turns,
// which add up until they make one.
class WheelNotches final
{
public:
    // The whole notches that `angleDelta` (120 a notch) completes, either way; the rest is kept.
    int take(int angleDelta);

private:
    int m_remainder = 0;
};
