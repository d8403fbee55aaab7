/*
 * Covers its parent widget with either a scaled picture or a text label. showFor() stores the
 * source and cover and sets the label, and paintEvent() then draws from the stored cover alone. An
 * event filter on the parent makes the view follow its size.
 */
#include "window/AudioView.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

AudioView::AudioView(QWidget *videoArea)
    : QWidget(videoArea)
    , m_texts(new QLabel(this))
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
    videoArea->installEventFilter(this);
    hide();
}

void AudioView::showFor(
    const QString &source, const QImage &cover, const QString &title, const QString &artist, const QString &album)
{
    m_source = source;
    m_cover = cover;
    QStringList lines{title};
    for (const QString &line : {artist, album}) {
        if (!line.isEmpty())
            lines << line;
    }
    m_texts->setText(lines.join(u'\n'));
    QFont font = m_texts->font();
    // A font sized in pixels reports -1 points, so the minimum of 12 applies; 10 points give 14.
    font.setPointSizeF(qMax(12.0, QWidget::font().pointSizeF() * 1.4));
    m_texts->setFont(font);
    // The label is a child and would be drawn over the cover.
    m_texts->setVisible(cover.isNull());
    setGeometry(parentWidget()->rect());
    show();
    raise();
    update();
}

void AudioView::clear()
{
    hide();
    m_source.clear();
    m_cover = QImage();
}

QString AudioView::texts() const
{
    // Asks about the label's own state, whether or not the view itself is shown.
    return m_texts->isVisibleTo(this) ? m_texts->text() : QString();
}

bool AudioView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    // The resize is only observed; the parent still receives it.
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
    // A 1000×1000 cover in an 800×600 view becomes 600×600, drawn from (100, 0).
    const QSize fitted = m_cover.size().scaled(size(), Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, m_cover);
}
