/*
 * Turns typed text into milliseconds, or into a translated reason for refusing it. The fraction
 * after the point is cut off first, then the colon-separated fields are checked and summed from
 * left to right. The first rule broken decides the message.
 */
#include "engine/TimeTextParse.h"

#include <QCoreApplication>
#include <QStringList>

namespace quorin {

namespace {

// The reasons are marked where they are written and translated here.
ParsedTime failure(const char *why)
{
    return {false, 0, QCoreApplication::translate("TimeTextParse", why)};
}

// Empty text is refused, which is how "1::2", ":30", ".5" and "5." fail. Only ASCII digits pass,
// so a sign does not.
bool allDigits(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

} // namespace

ParsedTime parseTimeText(const QString &given)
{
    const QString text = given.trimmed();
    if (text.isEmpty())
        return failure(QT_TRANSLATE_NOOP("TimeTextParse", "Type a time, such as 1:02:03, 12:30 or 90."));
    // A week is more than any film; the bound keeps the sums far from overflowing.
    constexpr qint64 longestMs = 7LL * 24 * 3600 * 1000;

    QString whole = text;
    qint64 fractionMs = 0;
    if (const qsizetype point = text.indexOf(u'.'); point >= 0) {
        const QString fraction = text.mid(point + 1);
        if (!allDigits(fraction) || fraction.size() > 3)
            return failure(QT_TRANSLATE_NOOP("TimeTextParse", "After the point, give at most three digits (milliseconds)."));
        // Padding makes the digits milliseconds: "5" becomes "500", "25" becomes "250".
        fractionMs = QString(fraction + QStringLiteral("00")).left(3).toLongLong();
        whole = text.left(point);
    }
    const QStringList fields = whole.split(u':');
    if (fields.size() > 3)
        return failure(QT_TRANSLATE_NOOP("TimeTextParse", "Give at most hours, minutes and seconds: h:mm:ss."));
    for (const QString &field : fields) {
        if (!allDigits(field))
            return failure(QT_TRANSLATE_NOOP("TimeTextParse", "Use only digits, colons and one point, as in 1:02:03.5."));
        // Nine digits keep the conversion and the sums below within 64 bits, before the week's
        // bound is tested.
        if (field.size() > 9)
            return failure(QT_TRANSLATE_NOOP("TimeTextParse", "That time is longer than any film."));
    }
    qint64 seconds = 0;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const qint64 value = fields.at(i).toLongLong();
        // The first field is exempt, so "90:00" is 5400 seconds.
        if (i > 0 && value > 59)
            return failure(QT_TRANSLATE_NOOP("TimeTextParse", "Minutes and seconds after a colon run from 00 to 59."));
        // For "1:02:03" this gives 1, 62, then 3723.
        seconds = seconds * 60 + value;
    }
    const qint64 ms = seconds * 1000 + fractionMs;
    if (ms > longestMs)
        return failure(QT_TRANSLATE_NOOP("TimeTextParse", "That time is longer than any film."));
    return {true, ms, {}};
}

} // namespace quorin
