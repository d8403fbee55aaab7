// The picture preview on the seek bar: resting the pointer on the bar shows the media at that
// point, with its time, just above the pointer.
#include "engine/MsTimeToStr.h"
#include "thumbnails/PreviewPictures.h"
#include "window/SeekPreviewTip.h"
#include "window/TForm2.h"

#include <QCursor>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QToolTip>

namespace {

// How long the pointer stays still before a preview is asked for: moving across the bar asks for
// nothing on the way.
constexpr int restMs = 40;

// The bar's value under `x`, as a click there would set it.
int sliderValueAt(const QSlider *slider, int x)
{
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.subControls = QStyle::SC_None;
    option.activeSubControls = QStyle::SC_None;
    option.orientation = slider->orientation();
    option.maximum = slider->maximum();
    option.minimum = slider->minimum();
    option.tickPosition = slider->tickPosition();
    option.tickInterval = slider->tickInterval();
    option.upsideDown = slider->invertedAppearance();
    option.direction = slider->layoutDirection();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    option.singleStep = slider->singleStep();
    option.pageStep = slider->pageStep();
    const QStyle *style = slider->style();
    const QRect groove = style->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, slider);
    const QRect handle = style->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
    const int span = groove.right() - handle.width() + 1 - groove.x();
    return QStyle::sliderValueFromPosition(
        option.minimum, option.maximum, x - handle.width() / 2 - groove.x(), span, option.upsideDown);
}

} // namespace

quorin::PreviewPictures *TForm2::previews()
{
    // Made when the pointer first comes to the bar: a window that is never pointed at has no
    // preview player, no thread and no snapshot folder for it.
    if (!m_previews && m_thumbnails) {
        m_previews = std::make_unique<quorin::PreviewPictures>(*m_thumbnails, snapshotFolder());
        connect(
            m_previews.get(), &quorin::PreviewPictures::pictureReady, this, [this](qint64 ms, const QImage &picture) {
                guarded([this, ms, &picture] { SeekPreviewPictureReady(ms, picture); });
            });
        connect(m_previews.get(), &quorin::PreviewPictures::unavailable, this,
            [this] { guarded([this] { TrackBar1MouseLeave(); }); });
    }
    return m_previews.get();
}

void TForm2::TrackBar1MouseEnter()
{
    // The source opens while the pointer is still on its way to the point it will rest on.
    if (filename.isEmpty() || FmxPasLibVlcPlayer1->GetVideoLenInMs() <= 0 || !previews())
        return;
    m_previews->setSource(pictureSource());
    m_previews->prepare();
}

void TForm2::TrackBar1MouseMove(QPoint position)
{
    m_previewPointer = position;
    m_previewRest->start(restMs);
}

void TForm2::TrackBar1MouseLeave()
{
    m_previewRest->stop();
    m_previewMs = -1;
    if (m_previews)
        m_previews->dropRequest();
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
    m_previews->setSource(pictureSource());
    if (m_previews->isUnavailable()) {
        TrackBar1MouseLeave();
        return;
    }
    const int value = sliderValueAt(TrackBar1, m_previewPointer.x());
    const qint64 exact = qint64(double(value) / double(TrackBar1->maximum()) * double(length));
    // The picture is of the second the preview names.
    m_previewMs = qBound<qint64>(0, exact, length - 1) / 1000 * 1000;
    const QImage kept = m_previews->kept(m_previewMs);
    if (!kept.isNull())
        SeekPreviewPictureReady(m_previewMs, kept);
    else
        m_previews->request(m_previewMs);
}

void TForm2::SeekPreviewPictureReady(qint64 ms, const QImage &picture)
{
    // A picture of a point the pointer has left stays kept but is not shown.
    if (ms != m_previewMs || !TrackBar1->underMouse())
        return;
    QToolTip::hideText();
    SeekPreview1->showAt(
        picture, MsTimeToStr(ms, QStringLiteral("hh:mm:ss")), TrackBar1->mapToGlobal(QPoint(m_previewPointer.x(), 0)));
}
