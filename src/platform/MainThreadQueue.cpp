/*
 * Runs a step on the thread a QObject belongs to, either directly or through that thread's event
 * loop.
 */
#include "platform/MainThreadQueue.h"

#include <QMetaObject>
#include <QThread>

namespace quorin {

void queueStep(QObject *context, std::function<void()> step)
{
    if (!context || !step)
        return;
    if (QThread::currentThread() == context->thread()) {
        // This runs ahead of steps already posted to the thread.
        step();
        return;
    }
    forceQueueStep(context, std::move(step));
}

void forceQueueStep(QObject *context, std::function<void()> step)
{
    if (!context || !step)
        return;
    QMetaObject::invokeMethod(context, std::move(step), Qt::QueuedConnection);
}

} // namespace quorin
