/*
 * Decides whether a source may go to the engine, and tells afterwards whether the door kept it
 * from something. refusal() asks the general source rule first, then a stricter one that matters
 * only where the door is not in place. For a source that is opened, admit() passes its kind to the
 * player's door and takes the refusal count as a baseline, which noteDoorRefusal() and
 * doorRefusedSinceStart() compare with later. attach() has to come before admit(), since without a
 * door no kind is admitted and no refusal is seen.
 */
#include "engine/guard/PlayerSourceGuard.h"

#include "engine/PasLibVlcMedia.h"
#include "platform/sources/LocalPath.h"
#include "platform/system/OpenDescriptors.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <utility>

namespace quorin {

PlayerSourceGuard::PlayerSourceGuard(QObject *parent)
    : QObject(parent)
{
    connect(&m_descriptorWatch, &EngineDescriptorWatch::forbiddenOpened, this, &PlayerSourceGuard::forbiddenOpened);
}

PlayerSourceGuard::~PlayerSourceGuard() = default;

namespace {

// A playlist's entries, an adaptive stream's segments: what the engine opens of them is someone
// else's choice. Known by name, or by the text that every such list of the engine's readers begins with.
bool isPlaylist(const QString &file)
{
    static const QStringList playlistSuffixes {QStringLiteral("m3u"), QStringLiteral("m3u8"), QStringLiteral("pls"),
        QStringLiteral("xspf"), QStringLiteral("asx"), QStringLiteral("wpl"), QStringLiteral("sdp"),
        QStringLiteral("b4s"), QStringLiteral("ram"), QStringLiteral("qtl"), QStringLiteral("wax"),
        QStringLiteral("wvx"), QStringLiteral("zpl"), QStringLiteral("ifo"), QStringLiteral("mpd"),
        QStringLiteral("ism"), QStringLiteral("isml")};
    if (playlistSuffixes.contains(QFileInfo(file).suffix().toLower()))
        return true;
    // The name did not settle it, so the content is asked. A file that cannot be opened counts as
    // no playlist.
    QFile opened(file);
    if (!opened.open(QIODevice::ReadOnly))
        return false;
    // Trimming lets blank lines come before the marker, so two newlines and then #EXTM3U still
    // match. Any file that begins with an XML declaration counts as a playlist too, whatever it
    // holds.
    const QByteArray start = opened.read(64).trimmed();
    return start.startsWith("#EXTM3U") || start.startsWith("[playlist]") || start.startsWith("<?xml")
        || start.startsWith("<MPD") || start.startsWith("v=0");
}

// Where the engine's own openings pass no guard, only what a person opened from this machine.
QString refusalWhereUnguarded(const QString &mrl, SourceOrigin origin)
{
    if (quorin::EngineDoor::isInPlace())
        return {};
    const QString file = TPasLibVlcMedia::opensAsPath(mrl) ? mrl : quorin::localFileOf(mrl);
    // All four conditions must hold: isFile() turns away folders and devices, and an mrl that
    // yields no local name is refused.
    if (origin == SourceOrigin::Person && !file.isEmpty() && QFileInfo(file).isFile() && !isPlaylist(file))
        return {};
    return PlayerSourceGuard::unguardedRefusal();
}

} // namespace

QString PlayerSourceGuard::unguardedRefusal()
{
    return QCoreApplication::translate("EngineDoor",
        "this engine opens what a source leads it to without quorin's guard, so only local files you open are played");
}

QString PlayerSourceGuard::refusal(const QString &mrl, SourceOrigin origin)
{
    const QString refused = quorin::sourceRefusal(mrl, origin);
    return refused.isEmpty() ? refusalWhereUnguarded(mrl, origin) : refused;
}

bool PlayerSourceGuard::mayOpen(const QString &mrl, SourceOrigin origin)
{
    const QString refused = refusal(mrl, origin);
    if (refused.isEmpty())
        return true;
    qWarning("quorin: %s is not opened: %s", qUtf8Printable(quorin::sourceForLog(mrl)), qUtf8Printable(refused));
    return false;
}

void PlayerSourceGuard::attach(libvlc_media_player_t *player)
{
    // A second call replaces the door, and the new one starts with no admitted kind and a count of
    // zero, so admit() must follow to take a new baseline.
    m_door = std::make_unique<PlayerDoor>(player);
}

void PlayerSourceGuard::admit(const QString &mrl)
{
    if (m_door)
        m_door->admitSource(TPasLibVlcMedia::doorKind(mrl));
    // The door's count never goes back while it lives, so a source is measured by difference: with
    // 3 here, a later 4 means one refusal since this source began.
    m_doorRefusalsAtStart = m_door ? m_door->refusals() : 0;
    m_doorRefusal.clear();
}

void PlayerSourceGuard::admitSubtitleFile()
{
    if (m_door)
        m_door->admitSubtitleFile();
}

void PlayerSourceGuard::watch(const QString &mrl, SourceOrigin origin, std::function<bool()> sourceOpen)
{
    m_descriptorWatch.begin(quorin::descriptorAllowance(mrl, origin), std::move(sourceOpen));
}

void PlayerSourceGuard::endWatch()
{
    m_descriptorWatch.end();
}

QString PlayerSourceGuard::doorRefusalText(const std::string &scheme)
{
    // What the engine's file access found it was given (FileAccessGuard.cpp).
    if (scheme == "device")
        return QCoreApplication::translate("EngineDoor", "the source led to a device, a FIFO or a socket, which no source may open");
    //: %1 is a space and the scheme the address led to (" udp://"), or " nameless"
    return QCoreApplication::translate("EngineDoor", "the address led to a%1 address, which only you may open")
        .arg(QString::fromStdString(quorin::EngineDoor::schemeForLog(scheme)));
}

bool PlayerSourceGuard::noteDoorRefusal(const QString &playingMrl)
{
    if (!m_door || m_door->refusals() == m_doorRefusalsAtStart)
        return false;
    // Several refusals may have been counted since the start; only the latest is put into words.
    m_doorRefusal = doorRefusalText(m_door->lastRefused());
    qWarning("quorin: %s is not opened: %s", qUtf8Printable(quorin::sourceForLog(playingMrl)),
        qUtf8Printable(m_doorRefusal));
    return true;
}

bool PlayerSourceGuard::doorRefusedSinceStart() const
{
    // The text stands for a refusal already noted, the count for one that noteDoorRefusal() has
    // not been asked about yet.
    return !m_doorRefusal.isEmpty() || (m_door && m_door->refusals() != m_doorRefusalsAtStart);
}

} // namespace quorin
