/*
 * Calls glibc's malloc_trim(); with another C library it does nothing.
 */
#include "platform/system/FreedMemory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace quorin {

void returnFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace quorin
