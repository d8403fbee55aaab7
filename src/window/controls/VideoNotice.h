#pragma once

#include <QLabel>
#include <QTimer>

// A short notice over the top of the video for a few seconds ("Snapshot saved: …"): a tool tip
// window, since the video output covers any widget drawn inside the video area. No dialog, no
// focus, the caption untouched.
class VideoNotice final : public QLabel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VideoNotice)

public:
    explicit VideoNotice(QWidget *video);

    void showNotice(const QString &text);

private:
    QWidget *m_video;
    QTimer m_hide;
};
