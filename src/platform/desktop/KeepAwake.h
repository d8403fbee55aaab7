#pragma once

#include "platform/desktop/KeepAwakeBackend.h"

#include <QObject>

#include <atomic>
#include <memory>

namespace quorin {

// Keeps the system and the display awake while media plays. request() and release() may be
// called from any thread, the engine's event threads included: they only record the wish and
// post it to this object's thread, where the backend works without blocking. The request is
// either on or off; the last call wins, and the destructor ends a request that is still on.
// Destroy it on its own thread, once no other thread can call it any more (after the engine's
// events are detached).
class KeepAwake final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KeepAwake)

public:
    // The platform's own backend: the desktop's session bus on Linux, the thread execution
    // state on Windows.
    explicit KeepAwake(QObject *parent = nullptr);
    explicit KeepAwake(std::unique_ptr<KeepAwakeBackend> backend, QObject *parent = nullptr);
    ~KeepAwake() override;

    void request();
    void release();

private:
    void setWanted(bool wanted);
    void apply();

    std::unique_ptr<KeepAwakeBackend> m_backend;
    std::atomic<bool> m_wanted {false};
    bool m_applied = false; // touched on this object's thread only
};

} // namespace quorin
