#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace quorin {

// The container a source's pictures come in, as far as the engine's readers differ in where they
// land and how they start. The rules per container are here, in one place.
enum class SourceContainer {
    Other,
    // The EBML header: the engine's reader lands where its index points (see PreviewPictures).
    Matroska,
    // An ISO media file (MP4, QuickTime): asked to start at a moment, the engine's reader shows the
    // picture that ends at or after it, where the others show the one that starts there.
    Mp4,
    // Packets of 188 bytes (192 in M2TS), each starting with 0x47: sought while held, its reader
    // lands on its second keyframe, and its held inputs show nothing.
    MpegTs,
};

// The container the first bytes of a file say it is (a KiB is plenty).
SourceContainer containerOfHead(const QByteArray &head);

// The container of `source`, told by its first bytes: a local file's (only a regular file is
// read), or an http(s) address's, read with the media's own HTTP options (`mediaOptions`, as the
// engine is given them) and given up after a short while. Where no byte can be read, the name's
// extension says. Reads; call it where blocking for a moment is fine (not on the window's thread).
// `rangesRefused`, when given, is set for an address whose server sent the whole file where its
// first bytes were asked for: it sends the file only from its beginning, and it cannot be sought.
SourceContainer containerOf(const QString &source, const QStringList &mediaOptions = {}, bool *rangesRefused = nullptr);

// The first bytes an http(s) address gives, at most `bytes`, within `timeoutMs`; empty when none
// came. Redirects are followed only to http(s). `rangesRefused` as for containerOf.
QByteArray firstBytesOverHttp(
    const QString &address, const QStringList &mediaOptions, int bytes, int timeoutMs, bool *rangesRefused = nullptr);

} // namespace quorin
