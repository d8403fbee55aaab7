#include "platform/tags/AudioTags.h"

#include "platform/sources/RegularFile.h"
#include "platform/tags/TagNesting.h"
#include "platform/tags/TagReadStream.h"

#include <QDir>
#include <QFileInfo>

#include <attachedpictureframe.h>
#include <fileref.h>
#include <flacfile.h>
#include <flacpicture.h>
#include <id3v2tag.h>
#include <mp4coverart.h>
#include <mp4tag.h>
#include <mpegfile.h>
#include <tpropertymap.h>
#include <tag.h>
#include <xiphcomment.h>

#include <array>

namespace quorin {

namespace {

// Tags are shown on one panel: a damaged tag of megabytes would only stall its layout.
constexpr qsizetype longestTagText = 1024;

QString tagText(const TagLib::String &text)
{
    QString value = QString::fromStdString(text.to8Bit(true)).trimmed();
    if (value.size() > longestTagText) {
        value.truncate(longestTagText);
        if (value.back().isHighSurrogate())
            value.chop(1);
    }
    return value;
}

// Keeps the front cover when there is one, else the first picture offered.
class PictureChoice
{
public:
    void offer(const TagLib::ByteVector &data, const QString &mimeType, bool frontCover)
    {
        if (m_frontCover || data.isEmpty() || qsizetype(data.size()) > maxAudioPictureBytes)
            return;
        if (!m_picture.isEmpty() && !frontCover)
            return;
        m_picture = {QByteArray(data.data(), qsizetype(data.size())), mimeType};
        m_frontCover = frontCover;
    }
    AudioPicture picture() const { return m_picture; }

private:
    AudioPicture m_picture;
    bool m_frontCover = false;
};

void offerId3v2Pictures(const TagLib::ID3v2::Tag *tag, PictureChoice &choice)
{
    if (!tag)
        return;
    for (const TagLib::ID3v2::Frame *frame : tag->frameList("APIC")) {
        if (const auto *apic = dynamic_cast<const TagLib::ID3v2::AttachedPictureFrame *>(frame)) {
            choice.offer(apic->picture(), tagText(apic->mimeType()),
                apic->type() == TagLib::ID3v2::AttachedPictureFrame::FrontCover);
        }
    }
}

void offerFlacPictures(const TagLib::List<TagLib::FLAC::Picture *> &pictures, PictureChoice &choice)
{
    for (const TagLib::FLAC::Picture *picture : pictures) {
        choice.offer(
            picture->data(), tagText(picture->mimeType()), picture->type() == TagLib::FLAC::Picture::FrontCover);
    }
}

QString mp4PictureMime(TagLib::MP4::CoverArt::Format format)
{
    switch (format) {
    case TagLib::MP4::CoverArt::JPEG:
        return QStringLiteral("image/jpeg");
    case TagLib::MP4::CoverArt::PNG:
        return QStringLiteral("image/png");
    case TagLib::MP4::CoverArt::GIF:
        return QStringLiteral("image/gif");
    case TagLib::MP4::CoverArt::BMP:
        return QStringLiteral("image/bmp");
    case TagLib::MP4::CoverArt::Unknown:
        break;
    }
    return {};
}

// MP4 has no picture types: the first one is the cover by custom.
void offerMp4Pictures(const TagLib::MP4::Tag *tag, PictureChoice &choice)
{
    for (const TagLib::MP4::CoverArt &cover : tag->item("covr").toCoverArtList())
        choice.offer(cover.data(), mp4PictureMime(cover.format()), false);
}

AudioPicture embeddedPicture(TagLib::File *file)
{
    PictureChoice choice;
    // FLAC keeps its pictures in blocks of its own; the Ogg formats in the comment, which is
    // their tag(); MPEG's tag() merges ID3v2 with ID3v1 and APE, which hold no pictures.
    if (auto *mpeg = dynamic_cast<TagLib::MPEG::File *>(file))
        offerId3v2Pictures(mpeg->ID3v2Tag(), choice);
    else if (auto *flac = dynamic_cast<TagLib::FLAC::File *>(file))
        offerFlacPictures(flac->pictureList(), choice);
    else if (auto *comment = dynamic_cast<TagLib::Ogg::XiphComment *>(file->tag()))
        offerFlacPictures(comment->pictureList(), choice);
    else if (const auto *mp4 = dynamic_cast<const TagLib::MP4::Tag *>(file->tag()))
        offerMp4Pictures(mp4, choice);
    return choice.picture();
}

AudioTags readTags(QFile &file, const QByteArray &name)
{
    TagReadStream stream(file, name);
    // Declared after the stream, so TagLib lets go of it first.
    const TagLib::FileRef ref(&stream, false);
    if (ref.isNull())
        return {};
    AudioTags tags;
    if (const TagLib::Tag *tag = ref.tag()) {
        tags.title = tagText(tag->title());
        tags.artist = tagText(tag->artist());
        tags.album = tagText(tag->album());
        // "3" or "3/12", as the tag stores it.
        const TagLib::StringList numbers = tag->properties()["TRACKNUMBER"];
        if (!numbers.isEmpty())
            tags.trackNumber = qBound(0, tagText(numbers.front()).section(u'/', 0, 0).trimmed().toInt(), 100000);
    }
    tags.picture = embeddedPicture(ref.file());
    return tags;
}

AudioPicture readPictureFile(const QString &path)
{
    QFile file;
    if (!openRegularFile(file, path) || file.size() > maxAudioPictureBytes)
        return {};
    // The file may have grown since its size was read; one byte more than allowed tells us it did.
    QByteArray data = file.read(maxAudioPictureBytes + 1);
    if (data.isEmpty() || data.size() > maxAudioPictureBytes)
        return {};
    const bool png = path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive);
    return {data, png ? QStringLiteral("image/png") : QStringLiteral("image/jpeg")};
}

} // namespace

AudioTags readAudioTags(const QString &path)
{
    QFile file;
    if (!openRegularFile(file, path))
        return {};
    // Scanned through the descriptor TagLib will read, so that the file scanned is the one read.
    if (tagsNestTooDeep(QByteArrayLiteral("/proc/self/fd/").append(QByteArray::number(file.handle())).constData())) {
        AudioTags refused;
        refused.tagsRefused = true;
        return refused;
    }
    AudioTags tags = readTags(file, QFile::encodeName(path));
    // TagLib goes by the extension first: an M4A saved as .mp3 reads as an untagged MP3. Without
    // a name, it goes by what the file holds.
    if (tags.isEmpty() && file.seek(0))
        tags = readTags(file, QByteArray());
    return tags;
}

AudioPicture coverBesideFile(const QString &audioPath)
{
    if (audioPath.isEmpty() || audioPath.contains(QChar::Null))
        return {};
    static const std::array<QString, 4> preferred {QStringLiteral("cover.jpg"), QStringLiteral("cover.png"),
        QStringLiteral("folder.jpg"), QStringLiteral("folder.png")};
    // Name filters match regardless of case; sorted, so that the choice among "Cover.jpg" and
    // "COVER.JPG" is the same every time.
    const QDir folder = QFileInfo(audioPath).absoluteDir();
    const QStringList names
        = folder.entryList(QStringList(preferred.begin(), preferred.end()), QDir::Files, QDir::Name);
    for (const QString &wanted : preferred) {
        for (const QString &name : names) {
            if (name.compare(wanted, Qt::CaseInsensitive) != 0)
                continue;
            AudioPicture picture = readPictureFile(folder.filePath(name));
            if (!picture.isEmpty())
                return picture;
        }
    }
    return {};
}

} // namespace quorin
