#pragma once

#include "engine/guard/NewDescriptors.h"

#include <QObject>
#include <QTimer>

#include <functional>

namespace quorin {

// Watches what the engine really holds while a source opens and plays: the engine follows an http
// redirect or a playlist entry wherever it points, and a file may be swapped for a link after it
// was checked, so only the descriptors it opened tell. What was open when the source began is the
// window's own; a new descriptor that the source may not hold (a device, a FIFO, a listening
// socket) is reported once, on this object's thread, never inside an engine callback.
class EngineDescriptorWatch final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EngineDescriptorWatch)

public:
    explicit EngineDescriptorWatch(QObject *parent = nullptr);
    ~EngineDescriptorWatch() override;

    // A source begins. `sourceOpen` tells whether it is still opening or playing; the watch ends
    // once it was and no longer is.
    void begin(DescriptorAllowance allowance, std::function<bool()> sourceOpen);
    void end();
    bool isWatching() const { return m_timer.isActive(); }
    // Looks at the descriptors now (the timer does so every 50 ms).
    void check();

Q_SIGNALS:
    // `what`: "the device /dev/zero", "the FIFO /tmp/x", "a socket that listens for others".
    void forbiddenOpened(const QString &what);

private:
    QTimer m_timer;
    NewDescriptors m_new;
    std::function<bool()> m_sourceOpen;
    bool m_sawOpen = false;
    int m_ticksClosed = 0;
};

} // namespace quorin
