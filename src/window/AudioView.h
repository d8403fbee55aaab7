#pragma once

#include <QImage>
#include <QWidget>

class QLabel;

// What the video area shows while sound alone plays: the cover art scaled to fit, or, without one,
// the title, artist and album on a calm panel. It lies over the video area and lets every pointer
// event and drop through to it.
class AudioView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AudioView)

public:
    explicit AudioView(QWidget *videoArea);

    // `cover` may be null: the texts show instead. `title` is never empty (the file name at least).
    void showFor(const QString &source, const QImage &cover, const QString &title, const QString &artist,
        const QString &album);
    // Hidden, and forgets what it showed.
    void clear();
    // Shown, for `source`.
    bool shows(const QString &source) const { return isVisibleTo(parentWidget()) && m_source == source; }
    bool showsCover() const { return !m_cover.isNull(); }
    QString texts() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString m_source;
    QImage m_cover;
    QLabel *m_texts;
};
