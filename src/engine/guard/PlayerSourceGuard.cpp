#include "engine/guard/PlayerSourceGuard.h"

#include "engine/PasLibVlcMedia.h"
#include "platform/system/OpenDescriptors.h"

#include <QCoreApplication>

#include <utility>

namespace quorin {

PlayerSourceGuard::PlayerSourceGuard(QObject *parent)
    : QObject(parent)
{
    connect(&m_descriptorWatch, &EngineDescriptorWatch::forbiddenOpened, this, &PlayerSourceGuard::forbiddenOpened);
}

PlayerSourceGuard::~PlayerSourceGuard() = default;

bool PlayerSourceGuard::mayOpen(const QString &mrl, SourceOrigin origin)
{
    const QString refusal = quorin::sourceRefusal(mrl, origin);
    if (refusal.isEmpty())
        return true;
    qWarning("quorin: %s is not opened: %s", qUtf8Printable(quorin::sourceForLog(mrl)), qUtf8Printable(refusal));
    return false;
}

void PlayerSourceGuard::admit(const QString &mrl)
{
    m_admission = TPasLibVlcMedia::admit(mrl);
    m_subtitleAdmission = {};
    m_doorRefusalsAtStart = quorin::EngineDoor::refusals();
    m_doorRefusal.clear();
}

void PlayerSourceGuard::admitSubtitleFile()
{
    m_subtitleAdmission = quorin::EngineDoor::Admission("file://");
}

void PlayerSourceGuard::watch(const QString &mrl, SourceOrigin origin, std::function<bool()> sourceOpen)
{
    m_descriptorWatch.begin(quorin::descriptorAllowance(mrl, origin), std::move(sourceOpen));
}

void PlayerSourceGuard::endWatch()
{
    m_descriptorWatch.end();
}

QString PlayerSourceGuard::lastDoorRefusal()
{
    //: %1 is a space and the scheme the address led to (" udp://"), or " nameless"
    return QCoreApplication::translate("EngineDoor", "the address led to a%1 address, which only you may open")
        .arg(QString::fromStdString(quorin::EngineDoor::schemeForLog(quorin::EngineDoor::lastRefused())));
}

bool PlayerSourceGuard::noteDoorRefusal(const QString &playingMrl)
{
    if (quorin::EngineDoor::refusals() == m_doorRefusalsAtStart)
        return false;
    m_doorRefusal = lastDoorRefusal();
    qWarning("quorin: %s is not opened: %s", qUtf8Printable(quorin::sourceForLog(playingMrl)),
        qUtf8Printable(m_doorRefusal));
    return true;
}

bool PlayerSourceGuard::doorRefusedSinceStart() const
{
    return !m_doorRefusal.isEmpty() || quorin::EngineDoor::refusals() != m_doorRefusalsAtStart;
}

} // namespace quorin
