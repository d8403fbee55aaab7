#pragma once

#include "engine/guard/EngineDescriptorWatch.h"
#include "engine/guard/EngineDoor.h"
#include "engine/guard/PlayerDoor.h"
#include "platform/sources/SourceNames.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

struct libvlc_media_player_t;

namespace quorin {

// The source policy the visible player applies: whether a source may be given to the engine at
// all, the kinds the engine may open by itself for what this player plays (the source's own, and a
// subtitle file's), what the door kept the current source from, and the watch over what the engine
// holds while the source opens and plays. Main thread.
class PlayerSourceGuard final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PlayerSourceGuard)

public:
    explicit PlayerSourceGuard(QObject *parent = nullptr);
    ~PlayerSourceGuard() override;

    // Why a source must not be given to the engine, or empty: quorin::sourceRefusal, and, where the
    // engine's own openings do not reach the door (EngineDoor::isInPlace), anything but a local
    // file that a person opened: an address, a shortcut's or a playlist's, a playlist itself.
    static QString refusal(const QString &mrl, SourceOrigin origin);
    // Why a source is refused where the engine's own openings do not reach the door.
    static QString unguardedRefusal();
    // False, with the reason said on standard error, for a source that must not be opened.
    static bool mayOpen(const QString &mrl, SourceOrigin origin);
    // Why the door's refusal of `scheme` kept a source from where it led, as a person reads it.
    static QString doorRefusalText(const std::string &scheme);
    // The engine player whose openings this guard judges, once it is made.
    void attach(libvlc_media_player_t *player);
    // The engine is about to be given `mrl`: its kind is admitted for as long as it plays, a
    // subtitle file's no longer, and what the door refuses counts from now.
    void admit(const QString &mrl);
    // A subtitle file is added to what plays.
    void admitSubtitleFile();

    // A source from `origin` begins; `sourceOpen` tells whether it is still opening or playing.
    void watch(const QString &mrl, SourceOrigin origin, std::function<bool()> sourceOpen);
    void endWatch();
    bool isWatching() const { return m_descriptorWatch.isWatching(); }

    // The current source `playingMrl` failed: when the door kept it from opening what it led to,
    // says why on standard error and keeps it for doorRefusal(). True then.
    bool noteDoorRefusal(const QString &playingMrl);
    // Why the current source failed when the door kept it from opening what it led to, or empty.
    QString doorRefusal() const { return m_doorRefusal; }
    // The door kept the current source from something since it began.
    bool doorRefusedSinceStart() const;

Q_SIGNALS:
    // The watch saw the engine hold what the source may not ("the device /dev/zero").
    void forbiddenOpened(const QString &what);

private:
    // The kinds the engine may open for what this player plays: the source's own, and a subtitle
    // file's; what the door refused this player.
    std::unique_ptr<PlayerDoor> m_door;
    // The door's count of this player's refusals when the current media began, and what it refused since.
    unsigned long long m_doorRefusalsAtStart = 0;
    QString m_doorRefusal;
    EngineDescriptorWatch m_descriptorWatch;
};

} // namespace quorin
