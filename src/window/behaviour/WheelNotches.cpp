/*
 * Sums wheel turns and hands out whole notches; division truncates toward zero, so -150 gives -1
 * and keeps -30.
 */
#include "window/behaviour/WheelNotches.h"

int WheelNotches::take(int angleDelta)
{
    constexpr int notch = 120;
    m_remainder += angleDelta;
    const int notches = m_remainder / notch;
    m_remainder -= notches * notch;
    return notches;
}
