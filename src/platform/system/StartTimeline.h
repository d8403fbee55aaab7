#pragma once

namespace quorin::startup {

// When each step of a start happens, for finding where the time to the first picture goes: with
// the environment variable QUORIN_START_TIMELINE set, one line per step goes to standard error, in
// ms since the window program's main() began (markMain). Costs one test of a flag otherwise.
// Safe from any thread.
bool enabled();
void markMain();
void mark(const char *what);
// The same clock, for other lines that should line up with the timeline (the engine's log).
double msSinceMain();

} // namespace quorin::startup
