#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace quorin {

// What one engine player may open by itself. The engine hands the door the object it opens for,
// and every object of an input leads up, parent by parent, to the player that runs it: a redirect,
// a segment, a playlist's entry or a subtitle of that input is judged by that player's source
// alone, and what the door refuses it is counted here, for that player and nobody else. An opening
// that leads to no player of these (the engine's own preparsing) is judged by what the process
// holds (EngineDoor::Admission). Safe from any thread.
class PlayerDoor final
{
public:
    // `player`: the engine player (a libvlc_media_player_t) whose openings this judges.
    explicit PlayerDoor(const void *player);
    ~PlayerDoor();
    PlayerDoor(const PlayerDoor &) = delete;
    PlayerDoor &operator=(const PlayerDoor &) = delete;

    // The player is about to be given a source of `kind` ("http", "file" for a local one; see
    // EngineDoor::schemeOf): that kind is admitted besides http(s), a subtitle file's no longer.
    void admitSource(std::string_view kind);
    // A subtitle file is added to what the player plays.
    void admitSubtitleFile();
    // The refusals of this player's openings so far, and the latest one's kind ("fd", "udp").
    unsigned long long refusals() const;
    std::string lastRefused() const;

    struct Record;
    // The record of the player that `engineObject` (an object the engine opens for) belongs to, or
    // null. What the door refuses is counted there.
    static std::shared_ptr<Record> recordOf(const void *engineObject);
    // Whether the record admits a kind other than http(s); counts a refusal if not.
    static bool admits(Record &record, const std::string &scheme);
    // Counts a refusal of `what` ("fd", "device") for the player of the opening on this thread, or
    // for the process when that belongs to no player (or the engine did not pass the door).
    static void refuseOnThisThread(const std::string &what);
    // The opening (of an access) that the engine does on this thread for `engineObject`, for as
    // long as this lives: what that access opens itself is counted for its player.
    class Opening final
    {
    public:
        explicit Opening(const void *engineObject);
        ~Opening();
        Opening(const Opening &) = delete;
        Opening &operator=(const Opening &) = delete;
        // The kind of the source of the player the opening on this thread is for; empty for none.
        static std::string sourceKind();

    private:
        std::shared_ptr<Record> m_previous;
    };

private:
    const void *m_player;
    std::shared_ptr<Record> m_record;
};

} // namespace quorin
