/*
 * Checks on a timer for forbidden new descriptors while a source opens and plays. A watch ends at
 * the first find, when the source closes after being open, or when it never opens.
 */
#include "engine/guard/EngineDescriptorWatch.h"

#include <utility>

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
    m_sourceOpen = std::move(sourceOpen);
    m_sawOpen = false;
    m_ticksClosed = 0;
    m_new.begin(allowance);
    m_timer.start();
}

void EngineDescriptorWatch::end()
{
    m_timer.stop();
    m_new.clear();
    m_sourceOpen = nullptr;
}

void EngineDescriptorWatch::check()
{
    if (!m_timer.isActive())
        return;
    const QString forbidden = m_new.forbiddenSinceBegin();
    if (!forbidden.isEmpty()) {
        // Ended before the signal, so a slot may begin a new watch without this one stopping it.
        end();
        Q_EMIT forbiddenOpened(forbidden);
        return;
    }
    const bool open = m_sourceOpen && m_sourceOpen();
    m_sawOpen = m_sawOpen || open;
    m_ticksClosed = open ? 0 : m_ticksClosed + 1;
    // The descriptors were looked at first, so the closing tick is still checked. A source that
    // never opens is dropped at the 101st tick, after about five seconds.
    if ((m_sawOpen && !open) || m_ticksClosed > ticksBeforeGivingUp)
        end();
}

} // namespace quorin
