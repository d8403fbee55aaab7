// The engine's folders, as it asks for them.
#include <string.h>

#include <dlfcn.h>

// The engine's cache folder is where it keeps the pictures it meets (every embedded cover, at the
// size the file declares, under the user's home): quorin reads covers itself, and the engine is
// given a folder that cannot be made, so it writes nothing. The engine's core calls this through
// its own symbol table, so the executable's definition comes first; whether it does on this engine
// is looked at once (EngineDoor::answersEngineFolders).
extern "C" __attribute__((visibility("default"))) char *config_GetUserDir(int type)
{
    constexpr int engineCacheFolder = 3; // the engine's own number for its cache folder
    if (type == engineCacheFolder)
        return ::strdup("/proc/self/quorin-keeps-no-engine-cache");
    using Folder = char *(*)(int);
    static const auto folder = reinterpret_cast<Folder>(::dlsym(RTLD_NEXT, "config_GetUserDir"));
    return folder ? folder(type) : nullptr;
}
