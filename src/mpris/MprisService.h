#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QVariantMap>

class QDBusPendingCallWatcher;

namespace quorin {

class MprisPlayer;
class MprisTarget;

// The window as the desktop's media controls see it (MPRIS: media keys, the panels' players, phone
// remotes): the player object on a session-bus connection of the window's own, under the name
// org.mpris.MediaPlayer2.quorin (or a name of this process's own while another player holds it).
// It tells the bus of every change of what it reports; every command it receives runs the window's
// handler for it. Without a session bus, or without a name, the window goes on without it, saying
// so once on standard error.
class MprisService final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MprisService)

public:
    explicit MprisService(MprisTarget &target);
    ~MprisService() override;

    MprisTarget &target() const { return m_target; }
    QDBusConnection bus() const { return m_bus; }
    // The name the window answers to on the bus; empty until the bus has granted it.
    QString busName() const { return m_busName; }

    // The id of the current media (a new one at each opening), or the "no track" id.
    QString trackPath() const;
    QVariantMap metadata() const;
    // Every player property that a change is announced for (all but the position, which clients
    // follow from the rate and the Seeked signal).
    QVariantMap announcedProperties() const;

    // A new media opens: a new track id, with the source the window now names.
    void mediaOpening();
    void lengthChanged(qint64 lengthMs);
    // Tells the bus of every announced property whose value changed since the last time.
    void announceChanges();
    // A seek was asked for: clients hear where it took the position.
    void announceSeek(qint64 targetMs);

private:
    void requestName(const QString &name);
    void nameRequestFinished(QDBusPendingCallWatcher *watcher, const QString &name);

    MprisTarget &m_target;
    QString m_connectionName;
    QDBusConnection m_bus;
    MprisPlayer *m_player = nullptr;
    QString m_busName;
    QVariantMap m_announced;
    // The current media: counted at each opening, with the source and length it opened with.
    quint64 m_trackNumber = 0;
    QString m_trackSource;
    qint64 m_trackLengthMs = 0;
};

} // namespace quorin
