#pragma once

#include <string>
#include <string_view>

namespace quorin {

// What the engine may open by itself. It follows an http redirect, a stream's segment list or an
// extra input to any of its access modules before anyone could look: `fd://6` reads the window's
// own X connection, `udp://@` listens, `file:///dev/urandom` never ends. Every such opening passes
// the engine's module loader, which this process takes over (EngineDoor.cpp): an access is loaded
// only for http(s) and for the kind of source that the player it opens for was given (PlayerDoor:
// a local file admits "file", a person's own `udp://` admits "udp"), or, for an opening of no
// such player, that this process gave the engine and still holds (an Admission). The files are
// by subject: the access policy (AccessPolicy.cpp), the tag reader's guard (TagReaderGuard.cpp),
// the engine's folders (EngineFolders.cpp) and the proof that the engine reaches the door at all
// (DoorProof.cpp). Safe from any thread.
class EngineDoor final
{
public:
    // Admits the kind of `mrl` (its scheme, "file" for a path) for as long as it lives.
    class Admission final
    {
    public:
        Admission() = default;
        explicit Admission(std::string_view mrl);
        ~Admission();
        Admission(Admission &&other) noexcept;
        Admission &operator=(Admission &&other) noexcept;
        Admission(const Admission &) = delete;
        Admission &operator=(const Admission &) = delete;

    private:
        std::string m_scheme;
    };

    // The scheme the engine opens `mrl` by, in lower case: "file" for a name without one.
    static std::string schemeOf(std::string_view mrl);
    // Whether the engine may load a module of `capability` named `name` now, for `engineObject`
    // (the object it loads the module for; null: judged by what the process holds).
    static bool admits(std::string_view capability, std::string_view name, const void *engineObject = nullptr);
    // Whether the engine's tag reader, loading on this thread, must not open `mrl`: a local file
    // whose ID3v2 tag nests too deep for TagLib (quorin::tagsNestTooDeep), or any other source.
    // Says so on standard error, once a file.
    // `byTagReader`: the engine's TagLib reader itself asks (known also where the loader is not
    // reached).
    static bool refusesTagReading(std::string_view mrl, bool byTagReader = false);
    // Counts the tag readings refused so far.
    static unsigned long long tagRefusals();
    // Counts the loads refused so far that belong to no PlayerDoor's player; the latest one's kind
    // ("fd", "udp").
    static unsigned long long refusals();
    static std::string lastRefused();
    // Counts a refusal of `what` for the process (an opening that belongs to no player).
    static void refuseForProcess(const std::string &what);
    // " fd://" as a message shows a scheme: at most 32 characters, anything unusual as "?".
    static std::string schemeForLog(std::string_view scheme);
    // Whether the engine's own openings reach the door in this process: proven once, at the first
    // call, by asking a small engine of its own to open a location that no module reads and
    // counting the door's refusal of it for that engine's player (about 1 ms; 6 under the
    // sanitizers). An engine whose core binds its own calls (-Bsymbolic-functions, protected
    // visibility, LTO) never reaches it; then neither the access policy nor the answer for the
    // engine's cache folder holds, which is said once on standard error (what the file access
    // opens and the tag reader's guard are judged regardless).
    static bool isInPlace();
    // Whether the engine core's own calls for its folders reach the program's answer (its cache
    // folder being one it cannot make): every slot of the core's through which they go holds the
    // program's function, as its loader filled them. Said once on standard error if not.
    static bool answersEngineFolders();
};

} // namespace quorin
