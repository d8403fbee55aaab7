/*
 * Checks subtitle text against the bounds in SubtitleBound.h and returns the reason for a refusal,
 * or an empty string to let it pass. besideSubtitleRefusal() finds the files that go with a film
 * and hands them one by one to subtitleRefusal(), which checks the file size and passes the bytes
 * to subtitleTextRefusal(). Only text recognised as a script goes on to the line-by-line pass.
 * There one ScriptBounds carries the picture height and the first refusal, which ends the pass;
 * the count of lines shown at once comes last, from the collected start and end times.
 */
#include "platform/sources/SubtitleBound.h"

#include "platform/sources/RegularFile.h"
#include "platform/sources/SourceNames.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QRegularExpression>

#include <algorithm>
#include <utility>
#include <vector>

namespace quorin {

namespace {

// A time of a script ("0:01:02.50") in hundredths; -1 when it is none.
qint64 scriptTime(QByteArrayView text)
{
    const QList<QByteArray> parts = text.trimmed().toByteArray().split(':');
    if (parts.size() != 3)
        return -1;
    bool hoursOk = false;
    bool minutesOk = false;
    bool secondsOk = false;
    const qint64 hours = parts[0].toLongLong(&hoursOk);
    const qint64 minutes = parts[1].toLongLong(&minutesOk);
    const double seconds = parts[2].toDouble(&secondsOk);
    if (!hoursOk || !minutesOk || !secondsOk || hours < 0 || hours > 1000000)
        return -1;
    // The example "0:01:02.50" gives (0 + 60) * 100 + 250 = 6250.
    return (hours * 3600 + minutes * 60) * 100 + qint64(seconds * 100);
}

// State of one pass over a script: the picture height that sizes and blurs are measured against,
// and the first refusal found.
struct ScriptBounds {
    double playResY = 288; // the renderer's own default
    QString refusal;

    // An override or style value `value` of tag `tag` within the bounds?
    void check(QByteArrayView tag, double value)
    {
        // The first refusal stands; later values do not replace it.
        if (!refusal.isEmpty())
            return;
        // A declared height below 1 counts as 1, so the limits never shrink towards zero.
        const double height = std::max(playResY, 1.0);
        const bool size = tag == "fs" || tag == "bord" || tag == "xbord" || tag == "ybord" || tag == "shad"
            || tag == "xshad" || tag == "yshad";
        const bool blur = tag == "blur" || tag == "be";
        const bool scale = tag == "fscx" || tag == "fscy";
        // At the default height of 288 a size may reach 288 * 4 = 1152 and a blur 288 / 7, about
        // 41.1. Scales are percentages and do not depend on the height. A value exactly at its
        // limit passes.
        if ((size && value > height * maxSubtitleSizeInHeights) || (blur && value > height / maxSubtitleBlurShare)
            || (scale && value > maxSubtitleScalePercent)) {
            refusal = QCoreApplication::translate("SubtitleBound", "it asks for \\%1%2, more than the renderer may be given")
                          .arg(QString::fromLatin1(tag), QString::number(value, 'g', 6));
        }
    }
};

const QRegularExpression &overrideTag()
{
    // \fs120, \blur20, \fscx300, \bord5 ... inside {...}; the longer names first.
    static const QRegularExpression tag(QStringLiteral(R"(\\(fscx|fscy|fs|xbord|ybord|bord|xshad|yshad|shad|blur|be)\s*(-?[0-9]+(?:\.[0-9]*)?))"));
    return tag;
}

// Runs each override tag found in a dialogue line through the bounds: "\fs120" becomes check("fs",
// 120). It stops at the first refusal.
void checkOverrides(QByteArrayView text, ScriptBounds &bounds)
{
    // Most plain dialogue has no backslash, and this cheap test spares it the conversion to
    // QString and the pattern search.
    if (!text.contains('\\'))
        return;
    const QString line = QString::fromUtf8(text);
    for (auto match = overrideTag().globalMatch(line); match.hasNext() && bounds.refusal.isEmpty();) {
        const QRegularExpressionMatch found = match.next();
        bounds.check(found.captured(1).toLatin1(), found.captured(2).toDouble());
    }
}

// The column of `name` in a "Format:" line, or -1.
int columnOf(const QList<QByteArray> &format, QByteArrayView name)
{
    for (int i = 0; i < format.size(); ++i) {
        if (format[i].trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Walks the script once, line by line, checking values as they come and collecting the times of
// the dialogue lines. How many are shown at once can only be told after the walk, when the times
// are sorted.
QString scriptRefusal(const QByteArray &text)
{
    ScriptBounds bounds;
    QList<QByteArray> styleFormat;
    // This column order holds until the [Events] section gives its own Format line, so dialogue
    // without one can still be timed.
    QList<QByteArray> eventFormat = QByteArray("Layer,Start,End,Style,Name,MarginL,MarginR,MarginV,Effect,Text").split(',');
    std::vector<std::pair<qint64, int>> edges; // (time, +1 at a start, -1 at an end)
    qint64 events = 0;
    QByteArray section;
    for (qsizetype start = 0; start < text.size() && bounds.refusal.isEmpty();) {
        qsizetype end = text.indexOf('\n', start);
        if (end < 0)
            end = text.size();
        const QByteArrayView line = QByteArrayView(text).sliced(start, end - start).trimmed();
        // Moved on before the line is looked at, because the branches below leave with continue
        // and would otherwise read the same line for ever.
        start = end + 1;
        if (line.startsWith('[')) {
            section = line.toByteArray().toLower();
            continue;
        }
        // Only the first colon separates key from value; the times in a dialogue line hold colons
        // of their own.
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray key = line.first(colon).trimmed().toByteArray().toLower();
        const QByteArrayView value = line.sliced(colon + 1);
        if (key == "playresy") {
            bool ok = false;
            const double height = value.trimmed().toDouble(&ok);
            if (ok && height > 0)
                bounds.playResY = height;
        } else if (key == "format" && section.contains("styles")) {
            // Matching a part of the section name covers both "[V4 Styles]" and "[V4+ Styles]",
            // lowercased above.
            styleFormat = value.toByteArray().split(',');
        } else if (key == "format" && section == "[events]") {
            eventFormat = value.toByteArray().split(',');
        } else if (key == "style") {
            const QList<QByteArray> fields = value.toByteArray().split(',');
            // Style columns are checked under the name of the override tag with the same effect,
            // so both share one set of limits and one wording.
            for (const auto &[column, tag] : {std::pair {"Fontsize", "fs"}, {"Outline", "bord"}, {"Shadow", "shad"},
                     {"ScaleX", "fscx"}, {"ScaleY", "fscy"}}) {
                const int at = columnOf(styleFormat, column);
                if (at >= 0 && at < fields.size())
                    bounds.check(tag, fields[at].trimmed().toDouble());
            }
        } else if (key == "dialogue") {
            // Counted before the line is split, so the first line over the limit ends the pass
            // without further work.
            if (++events > maxSubtitleEvents)
                return QCoreApplication::translate("SubtitleBound", "it holds more than %1 lines").arg(maxSubtitleEvents);
            // The text is the last column and may hold commas itself.
            const QList<QByteArray> fields = value.toByteArray().split(',');
            const int from = columnOf(eventFormat, "Start");
            const int to = columnOf(eventFormat, "End");
            if (from >= 0 && to >= 0 && from < fields.size() && to < fields.size()) {
                const qint64 shown = scriptTime(fields[from]);
                const qint64 hidden = scriptTime(fields[to]);
                // A line with an unreadable time, or one that ends no later than it starts, adds
                // no edges and so does not count as shown.
                if (shown >= 0 && hidden > shown) {
                    edges.emplace_back(shown, 1);
                    edges.emplace_back(hidden, -1);
                }
            }
            checkOverrides(value, bounds);
        }
    }
    if (!bounds.refusal.isEmpty())
        return bounds.refusal;
    // An end and a start at the same time: the end first.
    std::sort(edges.begin(), edges.end());
    // Running count of visible lines. If one line ends at 500 and another starts at 500, the
    // sorted edges (500, -1), (500, 1) take it from 1 to 0 and back to 1, never to 2.
    int atOnce = 0;
    for (const auto &edge : edges) {
        atOnce += edge.second;
        if (atOnce > maxSubtitleEventsAtOnce)
            return QCoreApplication::translate("SubtitleBound", "it shows more than %1 lines at once").arg(maxSubtitleEventsAtOnce);
    }
    return {};
}

// The extension decides first; otherwise a "[Script Info]" heading within the first 4096 bytes
// marks a script under another name, such as one saved as ".txt".
bool isScript(const QByteArray &text, const QString &name)
{
    const QString extension = sourceExtension(name).toLower();
    return extension == u".ass" || extension == u".ssa" || text.left(4096).contains("[Script Info]");
}

const QStringList &subtitleSuffixes()
{
    // The text formats the engine looks for beside a film by itself.
    static const QStringList suffixes {QStringLiteral("ass"), QStringLiteral("ssa"), QStringLiteral("srt"),
        QStringLiteral("sub"), QStringLiteral("txt"), QStringLiteral("smi"), QStringLiteral("vtt"),
        QStringLiteral("usf"), QStringLiteral("jss"), QStringLiteral("psb"), QStringLiteral("rt"),
        QStringLiteral("aqt"), QStringLiteral("mpl2"), QStringLiteral("sbv"), QStringLiteral("dks"), QStringLiteral("pjs")};
    return suffixes;
}

} // namespace

// Text that is not a script gets no refusal here; for such a file only the size limit in
// subtitleRefusal() applies.
QString subtitleTextRefusal(const QByteArray &text, const QString &name)
{
    return isScript(text, name) ? scriptRefusal(text) : QString();
}

QString subtitleRefusal(const QString &path)
{
    QFile file;
    if (!openRegularFile(file, path))
        return {};
    // Tested before reading, so an oversized file is never loaded into memory.
    if (file.size() > maxSubtitleBytes)
        return QCoreApplication::translate("SubtitleBound", "it is larger than %1 MiB").arg(maxSubtitleBytes / 1024 / 1024);
    return subtitleTextRefusal(file.read(maxSubtitleBytes), path);
}

QString besideSubtitleRefusal(const QString &film)
{
    const QFileInfo info(film);
    // Only the last extension goes: "Film.2020.mkv" gives "film.2020", and "Film.2020.en.srt"
    // matches it because its own base name contains that text.
    const QString base = info.completeBaseName().toLower();
    if (base.isEmpty())
        return {};
    const QDir folder = info.dir();
    QList<QDir> folders {folder};
    for (const QString &sub : {QStringLiteral("Subtitles"), QStringLiteral("subtitles"), QStringLiteral("Subs"), QStringLiteral("subs")}) {
        if (folder.exists(sub))
            folders << QDir(folder.filePath(sub));
    }
    QStringList filters;
    for (const QString &suffix : subtitleSuffixes())
        filters << QStringLiteral("*.") + suffix;
    for (const QDir &place : std::as_const(folders)) {
        // Hidden files are asked for explicitly, since QDir leaves them out by default. The name
        // filters ignore case, so "FILM.SRT" is found too.
        const QFileInfoList candidates = place.entryInfoList(filters, QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
        for (const QFileInfo &candidate : candidates) {
            if (!candidate.completeBaseName().toLower().contains(base))
                continue;
            const QString refusal = subtitleRefusal(candidate.filePath());
            if (!refusal.isEmpty())
                return QStringLiteral("%1: %2").arg(candidate.fileName(), refusal);
        }
    }
    return {};
}

} // namespace quorin
