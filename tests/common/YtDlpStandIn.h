#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <sys/types.h>

namespace quorin::test {

// A folder to put on PATH that holds a stand-in for yt-dlp: a shell script that notes each start
// (its process id, a line per start, in "starts") and the arguments it was given, then runs `body`,
// in which $HERE is the folder (where writeFile() puts its files).
class YtDlpStandIn final
{
public:
    explicit YtDlpStandIn(const QByteArray &body)
    {
        const QByteArray here = QFile::encodeName(m_dir.path());
        QFile script(path(QStringLiteral("yt-dlp")));
        if (!script.open(QIODevice::WriteOnly))
            return;
        script.write("#!/bin/sh\nHERE='" + here
            + "'\necho $$ >> \"$HERE/starts\"\n"
              "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$HERE/arguments\"\n"
            + body + "\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    Q_DISABLE_COPY_MOVE(YtDlpStandIn)

    bool isValid() const { return m_dir.isValid() && QFile::exists(path(QStringLiteral("yt-dlp"))); }
    QString folder() const { return m_dir.path(); }
    QString path(const QString &name) const { return m_dir.filePath(name); }
    bool writeFile(const QString &name, const QByteArray &bytes) const
    {
        QFile file(path(name));
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }

    // The process id of each start, in order.
    QList<qint64> starts() const
    {
        QList<qint64> pids;
        QFile file(path(QStringLiteral("starts")));
        if (file.open(QIODevice::ReadOnly)) {
            for (const QByteArray &line : file.readAll().split('\n')) {
                if (!line.isEmpty())
                    pids << line.toLongLong();
            }
        }
        return pids;
    }

    // The arguments of the latest start, each as it came.
    QStringList arguments() const
    {
        QFile file(path(QStringLiteral("arguments")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QList<QByteArray> parts = file.readAll().split('\0');
        parts.removeLast(); // after the last NUL
        QStringList result;
        for (const QByteArray &part : parts)
            result << QString::fromUtf8(part);
        return result;
    }

private:
    QTemporaryDir m_dir;
};

// PATH as a test sets it, and as it was once the test is done.
class PathOverride final
{
public:
    explicit PathOverride(const QString &path)
        : m_before(qgetenv("PATH"))
    {
        qputenv("PATH", QFile::encodeName(path));
    }
    ~PathOverride() { qputenv("PATH", m_before); }
    Q_DISABLE_COPY_MOVE(PathOverride)

    static QString prepended(const QString &folder) { return folder + QLatin1Char(':') + qEnvironmentVariable("PATH"); }

private:
    QByteArray m_before;
};

// True while a process with this id runs. One that ended but was not reaped yet (a zombie, as an
// orphan may stay where the first process of a container reaps none) has ended.
inline bool processExists(qint64 pid)
{
    if (pid <= 0 || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno != EPERM))
        return false;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    // "pid (name) state ...": the name may hold blanks and parentheses, the state follows the last ")".
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close < 0 || line.mid(close + 2, 1) != "Z";
}

} // namespace quorin::test
