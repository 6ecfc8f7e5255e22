/*
 * Takes an advisory flock() on a hidden file beside the database and keeps it for the object's
 * life through the descriptor m_fd. The constructor either gets the lock at once or throws, and
 * the destructor lets it go by closing the descriptor.
 */
#include "DeskLock.h"

#include "DbError.h"
#include "FileProblem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

DeskLock::DeskLock(const QString &database, Mode mode)
{
    const QFileInfo info(database);
    if (!info.absoluteDir().exists())
        return;
    // Hidden: it holds nothing for anyone to look at.
    const QString path = info.absoluteDir().filePath(QLatin1Char('.') + info.fileName() + QStringLiteral(".lock"));
    const QByteArray name = QFile::encodeName(path);
    // O_CLOEXEC keeps a program started from here from inheriting the descriptor, which would hold
    // the lock after this process closed its own.
    m_fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // A lock is had on a mark that can only be read as well; a folder that
    // cannot be written is then named by what opens the database.
    if (m_fd < 0 && (errno == EROFS || errno == EACCES))
        m_fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0) {
        // Copied before the calls below, which may change errno.
        const int error = errno;
        const QString cause = FileProblem::writing(database, QStringLiteral("the hotel's log files must go beside it"));
        throw DbError(QStringLiteral("Cannot mark %1 as in use: %2")
                          .arg(database, cause.isEmpty() ? QString::fromLocal8Bit(std::strerror(error)) : cause));
    }
    // LOCK_NB makes a conflicting lock fail with EWOULDBLOCK instead of waiting.
    if (::flock(m_fd, (mode == Shared ? LOCK_SH : LOCK_EX) | LOCK_NB) == 0)
        return;
    // Saved before close() can overwrite it; the descriptor is closed here because no destructor
    // runs when a constructor throws.
    const int error = errno;
    ::close(m_fd);
    m_fd = -1;
    if (error != EWOULDBLOCK)
        throw DbError(QStringLiteral("Cannot mark %1 as in use: %2")
                          .arg(database, QString::fromLocal8Bit(std::strerror(error))));
    throw DbError(mode == Shared
                      ? QStringLiteral("The hotel database %1 is being restored; try again "
                                       "when the restore has finished.").arg(database)
                      : QStringLiteral("The hotel database %1 is open at a desk; close the "
                                       "front desk program everywhere first.").arg(database));
}

DeskLock::~DeskLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}
