/*
 * Prints startup marks to stderr, stamped with the milliseconds since main() began, when
 * QUORIN_START_TIMELINE is set.
 */
#include "platform/StartTimeline.h"

#include <QtGlobal>

#include <chrono>
#include <cstdio>

namespace quorin::startup {

namespace {

using Clock = std::chrono::steady_clock;

// The static is set at first use, so a mark made before markMain() counts from about that first
// call, and markMain() then restarts the count.
Clock::time_point &mainBegan()
{
    static Clock::time_point began = Clock::now();
    return began;
}

} // namespace

bool enabled()
{
    // Read once: changing the variable later has no effect.
    static const bool on = qEnvironmentVariableIsSet("QUORIN_START_TIMELINE");
    return on;
}

void markMain()
{
    mainBegan() = Clock::now();
    mark("main() began");
}

void mark(const char *what)
{
    mark(what, nullptr);
}

double msSinceMain()
{
    return std::chrono::duration<double, std::milli>(Clock::now() - mainBegan()).count();
}

void mark(const char *what, const char *detail)
{
    if (!enabled())
        return;
    const double ms = msSinceMain();
    if (detail)
        std::fprintf(stderr, "start-timeline %8.1f ms  %s: %s\n", ms, what, detail);
    else
        std::fprintf(stderr, "start-timeline %8.1f ms  %s\n", ms, what);
}

} // namespace quorin::startup
