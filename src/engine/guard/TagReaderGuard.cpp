// The engine's TagLib reader: a file whose tag TagLib would recurse into without bound is not read.
#include "engine/guard/TagReaderGuard.h"

#include "engine/guard/EngineDoor.h"
#include "platform/instance/FileUri.h"
#include "platform/tags/TagNesting.h"

#include <atomic>
#include <mutex>
#include <string>

#include <cstdio>
#include <cstring>

#include <dlfcn.h>

namespace quorin {
namespace {

// Set while the engine loads a tag reader on this thread.
thread_local int loadingTagReader = 0;

struct TagRefusals {
    std::mutex mutex;
    std::string lastFile;
    std::atomic<unsigned long long> count {0};
};

// Whether the caller is the engine's TagLib reader, which opens the source anew to read its tags.
// Known by its library, it is known also where the engine's core does not reach the door.
bool calledByTagReader(void *returnAddress)
{
    Dl_info caller = {};
    if (::dladdr(returnAddress, &caller) == 0 || !caller.dli_fname)
        return false;
    const char *name = std::strrchr(caller.dli_fname, '/');
    return std::strcmp(name ? name + 1 : caller.dli_fname, "libtaglib_plugin.so") == 0;
}

TagRefusals &tagRefusalsSoFar()
{
    static TagRefusals *const instance = new TagRefusals; // engine threads may ask at exit
    return *instance;
}

} // namespace

TagReaderLoad::TagReaderLoad(bool tagReader)
    : m_counts(tagReader)
{
    loadingTagReader += m_counts;
}

TagReaderLoad::~TagReaderLoad()
{
    loadingTagReader -= m_counts;
}

bool EngineDoor::refusesTagReading(std::string_view mrl, bool byTagReader)
{
    if (loadingTagReader == 0 && !byTagReader)
        return false;
    // Only a local file can be looked into first; the engine's TagLib reader has the same
    // recursion over any stream, so it reads no other.
    const auto path = localPathFromFileUri(mrl);
    if (path && !tagsNestTooDeep(path->c_str()))
        return false;
    TagRefusals &refused = tagRefusalsSoFar();
    ++refused.count;
    const std::lock_guard lock(refused.mutex);
    // Said once for a file, however many players of the process open it.
    if (path && refused.lastFile != *path) {
        refused.lastFile = *path;
        std::fprintf(stderr, "quorin: the engine does not read the tags of %s: its chapters nest deeper than %d levels\n",
            std::string(mrl.substr(0, 1024)).c_str(), deepestTagNesting);
    }
    return true;
}

unsigned long long EngineDoor::tagRefusals()
{
    return tagRefusalsSoFar().count.load();
}

} // namespace quorin

// How the engine's TagLib reader opens the source it reads: the plugin calls this function of the
// engine's core itself, so the executable's definition comes first, however the core binds its
// own calls. While a tag reader loads, or when the TagLib reader asks, a file whose tag TagLib
// would recurse into without bound is not opened, and the reader gives up.
extern "C" __attribute__((visibility("default"))) void *vlc_access_NewMRL(void *parent, const char *mrl)
{
    using Open = void *(*)(void *, const char *);
    static const auto open = reinterpret_cast<Open>(::dlsym(RTLD_NEXT, "vlc_access_NewMRL"));
    if (!open || (mrl && quorin::EngineDoor::refusesTagReading(mrl, quorin::calledByTagReader(__builtin_return_address(0)))))
        return nullptr;
    return open(parent, mrl);
}
