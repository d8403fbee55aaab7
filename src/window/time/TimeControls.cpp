/*
 * Sets up the A-B loop's timer without starting it, and clears the loop.
 */
#include "window/time/TimeControls.h"

TimeControls::TimeControls()
{
    loopWatch.setTimerType(Qt::PreciseTimer);
    loopWatch.setInterval(loopWatchMs);
}

void TimeControls::clearLoop()
{
    loopA.reset();
    loopB.reset();
    loopWatch.stop();
}
