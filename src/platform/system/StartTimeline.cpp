/*
 * Writes elapsed times to standard error, measured on one steady clock from a shared start that
 * markMain resets.
 */
#include "platform/system/StartTimeline.h"

#include <QtGlobal>

#include <chrono>
#include <cstdio>

namespace quorin::startup {

namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point &mainBegan()
{
    // Set on first use, so a time asked for before markMain counts from that first call.
    static Clock::time_point began = Clock::now();
    return began;
}

} // namespace

bool enabled()
{
    static const bool on = qEnvironmentVariableIsSet("QUORIN_START_TIMELINE");
    return on;
}

void markMain()
{
    mainBegan() = Clock::now();
    mark("main() began");
}

double msSinceMain()
{
    return std::chrono::duration<double, std::milli>(Clock::now() - mainBegan()).count();
}

void mark(const char *what)
{
    if (enabled())
        std::fprintf(stderr, "start-timeline %8.1f ms  %s\n", msSinceMain(), what);
}

} // namespace quorin::startup
