#pragma once

#include "platform/handoff/HandoffInbox.h"

#include <QList>
#include <QSet>
#include <QString>

namespace quorin {

// A file that fails is retried at every tick; the user hears about each failure once, not every
// 500 ms. A failure that has gone away is forgotten, so it is reported again should it return.
class DistinctFailures final
{
public:
    // The failures among one tick's results that have not been reported yet.
    QList<HandoffResult> toReport(const QList<HandoffResult> &tick);

private:
    QSet<QString> m_reported; // path + NUL + reason
};

} // namespace quorin
