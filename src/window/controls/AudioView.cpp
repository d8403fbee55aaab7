/*
 * Reads a media file's tags and cover in a background task, then shows the cover, or the texts
 * when there is no decodable cover. The first showFor() starts the task; the function the task
 * returns calls the second showFor(), which fills the members that paintEvent() draws from. Both
 * the second showFor() and clear() cancel a pending reading and remove the picture file named by
 * m_artFile, so that file lasts no longer than what it belongs to.
 */
#include "window/controls/AudioView.h"

#include "platform/tags/AudioTags.h"

#include <QEvent>
#include <QFile>
#include <QSaveFile>
#include <QUuid>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

#include <utility>

namespace {

// The side of the picture written for the desktop's media panels.
constexpr int artSide = 512;

} // namespace

AudioView::AudioView(QWidget *videoArea)
    : QWidget(videoArea)
    , m_texts(new QLabel(this))
    , m_reading(this)
{
    setObjectName(QStringLiteral("AudioView"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAutoFillBackground(false);
    m_texts->setObjectName(QStringLiteral("AudioViewTexts"));
    m_texts->setAlignment(Qt::AlignCenter);
    m_texts->setWordWrap(true);
    m_texts->setTextFormat(Qt::PlainText);
    m_texts->setStyleSheet(QStringLiteral("color: #d8dde3;"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->addWidget(m_texts);
    setGeometry(videoArea->rect());
    // No layout manages this view inside the video area, so eventFilter() has to carry each resize
    // over.
    videoArea->installEventFilter(this);
    hide();
}

AudioView::~AudioView()
{
    if (!m_artFile.isEmpty())
        QFile::remove(m_artFile);
}

void AudioView::showFor(
    const QString &source, const QString &file, std::function<Texts()> fallback, const QString &artFolder)
{
    // m_loading counts only while a reading is pending, so clear() can leave its old value behind.
    if (shows(source) || (m_reading.isPending() && m_loading == source))
        return;
    m_loading = source;
    const QScreen *screen = this->screen();
    // The screen is asked before the task starts, since widgets belong to the GUI thread. Device
    // pixels count: 1920x1080 at a ratio of 2 allows 3840x2160.
    const QSize largest = screen ? screen->size() * screen->devicePixelRatio() : QSize(1920, 1080);
    // A fresh name for each reading keeps the next picture from overwriting the one still shown.
    // Without a folder the name stays empty and no picture is written.
    const QString artFile = artFolder.isEmpty()
        ? QString()
        : artFolder + QStringLiteral("/cover-%1.png").arg(QUuid::createUuid().toString(QUuid::Id128));
    m_reading.start([this, source, file, largest, artFile, fallback = std::move(fallback)](
                        quorin::BackgroundTask &) -> std::function<void()> {
        // The tags and the picture come from the file itself (the engine would write the picture
        // into a cache in the user's home); an address, or a file without tags, has the engine's own.
        quorin::AudioTags tags;
        if (!file.isEmpty()) {
            tags = quorin::readAudioTags(file);
            if (tags.picture.isEmpty())
                tags.picture = quorin::coverBesideFile(file);
        }
        QImage cover;
        // Data that cannot be decoded leaves the cover null, which later brings up the texts.
        // Covers are only ever shrunk: 6000x6000 on a 1920x1080 screen becomes 1080x1080.
        if (!tags.picture.isEmpty() && cover.loadFromData(tags.picture.data)) {
            if (cover.width() > largest.width() || cover.height() > largest.height())
                cover = cover.scaled(largest, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        }
        // The panels show a small picture; a file of the window's own, never one in the user's home.
        QString written;
        if (!cover.isNull() && !artFile.isEmpty()) {
            const QImage small = cover.width() > artSide || cover.height() > artSide
                ? cover.scaled(artSide, artSide, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                : cover;
            // QSaveFile puts the file in place only at commit(), so `written` names a complete
            // picture or stays empty.
            QSaveFile out(artFile);
            if (out.open(QIODevice::WriteOnly) && small.save(&out, "PNG") && out.commit())
                written = artFile;
        }
        return [this, source, file, tags = std::move(tags), cover = std::move(cover), written, fallback] {
            const Texts other = fallback ? fallback() : Texts();
            // Each text is chosen on its own: a file with a title but no artist keeps its title
            // and takes the fallback's artist.
            const auto either = [](const QString &own, const QString &otherwise) { return own.isEmpty() ? otherwise : own; };
            showFor(source, cover, either(tags.title, other.title), either(tags.artist, other.artist),
                either(tags.album, other.album));
            // Set only after showFor(), which removes whatever file m_artFile names; set earlier,
            // the new picture would be deleted at once.
            m_artFile = written;
            Q_EMIT tagsShown(tags.title, tags.artist, tags.album, tags.trackNumber, written);
            if (tags.tagsRefused)
                Q_EMIT tagsRefused(file);
        };
    });
}

void AudioView::showFor(
    const QString &source, const QImage &cover, const QString &title, const QString &artist, const QString &album)
{
    m_reading.cancel();
    if (!m_artFile.isEmpty())
        QFile::remove(std::exchange(m_artFile, {}));
    m_source = source;
    m_cover = cover;
    // paintEvent() compares sizes only, so without this reset a new cover of the same proportions
    // would be painted as the old one.
    m_fitted = QImage();
    QStringList lines{title};
    for (const QString &line : {artist, album}) {
        if (!line.isEmpty())
            lines << line;
    }
    m_texts->setText(lines.join(u'\n'));
    QFont font = m_texts->font();
    // Starts from the view's own font, not the label's, so repeated calls do not keep enlarging
    // it. A 10 pt font gives 14; an 8 pt one would give 11.2 and is raised to 12.
    font.setPointSizeF(qMax(12.0, QWidget::font().pointSizeF() * 1.4));
    m_texts->setFont(font);
    m_texts->setVisible(cover.isNull());
    setGeometry(parentWidget()->rect());
    show();
    raise();
    update();
}

void AudioView::clear()
{
    m_reading.cancel();
    hide();
    if (!m_artFile.isEmpty())
        QFile::remove(std::exchange(m_artFile, {}));
    m_source.clear();
    m_cover = QImage();
    m_fitted = QImage();
}

QString AudioView::texts() const
{
    return m_texts->isVisibleTo(this) ? m_texts->text() : QString();
}

bool AudioView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void AudioView::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    // A calm dark panel, as the video area is black without a picture.
    painter.fillRect(rect(), m_cover.isNull() ? QColor(0x24, 0x2a, 0x31) : QColor(Qt::black));
    if (m_cover.isNull())
        return;
    // A 1000x500 cover in an 800x600 view is fitted to 800x400 and drawn 100 pixels down. The
    // proportions are settled here, so the scaling below can ignore them and hit this exact size,
    // which the comparison at the next paint relies on.
    const QSize fitted = m_cover.size().scaled(size(), Qt::KeepAspectRatio);
    // Scaled once for each size, not at every paint.
    if (m_fitted.size() != fitted)
        m_fitted = m_cover.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    painter.drawImage(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), m_fitted);
}
