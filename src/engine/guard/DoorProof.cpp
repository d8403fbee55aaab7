// The proof, before the first source is given to the engine, that the engine's own openings reach
// the door.
#include "engine/guard/EngineDoor.h"
#include "engine/guard/PlayerDoor.h"
#include "platform/system/StartTimeline.h"

#include <vlc/vlc.h>

#include <cstring>
#include <utility>

#include <dlfcn.h>
#include <elf.h>
#include <link.h>

#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <iterator>
#include <mutex>

namespace quorin {
namespace {

// A scheme that no module of the engine reads: opening it makes the engine's core ask its loader
// for an access demuxer and an access of that name, which the door refuses.
constexpr const char *probeScheme = "quorin-door-probe";
constexpr const char *probeLocation = "quorin-door-probe://";
// The engine gives up on such a location within a millisecond or two (6 under the sanitizers); the
// wait is bounded far above that.
constexpr auto probeTimeout = std::chrono::seconds(10);

struct ProbeEnd {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
};

void probeEnded(const libvlc_event_t *, void *opaque)
{
    auto *end = static_cast<ProbeEnd *>(opaque);
    const std::lock_guard lock(end->mutex);
    end->done = true;
    end->ended.notify_all();
}

// The engine's line about the location it could not open is no one's business.
void silentLog(void *, int, const libvlc_log_t *, const char *, va_list) {}

bool proveDoorReached()
{
    const char *const arguments[] = {"--intf=dummy", "--ignore-config", "--aout=adummy", "--vout=vdummy",
        "--no-video-title-show", "--no-osd"};
    libvlc_instance_t *engine = libvlc_new(int(std::size(arguments)), arguments);
    if (!engine)
        return false;
    libvlc_log_set(engine, silentLog, nullptr);
    bool reached = false;
    if (libvlc_media_player_t *player = libvlc_media_player_new(engine)) {
        // The player's own door admits nothing: what the engine asks for it is refused and counted
        // there, which also proves that the engine's objects lead up to their player.
        PlayerDoor door(player);
        ProbeEnd end;
        libvlc_event_manager_t *events = libvlc_media_player_event_manager(player);
        for (const libvlc_event_type_t type : {libvlc_MediaPlayerEncounteredError, libvlc_MediaPlayerEndReached})
            libvlc_event_attach(events, type, probeEnded, &end);
        if (libvlc_media_t *media = libvlc_media_new_location(engine, probeLocation)) {
            libvlc_media_player_set_media(player, media);
            libvlc_media_release(media);
            if (libvlc_media_player_play(player) == 0) {
                std::unique_lock lock(end.mutex);
                end.ended.wait_for(lock, probeTimeout, [&end] { return end.done; });
            }
            libvlc_media_player_stop(player);
        }
        for (const libvlc_event_type_t type : {libvlc_MediaPlayerEncounteredError, libvlc_MediaPlayerEndReached})
            libvlc_event_detach(events, type, probeEnded, &end);
        reached = door.refusals() > 0 && door.lastRefused() == probeScheme;
        libvlc_media_player_release(player);
    }
    libvlc_release(engine);
    return reached;
}

#if defined(__x86_64__)
constexpr unsigned callSlot = R_X86_64_JUMP_SLOT;
constexpr unsigned dataSlot = R_X86_64_GLOB_DAT;
#elif defined(__aarch64__)
constexpr unsigned callSlot = R_AARCH64_JUMP_SLOT;
constexpr unsigned dataSlot = R_AARCH64_GLOB_DAT;
#endif

// The engine core's slots for a function of its own, as its loader filled them.
struct CoreSlots {
    const char *function;
    const void *ours;
    int found = 0;
    int ourSlots = 0;
};

int lookIntoCore(dl_phdr_info *info, size_t, void *data)
{
#if defined(__x86_64__) || defined(__aarch64__)
    auto *search = static_cast<CoreSlots *>(data);
    if (!info->dlpi_name || !std::strstr(info->dlpi_name, "/libvlccore.so"))
        return 0;
    const ElfW(Dyn) *dynamic = nullptr;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        if (info->dlpi_phdr[i].p_type == PT_DYNAMIC)
            dynamic = reinterpret_cast<const ElfW(Dyn) *>(info->dlpi_addr + info->dlpi_phdr[i].p_vaddr);
    }
    // The loader has made the table's addresses absolute; a file's own offsets are taken from the base.
    const auto at = [info](ElfW(Addr) address) { return address < info->dlpi_addr ? address + info->dlpi_addr : address; };
    ElfW(Addr) symbols = 0, names = 0, calls = 0, callsSize = 0, data_ = 0, dataSize = 0;
    for (const ElfW(Dyn) *entry = dynamic; entry && entry->d_tag != DT_NULL; ++entry) {
        switch (entry->d_tag) {
        case DT_SYMTAB: symbols = at(entry->d_un.d_ptr); break;
        case DT_STRTAB: names = at(entry->d_un.d_ptr); break;
        case DT_JMPREL: calls = at(entry->d_un.d_ptr); break;
        case DT_PLTRELSZ: callsSize = entry->d_un.d_val; break;
        case DT_RELA: data_ = at(entry->d_un.d_ptr); break;
        case DT_RELASZ: dataSize = entry->d_un.d_val; break;
        default: break;
        }
    }
    if (!symbols || !names)
        return 1;
    for (const auto &[table, size] : {std::pair {calls, callsSize}, std::pair {data_, dataSize}}) {
        const auto *relocation = reinterpret_cast<const ElfW(Rela) *>(table);
        for (size_t i = 0; table && i < size / sizeof(ElfW(Rela)); ++i) {
            const auto type = unsigned(ELF64_R_TYPE(relocation[i].r_info));
            const auto &symbol = reinterpret_cast<const ElfW(Sym) *>(symbols)[ELF64_R_SYM(relocation[i].r_info)];
            if ((type != callSlot && type != dataSlot)
                || std::strcmp(reinterpret_cast<const char *>(names) + symbol.st_name, search->function) != 0)
                continue;
            ++search->found;
            if (*reinterpret_cast<void *const *>(info->dlpi_addr + relocation[i].r_offset) == search->ours)
                ++search->ourSlots;
        }
    }
    return 1;
#else
    (void)info;
    (void)data;
    return 0;
#endif
}

} // namespace

bool EngineDoor::answersEngineFolders()
{
    static const bool answered = [] {
        CoreSlots search {"config_GetUserDir", ::dlsym(RTLD_DEFAULT, "config_GetUserDir")};
        if (::dl_iterate_phdr(lookIntoCore, &search) == 0)
            return true; // no engine core to look into here: nothing is known against it
        const bool ours = search.found > 0 && search.ourSlots == search.found;
        if (!ours) {
            std::fprintf(stderr, "quorin: this engine's core chooses its cache folder without asking quorin: it may keep "
                                 "the covers of what plays under the user's cache folder\n");
        }
        return ours;
    }();
    return answered;
}

bool EngineDoor::isInPlace()
{
    static const bool reached = [] {
        quorin::startup::mark("engine's door: proof begins");
        const bool proven = proveDoorReached();
        answersEngineFolders();
        quorin::startup::mark(proven ? "engine's door: reached" : "engine's door: not reached");
        if (!proven) {
            std::fprintf(stderr, "quorin: this engine's core opens what a source leads it to without passing quorin's "
                                 "guard (it binds its own calls): only local files you open are played\n");
        }
        return proven;
    }();
    return reached;
}

} // namespace quorin
