#pragma once

#include <QByteArray>
#include <QHash>

#include <mutex>

namespace quorin {

// What a terminal start shows of the engine's messages: each message once, and how often it came
// again, at its 10th, 100th, 1000th... time and in all when asked for the rest. Messages that differ
// in their numbers alone ("missing 48 ms", "missing 52 ms") count as one. At most `mostMessages` are
// kept; past them, one line says that the rest is left out. Safe from any thread.
class EngineLogDigest final
{
    Q_DISABLE_COPY_MOVE(EngineLogDigest)

public:
    static constexpr qsizetype mostMessages = 2048;

    EngineLogDigest() = default;

    // What to print for `line` (without its line break), each printed line ending in one; empty
    // for a repeat.
    QByteArray take(const QByteArray &line);
    // A line for each message seen again since its count was last printed, with its count.
    QByteArray rest();

private:
    struct Seen {
        QByteArray shown; // the first time's line, shortened
        qint64 times = 0;
        qint64 timesPrinted = 1;
        qsizetype order = 0; // the rest is said in the order the messages first came
    };

    std::mutex m_mutex;
    QHash<size_t, Seen> m_seen; // by the hash of the line with its numbers left out
    bool m_full = false;
};

} // namespace quorin
