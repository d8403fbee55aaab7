/*
 * Fills a two-column tree with groups of name and value rows. General facts, tracks and tags are
 * written once per showMedia() call, while the statistics group is emptied and refilled from the
 * callback given at construction. showMedia() also starts the one-second timer that repeats the
 * refill, and hiding the dialog stops it, so a dialog shown again needs a new showMedia() call to
 * tick. value() finds its answer in the tree itself, by the texts on display.
 */
#include "window/mediainfo/MediaInfoDialog.h"

#include "engine/MsTimeToStr.h"
#include "platform/sources/SourceNames.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <utility>

MediaInfoDialog::MediaInfoDialog(QWidget *parent, Statistics statistics)
    : QDialog(parent)
    , m_statistics(std::move(statistics))
    , m_tree(new QTreeWidget(this))
{
    setObjectName(QStringLiteral("MediaInfoDialog1"));
    setWindowTitle(tr("Media information"));
    setModal(false);
    m_tree->setObjectName(QStringLiteral("MediaInfoTree"));
    m_tree->setColumnCount(2);
    m_tree->setHeaderLabels({tr("Property"), tr("Value")});
    m_tree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_tree->setMinimumSize(480, 420);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // A Close button has the reject role, so its click arrives as rejected().
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tree);
    layout->addWidget(buttons);
    m_refresh.setInterval(1000);
    connect(&m_refresh, &QTimer::timeout, this, &MediaInfoDialog::refreshStatistics);
}

QTreeWidgetItem *MediaInfoDialog::addGroup(const QString &title)
{
    auto *group = new QTreeWidgetItem(m_tree, {title});
    group->setExpanded(true);
    return group;
}

void MediaInfoDialog::addRow(QTreeWidgetItem *group, const QString &name, const QString &value)
{
    // An empty value leaves the row out, so texts such as codec or language are passed unchecked.
    // Numbers are tested by the caller, since 0 would arrive here as a non-empty text.
    if (!value.isEmpty())
        new QTreeWidgetItem(group, {name, value});
}

void MediaInfoDialog::showMedia(const Shown &shown)
{
    // This deletes the statistics group of an earlier call too, so m_statisticsGroup has to be set
    // again before refreshStatistics() next runs. Both happen further down in this same call,
    // before the timer can fire.
    m_tree->clear();
    QTreeWidgetItem *general = addGroup(tr("General"));
    // The source as a log line shows it: no password of an address, no control characters.
    addRow(general, tr("Source"), quorin::sourceForLog(shown.source));
    addRow(general, tr("Container"), quorin::containerName(shown.source));
    if (shown.lengthMs > 0)
        addRow(general, tr("Length"), MsTimeToStr(shown.lengthMs, QStringLiteral("hh:mm:ss")));

    int number = 0;
    for (const quorin::MediaTrackInfo &track : shown.tracks) {
        const QString kind = track.type == libvlc_track_video ? tr("Video")
            : track.type == libvlc_track_audio                ? tr("Audio")
            : track.type == libvlc_track_text                 ? tr("Subtitles")
                                                              : tr("Other");
        // The number runs over all kinds together: one video and two audio tracks become Track 1:
        // Video, Track 2: Audio and Track 3: Audio.
        QTreeWidgetItem *group = addGroup(tr("Track %1: %2").arg(++number).arg(kind));
        addRow(group, tr("Codec"), track.codec);
        if (track.width > 0 && track.height > 0)
            addRow(group, tr("Size"), QStringLiteral("%1 × %2").arg(track.width).arg(track.height));
        if (track.frameRate > 0)
            addRow(group, tr("Frame rate"), tr("%1 pictures a second").arg(track.frameRate, 0, 'f', 3));
        if (track.channels > 0)
            addRow(group, tr("Channels"), QString::number(track.channels));
        if (track.sampleRate > 0)
            addRow(group, tr("Sample rate"), tr("%1 Hz").arg(track.sampleRate));
        addRow(group, tr("Language"), track.language);
        addRow(group, tr("Description"), quorin::withoutUserInfoInText(track.description));
        if (track.bitrate > 0)
            addRow(group, tr("Bitrate"), tr("%1 kbit/s").arg(track.bitrate / 1000));
    }

    if (!shown.tags.isEmpty()) {
        QTreeWidgetItem *tags = addGroup(tr("Tags"));
        for (const auto &[name, value] : shown.tags)
            addRow(tags, name, value);
    }
    m_statisticsGroup = addGroup(tr("Statistics"));
    // Filled at once, as the timer's first tick comes only a second later.
    refreshStatistics();
    m_refresh.start();
}

void MediaInfoDialog::refreshStatistics()
{
    // Null until the first showMedia() call, when there is no group to fill.
    if (!m_statisticsGroup)
        return;
    // takeChildren() only detaches the rows and hands them over, so they are deleted here. The
    // group item itself stays, and with it its place and whether the user folded it.
    qDeleteAll(m_statisticsGroup->takeChildren());
    const std::optional<quorin::MediaStatistics> stats = m_statistics();
    if (!stats) {
        addRow(m_statisticsGroup, tr("State"), tr("Nothing plays"));
        return;
    }
    addRow(m_statisticsGroup, tr("Decoded pictures"), QString::number(stats->decodedVideo));
    addRow(m_statisticsGroup, tr("Shown pictures"), QString::number(stats->displayedPictures));
    addRow(m_statisticsGroup, tr("Lost pictures"), QString::number(stats->lostPictures));
    addRow(m_statisticsGroup, tr("Decoded sound blocks"), QString::number(stats->decodedAudio));
    addRow(m_statisticsGroup, tr("Lost sound blocks"), QString::number(stats->lostAudioBuffers));
    addRow(m_statisticsGroup, tr("Input bitrate"), tr("%1 kbit/s").arg(stats->inputKbps, 0, 'f', 0));
    addRow(m_statisticsGroup, tr("Demux bitrate"), tr("%1 kbit/s").arg(stats->demuxKbps, 0, 'f', 0));
    addRow(m_statisticsGroup, tr("Read"), tr("%1 KiB").arg(stats->readBytes / 1024));
}

QString MediaInfoDialog::value(const QString &group, const QString &name) const
{
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *top = m_tree->topLevelItem(i);
        // Titles are compared as displayed, so callers pass the translated text. The search goes
        // on past a matching group that lacks the row.
        if (top->text(0) != group)
            continue;
        for (int j = 0; j < top->childCount(); ++j) {
            if (top->child(j)->text(0) == name)
                return top->child(j)->text(1);
        }
    }
    return {};
}

void MediaInfoDialog::hideEvent(QHideEvent *event)
{
    m_refresh.stop();
    QDialog::hideEvent(event);
}
