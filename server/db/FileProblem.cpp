/*
 * Tests folder, file, then free space, and returns the first obstacle found; when statvfs() fails,
 * only the access() tests count.
 */
#include "FileProblem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/statvfs.h>
#include <unistd.h>

namespace FileProblem {

QString writing(const QString &path, const QString &folderNeeded)
{
    const QFileInfo info(path);
    const QString folder = QDir::toNativeSeparators(info.absolutePath());
    const QByteArray dir = QFile::encodeName(info.absolutePath());
    struct statvfs fs {};
    const bool known = ::statvfs(dir.constData(), &fs) == 0;
    // A missing folder fails access() too and is reported the same way.
    if ((known && (fs.f_flag & ST_RDONLY)) || ::access(dir.constData(), W_OK) != 0)
        return QStringLiteral("the folder %1 cannot be written").arg(folder)
               + (folderNeeded.isEmpty() ? QString() : QStringLiteral(", and ") + folderNeeded);
    // A file not there yet is left to the folder test above.
    if (info.exists() && ::access(QFile::encodeName(path).constData(), W_OK) != 0)
        return QStringLiteral("the file %1 cannot be written").arg(QDir::toNativeSeparators(path));
    // Blocks kept back for the administrator count for one.
    constexpr unsigned long long Little = 1024 * 1024;
    // Under 1 MiB counts as full: 255 free blocks of 4096 bytes do, 256 do not.
    if (known && (geteuid() == 0 ? fs.f_bfree : fs.f_bavail) * fs.f_frsize < Little)
        return QStringLiteral("the disk that holds %1 is full; make room on it and try again").arg(folder);
    return {};
}

} // namespace FileProblem
