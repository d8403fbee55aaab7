/*
 * Splits a wait into slices of at most 50 ms, checking between them what the process has opened,
 * so a forbidden opening ends it early.
 */
#include "thumbnails/WatchedWait.h"

#include <QElapsedTimer>

namespace quorin {

namespace {

constexpr int lookInterval = 50;

} // namespace

bool waitWatching(
    BackgroundTask &task, NewDescriptors &holdings, QString &forbidden, const std::function<bool()> &condition, int ms)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        forbidden = holdings.forbiddenSinceBegin();
        if (!forbidden.isEmpty())
            return false;
        const int left = ms - int(clock.elapsed());
        // A condition met just at the deadline still counts.
        if (left <= 0 || task.isCancelRequested())
            return condition();
        if (task.waitUntil(condition, qMin(left, lookInterval))) {
            // The last slice may have opened something too.
            forbidden = holdings.forbiddenSinceBegin();
            return forbidden.isEmpty();
        }
    }
}

} // namespace quorin
