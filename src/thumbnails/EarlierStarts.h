#pragma once

#include <QtGlobal>

namespace quorin {

// Where a player opens a point again after it ended without a picture of it: a container that can
// land only on the keyframe after a point (MPEG-TS) reaches its end from one past its last
// keyframe. It starts a second before the point, then two, four … down to the beginning.
class EarlierStarts final
{
public:
    explicit EarlierStarts(qint64 pointMs)
        : m_startMs(qMax<qint64>(pointMs, 0))
    {
    }

    qint64 startMs() const { return m_startMs; }
    // Moves to the next, earlier start; false once the beginning has been tried.
    bool next()
    {
        if (m_startMs <= 0)
            return false;
        m_startMs = qMax<qint64>(0, m_startMs - m_backMs);
        m_backMs *= 2;
        return true;
    }

private:
    qint64 m_startMs;
    qint64 m_backMs = 1000;
};

} // namespace quorin
