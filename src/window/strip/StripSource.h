#pragma once

#include <QString>

// What the thumbnail strip shows pictures of: the source its last run was made from, so that the
// strip never keeps pictures of a source that no longer plays.
class StripSource final
{
public:
    void madeOf(const QString &source) { m_source = source; }
    bool shows(const QString &source) const { return m_source == source; }

private:
    QString m_source;
};
