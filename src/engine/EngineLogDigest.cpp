#include "engine/EngineLogDigest.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace quorin {

namespace {

// Enough of a line to know it again when its count is printed.
constexpr qsizetype shownBytes = 240;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The line with every run of digits as one "#": the same complaint about another buffer, time or
// size is the same message.
size_t messageKey(const QByteArray &line)
{
    QByteArray key;
    key.reserve(line.size());
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (!isDigit(line[i])) {
            key += line[i];
        } else if (i == 0 || !isDigit(line[i - 1])) {
            key += '#';
        }
    }
    return qHash(key, 0);
}

QByteArray countLine(const QByteArray &shown, qint64 times, bool inAll)
{
    return shown + " (seen " + QByteArray::number(times) + (inAll ? " times in all)\n" : " times)\n");
}

bool isPowerOfTen(qint64 n)
{
    while (n >= 10 && n % 10 == 0)
        n /= 10;
    return n == 1;
}

} // namespace

QByteArray EngineLogDigest::take(const QByteArray &line)
{
    const size_t key = messageKey(line);
    const std::lock_guard lock(m_mutex);
    const auto found = m_seen.find(key);
    if (found == m_seen.end()) {
        if (m_seen.size() >= mostMessages) {
            if (std::exchange(m_full, true))
                return {};
            return "quorin: the engine said more than " + QByteArray::number(mostMessages)
                + " different things; the rest is left out (VLC_VERBOSE=0 shows all it says)\n";
        }
        Seen &seen = m_seen[key];
        // A count is one line, also for a message of several.
        seen.shown = line.size() > shownBytes ? line.first(shownBytes) + "…" : line;
        seen.shown.replace('\n', ' ');
        seen.times = 1;
        seen.order = m_seen.size();
        return line + '\n';
    }
    Seen &seen = found.value();
    ++seen.times;
    if (!isPowerOfTen(seen.times))
        return {};
    seen.timesPrinted = seen.times;
    return countLine(seen.shown, seen.times, false);
}

QByteArray EngineLogDigest::rest()
{
    const std::lock_guard lock(m_mutex);
    std::vector<Seen *> again;
    for (Seen &seen : m_seen) {
        if (seen.times != seen.timesPrinted)
            again.push_back(&seen);
    }
    std::sort(again.begin(), again.end(), [](const Seen *a, const Seen *b) { return a->order < b->order; });
    QByteArray lines;
    for (Seen *seen : again) {
        seen->timesPrinted = seen->times;
        lines += countLine(seen->shown, seen->times, true);
    }
    return lines;
}

} // namespace quorin
