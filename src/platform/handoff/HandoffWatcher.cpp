#include "platform/handoff/HandoffWatcher.h"

#include "platform/instance/Handoff.h"

#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <sys/inotify.h>
#include <unistd.h>

namespace quorin {

HandoffWatcher::HandoffWatcher(const QString &folder, QObject *parent)
    : QObject(parent)
{
    m_inotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_inotify < 0)
        return;
    // A writer renames its finished file into place; a file written in place is complete on close.
    // The folder's own removal or move is reported too: the receiver then repairs it at once.
    m_watch = ::inotify_add_watch(m_inotify, QFile::encodeName(folder).constData(),
        IN_MOVED_TO | IN_CLOSE_WRITE | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_DONT_FOLLOW);
    if (m_watch < 0)
        return;
    m_notifier = new QSocketNotifier(m_inotify, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &HandoffWatcher::readEvents);
}

HandoffWatcher::~HandoffWatcher()
{
    delete m_notifier;
    if (m_inotify >= 0)
        ::close(m_inotify);
}

void HandoffWatcher::readEvents()
{
    alignas(inotify_event) char buffer[8192];
    QList<QByteArray> appeared;
    bool lost = false;
    bool gone = false;
    for (;;) {
        const ssize_t got = ::read(m_inotify, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        for (ssize_t offset = 0; offset < got;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + offset);
            if (event->mask & IN_Q_OVERFLOW)
                lost = true;
            else if (event->len > 0 && (handoff::matchesName(event->name) || handoff::matchesFailureName(event->name)))
                appeared << QByteArray(event->name);
            if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF))
                gone = true;
            if (event->mask & IN_IGNORED) {
                m_watch = -1; // the folder went away; the poll carries on alone
                gone = true;
            }
            offset += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
    if (m_watch < 0 && m_notifier)
        m_notifier->setEnabled(false);
    if (!appeared.isEmpty())
        Q_EMIT handoffsAppeared(appeared);
    if (lost)
        Q_EMIT eventsLost();
    if (gone)
        Q_EMIT folderGone();
}

} // namespace quorin
