/*
 * Compares a tick's failures with the previous tick's, so that a lasting one is reported once.
 */
#include "platform/handoff/DistinctFailures.h"

namespace quorin {

QList<HandoffResult> DistinctFailures::toReport(const QList<HandoffResult> &tick)
{
    QList<HandoffResult> fresh;
    QSet<QString> current;
    for (const HandoffResult &result : tick) {
        if (result.ok())
            continue;
        const QString key = result.path + QChar(0) + result.error;
        current.insert(key);
        // Looks at the previous tick only: equal failures within one tick are all returned.
        if (!m_reported.contains(key))
            fresh << result;
    }
    m_reported = std::move(current);
    return fresh;
}

} // namespace quorin
