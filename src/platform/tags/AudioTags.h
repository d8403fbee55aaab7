#pragma once

#include <QByteArray>
#include <QString>

namespace quorin {

// A picture as the file stores it (JPEG, PNG, ...), not decoded: the window decodes it and shows
// the tags instead when that fails.
struct AudioPicture {
    QByteArray data; // empty when there is none
    QString mimeType; // as declared by the file; may be empty or wrong
    bool isEmpty() const { return data.isEmpty(); }
};

// What an audio file says about itself. Every field is empty for an untagged, unreadable or
// unsupported file; the window then shows the file name.
struct AudioTags {
    QString title;
    QString artist;
    QString album;
    int trackNumber = 0; // 0 when the tags give none
    AudioPicture picture; // the embedded front cover, else the first embedded picture
    // The file's tag nests chapters deeper than TagLib can read without overflowing its stack: it
    // was not read, and every other field is empty.
    bool tagsRefused = false;
    bool isEmpty() const { return title.isEmpty() && artist.isEmpty() && album.isEmpty() && picture.isEmpty(); }
};

// The largest picture taken, embedded or beside the file; a larger one counts as none.
constexpr qsizetype maxAudioPictureBytes = 16 * 1024 * 1024;

// Reads the tags of any format TagLib knows, and the embedded picture of MP3 (ID3v2), FLAC,
// Ogg (Vorbis, Opus, FLAC) and MP4/M4A. Only regular files are opened, and only for reading; a
// file whose ID3v2 tag nests too deep (quorin::tagsNestTooDeep) is not given to TagLib.
AudioTags readAudioTags(const QString &path);

// The cover kept beside `audioPath` for files without one: cover.jpg, cover.png, folder.jpg or
// folder.png in any letter case, in that order of preference. Links are followed only to regular
// files; a file larger than maxAudioPictureBytes is passed over.
AudioPicture coverBesideFile(const QString &audioPath);

} // namespace quorin
