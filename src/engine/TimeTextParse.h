#pragma once

#include <QString>

namespace quorin {

// A time typed by a person: "h:mm:ss", "mm:ss" or seconds, each with an optional fraction of a
// second ("1:02:03.5", "90", "7.25"). Minutes and seconds after a colon run to 59; the first field
// may be as large as it likes, up to a bound that no film reaches. Spaces around it are ignored.
struct ParsedTime {
    bool ok = false;
    qint64 ms = 0;
    QString error; // why the text is not a time, in words for the person who typed it
};
ParsedTime parseTimeText(const QString &text);

} // namespace quorin
