#pragma once

#include "engine/EngineTracks.h"

#include <functional>

class ChapterTicks;
class QMenu;

// The media's chapters as the window shows them: the Chapters menu (previous and next chapter at its
// top, then its entries, the current one checked, disabled with none), the ticks on the seek bar,
// and the chapter at a point of the bar.
class ChapterList final
{
    Q_DISABLE_COPY_MOVE(ChapterList)

public:
    ChapterList(QMenu *menu, ChapterTicks *ticks);

    // "01 Intro — 00:00:00"; "Chapter 3 — 00:05:00" for one without a name; a name longer than
    // maxNameLength is cut, with an ellipsis.
    static QString entryText(int index, const quorin::EngineChapter &chapter);
    static constexpr qsizetype maxNameLength = 80;
    // More chapters than this are listed in submenus of this many each.
    static constexpr int entriesPerGroup = 50;

    // Shows `chapters` of media `lengthMs` long, `current` checked; `choose` runs with an index
    // (also for the previous and the next chapter).
    void show(const QList<quorin::EngineChapter> &chapters, int current, qint64 lengthMs,
        const std::function<void(int)> &choose);
    void setCurrent(int index);
    // The name of the chapter that `ms` lies in ("Chapter 3" for an unnamed one); empty without.
    QString nameAt(qint64 ms) const;
    const QList<quorin::EngineChapter> &chapters() const { return m_chapters; }

private:
    QMenu *m_menu;
    QAction *m_previous = nullptr;
    QAction *m_next = nullptr;
    QList<QAction *> m_entries;
    int m_current = -1;
    ChapterTicks *m_ticks;
    QList<quorin::EngineChapter> m_chapters;
    qint64 m_lengthMs = 0;
};
