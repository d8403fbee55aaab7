#pragma once

#include "platform/system/OpenDescriptors.h"

#include <QHash>
#include <QPair>
#include <QSet>
#include <QString>

namespace quorin {

// What the process has opened since a starting point, judged by what a source may hold. It belongs
// to no thread: whoever owns it looks. Everything open at the start is taken as allowed.
class NewDescriptors final
{
public:
    void begin(DescriptorAllowance allowance);
    void clear();
    // What was opened since begin() that the source may not hold ("the device /dev/zero"), or
    // empty. A datagram socket without a peer is judged at the next look: a resolver's socket is
    // connected a moment after it is made, a listening one stays so.
    QString forbiddenSinceBegin();

private:
    using Identity = QPair<quint64, quint64>; // device, inode

    DescriptorAllowance m_allowance;
    // The descriptors open at the start, and those judged since.
    QHash<int, Identity> m_known;
    QSet<int> m_unconnected;
};

} // namespace quorin
