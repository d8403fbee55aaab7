// The thumbnail strip: its toggle, its runs, seeking from an item, and the close-time cancel.
#include "platform/system/BackgroundTask.h"
#include "thumbnails/ThumbnailEngine.h"
#include "thumbnails/ThumbnailListItems.h"
#include "thumbnails/ThumbnailRun.h"
#include "window/TForm2.h"
#include "window/strip/StripSource.h"

#include <QListWidget>
#include <QRegularExpression>

namespace {

constexpr int closeWaitMs = 1500;

} // namespace

void TForm2::Action3Execute()
{
    ListView1->setVisible(ListView1->isHidden());
    Action3->setChecked(!ListView1->isHidden());
    if (!ListView1->isHidden())
        Thumbnail();
}

void TForm2::Thumbnail()
{
    if (task)
        task->cancel();
    ListView1->clear();
    m_stripSource->madeOf(pictureSource());
    task = m_thumbnails->startRun(
        pictureSource(), this,
        [this](const quorin::ThumbnailItem &item) {
            guarded([this, &item] { quorin::addThumbnailItem(ListView1, item); });
        },
        pictureOptions());
}

void TForm2::stripFollowsSource()
{
    // A shown strip of another source is made anew, the old run cancelled; a hidden one is made
    // when it is next shown. A page found to hold a stream pictures that stream.
    if (!ListView1->isHidden() && !m_stripSource->shows(pictureSource()))
        Thumbnail();
}

QString TForm2::pictureSource() const
{
    // A page that plays through yt-dlp is pictured from the stream found in it; the page itself
    // holds no pictures for the engine.
    const bool resolved = !filename.isEmpty() && FmxPasLibVlcPlayer1->ResolvedFrom() == filename;
    return resolved ? FmxPasLibVlcPlayer1->PlayingMrl() : filename;
}

QStringList TForm2::pictureOptions() const
{
    // The stream found in a page may need the HTTP headers yt-dlp named (Referer, User-Agent): the
    // site gives the pictures nothing without them. Its sound is no concern of theirs.
    if (filename.isEmpty() || FmxPasLibVlcPlayer1->ResolvedFrom() != filename)
        return {};
    return FmxPasLibVlcPlayer1->PlayingOptions().filter(QRegularExpression(QStringLiteral("^:http-(referrer|user-agent)=")));
}

void TForm2::ListView1Change()
{
    // Only a person's choice seeks: focus arriving in the list (Tab, the window's activation) and
    // the list being refilled also make a row current, and the playing media must not jump then.
    if (!ListView1->isUserChoosing())
        return;
    const QListWidgetItem *item = ListView1->currentItem();
    if (!item)
        return;
    FmxPasLibVlcPlayer1->SetVideoPosInPercent(static_cast<float>(quorin::thumbnailItemTag(item)));
}

void TForm2::FormCloseQuery(bool &canClose)
{
    Q_UNUSED(canClose) // the close always goes on
    if (!task || task->status() != quorin::BackgroundTask::Status::Running)
        return;
    setWindowTitle(QStringLiteral("終了作業"));
    task->cancel();
    // Returns as soon as the run has ended; the engine is released only after every run.
    task->waitUntilFinished(closeWaitMs);
}
