/*
 * Keeps hand-off names sorted by write time and takes a bounded number per call. arrived() only
 * stores names; take() checks the folder, queues those names, lists the folder when a relist is
 * due or nothing waits, and then removes what it passes to HandoffInbox. m_known mirrors the names
 * in m_pending, so a name both watched and listed is queued once.
 */
#include "platform/handoff/HandoffQueue.h"

#include "platform/instance/Handoff.h"

#include <utility>

namespace quorin {

void HandoffQueue::arrived(const QList<QByteArray> &names)
{
    m_arrived += names;
}

void HandoffQueue::reset()
{
    // The two order counters carry on, so files of the new folder join at or above the old mark
    // and none starts out superseded.
    m_pending.clear();
    m_known.clear();
    m_arrived.clear();
    m_relist = true;
}

void HandoffQueue::add(int folderFd, const QByteArray &name)
{
    if ((!handoff::matchesName(name.constData()) && !handoff::matchesFailureName(name.constData()))
        || m_known.contains(name))
        return;
    m_known.insert(name);
    m_pending.insert(Waiting {HandoffInbox::writtenNs(folderFd, name), name, m_nextOrder++});
}

QList<HandoffResult> HandoffQueue::take(int folderFd, const QString &folder, int limit, bool *more)
{
    if (more)
        *more = false;
    // Checked at every tick: the folder's mode may have been changed since it was opened.
    if (const QString problem = HandoffInbox::folderProblem(folderFd); !problem.isEmpty())
        return {HandoffResult {folder, {}, problem, 0}};

    for (const QByteArray &name : std::exchange(m_arrived, {}))
        add(folderFd, name);
    if (m_relist || m_pending.empty()) {
        QString error;
        const QList<QByteArray> names = HandoffInbox::listNames(folderFd, error);
        if (!error.isEmpty())
            return {HandoffResult {folder, {}, error, 0}};
        // Cleared only after a listing without error; a failed one is tried again at the next
        // call.
        m_relist = false;
        for (const QByteArray &name : names)
            add(folderFd, name);
    }

    QList<HandoffResult> results;
    const auto takeOne = [&](std::set<Waiting>::iterator it) {
        const Waiting file = *it;
        m_pending.erase(it);
        m_known.remove(file.name);
        HandoffResult result = HandoffInbox::take(folderFd, folder, file.name);
        result.writtenNs = file.writtenNs;
        // With limit 4, mark 0 and orders 0 to 9 waiting, the newest passes unmarked; the mark
        // becomes 10 and the other nine are superseded, while a later file gets order 10 and is
        // not.
        result.superseded = file.order < m_supersededBefore;
        if (!result.path.isEmpty())
            results << std::move(result);
    };
    int taken = 0;
    if (limit > 0 && qsizetype(m_pending.size()) > limit) {
        // A flood: the newest first, and every file waiting behind it never plays over it.
        takeOne(std::prev(m_pending.end()));
        // Set after the newest is taken, or that file would count as superseded itself.
        m_supersededBefore = m_nextOrder;
        ++taken;
    }
    while (!m_pending.empty() && (limit < 0 || taken < limit)) {
        takeOne(m_pending.begin());
        ++taken;
    }
    if (more)
        *more = !m_pending.empty() || !m_arrived.isEmpty();
    return results;
}

} // namespace quorin
