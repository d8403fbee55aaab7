#pragma once

#include "engine/EngineLog.h"
#include "engine/LibVlcHandles.h"

#include <QStringList>

#include <mutex>

// One engine instance, started on the first read of Handle() with the standard arguments followed by
// the added options. Handle() never throws; it is null when the engine cannot start.
class TPasLibVlc final
{
public:
    TPasLibVlc() = default;
    ~TPasLibVlc() = default;
    Q_DISABLE_COPY_MOVE(TPasLibVlc)

    // Empty options and options already listed are skipped; options added after the engine has
    // started have no effect.
    void AddOption(const QString &option);
    QStringList Options() const;
    // Engine threads: hears each answer of an http server to this instance; set before it starts.
    void SetHttpResponseTap(std::function<void(const QByteArray &response)> tap);

    libvlc_instance_t *Handle();
    // The errors the instance logged of its inputs.
    const quorin::EngineErrors &Errors() const { return m_errors; }

    static QStringList standardArguments();

private:
    mutable std::mutex m_mutex;
    QStringList m_options;
    bool m_started = false;
    // Before the instance: the engine logs into it until the instance is released.
    quorin::EngineErrors m_errors;
    quorin::LibVlcInstancePtr m_instance;
};
