#pragma once

#include "platform/handoff/HandoffInbox.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

#include <set>

namespace quorin {

// The hand-off files that wait in the folder, kept between the receiver's ticks: the folder is
// listed once and new files come from its watcher, so that each file costs the same however many
// wait. Oldest first, as ever; while more wait than one tick takes, the newest is taken first too,
// so that a start made during a flood is not kept waiting behind it.
class HandoffQueue final
{
public:
    // Names the folder's watcher saw arrive; examined at the next take.
    void arrived(const QList<QByteArray> &names);
    // Events were lost: the next take lists the folder again and keeps what it knew.
    void relist() { m_relist = true; }
    // Another folder (made again, say): what was known of the old one is dropped.
    void reset();
    qsizetype waiting() const { return qsizetype(m_pending.size()); }

    // Takes up to `limit` files through the opened folder, which `folder` names in the results;
    // `more` says whether others wait. An empty queue lists the folder again, so that the poll
    // finds whatever the watcher missed.
    QList<HandoffResult> take(int folderFd, const QString &folder, int limit, bool *more = nullptr);

private:
    struct Waiting {
        qint64 writtenNs = 0;
        QByteArray name;
        quint64 order = 0; // when it joined the queue

        bool operator<(const Waiting &other) const
        {
            return writtenNs != other.writtenNs ? writtenNs < other.writtenNs : name < other.name;
        }
    };

    void add(int folderFd, const QByteArray &name);

    std::set<Waiting> m_pending;
    QSet<QByteArray> m_known;
    QList<QByteArray> m_arrived;
    quint64 m_nextOrder = 0;
    // Files that joined before this were waiting when a newer one was taken ahead of them.
    quint64 m_supersededBefore = 0;
    bool m_relist = true;
};

} // namespace quorin
