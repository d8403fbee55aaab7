#pragma once

#include "platform/system/LatestResult.h"

#include <QImage>
#include <QWidget>

#include <functional>

class QLabel;

// What the video area shows while sound alone plays: the cover art scaled to fit, or, without one,
// the title, artist and album on a calm panel. It lies over the video area and lets every pointer
// event and drop through to it. The file's tags and cover are read, decoded and scaled to the
// screen off the main thread (a cover may be a 16 MB JPEG); the view shows once they are in.
class AudioView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AudioView)

public:
    struct Texts {
        QString title;
        QString artist;
        QString album;
    };

    explicit AudioView(QWidget *videoArea);
    ~AudioView() override;

    // Shows `source`: the tags and cover of `file` (empty for an address), and where the file says
    // nothing, `fallback`'s texts, asked for once the file has been read. Nothing is done while
    // `source` is shown or on its way. A picture of the cover is written into `artFolder` (when
    // given) for the desktop's media panels.
    void showFor(const QString &source, const QString &file, std::function<Texts()> fallback,
        const QString &artFolder = {});
    // `cover` may be null: the texts show instead. `title` is never empty (the file name at least).
    void showFor(const QString &source, const QImage &cover, const QString &title, const QString &artist,
        const QString &album);
    // Hidden, and forgets what it showed or was about to.
    void clear();
    // Shown, for `source`.
    bool shows(const QString &source) const { return isVisibleTo(parentWidget()) && m_source == source; }
    bool showsCover() const { return !m_cover.isNull(); }
    QString texts() const;

Q_SIGNALS:
    // The file's own tags, and the picture of its cover written for the panels (may be empty), once
    // they are shown.
    void tagsShown(const QString &title, const QString &artist, const QString &album, int trackNumber,
        const QString &artFile);
    // The file's tag was not read: it nests its chapters too deep for TagLib (quorin::AudioTags).
    void tagsRefused(const QString &file);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString m_source;
    QString m_loading; // the source whose file is being read
    QImage m_cover; // at most the screen's size
    QImage m_fitted; // m_cover scaled to the view, made once per size
    QLabel *m_texts;
    QString m_artFile; // the cover's picture written for the panels, removed with what it shows
    quorin::LatestResult m_reading;
};
