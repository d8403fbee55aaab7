/*
 * Builds three submenus, for the volume boost, the equalizer and the output device, each with
 * entries of which one at a time can be checked. The constructor makes the menus once as children
 * of the owner, and addTo() hangs the same three into the Audio menu it is given. A chosen boost
 * or preset is stored first and its callback then runs without a value, so the receiver can read
 * it through boostPercent() or preset(). A device is not stored: its id goes straight to the
 * callback, and fillDevices() asks for the current one again.
 */
#include "window/sound/SoundChoices.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QMenu>

#include <utility>

namespace {

// Relies on QActionGroup being exclusive by default, so choosing one entry unchecks the others.
// setChecked() does not emit triggered, so building a menu runs no callback.
QAction *addChoice(QMenu *menu, QActionGroup *group, const QString &name, const QString &text, bool checked)
{
    QAction *entry = menu->addAction(text);
    entry->setObjectName(name);
    entry->setCheckable(true);
    entry->setChecked(checked);
    entry->setActionGroup(group);
    return entry;
}

} // namespace

const QList<int> &SoundChoices::boosts()
{
    static const QList<int> boosts = {100, 125, 150, 175, 200};
    return boosts;
}

SoundChoices::SoundChoices(QWidget *owner, Choices choices)
    : m_choices(std::move(choices))
    , m_boostMenu(new QMenu(QCoreApplication::translate("SoundChoices", "Volume boost"), owner))
    , m_equalizerMenu(new QMenu(QCoreApplication::translate("SoundChoices", "Equalizer"), owner))
    , m_deviceMenu(new QMenu(QCoreApplication::translate("SoundChoices", "Output device"), owner))
{
    m_boostMenu->setObjectName(QStringLiteral("BoostMenu"));
    m_equalizerMenu->setObjectName(QStringLiteral("EqualizerMenu"));
    m_deviceMenu->setObjectName(QStringLiteral("DeviceMenu"));

    auto *boostGroup = new QActionGroup(m_boostMenu);
    // m_boost still holds its initial 100 here, so the first entry is the one checked.
    for (const int boost : boosts()) {
        // The volume control's value is multiplied by the boost.
        QAction *entry = addChoice(m_boostMenu, boostGroup, QStringLiteral("Boost%1").arg(boost),
            QCoreApplication::translate("SoundChoices", "%1 % of the volume").arg(boost), boost == m_boost);
        QObject::connect(entry, &QAction::triggered, m_boostMenu, [this, boost] {
            m_boost = boost;
            m_choices.boost();
        });
    }

    auto *presetGroup = new QActionGroup(m_equalizerMenu);
    QAction *off = addChoice(m_equalizerMenu, presetGroup, QStringLiteral("EqualizerOff"),
        QCoreApplication::translate("SoundChoices", "Off"), true);
    QObject::connect(off, &QAction::triggered, m_equalizerMenu, [this] {
        // -1 stands for no preset, since presets count from 0.
        m_preset = -1;
        m_choices.equalizer();
    });
    m_equalizerMenu->addSeparator();
    const QStringList presets = quorin::equalizerPresets();
    for (int i = 0; i < presets.size(); ++i) {
        QAction *entry
            = addChoice(m_equalizerMenu, presetGroup, QStringLiteral("Equalizer%1").arg(i), presets.at(i), false);
        QObject::connect(entry, &QAction::triggered, m_equalizerMenu, [this, i] {
            m_preset = i;
            m_choices.equalizer();
        });
    }

    QObject::connect(m_deviceMenu, &QMenu::aboutToShow, m_deviceMenu, [this] { fillDevices(); });
    // Filled once now as well, so devices() must already be callable during construction.
    fillDevices();
}

void SoundChoices::addTo(QMenu *audio)
{
    audio->addSeparator()->setObjectName(QStringLiteral("SoundSeparator"));
    // addMenu() takes no ownership, so clearing the Audio menu leaves the submenus alive for the
    // next call.
    audio->addMenu(m_boostMenu);
    audio->addMenu(m_equalizerMenu);
    audio->addMenu(m_deviceMenu);
}

void SoundChoices::fillDevices()
{
    m_deviceMenu->clear();
    // clear() deletes the entries but not their group, a child of the menu; without this a group
    // would pile up at each opening.
    qDeleteAll(m_deviceMenu->findChildren<QActionGroup *>(Qt::FindDirectChildrenOnly));
    const QList<quorin::AudioDevice> devices = m_choices.devices();
    if (devices.isEmpty()) {
        m_deviceMenu->addAction(QCoreApplication::translate("SoundChoices", "No device to choose"))->setEnabled(false);
        return;
    }
    auto *group = new QActionGroup(m_deviceMenu);
    const QString current = m_choices.currentDevice();
    for (const quorin::AudioDevice &device : devices) {
        QAction *entry = addChoice(m_deviceMenu, group, QString(), device.description, device.id == current);
        QObject::connect(entry, &QAction::triggered, m_deviceMenu, [this, id = device.id] { m_choices.device(id); });
    }
}
