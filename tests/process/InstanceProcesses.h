#pragma once

#include "XWindowProbe.h"

#include <QHash>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace quorin::test {

// The real programs run in a sandbox of their own: a private runtime folder (XDG_RUNTIME_DIR) and a
// working folder per test, every process ended when the test is over.
class InstanceProcesses
{
protected:
    static constexpr int startTimeoutMs = 20000;
    static QString entryProgram();
    static QString windowProgram();

    void setUpSandbox();
    void tearDownSandbox();

    QString runtimePath() const { return m_runtime->path(); }
    // $XDG_RUNTIME_DIR/quorin: the lock, the hand-off files and the snapshot.
    QString folder() const { return m_runtime->filePath(QStringLiteral("quorin")); }
    QStringList folderEntries() const;
    QStringList handoffFiles() const;

    QProcess *start(const QString &program, const QStringList &arguments, const QString &workingDirectory = {});
    // A second start: returns its exit code (-1 when it did not end in time).
    int runToEnd(const QStringList &arguments, const QString &workingDirectory = {}, QString *errorOutput = nullptr);
    // The running instance's main window once it is shown, or a window with id 0.
    XWindowProbe::Window waitForWindow(QProcess *process);
    // The error dialogs that `process` shows now.
    int dialogsOf(QProcess *process);
    QString copyOfVideo(const QString &directory, const QString &name);

    // Set in the environment of every program started from here on, until the test ends.
    QHash<QString, QString> m_environment;
    std::unique_ptr<QTemporaryDir> m_runtime;
    std::unique_ptr<QTemporaryDir> m_work;
    std::vector<std::unique_ptr<QProcess>> m_processes;
    XWindowProbe m_x;
};

} // namespace quorin::test
