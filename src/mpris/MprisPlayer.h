#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QVariantMap>

namespace quorin {

class MprisService;

// org.mpris.MediaPlayer2.Player: the transport, the position, the speed and the volume of the
// window's player. Each command runs the window's handler for it (the ones its buttons, menu
// entries and controls run), through the service's target.
class MprisPlayer final : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MprisPlayer)
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(double Rate READ rate WRITE setRate)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(double Volume READ volume WRITE setVolume)
    Q_PROPERTY(QString LoopStatus READ loopStatus WRITE setLoopStatus)
    Q_PROPERTY(qlonglong Position READ position)
    Q_PROPERTY(double MinimumRate READ minimumRate)
    Q_PROPERTY(double MaximumRate READ maximumRate)
    Q_PROPERTY(bool CanGoNext READ canGoNext)
    Q_PROPERTY(bool CanGoPrevious READ canGoPrevious)
    Q_PROPERTY(bool CanPlay READ canPlay)
    Q_PROPERTY(bool CanPause READ canPause)
    Q_PROPERTY(bool CanSeek READ canSeek)
    Q_PROPERTY(bool CanControl READ canControl)

public:
    explicit MprisPlayer(MprisService *service);

    QString playbackStatus() const;
    // The speed-list entry's rate (1.0 is normal speed).
    double rate() const;
    void setRate(double rate);
    QVariantMap metadata() const;
    // The volume control's value, 100 as 1.0.
    double volume() const;
    void setVolume(double volume);
    // "Track" while the source plays again at its end, else "None"; "Playlist" is not one of
    // this player's and changes nothing.
    QString loopStatus() const;
    void setLoopStatus(const QString &status);
    // Microseconds.
    qlonglong position() const;
    double minimumRate() const;
    double maximumRate() const;
    // Whether the player has a next or previous source to go to.
    bool canGoNext() const;
    bool canGoPrevious() const;
    // While there is a current media.
    bool canPlay() const;
    bool canPause() const;
    bool canSeek() const;
    bool canControl() const { return true; }

public Q_SLOTS:
    void Next();
    void Previous();
    void Pause();
    void PlayPause();
    void Stop();
    void Play();
    // Microseconds.
    void Seek(qlonglong Offset);
    void SetPosition(const QDBusObjectPath &TrackId, qlonglong Position);
    // `call` is the message itself, which an error is answered to.
    void OpenUri(const QString &Uri, const QDBusMessage &call);

Q_SIGNALS:
    // Microseconds: where a seek took the position.
    void Seeked(qlonglong Position);

private:
    MprisService *m_service;
};

} // namespace quorin
