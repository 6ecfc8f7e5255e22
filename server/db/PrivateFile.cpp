#include "PrivateFile.h"

#include "DbError.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PrivateFile {

namespace {

[[noreturn]] void fail(const QString &what, int error)
{
    throw DbError(QStringLiteral("%1: %2").arg(what, qt_error_string(error)));
}

} // namespace

QString createBeside(const QString &path, const QString &what)
{
    // Mode 0600 on the open itself: never readable by others, not even
    // for a moment, whatever the umask.
    for (int attempt = 0;; ++attempt) {
        const QString temporary = QStringLiteral("%1.new-%2").arg(
            path, QString::number(QRandomGenerator::system()->generate64(), 36));
        const int fd = ::open(QFile::encodeName(temporary).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (fd >= 0) {
            ::close(fd);
            return temporary;
        }
        if (errno != EEXIST || attempt == 10)
            fail(what, errno);
    }
}

Placed publish(const QString &temporary, const QString &path, bool replaceEmpty, const QString &what)
{
    const QByteArray from = QFile::encodeName(temporary);
    const QByteArray to = QFile::encodeName(path);
    const QFileInfo there(path);
    const int rc = replaceEmpty && there.exists() && there.size() == 0
                       ? ::rename(from.constData(), to.constData())
                       : ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
    if (rc != 0) {
        const int error = errno;
        QFile::remove(temporary);
        if (error == EEXIST)
            return Placed::AnotherWasThere;
        fail(what, error);
    }
    // The rename itself must survive a power cut, not only the contents.
    const int dir = ::open(QFile::encodeName(there.absolutePath()).constData(), O_RDONLY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return Placed::Yes;
}

} // namespace PrivateFile
