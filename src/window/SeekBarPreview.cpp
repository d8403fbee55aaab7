// The picture preview on the seek bar: resting the pointer on the bar shows the media at that
// point, with its time, just above the pointer.
#include "engine/MsTimeToStr.h"
#include "thumbnails/PreviewPictures.h"
#include "window/TForm2.h"
#include "window/chapters/ChapterList.h"
#include "window/controls/SeekPreviewTip.h"
#include "window/controls/SliderTrack.h"
#include "window/preview/SeekPreview.h"

#include <QCursor>
#include <QSlider>
#include <QToolTip>

namespace {

// How long the pointer stays still before a preview is asked for: moving across the bar asks for
// nothing on the way.
constexpr int restMs = 40;

} // namespace

quorin::PreviewPictures *TForm2::previews()
{
    // Made when the pointer first comes to the bar: a window that is never pointed at has no
    // preview player, no thread and no snapshot folder for it.
    if (!m_seekPreview->pictures() && m_thumbnails) {
        auto pictures = std::make_unique<quorin::PreviewPictures>(*m_thumbnails, snapshotFolder());
        connect(pictures.get(), &quorin::PreviewPictures::pictureReady, this, [this](qint64 ms, const QImage &picture) {
            guarded([this, ms, &picture] { SeekPreviewPictureReady(ms, picture); });
        });
        connect(pictures.get(), &quorin::PreviewPictures::unavailable, this,
            [this] { guarded([this] { TrackBar1MouseLeave(); }); });
        m_seekPreview->setPictures(std::move(pictures));
    }
    return m_seekPreview->pictures();
}

void TForm2::TrackBar1MouseEnter()
{
    // The source opens while the pointer is still on its way to the point it will rest on.
    if (filename.isEmpty() || FmxPasLibVlcPlayer1->GetVideoLenInMs() <= 0 || !previews())
        return;
    previews()->setSource(pictureSource(), pictureOptions());
    previews()->prepare();
}

void TForm2::TrackBar1MouseMove(QPoint position)
{
    m_seekPreview->pointer = position;
    m_seekPreview->rest.start(restMs);
}

void TForm2::TrackBar1MouseLeave()
{
    m_seekPreview->rest.stop();
    m_seekPreview->shownMs = -1;
    if (quorin::PreviewPictures *pictures = m_seekPreview->pictures())
        pictures->dropRequest();
    SeekPreview1->hide();
}

void TForm2::SeekPreviewRest()
{
    const qint64 length = FmxPasLibVlcPlayer1->GetVideoLenInMs();
    // Media without a length has no point to show; one without video has no picture.
    if (length <= 0 || filename.isEmpty() || !previews()) {
        TrackBar1MouseLeave();
        return;
    }
    quorin::PreviewPictures *pictures = previews();
    pictures->setSource(pictureSource(), pictureOptions());
    if (pictures->isUnavailable()) {
        TrackBar1MouseLeave();
        // Sound alone has no picture to show; its chapters are named in the bar's tip.
        const qint64 at = SeekPreview::secondAt(
            SliderTrack(TrackBar1).valueAt(m_seekPreview->pointer.x()), TrackBar1->maximum(), length);
        if (!m_chapters->chapters().isEmpty())
            QToolTip::showText(TrackBar1->mapToGlobal(m_seekPreview->pointer), pointText(at), TrackBar1);
        return;
    }
    // The picture is of the second the preview names.
    const qint64 second = SeekPreview::secondAt(
        SliderTrack(TrackBar1).valueAt(m_seekPreview->pointer.x()), TrackBar1->maximum(), length);
    m_seekPreview->shownMs = second;
    const QImage kept = pictures->kept(second);
    if (!kept.isNull())
        SeekPreviewPictureReady(second, kept);
    else
        pictures->request(second);
}

QString TForm2::pointText(qint64 ms) const
{
    // The time of the point, and the chapter it lies in.
    const QString time = MsTimeToStr(ms, QStringLiteral("hh:mm:ss"));
    const QString chapter = m_chapters->nameAt(ms);
    return chapter.isEmpty() ? time : time + QStringLiteral(" — ") + chapter;
}

void TForm2::SeekPreviewPictureReady(qint64 ms, const QImage &picture)
{
    // A picture of a point the pointer has left stays kept but is not shown.
    if (ms != m_seekPreview->shownMs || !TrackBar1->underMouse())
        return;
    QToolTip::hideText();
    SeekPreview1->showAt(picture, pointText(ms), TrackBar1->mapToGlobal(QPoint(m_seekPreview->pointer.x(), 0)));
}
