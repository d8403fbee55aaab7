#pragma once

#include <QString>

// Formats a time in milliseconds with a pattern whose tokens dd, hh, mm, ss and ms (any case) are
// replaced by days, hours (0-23), minutes, seconds (each at least two digits) and milliseconds
// (three digits). Negative times count as 0.
QString MsTimeToStr(qint64 ms, const QString &fmt);
