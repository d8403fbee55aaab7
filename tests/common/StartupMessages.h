#pragma once

#include <QByteArray>
#include <QHash>
#include <QStringList>

struct _XDisplay;

namespace quorin::test {

// What a launcher reads of the startup-notification protocol: the messages that any client sends
// to the root window from the moment this object exists, each as its whole text
// ("remove: ID=..."). It has a display connection of its own.
class StartupMessages final
{
public:
    StartupMessages(); // connects to $DISPLAY
    ~StartupMessages();
    StartupMessages(const StartupMessages &) = delete;
    StartupMessages &operator=(const StartupMessages &) = delete;

    bool isListening() const { return m_display != nullptr; }
    // Every message completed since the last call.
    QStringList take();

private:
    _XDisplay *m_display = nullptr;
    unsigned long m_begin = 0;
    unsigned long m_more = 0;
    QHash<unsigned long, QByteArray> m_partial; // by sending window
    QStringList m_complete;
};

} // namespace quorin::test
