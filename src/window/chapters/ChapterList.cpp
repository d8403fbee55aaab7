/*
 * Fills a menu with a film's chapters and keeps its checked entry, the previous and next entries
 * and the ticks in step. show() takes the list, rebuilds the menu only when a start or name
 * differs, and ends in setCurrent(), which moves the mark without rebuilding. The previous and
 * next handlers read m_current when triggered, so they follow that mark.
 */
#include "window/chapters/ChapterList.h"

#include "engine/MsTimeToStr.h"
#include "window/controls/ChapterTicks.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QMenu>

namespace {

QString chapterName(int index, const quorin::EngineChapter &chapter)
{
    if (chapter.name.isEmpty())
        return QCoreApplication::translate("ChapterList", "Chapter %1").arg(index + 1);
    if (chapter.name.size() <= ChapterList::maxNameLength)
        return chapter.name;
    // The ellipsis takes the last place, so the shortened name is exactly maxNameLength long.
    return chapter.name.left(ChapterList::maxNameLength - 1) + QChar(0x2026);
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
    return QStringLiteral("%1 %2 — %3").arg(index + 1, 2, 10, QLatin1Char('0')).arg(chapterName(index, chapter), time);
}

void ChapterList::show(const QList<quorin::EngineChapter> &chapters, int current, qint64 lengthMs,
    const std::function<void(int)> &choose)
{
    m_lengthMs = lengthMs;
    // An unchanged list keeps its entries, and with them the choose they captured when built; a
    // different one passed later is not taken up.
    const bool same = chapters.size() == m_chapters.size()
        && std::equal(chapters.begin(), chapters.end(), m_chapters.begin(),
            [](const auto &a, const auto &b) { return a.startMs == b.startMs && a.name == b.name; });
    m_chapters = chapters;
    QList<qint64> starts;
    for (const quorin::EngineChapter &chapter : chapters)
        starts << chapter.startMs;
    // Set even for an unchanged list, since the length may have changed.
    m_ticks->setTicks(starts, lengthMs);
    if (!same) {
        m_menu->clear();
        // clear() removes the submenus' actions but leaves the submenus as children of the menu;
        // they are deleted here along with their entries. m_entries is emptied before setCurrent()
        // could touch a deleted one.
        qDeleteAll(m_menu->findChildren<QMenu *>(Qt::FindDirectChildrenOnly));
        m_entries.clear();
        m_current = -1;
        m_previous = nullptr;
        m_next = nullptr;
        qDeleteAll(m_menu->findChildren<QActionGroup *>(Qt::FindDirectChildrenOnly));
    }
    if (!same && !chapters.isEmpty()) {
        m_previous = m_menu->addAction(QCoreApplication::translate("ChapterList", "Previous chapter"));
        m_previous->setObjectName(QStringLiteral("PreviousChapter"));
        QObject::connect(m_previous, &QAction::triggered, m_menu, [this, choose] {
            if (m_current > 0)
                choose(m_current - 1);
        });
        m_next = m_menu->addAction(QCoreApplication::translate("ChapterList", "Next chapter"));
        m_next->setObjectName(QStringLiteral("NextChapter"));
        QObject::connect(m_next, &QAction::triggered, m_menu, [this, choose] {
            if (m_current + 1 < m_chapters.size())
                choose(m_current + 1);
        });
        m_menu->addSeparator();
        auto *group = new QActionGroup(m_menu);
        // A long list goes into submenus a person can run through: "1–50", "51–100"…
        const bool grouped = chapters.size() > entriesPerGroup;
        QMenu *into = m_menu;
        for (int i = 0; i < chapters.size(); ++i) {
            if (grouped && i % entriesPerGroup == 0) {
                // The last group may be short: with 50 to a group, 120 chapters end in "101–120".
                const int last = int(qMin<qsizetype>(i + entriesPerGroup, chapters.size()));
                into = m_menu->addMenu(QStringLiteral("%1–%2").arg(i + 1).arg(last));
            }
            QAction *entry = into->addAction(entryText(i, chapters.at(i)));
            entry->setCheckable(true);
            // One group spans the submenus, so checking an entry in one unchecks the entry in
            // another.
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
    // Only the entry that was checked and the one that is: a film may have a thousand.
    if (m_current >= 0 && m_current < m_entries.size() && m_current != index)
        m_entries.at(m_current)->setChecked(false);
    // Done even when the index is unchanged: a click checks the clicked entry by itself, and this
    // gives the mark back to the current chapter.
    if (index >= 0 && index < m_entries.size())
        m_entries.at(index)->setChecked(true);
    m_current = index;
    // With -1 nothing is checked and both steps are greyed. The pointers are null while the list
    // is empty.
    if (m_previous)
        m_previous->setEnabled(index > 0);
    if (m_next)
        m_next->setEnabled(index >= 0 && index + 1 < m_entries.size());
}

QString ChapterList::nameAt(qint64 ms) const
{
    // Searched from the end for the last chapter begun by ms, which relies on ascending starts:
    // with starts 0 and 60000, 59999 gives the first. A time before the first start gives an empty
    // name.
    for (qsizetype i = m_chapters.size() - 1; i >= 0; --i) {
        if (ms >= m_chapters.at(i).startMs)
            return chapterName(int(i), m_chapters.at(i));
    }
    return {};
}
