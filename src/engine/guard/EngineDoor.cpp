#include "engine/guard/EngineDoor.h"

#include "platform/instance/FileUri.h"
#include "platform/tags/TagNesting.h"

#include <atomic>
#include <cctype>
#include <map>
#include <mutex>

#include <cstdio>
#include <string.h>

#include <dlfcn.h>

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

struct Door {
    std::mutex mutex;
    std::map<std::string, int> admitted;
    std::string lastRefused;
    std::string lastTagsRefused;
    std::atomic<unsigned long long> tagRefusals {0};
    std::atomic<unsigned long long> refusals {0};
};

// Set while the engine loads a tag reader on this thread: the reader opens the source anew.
thread_local int loadingTagReader = 0;

struct TagReaderLoad {
    explicit TagReaderLoad(bool tagReader)
        : m_counts(tagReader)
    {
        loadingTagReader += m_counts;
    }
    ~TagReaderLoad() { loadingTagReader -= m_counts; }
    TagReaderLoad(const TagReaderLoad &) = delete;
    TagReaderLoad &operator=(const TagReaderLoad &) = delete;
    int m_counts;
};

Door &door()
{
    static Door *const instance = new Door; // lives to the end: engine threads may ask at exit
    return *instance;
}

void admit(const std::string &scheme)
{
    if (scheme.empty())
        return;
    const std::lock_guard lock(door().mutex);
    ++door().admitted[scheme];
}

void release(const std::string &scheme)
{
    if (scheme.empty())
        return;
    const std::lock_guard lock(door().mutex);
    const auto it = door().admitted.find(scheme);
    if (it != door().admitted.end() && --it->second <= 0)
        door().admitted.erase(it);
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

bool EngineDoor::admits(std::string_view capability, std::string_view name)
{
    if (!opensBySchemes(capability))
        return true;
    const std::string scheme = lowerCase(name);
    if (scheme == "http" || scheme == "https")
        return true;
    Door &d = door();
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

bool EngineDoor::refusesTagReading(std::string_view mrl)
{
    if (loadingTagReader == 0)
        return false;
    // Only a local file can be looked into first; the engine's TagLib reader has the same
    // recursion over any stream, so it reads no other.
    const auto path = localPathFromFileUri(mrl);
    if (path && !tagsNestTooDeep(path->c_str()))
        return false;
    Door &d = door();
    ++d.tagRefusals;
    const std::lock_guard lock(d.mutex);
    // Said once for a file, however many players of the process open it.
    if (path && d.lastTagsRefused != *path) {
        d.lastTagsRefused = *path;
        std::fprintf(stderr, "quorin: the engine does not read the tags of %s: its chapters nest deeper than %d levels\n",
            std::string(mrl.substr(0, 1024)).c_str(), deepestTagNesting);
    }
    return true;
}

unsigned long long EngineDoor::tagRefusals()
{
    return door().tagRefusals.load();
}

unsigned long long EngineDoor::refusals()
{
    return door().refusals.load();
}

std::string EngineDoor::lastRefused()
{
    const std::lock_guard lock(door().mutex);
    return door().lastRefused;
}

} // namespace quorin

// The engine's module loader, as every caller in the process reaches it: libvlccore calls it
// through its own symbol table, so the executable's definition (exported by the engine library's
// link options) comes first. It asks the door, then loads as the engine would.
extern "C" __attribute__((visibility("default"))) void *module_need(
    void *object, const char *capability, const char *name, bool strict)
{
    using Load = void *(*)(void *, const char *, const char *, bool);
    static const auto load = reinterpret_cast<Load>(::dlsym(RTLD_NEXT, "module_need"));
    if (!load)
        return nullptr;
    // Refused, the opening fails as for an address no module reads; the player says why.
    if (capability && !quorin::EngineDoor::admits(capability, name ? name : ""))
        return nullptr;
    // The engine's tag readers are loaded with no name; TagLib's opens the source itself.
    const quorin::TagReaderLoad reading(capability && std::string_view(capability) == "meta reader");
    return load(object, capability, name, strict);
}

// How the engine's TagLib reader opens the source it reads (an exported function of the engine's
// core, called through its table like the loader): while a tag reader loads, a file whose tag
// TagLib would recurse into without bound is not opened, and the reader gives up on it.
extern "C" __attribute__((visibility("default"))) void *vlc_access_NewMRL(void *parent, const char *mrl)
{
    using Open = void *(*)(void *, const char *);
    static const auto open = reinterpret_cast<Open>(::dlsym(RTLD_NEXT, "vlc_access_NewMRL"));
    if (!open || (mrl && quorin::EngineDoor::refusesTagReading(mrl)))
        return nullptr;
    return open(parent, mrl);
}

// The engine's folders, as it asks for them. Its cache folder is where it keeps the pictures it
// meets (every embedded cover, at the size the file declares, under the user's home): quorin reads
// covers itself, and the engine is given a folder that cannot be made, so it writes nothing.
extern "C" __attribute__((visibility("default"))) char *config_GetUserDir(int type)
{
    constexpr int engineCacheFolder = 3; // the engine's own number for its cache folder
    if (type == engineCacheFolder)
        return ::strdup("/proc/self/quorin-keeps-no-engine-cache");
    using Folder = char *(*)(int);
    static const auto folder = reinterpret_cast<Folder>(::dlsym(RTLD_NEXT, "config_GetUserDir"));
    return folder ? folder(type) : nullptr;
}

bool quorin::EngineDoor::isInPlace()
{
    return ::dlsym(RTLD_DEFAULT, "module_need") == reinterpret_cast<void *>(&module_need);
}
