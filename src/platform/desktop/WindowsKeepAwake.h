#pragma once

#include "platform/desktop/KeepAwakeBackend.h"

#include <QtGlobal>

#ifdef Q_OS_WIN

namespace quorin {

// Keep-awake through the thread execution state. That state belongs to the calling thread, so
// every call is made on the owner's thread, never on the engine's passing event threads.
class WindowsKeepAwake final : public KeepAwakeBackend
{
public:
    WindowsKeepAwake() = default;
    ~WindowsKeepAwake() override;

    void setAwake(bool awake) override;

private:
    bool m_awake = false;
};

} // namespace quorin

#endif
