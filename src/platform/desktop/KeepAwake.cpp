#include "platform/desktop/KeepAwake.h"

#include <QMetaObject>
#include <QThread>

#ifdef Q_OS_WIN
#include "platform/desktop/WindowsKeepAwake.h"
#else
#include "platform/desktop/DBusKeepAwake.h"
#endif

namespace quorin {

namespace {

std::unique_ptr<KeepAwakeBackend> platformBackend()
{
#ifdef Q_OS_WIN
    return std::make_unique<WindowsKeepAwake>();
#else
    return std::make_unique<DBusKeepAwake>();
#endif
}

} // namespace

KeepAwake::KeepAwake(QObject *parent)
    : KeepAwake(platformBackend(), parent)
{
}

KeepAwake::KeepAwake(std::unique_ptr<KeepAwakeBackend> backend, QObject *parent)
    : QObject(parent)
    , m_backend(std::move(backend))
{
}

KeepAwake::~KeepAwake()
{
    if (m_applied && m_backend)
        m_backend->setAwake(false);
}

void KeepAwake::request()
{
    setWanted(true);
}

void KeepAwake::release()
{
    setWanted(false);
}

void KeepAwake::setWanted(bool wanted)
{
    m_wanted.store(wanted);
    // On our own thread the change takes effect at once, so a release made here cannot be undone
    // by a request that another thread posted earlier: apply() reads the latest wish, not its own.
    if (QThread::currentThread() == thread())
        apply();
    else
        QMetaObject::invokeMethod(this, &KeepAwake::apply, Qt::QueuedConnection);
}

void KeepAwake::apply()
{
    const bool wanted = m_wanted.load();
    if (wanted == m_applied || !m_backend)
        return;
    m_applied = wanted;
    m_backend->setAwake(wanted);
}

} // namespace quorin
