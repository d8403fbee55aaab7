#pragma once

#include <QtGlobal>

namespace quorin {

// Where a player opens a point again after it ended without a picture of it: a container that can
// land only on the keyframe after a point (MPEG-TS) reaches its end from one past its last
// keyframe. It starts a second before the point, then two, four … down to `floorMs` (the
// beginning by default), and no further: a start before the point's own keyframe would show the
// picture of another point.
class EarlierStarts final
{
public:
    explicit EarlierStarts(qint64 pointMs, qint64 floorMs = 0)
        : m_startMs(qMax<qint64>(pointMs, 0))
        , m_floorMs(qBound<qint64>(0, floorMs, m_startMs))
    {
    }

    // The latest keyframe of a film lies at most this far before its end, in the films people
    // keep (broadcast recordings have 10-25 s between keyframes): where a walk back may go.
    static constexpr qint64 longestKeyframeInterval = 30000;

    qint64 startMs() const { return m_startMs; }
    // Moves to the next, earlier start; false once the floor has been tried.
    bool next()
    {
        if (m_startMs <= m_floorMs)
            return false;
        m_startMs = qMax<qint64>(m_floorMs, m_startMs - m_backMs);
        m_backMs *= 2;
        return true;
    }

private:
    qint64 m_startMs;
    qint64 m_floorMs;
    qint64 m_backMs = 1000;
};

} // namespace quorin
