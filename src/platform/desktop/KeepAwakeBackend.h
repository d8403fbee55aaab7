#pragma once

namespace quorin {

// One operating-system means of keeping the machine and its display awake. Called only on the
// thread of the KeepAwake that owns it, and only when the wanted state changes; destroying the
// backend ends a request that is still on.
class KeepAwakeBackend
{
public:
    KeepAwakeBackend() = default;
    virtual ~KeepAwakeBackend() = default;
    KeepAwakeBackend(const KeepAwakeBackend &) = delete;
    KeepAwakeBackend &operator=(const KeepAwakeBackend &) = delete;

    virtual void setAwake(bool awake) = 0;
};

} // namespace quorin
