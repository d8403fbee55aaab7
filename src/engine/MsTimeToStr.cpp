/*
 * Splits a time into whole units and substitutes each into the pattern as padded digits. For
 * 93784005 ms there are 93784 whole seconds, 1563 minutes and 26 hours, so dd, hh, mm, ss and ms
 * become 01, 02, 03, 04 and 005. A pattern without dd simply loses the full days.
 */
#include "engine/MsTimeToStr.h"

namespace {

QString twoDigits(qint64 value)
{
    return value < 10 ? QStringLiteral("0") + QString::number(value) : QString::number(value);
}

QString threeDigits(qint64 value)
{
    if (value < 10)
        return QStringLiteral("00") + QString::number(value);
    if (value < 100)
        return QStringLiteral("0") + QString::number(value);
    return QString::number(value);
}

} // namespace

QString MsTimeToStr(qint64 ms, const QString &fmt)
{
    // Clamped before the split because % keeps the sign in C++: -5 would reach threeDigits() and
    // come out as "00-5".
    if (ms < 0)
        ms = 0;
    const qint64 millis = ms % 1000;
    const qint64 wholeSeconds = ms / 1000;
    const qint64 wholeMinutes = wholeSeconds / 60;
    const qint64 wholeHours = wholeMinutes / 60;

    QString text = fmt;
    text.replace(QStringLiteral("dd"), twoDigits(wholeHours / 24), Qt::CaseInsensitive);
    text.replace(QStringLiteral("hh"), twoDigits(wholeHours % 24), Qt::CaseInsensitive);
    text.replace(QStringLiteral("mm"), twoDigits(wholeMinutes % 60), Qt::CaseInsensitive);
    text.replace(QStringLiteral("ss"), twoDigits(wholeSeconds % 60), Qt::CaseInsensitive);
    text.replace(QStringLiteral("ms"), threeDigits(millis), Qt::CaseInsensitive);
    return text;
}
