#pragma once

#include <QObject>

#include <functional>

namespace quorin {

// Runs a step on the thread of `context` (the main thread for every window object). The step is
// dropped when `context` is destroyed before it runs.
//
// queueStep: runs at once when the caller already is on that thread, else posts it.
// forceQueueStep: always posts, so the step runs after the caller has returned.
void queueStep(QObject *context, std::function<void()> step);
void forceQueueStep(QObject *context, std::function<void()> step);

} // namespace quorin
