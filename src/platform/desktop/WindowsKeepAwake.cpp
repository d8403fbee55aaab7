#include "platform/desktop/WindowsKeepAwake.h"

#ifdef Q_OS_WIN

#include <windows.h>

namespace quorin {

WindowsKeepAwake::~WindowsKeepAwake()
{
    if (m_awake)
        setAwake(false);
}

void WindowsKeepAwake::setAwake(bool awake)
{
    m_awake = awake;
    // The previous state it returns, or 0 on failure, changes nothing for us.
    SetThreadExecutionState(awake ? ES_CONTINUOUS | ES_SYSTEM_REQUIRED | ES_DISPLAY_REQUIRED : ES_CONTINUOUS);
}

} // namespace quorin

#endif
