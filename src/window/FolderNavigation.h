#pragma once

#include "platform/FolderOrder.h"

class QAction;

// Next and previous in the folder: the local file the steps start from, its neighbours as last
// read, and the two menu entries (in the Edit menu and the video's menu) that follow them. A
// shortcut stepped to plays its address, and the steps go on from the shortcut.
class FolderNavigation final
{
public:
    // The entries are shared by both menus.
    FolderNavigation(QAction *next, QAction *previous);

    // A source opens: the steps start from it when it is a local file (or from the file a step
    // just went to), and from nowhere for an address.
    void sourceOpening(const QString &source);
    // A step goes to `file`: the source that opens next comes from it.
    void steppedTo(const QString &file);
    // Reads the folder anew: files added or removed meanwhile count.
    void reread();
    const quorin::FolderNeighbours &neighbours() const { return m_neighbours; }

private:
    QAction *m_next;
    QAction *m_previous;
    QString m_file;
    QString m_stepTarget;
    quorin::FolderNeighbours m_neighbours;
};
