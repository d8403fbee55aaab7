#pragma once

#include "mpris/MprisTarget.h"

#include <QObject>

#include <memory>

class TForm2;

namespace quorin {
class MprisService;
}

// The window's side of the desktop's media controls: it owns their service on the session bus,
// tells it of every change the window makes, and runs each command through the handler of the
// button, menu entry or control that does the same, inside the window's error guard.
class MediaControls final : public QObject, public quorin::MprisTarget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MediaControls)

public:
    explicit MediaControls(TForm2 &form);
    ~MediaControls() override;

    quorin::MprisService *service() const { return m_service.get(); }

    TFmxPasLibVlcPlayerState playerState() const override;
    QString currentSource() const override;
    qint64 positionMs() const override;
    qint64 lengthMs() const override;
    double rate() const override;
    double volume() const override;
    bool canSeek() const override;
    // The tags of what plays became known (read off the main thread for sound, the engine's title
    // for a film): the panels hear of them.
    void tagsKnown(const quorin::mpris::TrackTags &tags);
    quorin::mpris::TrackTags trackTags() const override { return m_tags; }
    bool repeats() const override;
    void setRepeats(bool repeats) override;
    bool canGoNext() const override;
    bool canGoPrevious() const override;

    void play() override;
    void pause() override;
    void playPause() override;
    void stop() override;
    void seek(qint64 offsetUs) override;
    void setPosition(qint64 positionUs) override;
    void setRate(double rate) override;
    void setVolume(double volume) override;
    QString openUri(const QString &uri) override;
    void next() override;
    void previous() override;
    void raise() override;
    void quit() override;

private:
    void playNow();
    void seekTo(qint64 targetMs);
    void openPendingUri();
    // What plays is a local file that a bus peer named.
    bool hidesTags() const;

    TForm2 &m_form;
    quorin::mpris::TrackTags m_tags; // of what plays now
    // The source of the latest OpenUri, until the window opens it; the source a bus peer opened last.
    QString m_pendingUriSource;
    QString m_busSource;
    std::unique_ptr<quorin::MprisService> m_service;
};
