#pragma once

#include <QObject>

#include <functional>

namespace quorin {

// Runs a step on the thread of `context` (the main thread for every window object), always later:
// it is posted, so it runs after the caller has returned, whichever thread that is. The step is
// dropped when `context` is destroyed before it runs.
void forceQueueStep(QObject *context, std::function<void()> step);

} // namespace quorin
