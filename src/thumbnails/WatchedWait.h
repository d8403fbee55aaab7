#pragma once

#include "engine/guard/NewDescriptors.h"
#include "platform/system/BackgroundTask.h"

#include <QString>

#include <functional>

namespace quorin {

// What a thumbnail player may hold: files, pipes and connections of its own, never a device, a FIFO
// or a socket that listens. It follows an http redirect or a playlist entry wherever it points, so
// only what it has opened tells.
constexpr DescriptorAllowance thumbnailAllowance {};

// Waits as BackgroundTask::waitUntil does, looking every 50 ms at what the process has opened since
// `holdings` began. False at once when that holds something it may not; `forbidden` then says what
// ("the device /dev/zero").
bool waitWatching(
    BackgroundTask &task, NewDescriptors &holdings, QString &forbidden, const std::function<bool()> &condition, int ms);

} // namespace quorin
