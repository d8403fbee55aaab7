#include "platform/sources/AddressPrefill.h"

#include <QUrl>

#include <algorithm>

namespace quorin {

QString addressPrefill(const QString &clipboard)
{
    const QString text = clipboard.trimmed();
    if (text.isEmpty() || text.size() > maxPrefillChars)
        return {};
    // What a field shows in another order than it holds, or not at all, or over several lines.
    const bool hidden = std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        switch (c.category()) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
        case QChar::Separator_Space:
            return true;
        default:
            return c.isSpace();
        }
    });
    if (hidden)
        return {};
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https") || url.host().isEmpty())
        return {};
    return text;
}

} // namespace quorin
