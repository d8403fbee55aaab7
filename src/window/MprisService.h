#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QVariantMap>

class QDBusPendingCallWatcher;
class TForm2;

namespace quorin {

class MprisPlayer;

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
    explicit MprisService(TForm2 *form);
    ~MprisService() override;

    TForm2 *form() const { return m_form; }
    QDBusConnection bus() const { return m_bus; }
    // The name the window answers to on the bus; empty until the bus has granted it.
    QString busName() const { return m_busName; }

    // The id of the current media (a new one at each opening), or the "no track" id.
    QString trackPath() const;
    QVariantMap metadata() const;
    // Every player property that a change is announced for (all but the position, which clients
    // follow from the rate and the Seeked signal).
    QVariantMap announcedProperties() const;

private:
    void requestName(const QString &name);
    void nameRequestFinished(QDBusPendingCallWatcher *watcher, const QString &name);
    void mediaOpening();
    void announceChanges();
    void announceSeek(qint64 targetMs);

    TForm2 *m_form;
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
