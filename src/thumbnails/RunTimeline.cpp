/*
 * Prints one labelled line to standard error for each reported step, timed by a single
 * mutex-guarded clock that start() restarts.
 */
#include "thumbnails/RunTimeline.h"

#include <QElapsedTimer>
#include <QThread>
#include <QtGlobal>

#include <atomic>
#include <cstdio>
#include <mutex>

namespace quorin::timeline {

namespace {

std::mutex clockMutex;
QElapsedTimer clock;

} // namespace

bool enabled()
{
    static const bool on = qEnvironmentVariableIsSet("QUORIN_STRIP_TIMELINE");
    return on;
}

void start(const char *what)
{
    if (!enabled())
        return;
    {
        // The inner block frees the mutex before mark() locks it again; std::mutex is not
        // recursive.
        const std::lock_guard lock(clockMutex);
        clock.start();
    }
    mark(what);
}

void mark(const char *what, int pass)
{
    if (!enabled())
        return;
    double ms = 0;
    {
        const std::lock_guard lock(clockMutex);
        // Before any start() the clock is invalid and the stamp is 0; 2,500,000 ns gives 2.5.
        ms = clock.isValid() ? double(clock.nsecsElapsed()) / 1e6 : 0;
    }
    if (pass >= 0)
        std::fprintf(stderr, "strip-timeline %9.1f ms  pass %d  %s\n", ms, pass, what);
    else
        std::fprintf(stderr, "strip-timeline %9.1f ms  %s\n", ms, what);
}

} // namespace quorin::timeline
