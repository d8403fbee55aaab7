#pragma once

#include <QCollator>
#include <QString>
#include <QStringList>

namespace quorin {

// Names in the order a file manager lists them: letters without regard to case, numbers by their
// value ("Episode 2" before "Episode 10"), and names equal so far by their raw text. The locale's
// collation where it orders numbers; the C locale's collator ignores them, so a comparison of our
// own takes its place there.
class NaturalOrder final
{
public:
    NaturalOrder();
    bool operator()(const QString &a, const QString &b) const;
    // The comparison of our own, whatever the locale.
    static int compareNaturally(const QString &a, const QString &b);

private:
    QCollator m_collator;
    bool m_collatorOrdersNumbers = false;
};

// The suffixes (lower case, no dot) of the files the player opens from a folder: those of films and
// songs, and shortcuts (.url). Subtitles and the other files kept beside films are left out.
const QStringList &playableSuffixes();

// The files of a local file's folder just before and after it, as absolute paths; empty at an end.
struct FolderNeighbours {
    QString previous;
    QString next;
};

// The names of the regular, visible files of `folder` whose suffix (any case) is one of `suffixes`,
// in NaturalOrder. Links count as what they lead to.
QStringList playableFilesInOrder(const QString &folder, const QStringList &suffixes);

// The neighbours of the file named `name` among `names` (in NaturalOrder) of `folder`; `name` itself
// need not be among them (removed since it opened).
FolderNeighbours neighboursIn(const QString &folder, const QStringList &names, const QString &name);

// Among the regular, visible files of `file`'s folder whose suffix (any case) is one of `suffixes`.
// `file` itself need not be there any more (removed since it opened).
FolderNeighbours folderNeighbours(const QString &file, const QStringList &suffixes);

} // namespace quorin
