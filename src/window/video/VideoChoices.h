#pragma once

#include "engine/PictureControls.h"

#include <functional>

class QAction;
class QActionGroup;
class QMenu;

// The Video menu's picture entries and what they chose: the picture's shape, its crop, its zoom and
// deinterlacing, each one checked at a time, and the adjustments. The choices last as long as the
// window, over every media it plays.
class VideoChoices final
{
    Q_DISABLE_COPY_MOVE(VideoChoices)

public:
    enum class Control { AspectRatio, Crop, Zoom, Deinterlace };
    // Called with the control whose choice changed; settings() holds it by then.
    using Chosen = std::function<void(Control)>;

    // Adds the picture's submenus and "Picture adjustments…" to `menu`.
    VideoChoices(QMenu *menu, Chosen chosen);

    const quorin::PictureSettings &settings() const { return m_settings; }
    void setAdjustments(const quorin::PictureAdjustments &adjustments) { m_settings.adjustments = adjustments; }
    QAction *adjustItem() const { return m_adjustItem; }

private:
    QMenu *addGroup(QMenu *menu, const QString &name, const QString &title, Control control,
        const QList<std::pair<QString, QString>> &entries);
    void choose(Control control, const QString &value);

    Chosen m_chosen;
    quorin::PictureSettings m_settings;
    QAction *m_adjustItem = nullptr;
    QAction *m_deinterlaceAuto = nullptr;
};
