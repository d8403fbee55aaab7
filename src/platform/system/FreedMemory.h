#pragma once

namespace quorin {

// Hands the memory the process has freed back to the system where the C library keeps it for
// reuse. The engine's decoder threads free their pictures when a player stops, and the library
// keeps each thread's freed memory in that thread's own pool: a hundred MB and more after
// the thumbnail strip's two 1080p players, counted against the process until it ends. Does nothing
// where the C library returns freed memory by itself.
void returnFreedMemory();

} // namespace quorin
