/*
 * Fills a menu with one checkable entry per chapter, plus entries for the previous and next one,
 * and passes the chapters' starts to the tick marks. show() takes the whole list and rebuilds the
 * menu only when the chapters differ, then setCurrent() moves the check mark and enables the
 * steps. nameAt() reads the list that show() stored.
 */
#include "window/ChapterList.h"

#include "engine/MsTimeToStr.h"
#include "window/ChapterTicks.h"

#include <QActionGroup>
#include <QMenu>

namespace {

QString chapterName(int index, const quorin::EngineChapter &chapter)
{
    return chapter.name.isEmpty() ? QStringLiteral("Chapter %1").arg(index + 1) : chapter.name;
}

} // namespace

ChapterList::ChapterList(QMenu *menu, ChapterTicks *ticks)
    : m_menu(menu)
    , m_ticks(ticks)
{
    m_menu->setEnabled(false);
}

QString ChapterList::entryText(int index, const quorin::EngineChapter &chapter)
{
    const QString time = MsTimeToStr(chapter.startMs, QStringLiteral("hh:mm:ss"));
    if (chapter.name.isEmpty())
        return QStringLiteral("%1 — %2").arg(chapterName(index, chapter), time);
    // Name and time go in through one arg() call, so a "%3" inside a chapter's name stays as it
    // is. Index 4 gives "05 Name — 00:12:00".
    return QStringLiteral("%1 %2 — %3").arg(index + 1, 2, 10, QLatin1Char('0')).arg(chapter.name, time);
}

void ChapterList::show(const QList<quorin::EngineChapter> &chapters, int current, qint64 lengthMs,
    const std::function<void(int)> &choose)
{
    m_lengthMs = lengthMs;
    // With the same starts and names the entries stay, and so does the `choose` they were built
    // with.
    const bool same = chapters.size() == m_chapters.size()
        && std::equal(chapters.begin(), chapters.end(), m_chapters.begin(),
            [](const auto &a, const auto &b) { return a.startMs == b.startMs && a.name == b.name; });
    m_chapters = chapters;
    QList<qint64> starts;
    for (const quorin::EngineChapter &chapter : chapters)
        starts << chapter.startMs;
    m_ticks->setTicks(starts, lengthMs);
    if (!same) {
        m_menu->clear();
        m_entries.clear();
        m_previous = nullptr;
        m_next = nullptr;
        // clear() deletes the menu's actions but not the group, a child of the menu; one would
        // pile up per list.
        qDeleteAll(m_menu->findChildren<QActionGroup *>(Qt::FindDirectChildrenOnly));
    }
    if (!same && !chapters.isEmpty()) {
        m_previous = m_menu->addAction(QStringLiteral("Previous chapter"));
        m_previous->setObjectName(QStringLiteral("PreviousChapter"));
        // m_current is read at the click, so the entry needs no reconnecting when the chapter
        // changes.
        QObject::connect(m_previous, &QAction::triggered, m_menu, [this, choose] {
            if (m_current > 0)
                choose(m_current - 1);
        });
        m_next = m_menu->addAction(QStringLiteral("Next chapter"));
        m_next->setObjectName(QStringLiteral("NextChapter"));
        QObject::connect(m_next, &QAction::triggered, m_menu, [this, choose] {
            if (m_current + 1 < m_chapters.size())
                choose(m_current + 1);
        });
        m_menu->addSeparator();
        auto *group = new QActionGroup(m_menu);
        for (int i = 0; i < chapters.size(); ++i) {
            QAction *entry = m_menu->addAction(entryText(i, chapters.at(i)));
            entry->setCheckable(true);
            entry->setActionGroup(group);
            QObject::connect(entry, &QAction::triggered, m_menu, [choose, i] { choose(i); });
            m_entries << entry;
        }
    }
    m_menu->setEnabled(!chapters.isEmpty());
    setCurrent(current);
}

void ChapterList::setCurrent(int index)
{
    m_current = index;
    // setChecked() does not emit triggered, so following playback never calls `choose`.
    for (int i = 0; i < m_entries.size(); ++i)
        m_entries.at(i)->setChecked(i == index);
    if (m_previous)
        m_previous->setEnabled(index > 0);
    // Without the first test, -1 (no current chapter) would enable this entry.
    if (m_next)
        m_next->setEnabled(index >= 0 && index + 1 < m_entries.size());
}

QString ChapterList::nameAt(qint64 ms) const
{
    // Searched from the end, which relies on ascending starts: with 0, 60000 and 120000, 75000
    // finds the second.
    for (qsizetype i = m_chapters.size() - 1; i >= 0; --i) {
        if (ms >= m_chapters.at(i).startMs)
            return chapterName(int(i), m_chapters.at(i));
    }
    return {};
}
