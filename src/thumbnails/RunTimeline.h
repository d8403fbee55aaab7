#pragma once

namespace quorin::timeline {

// When each step of a strip run happens, for finding where its time goes: with the environment
// variable QUORIN_STRIP_TIMELINE set, one line per step goes to standard error, in ms since the
// latest start(). Costs one test of a flag otherwise.
bool enabled();
void start(const char *what);
void mark(const char *what, int pass = -1);

} // namespace quorin::timeline
