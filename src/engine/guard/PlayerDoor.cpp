#include "engine/guard/PlayerDoor.h"

#include "engine/guard/EngineDoor.h"

#include <atomic>
#include <map>
#include <mutex>

namespace quorin {

struct PlayerDoor::Record {
    std::mutex mutex;
    std::string kind;
    bool subtitleFile = false;
    std::string lastRefused;
    std::atomic<unsigned long long> refusals {0};
};

namespace {

// The head every object of the engine begins with, as measured on libvlc 3: its kind's name, its
// log header, its flags, whether it was forced, its instance, then its parent. An engine player's
// handle is such an object itself; an input's objects (its source, its streams, an adaptive
// reader's segment streams, a subtitle's) have the player's input thread, then the player, above.
struct EngineObjectHead {
    const char *kind;
    char *header;
    int flags;
    bool forced;
    void *instance;
    const EngineObjectHead *parent;
};

// Deeper than any input's objects lie below their player (seen: 7 for an adaptive stream's
// segment); the walk ends there, whatever it met.
constexpr int deepestObject = 24;

struct Registry {
    std::mutex mutex;
    std::map<const void *, std::shared_ptr<PlayerDoor::Record>> players;
};

Registry &registry()
{
    static Registry *const instance = new Registry; // engine threads may ask at exit
    return *instance;
}

// The player whose access the engine opens on this thread, while it opens it.
thread_local std::shared_ptr<PlayerDoor::Record> openingFor;

} // namespace

PlayerDoor::PlayerDoor(const void *player)
    : m_player(player)
    , m_record(std::make_shared<Record>())
{
    if (!m_player)
        return;
    const std::lock_guard lock(registry().mutex);
    registry().players[m_player] = m_record;
}

PlayerDoor::~PlayerDoor()
{
    if (!m_player)
        return;
    const std::lock_guard lock(registry().mutex);
    const auto it = registry().players.find(m_player);
    if (it != registry().players.end() && it->second == m_record)
        registry().players.erase(it);
}

void PlayerDoor::admitSource(std::string_view kind)
{
    const std::lock_guard lock(m_record->mutex);
    m_record->kind = std::string(kind);
    m_record->subtitleFile = false;
}

void PlayerDoor::admitSubtitleFile()
{
    const std::lock_guard lock(m_record->mutex);
    m_record->subtitleFile = true;
}

unsigned long long PlayerDoor::refusals() const
{
    return m_record->refusals.load();
}

std::string PlayerDoor::lastRefused() const
{
    const std::lock_guard lock(m_record->mutex);
    return m_record->lastRefused;
}

std::shared_ptr<PlayerDoor::Record> PlayerDoor::recordOf(const void *engineObject)
{
    Registry &r = registry();
    const std::lock_guard lock(r.mutex);
    if (r.players.empty())
        return {};
    // The objects are the engine's own, alive while it opens for them; only their parents are read.
    const auto *object = static_cast<const EngineObjectHead *>(engineObject);
    for (int depth = 0; object && depth < deepestObject; ++depth, object = object->parent) {
        const auto it = r.players.find(object);
        if (it != r.players.end())
            return it->second;
    }
    return {};
}

bool PlayerDoor::admits(Record &record, const std::string &scheme)
{
    const std::lock_guard lock(record.mutex);
    if (!scheme.empty() && (scheme == record.kind || (scheme == "file" && record.subtitleFile)))
        return true;
    record.lastRefused = scheme;
    ++record.refusals;
    return false;
}

void PlayerDoor::refuseOnThisThread(const std::string &what)
{
    if (!openingFor) {
        EngineDoor::refuseForProcess(what);
        return;
    }
    const std::lock_guard lock(openingFor->mutex);
    openingFor->lastRefused = what;
    ++openingFor->refusals;
}

PlayerDoor::Opening::Opening(const void *engineObject)
    : m_previous(std::move(openingFor))
{
    openingFor = recordOf(engineObject);
}

PlayerDoor::Opening::~Opening()
{
    openingFor = std::move(m_previous);
}

std::string PlayerDoor::Opening::sourceKind()
{
    if (!openingFor)
        return {};
    const std::lock_guard lock(openingFor->mutex);
    return openingFor->kind;
}

} // namespace quorin
