/*
 * Polls the open descriptors while a source plays and signals the first one its allowance forbids.
 * begin() records what is already open, check() judges only what differs from that, and end()
 * clears the state. The watch also ends itself after a finding or once the source has closed.
 */
#include "engine/EngineDescriptorWatch.h"

#include <utility>

#include <sys/stat.h>

namespace quorin {

namespace {

constexpr int checkIntervalMs = 50;
// A source that never began to open (its engine player gone, say) stops being watched after this.
constexpr int ticksBeforeGivingUp = 100;

} // namespace

EngineDescriptorWatch::EngineDescriptorWatch(QObject *parent)
    : QObject(parent)
{
    m_timer.setInterval(checkIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &EngineDescriptorWatch::check);
}

EngineDescriptorWatch::~EngineDescriptorWatch() = default;

void EngineDescriptorWatch::begin(DescriptorAllowance allowance, std::function<bool()> sourceOpen)
{
    m_allowance = allowance;
    m_sourceOpen = std::move(sourceOpen);
    m_sawOpen = false;
    m_ticksClosed = 0;
    m_known.clear();
    m_unconnected.clear();
    for (const OpenDescriptor &descriptor : openDescriptors())
        m_known.insert(descriptor.fd, {descriptor.device, descriptor.inode});
    m_timer.start();
}

void EngineDescriptorWatch::end()
{
    m_timer.stop();
    m_known.clear();
    m_unconnected.clear();
    m_sourceOpen = nullptr;
}

void EngineDescriptorWatch::check()
{
    if (!m_timer.isActive())
        return;
    QString forbidden;
    QSet<int> unconnected;
    for (const OpenDescriptor &descriptor : openDescriptors()) {
        const Identity identity {descriptor.device, descriptor.inode};
        // The number alone is not enough: a closed descriptor's number is reused, so device and
        // inode must match too.
        if (m_known.value(descriptor.fd, Identity {~0ULL, ~0ULL}) == identity)
            continue;
        QString what = forbiddenDescriptor(descriptor, m_allowance);
        if (!what.isEmpty() && descriptor.listening && S_ISSOCK(descriptor.mode)
            && !m_unconnected.contains(descriptor.fd)) {
            // Not added to the known ones, so a socket still forbidden 50 ms later is reported.
            unconnected.insert(descriptor.fd); // judged at the next look
            continue;
        }
        if (!what.isEmpty()) {
            forbidden = what;
            break;
        }
        m_known.insert(descriptor.fd, identity);
    }
    m_unconnected = unconnected;
    if (!forbidden.isEmpty()) {
        // Ended before the signal, so that a slot may call begin() without its new watch being
        // stopped here.
        end();
        Q_EMIT forbiddenOpened(forbidden);
        return;
    }
    const bool open = m_sourceOpen && m_sourceOpen();
    m_sawOpen = m_sawOpen || open;
    m_ticksClosed = open ? 0 : m_ticksClosed + 1;
    // A source never seen open is dropped at the 101st closed tick, after about five seconds.
    if ((m_sawOpen && !open) || m_ticksClosed > ticksBeforeGivingUp)
        end();
}

} // namespace quorin
