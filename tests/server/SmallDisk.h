#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <unistd.h>

// A file system of its own in a temporary directory, small enough to fill
// and able to turn read-only: a tmpfs mounted there, which needs root.
// available() says why not otherwise, for the skip message.
class SmallDisk
{
public:
    explicit SmallDisk(const QString &size)
    {
        if (!m_dir.isValid()) {
            m_problem = QStringLiteral("no temporary directory");
        } else if (geteuid() != 0) {
            m_problem = QStringLiteral("mounting a small file system needs root");
        } else if (!mount({QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                           QStringLiteral("size=%1,mode=0700").arg(size), QStringLiteral("tmpfs"), m_dir.path()})) {
            m_problem = QStringLiteral("cannot mount a tmpfs here");
        } else {
            m_mounted = true;
        }
    }
    ~SmallDisk()
    {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), m_dir.path()});
    }

    QString problem() const { return m_problem; }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

    bool makeReadOnly() const
    {
        return mount({QStringLiteral("-o"), QStringLiteral("remount,ro"), m_dir.path()});
    }

private:
    static bool mount(const QStringList &args)
    {
        QProcess p;
        p.start(QStringLiteral("mount"), args);
        return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    QTemporaryDir m_dir;
    QString m_problem;
    bool m_mounted = false;
};
