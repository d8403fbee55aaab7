#pragma once

#include <string>
#include <string_view>

namespace quorin {

// What the engine may open by itself. It follows an http redirect, a stream's segment list or an
// extra input to any of its access modules before anyone could look: `fd://6` reads the window's
// own X connection, `udp://@` listens, `file:///dev/urandom` never ends. Every such opening passes
// the engine's module loader, which this process takes over (see EngineDoor.cpp): an access is
// loaded only for http(s) and for the kinds of source that this process itself gave the engine
// and still holds (a local file admits "file", a person's own `udp://` admits "udp"). Safe from
// any thread.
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
    // Whether the engine may load a module of `capability` named `name` now.
    static bool admits(std::string_view capability, std::string_view name);
    // Whether the engine's tag reader, loading on this thread, must not open `mrl`: a local file
    // whose ID3v2 tag nests too deep for TagLib (quorin::tagsNestTooDeep), or any other source.
    // Says so on standard error, once a file.
    static bool refusesTagReading(std::string_view mrl);
    // Counts the tag readings refused so far.
    static unsigned long long tagRefusals();
    // Counts the loads refused so far; the latest one's kind ("fd", "udp").
    static unsigned long long refusals();
    static std::string lastRefused();
    // " fd://" as a message shows a scheme: at most 32 characters, anything unusual as "?".
    static std::string schemeForLog(std::string_view scheme);
    // Whether the engine's loader reaches the door in this process (the executable exports it).
    static bool isInPlace();
};

} // namespace quorin
