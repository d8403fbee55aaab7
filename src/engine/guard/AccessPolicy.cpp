// What the engine may open by itself: an access or an access demuxer, by its scheme.
#include "engine/guard/EngineDoor.h"
#include "engine/guard/PlayerDoor.h"

#include <atomic>
#include <cctype>
#include <map>
#include <mutex>

namespace quorin {
namespace {

// The opening capabilities: an access reads a stream by its scheme (also for every redirect and
// every segment), an access demuxer captures a device or a network source by its scheme.
bool opensBySchemes(std::string_view capability)
{
    return capability == "access" || capability == "access_demux";
}

std::string lowerCase(std::string_view text)
{
    std::string lower(text);
    for (char &c : lower)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// The kinds the process holds, for openings that belong to no player of a PlayerDoor.
struct ProcessAdmissions {
    std::mutex mutex;
    std::map<std::string, int> admitted;
    std::string lastRefused;
    std::atomic<unsigned long long> refusals {0};
};

ProcessAdmissions &held()
{
    static ProcessAdmissions *const instance = new ProcessAdmissions; // engine threads may ask at exit
    return *instance;
}

void admit(const std::string &scheme)
{
    if (scheme.empty())
        return;
    const std::lock_guard lock(held().mutex);
    ++held().admitted[scheme];
}

void release(const std::string &scheme)
{
    if (scheme.empty())
        return;
    const std::lock_guard lock(held().mutex);
    const auto it = held().admitted.find(scheme);
    if (it != held().admitted.end() && --it->second <= 0)
        held().admitted.erase(it);
}

} // namespace

EngineDoor::Admission::Admission(std::string_view mrl)
    : m_scheme(schemeOf(mrl))
{
    admit(m_scheme);
}

EngineDoor::Admission::~Admission()
{
    release(m_scheme);
}

EngineDoor::Admission::Admission(Admission &&other) noexcept
    : m_scheme(std::move(other.m_scheme))
{
    other.m_scheme.clear();
}

EngineDoor::Admission &EngineDoor::Admission::operator=(Admission &&other) noexcept
{
    if (this != &other) {
        release(m_scheme);
        m_scheme = std::move(other.m_scheme);
        other.m_scheme.clear();
    }
    return *this;
}

std::string EngineDoor::schemeOf(std::string_view mrl)
{
    // The engine splits a location at its "://"; a name without one it opens as a path.
    const size_t end = mrl.find("://");
    if (end == std::string_view::npos || end == 0)
        return "file";
    for (size_t i = 0; i < end; ++i) {
        const auto c = static_cast<unsigned char>(mrl[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
            return "file";
    }
    return lowerCase(mrl.substr(0, end));
}

bool EngineDoor::admits(std::string_view capability, std::string_view name, const void *engineObject)
{
    if (!opensBySchemes(capability))
        return true;
    const std::string scheme = lowerCase(name);
    if (scheme == "http" || scheme == "https")
        return true;
    if (engineObject) {
        if (const std::shared_ptr<PlayerDoor::Record> record = PlayerDoor::recordOf(engineObject))
            return PlayerDoor::admits(*record, scheme);
    }
    ProcessAdmissions &d = held();
    const std::lock_guard lock(d.mutex);
    if (!scheme.empty() && d.admitted.count(scheme) > 0)
        return true;
    ++d.refusals;
    d.lastRefused = scheme;
    return false;
}

std::string EngineDoor::schemeForLog(std::string_view scheme)
{
    std::string shown;
    for (const char c : scheme.substr(0, 32))
        shown += std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.' ? c : '?';
    return shown.empty() ? std::string(" nameless") : " " + shown + "://";
}

void EngineDoor::refuseForProcess(const std::string &what)
{
    const std::lock_guard lock(held().mutex);
    ++held().refusals;
    held().lastRefused = what;
}

unsigned long long EngineDoor::refusals()
{
    return held().refusals.load();
}

std::string EngineDoor::lastRefused()
{
    const std::lock_guard lock(held().mutex);
    return held().lastRefused;
}

} // namespace quorin
