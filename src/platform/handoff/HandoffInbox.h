#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace quorin {

// One hand-off file handled by a receiver tick: either its source, taken and deleted, or why it
// failed (it then stays in place and is tried again at the next tick).
struct HandoffResult {
    QString path; // the hand-off file, or the folder itself when the folder could not be read
    QString source; // the decoded text, unchanged (line breaks kept)
    QString error; // empty when the file was taken
    qint64 writtenNs = 0; // when the file was written (its modification time, ns since the epoch)
    // A newer hand-off was taken ahead of it during a flood: it never plays over that one.
    bool superseded = false;

    bool ok() const { return error.isEmpty(); }
};

// The running instance's side of the hand-off.
class HandoffInbox final
{
public:
    // Files larger than this are not ours to read.
    static constexpr qint64 maxFileSize = 1024 * 1024;

    // Where hand-off files arrive for this process's user and environment.
    static QString defaultFolder();

    // Takes every hand-off file of `folder`, oldest first (by the time each was written, then by
    // name), so that the newest source is the one that plays in the end: the folder's own regular
    // files that belong to the user and are named "quorin_msg_*.txt" (letters in any case), and the
    // empty files a start left when it could not write its own (each a failure, removed).
    // Directories, links and other users' files are skipped. Each taken file is deleted; a file
    // that fails stays and never keeps the files after it from being handled. A writer's hidden
    // ".quorin_msg_*.txt.part" left untouched for a minute (its writer was killed) is removed.
    static QList<HandoffResult> takeAll(const QString &folder);
    // The same through a folder that was opened and checked already; `folder` names it in results.
    // With a `limit`, only that many of the oldest files are handled, and `more` says whether
    // others wait: a flood of files is worked off a part at a time, the window answering between.
    static QList<HandoffResult> takeAll(int folderFd, const QString &folder, int limit = -1, bool *more = nullptr);
    // Removes a file that failed once its failure was reported, so that it is neither read again at
    // every tick nor lost without a word. False when it could not be removed.
    static bool setAside(int folderFd, const HandoffResult &failed);

    // The steps of a take, for a receiver that keeps its own list of waiting files.
    // Why the opened folder must not be read now (its mode was changed, say); empty when it may.
    static QString folderProblem(int folderFd);
    // The names of the folder's hand-off files, as bytes (a name that is no valid text must still
    // reach the very same file); a writer's abandoned hidden file is removed on the way.
    static QList<QByteArray> listNames(int folderFd, QString &error);
    // When the file was written, in ns since the epoch; 0 when it cannot be examined.
    static qint64 writtenNs(int folderFd, const QByteArray &name);
    // Takes one file: its source, or why it failed. An empty path when it is no hand-off file of
    // ours (a directory, a link, another user's) or no longer there: skipped without a word. A file
    // written less than a second ago that holds no source, or no text, is left where it is, as if
    // not there yet: a writer that writes in place may still be at it.
    static HandoffResult take(int folderFd, const QString &folder, const QByteArray &name);

    // A hand-off file's whole content to its source, or to why it is none: more than maxFileSize
    // bytes, or no valid text. Never both; the path is left to the caller.
    static HandoffResult fromBytes(const QByteArray &bytes);

    // The file's bytes to its source: a leading byte-order mark is dropped, the rest must be
    // strict UTF-8 (so no lone surrogate) without U+0000. False when it is not.
    static bool decode(const QByteArray &bytes, QString &source);
};

} // namespace quorin
