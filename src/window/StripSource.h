#pragma once

#include <QString>

#include <utility>

// What the thumbnail strip shows pictures of: the source its last run was made from, so that the
// strip never keeps pictures of a source that no longer plays; and the pictures that run lost.
class StripSource final
{
public:
    void madeOf(const QString &source)
    {
        m_source = source;
        m_missing = 0;
    }
    bool shows(const QString &source) const { return m_source == source; }

    // A pass of video media that brought no picture (its snapshot could not be written, say).
    void pictureMissing() { ++m_missing; }
    int missing() const { return m_missing; }
    // At the end of a run: true when pictures are missing and the user has not heard of it yet.
    // Said once, and again only after a run that made every picture.
    bool sayMissingNow()
    {
        if (m_missing == 0) {
            m_missingSaid = false;
            return false;
        }
        return !std::exchange(m_missingSaid, true);
    }

private:
    QString m_source;
    int m_missing = 0;
    bool m_missingSaid = false;
};
