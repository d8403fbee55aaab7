/*
 * Gives a file descriptor a single owner: moving transfers it and leaves -1 behind, and
 * destruction or replacement closes it. Any negative number means that nothing is held.
 */
#pragma once

#include <unistd.h>

#include <utility>

namespace quorin {

// Owns one POSIX file descriptor and closes it when it goes.
class UniqueFd final
{
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) noexcept
        : m_fd(fd)
    {
    }
    ~UniqueFd() { reset(); }
    UniqueFd(const UniqueFd &) = delete;
    UniqueFd &operator=(const UniqueFd &) = delete;
    UniqueFd(UniqueFd &&other) noexcept
        : m_fd(std::exchange(other.m_fd, -1))
    {
    }
    UniqueFd &operator=(UniqueFd &&other) noexcept
    {
        if (this != &other)
            reset(std::exchange(other.m_fd, -1));
        return *this;
    }

    int get() const noexcept { return m_fd; }
    bool isValid() const noexcept { return m_fd >= 0; }
    // The caller must close the returned descriptor from here on.
    int release() noexcept { return std::exchange(m_fd, -1); }
    // Must not be given the descriptor already held, which would be closed and then kept.
    void reset(int fd = -1) noexcept
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd = -1;
};

} // namespace quorin
