#pragma once

#include <QPoint>
#include <QTimer>

#include <memory>

namespace quorin {
class PreviewPictures;
}

// What the seek bar's picture preview keeps: the pictures (made with the thumbnail engine, once
// the pointer first comes to the bar), the wait for the pointer to rest, where it rests and the
// second the preview shows, -1 for none.
class SeekPreview final
{
    Q_DISABLE_COPY_MOVE(SeekPreview)

public:
    SeekPreview();
    ~SeekPreview();

    // The second (in ms, a whole second) that the bar's `value` of `maximum` stands for in media
    // of `lengthMs`.
    static qint64 secondAt(int value, int maximum, qint64 lengthMs);

    quorin::PreviewPictures *pictures() const { return m_pictures.get(); }
    void setPictures(std::unique_ptr<quorin::PreviewPictures> pictures);
    // Released before the thumbnail engine whose player it uses.
    void releasePictures();

    QTimer rest;
    QPoint pointer;
    qint64 shownMs = -1;

private:
    std::unique_ptr<quorin::PreviewPictures> m_pictures;
};
