/*
 * Finds the files next to a given one in its folder, in natural name order. folderNeighbours
 * filters the folder's entries by suffix, normally those of playableSuffixes, and keeps the
 * closest name on each side as judged by NaturalOrder. That order uses the collator or
 * compareNaturally, whichever the constructor's probe selects, and settles ties by raw text, so
 * two different names never count as equal.
 */
#include "platform/FolderOrder.h"

#include "platform/DesktopMimeTypes.h"

#include <QDir>
#include <QMimeDatabase>
#include <QFileInfo>
#include <QLocale>

namespace quorin {

namespace {

// A run of digits from `at`, with its leading zeros skipped: where it ends and its significant part.
QStringView digitRun(const QString &text, qsizetype &at)
{
    const qsizetype start = at;
    while (at < text.size() && text[at].isDigit())
        ++at;
    // Stops before the last digit, so that a run of zeros keeps one: "007" gives "7" and "000"
    // gives "0".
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
            // Without leading zeros the longer run is the larger number, so "9" comes before "10".
            // Comparing digits as text means that no length of number can overflow.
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
    // "a01" and "a1" compare as 0 naturally; the raw text then puts "a01" first.
    return order != 0 ? order < 0 : a < b;
}

const QStringList &playableSuffixes()
{
    static const QStringList suffixes = [] {
        QStringList all{QStringLiteral("url")};
        const QMimeDatabase kinds;
        for (const QString &name : QString::fromLatin1(desktopEntryMimeTypes).split(u';', Qt::SkipEmptyParts)) {
            if (!name.startsWith(u"video/") && !name.startsWith(u"audio/"))
                continue;
            // A kind the MIME database does not know has no suffixes and adds nothing.
            for (const QString &suffix : kinds.mimeTypeForName(name).suffixes()) {
                if (!all.contains(suffix.toLower()))
                    all << suffix.toLower();
            }
        }
        return all;
    }();
    return suffixes;
}

FolderNeighbours folderNeighbours(const QString &file, const QStringList &suffixes)
{
    const QFileInfo current(file);
    if (!current.isAbsolute())
        return {};
    const QString name = current.fileName();
    const NaturalOrder before;
    QString previous;
    QString next;
    // One pass, no sort: the nearest name on each side. Links count as what they lead to, and only
    // a regular file is one to play.
    QDir folder = current.dir();
    folder.setFilter(QDir::Files | QDir::NoDotAndDotDot);
    folder.setSorting(QDir::Unsorted);
    for (const QFileInfo &entry : folder.entryInfoList()) {
        const QString candidate = entry.fileName();
        if (candidate == name || !suffixes.contains(entry.suffix().toLower()) || !entry.isFile())
            continue;
        // For "Episode 3" among 1, 10, 2 and 4, previous goes from 1 to 2 and next from 10 to 4.
        // The current name was skipped above, so whatever is not before it comes after it.
        if (before(candidate, name)) {
            if (previous.isEmpty() || before(previous, candidate))
                previous = candidate;
        } else if (next.isEmpty() || before(candidate, next)) {
            next = candidate;
        }
    }
    return {previous.isEmpty() ? QString() : folder.filePath(previous), next.isEmpty() ? QString() : folder.filePath(next)};
}

} // namespace quorin
