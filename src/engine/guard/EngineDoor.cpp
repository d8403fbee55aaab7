// The door itself: the engine's module loader, as every caller in the process reaches it.
#include "engine/guard/EngineDoor.h"
#include "engine/guard/PlayerDoor.h"
#include "engine/guard/TagReaderGuard.h"

#include <optional>
#include <string_view>

#include <dlfcn.h>

// libvlccore calls its loader through its own symbol table, so the executable's definition
// (exported by the engine library's link options) comes first, unless the core binds its own
// calls; whether it does is proven at the first engine start (DoorProof.cpp). It asks the door,
// then loads as the engine would.
extern "C" __attribute__((visibility("default"))) void *module_need(
    void *object, const char *capability, const char *name, bool strict)
{
    using Load = void *(*)(void *, const char *, const char *, bool);
    static const auto load = reinterpret_cast<Load>(::dlsym(RTLD_NEXT, "module_need"));
    if (!load)
        return nullptr;
    // Refused, the opening fails as for an address no module reads; the player says why.
    if (capability && !quorin::EngineDoor::admits(capability, name ? name : "", object))
        return nullptr;
    // The engine's tag readers are loaded with no name; TagLib's opens the source itself.
    const quorin::TagReaderLoad reading(capability && std::string_view(capability) == "meta reader");
    // What an access opens itself is counted for the player it opens for (FileAccessGuard.cpp).
    std::optional<quorin::PlayerDoor::Opening> opening;
    if (capability && std::string_view(capability) == "access")
        opening.emplace(object);
    return load(object, capability, name, strict);
}
