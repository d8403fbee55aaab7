#include "platform/sources/FolderOrder.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>

namespace quorin {

namespace {

// A run of digits from `at`, with its leading zeros skipped: where it ends and its significant part.
QStringView digitRun(const QString &text, qsizetype &at)
{
    const qsizetype start = at;
    while (at < text.size() && text[at].isDigit())
        ++at;
    qsizetype first = start;
    while (first < at - 1 && text[first] == u'0')
        ++first;
    return QStringView(text).sliced(first, at - first);
}

} // namespace

NaturalOrder::NaturalOrder()
{
    m_collator.setNumericMode(true);
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
    m_collatorOrdersNumbers = QLocale().language() != QLocale::C
        && m_collator.compare(QStringLiteral("a2"), QStringLiteral("a10")) < 0;
}

int NaturalOrder::compareNaturally(const QString &a, const QString &b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            const QStringView x = digitRun(a, i);
            const QStringView y = digitRun(b, j);
            if (x.size() != y.size())
                return x.size() < y.size() ? -1 : 1;
            if (const int c = x.compare(y); c != 0)
                return c;
            continue;
        }
        const char32_t x = QChar::toCaseFolded(a[i].unicode());
        const char32_t y = QChar::toCaseFolded(b[j].unicode());
        if (x != y)
            return x < y ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size())
        return 1;
    return j < b.size() ? -1 : 0;
}

bool NaturalOrder::operator()(const QString &a, const QString &b) const
{
    const int order = m_collatorOrdersNumbers ? m_collator.compare(a, b) : compareNaturally(a, b);
    return order != 0 ? order < 0 : a < b;
}

const QStringList &playableSuffixes()
{
    // What plays as a film or a song, by name: no subtitles (".ass" is also an AAC suffix to the
    // desktop's type list), no disc's index or clip files, no pictures or texts beside them.
    static const QStringList suffixes {
        // films
        QStringLiteral("mp4"), QStringLiteral("m4v"), QStringLiteral("mkv"), QStringLiteral("webm"),
        QStringLiteral("avi"), QStringLiteral("divx"), QStringLiteral("mov"), QStringLiteral("qt"),
        QStringLiteral("mpg"), QStringLiteral("mpeg"), QStringLiteral("mpe"), QStringLiteral("m2v"),
        QStringLiteral("vob"), QStringLiteral("ts"), QStringLiteral("m2t"), QStringLiteral("m2ts"),
        QStringLiteral("mts"), QStringLiteral("ogv"), QStringLiteral("wmv"), QStringLiteral("asf"),
        QStringLiteral("flv"), QStringLiteral("f4v"), QStringLiteral("3gp"), QStringLiteral("3gpp"),
        QStringLiteral("3g2"), QStringLiteral("3gp2"), QStringLiteral("dv"), QStringLiteral("mxf"),
        QStringLiteral("rm"), QStringLiteral("rmvb"),
        // songs
        QStringLiteral("mp3"), QStringLiteral("mp2"), QStringLiteral("mpga"), QStringLiteral("m4a"),
        QStringLiteral("m4b"), QStringLiteral("aac"), QStringLiteral("adts"), QStringLiteral("flac"),
        QStringLiteral("ogg"), QStringLiteral("oga"), QStringLiteral("opus"), QStringLiteral("wav"),
        QStringLiteral("wma"), QStringLiteral("mka"), QStringLiteral("ac3"), QStringLiteral("aif"),
        QStringLiteral("aiff"), QStringLiteral("ape"), QStringLiteral("wv"), QStringLiteral("amr"),
        // shortcuts to an address
        QStringLiteral("url")};
    return suffixes;
}

QStringList playableFilesInOrder(const QString &folder, const QStringList &suffixes)
{
    QDir dir(folder);
    dir.setFilter(QDir::Files | QDir::NoDotAndDotDot);
    dir.setSorting(QDir::Unsorted);
    QStringList names;
    for (const QFileInfo &entry : dir.entryInfoList()) {
        // Links count as what they lead to, and only a regular file is one to play.
        if (suffixes.contains(entry.suffix().toLower()) && entry.isFile())
            names << entry.fileName();
    }
    std::sort(names.begin(), names.end(), NaturalOrder());
    return names;
}

FolderNeighbours neighboursIn(const QString &folder, const QStringList &names, const QString &name)
{
    const NaturalOrder before;
    auto at = std::lower_bound(names.cbegin(), names.cend(), name, before);
    const auto after = at != names.cend() && *at == name ? std::next(at) : at;
    const QDir dir(folder);
    return {at == names.cbegin() ? QString() : dir.filePath(*std::prev(at)),
        after == names.cend() ? QString() : dir.filePath(*after)};
}

FolderNeighbours folderNeighbours(const QString &file, const QStringList &suffixes)
{
    const QFileInfo current(file);
    if (!current.isAbsolute())
        return {};
    const QString folder = current.absolutePath();
    return neighboursIn(folder, playableFilesInOrder(folder, suffixes), current.fileName());
}

} // namespace quorin
