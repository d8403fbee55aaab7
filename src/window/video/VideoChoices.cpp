/*
 * Adds four submenus of exclusive entries and a picture adjustments item to a menu. Each submenu
 * entry carries its value as text, and outside the zoom an empty one stands for the default.
 * Choosing an entry leads to choose(), which stores the value in m_settings and then tells
 * m_chosen which control changed. Deinterlacing is the one control whose default is disabled once
 * another entry was chosen.
 */
#include "window/video/VideoChoices.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QMenu>

#include <utility>

VideoChoices::VideoChoices(QMenu *menu, Chosen chosen)
    : m_chosen(std::move(chosen))
{
    QList<std::pair<QString, QString>> ratios = {{QString(), QCoreApplication::translate("VideoChoices", "Default")}};
    for (const QString &ratio : quorin::pictureRatios())
        ratios.append({ratio, ratio});
    addGroup(menu, QStringLiteral("AspectRatio"), QCoreApplication::translate("VideoChoices", "Aspect ratio"),
        Control::AspectRatio, ratios);
    // The crop menu reuses the ratio list; only its empty first entry reads "None" instead of
    // "Default".
    ratios.first().second = QCoreApplication::translate("VideoChoices", "None");
    addGroup(menu, QStringLiteral("Crop"), QCoreApplication::translate("VideoChoices", "Crop"), Control::Crop, ratios);
    addGroup(menu, QStringLiteral("Zoom"), QCoreApplication::translate("VideoChoices", "Zoom"), Control::Zoom,
        {{QStringLiteral("0"), QCoreApplication::translate("VideoChoices", "Fit to window")},
            {QStringLiteral("1"), QCoreApplication::translate("VideoChoices", "Original size (1:1)")},
            {QStringLiteral("0.5"), QCoreApplication::translate("VideoChoices", "Half size (½)")},
            {QStringLiteral("2"), QCoreApplication::translate("VideoChoices", "Double size (2×)")}});
    QList<std::pair<QString, QString>> deinterlace
        = {{QString(), QCoreApplication::translate("VideoChoices", "Automatic")},
            {QStringLiteral("off"), QCoreApplication::translate("VideoChoices", "Off")}};
    // A mode "yadif" is shown as "Yadif" but keeps its own spelling as the value. at(0) needs a
    // mode that is not empty.
    for (const QString &mode : quorin::deinterlaceModes())
        deinterlace.append({mode, mode.at(0).toUpper() + mode.mid(1)});
    // QMenu does not show its entries' tooltips by default, and the Automatic entry's tooltip
    // tells why it is disabled.
    addGroup(menu, QStringLiteral("Deinterlace"), QCoreApplication::translate("VideoChoices", "Deinterlacing"),
        Control::Deinterlace, deinterlace)
        ->setToolTipsVisible(true);
    menu->addSeparator();
    m_adjustItem = menu->addAction(QCoreApplication::translate("VideoChoices", "Picture adjustments…"));
    m_adjustItem->setObjectName(QStringLiteral("PictureAdjustItem"));
}

QMenu *VideoChoices::addGroup(QMenu *menu, const QString &name, const QString &title, Control control,
    const QList<std::pair<QString, QString>> &entries)
{
    QMenu *group = menu->addMenu(title);
    group->setObjectName(name + QStringLiteral("Menu"));
    auto *exclusive = new QActionGroup(group);
    exclusive->setExclusive(true);
    for (const auto &[value, text] : entries) {
        QAction *entry = group->addAction(text);
        // "AspectRatio16:9", "CropNone", "Zoom2", "DeinterlaceAuto", "Deinterlaceyadif".
        const QString suffix = !value.isEmpty() ? value
            : control == Control::Deinterlace   ? QStringLiteral("Auto")
            : control == Control::Crop          ? QStringLiteral("None")
                                                : QStringLiteral("Default");
        // Zoom has no empty value: its "0" is the default and gets the name "ZoomFit".
        entry->setObjectName(
            name + (control == Control::Zoom && value == QLatin1String("0") ? QStringLiteral("Fit") : suffix));
        entry->setCheckable(true);
        entry->setActionGroup(exclusive);
        // The default entry starts checked. setChecked() emits no triggered, so m_chosen does not
        // run while the menus are built.
        entry->setChecked(value.isEmpty() || (control == Control::Zoom && value == QLatin1String("0")));
        QObject::connect(entry, &QAction::triggered, group, [this, control, value] { choose(control, value); });
        if (control == Control::Deinterlace && value.isEmpty())
            m_deinterlaceAuto = entry;
    }
    return group;
}

void VideoChoices::choose(Control control, const QString &value)
{
    switch (control) {
    case Control::AspectRatio:
        m_settings.aspectRatio = value;
        break;
    case Control::Crop:
        m_settings.crop = value;
        break;
    case Control::Zoom:
        // toFloat() reads a dot as the decimal mark whatever the desktop's language, as "0.5"
        // needs.
        m_settings.zoom = value.toFloat();
        break;
    case Control::Deinterlace:
        m_settings.deinterlace = value;
        // The engine's player keeps a choice made: its own automatic one does not come back
        // until the window closes.
        if (QAction *automatic = m_deinterlaceAuto; automatic && !value.isEmpty()) {
            // "off" counts as a choice too; picking Automatic before any other entry leaves it
            // enabled.
            automatic->setEnabled(false);
            automatic->setToolTip(QCoreApplication::translate("VideoChoices", "Back with the next window"));
        }
        break;
    }
    // Called last, so that the setting is already stored: it is given the control, not the value.
    m_chosen(control);
}
