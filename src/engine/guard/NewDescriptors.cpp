/*
 * Judges what the process has opened since a baseline: begin() records what is open, and
 * forbiddenSinceBegin() looks only at entries that are new, remembering those that pass so they
 * are not judged twice.
 */
#include "engine/guard/NewDescriptors.h"

#include <sys/stat.h>

namespace quorin {

void NewDescriptors::begin(DescriptorAllowance allowance)
{
    m_allowance = allowance;
    clear();
    for (const OpenDescriptor &descriptor : openDescriptors())
        m_known.insert(descriptor.fd, {descriptor.device, descriptor.inode});
}

void NewDescriptors::clear()
{
    m_known.clear();
    m_unconnected.clear();
}

QString NewDescriptors::forbiddenSinceBegin()
{
    QSet<int> unconnected;
    for (const OpenDescriptor &descriptor : openDescriptors()) {
        const Identity identity {descriptor.device, descriptor.inode};
        // A number closed and reused for another file has another device or inode, so it is judged
        // again.
        if (m_known.value(descriptor.fd, Identity {~0ULL, ~0ULL}) == identity)
            continue;
        const QString what = forbiddenDescriptor(descriptor, m_allowance);
        // Put off for one look only: still forbidden under the same number next time, it is
        // reported.
        if (!what.isEmpty() && descriptor.listening && S_ISSOCK(descriptor.mode)
            && !m_unconnected.contains(descriptor.fd)) {
            unconnected.insert(descriptor.fd); // judged at the next look
            continue;
        }
        if (!what.isEmpty())
            return what;
        m_known.insert(descriptor.fd, identity);
    }
    m_unconnected = unconnected;
    return {};
}

} // namespace quorin
