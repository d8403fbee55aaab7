#pragma once

#include "platform/instance/UniqueFd.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <optional>
#include <string>

namespace quorin {

// The per-user folder that holds the instance lock, the hand-off files and the snapshot file:
// $XDG_RUNTIME_DIR/quorin, or <system temporary folder>/quorin-<uid> without a usable
// XDG_RUNTIME_DIR. Other users must not be able to read, plant or replace anything in it, so it is
// used only when it is a real directory of ours that nobody else can enter.
class RuntimeFolder final
{
public:
    RuntimeFolder() = default;
    RuntimeFolder(RuntimeFolder &&) noexcept = default;
    RuntimeFolder &operator=(RuntimeFolder &&) noexcept = default;
    RuntimeFolder(const RuntimeFolder &) = delete;
    RuntimeFolder &operator=(const RuntimeFolder &) = delete;

    // Where the folder belongs for this process's environment and user (no trailing slash).
    static std::string defaultPath();
    // Where it goes when XDG_RUNTIME_DIR is missing or cannot hold it: under the temporary folder.
    static std::string fallbackPath();

    // Creates the folder (0700) when missing, checks it and keeps it open. False, with a message
    // that names the folder and the reason, when it must not be used. The default place falls
    // back to fallbackPath() when the folder cannot be made under XDG_RUNTIME_DIR at all (a
    // folder the user cannot write, a full disk); a folder that exists but fails the checks (its
    // lock file no regular file of ours among them) never does.
    bool open(std::string &error);
    bool open(const std::string &path, std::string &error);

    bool isOpen() const { return m_fd.isValid(); }
    // Every file of ours is reached relative to this descriptor, so a folder swapped after the
    // check is never written to.
    int fd() const { return m_fd.get(); }
    const std::string &path() const { return m_path; }
    // Why the default place could not be made, when open() fell back to the temporary folder:
    // starts made once it can be made there will not find this one.
    const std::string &fallbackReason() const { return m_fallbackReason; }
    // path() + "/" + name
    std::string filePath(const std::string &name) const;

private:
    bool open(const std::string &path, std::string &error, bool &notCreated);

    std::string m_path;
    std::string m_fallbackReason;
    UniqueFd m_fd;
};

// Why a folder with this status must not be used, or nothing when it is fine: it must be a
// directory (not a link), owned by `uid`, fully usable by its owner and closed to everyone else.
std::optional<std::string> folderStatusProblem(const struct stat &status, uid_t uid);

} // namespace quorin
