#pragma once

#include <QList>
#include <QSize>
#include <QString>

struct _XDisplay;

namespace quorin::test {

// Every top-level window that the X server makes from now on, as a window manager hears of them:
// the root window's children created or mapped, with the connection that made each. A desktop
// puts such a window in its task bar, however briefly it lives.
class TopLevelWatch final
{
public:
    struct Window {
        unsigned long id = 0;
        QSize size;
        bool overrideRedirect = false; // a menu or a tip: no frame, not in the task bar
        bool mapped = false;
    };

    TopLevelWatch(); // connects to $DISPLAY and starts watching
    ~TopLevelWatch();
    TopLevelWatch(const TopLevelWatch &) = delete;
    TopLevelWatch &operator=(const TopLevelWatch &) = delete;

    bool isConnected() const { return m_display != nullptr; }
    // The windows made since the watch began by other connections than the one that made `own`
    // (the window's own: its menus and tips are its own to make).
    QList<Window> madeByOthersThan(unsigned long own);
    static QString describe(const QList<Window> &windows);

private:
    void drain();

    _XDisplay *m_display = nullptr;
    QList<Window> m_windows;
};

} // namespace quorin::test
