/*
 * Lets a file be written under a temporary name and reach its real one by a rename. createBeside()
 * makes the file and keeps its Claim, an exclusive flock(), in a map shared by the process; the
 * writer fills the file by name and ends with publish() or discard(), which drop the claim.
 * sweep() tries the same lock without waiting, and so tells a file still being written from a
 * leftover.
 */
#include "PrivateFile.h"

#include "DbError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <map>
#include <utility>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PrivateFile {

namespace {

[[noreturn]] void fail(const QString &what, int error)
{
    throw DbError(QStringLiteral("%1: %2").arg(what, qt_error_string(error)));
}

// The files of createBeside() not yet published or discarded.
struct Held
{
    QMutex lock;
    // Keyed by temporary name; erasing an entry closes its descriptor and so drops the lock.
    std::map<QString, Claim> claims;
};

Held &held()
{
    static Held h;
    return h;
}

void release(const QString &temporary)
{
    Held &h = held();
    const QMutexLocker locker(&h.lock);
    h.claims.erase(temporary);
}

constexpr const char *EngineTails[] = {"", "-journal", "-wal", "-shm"};

} // namespace

Claim::Claim(const QString &path, const QString &what)
{
    // Mode 0600 on the open itself: never readable by others, not even
    // for a moment, whatever the umask.
    const QByteArray name = QFile::encodeName(path);
    // O_CLOEXEC matters to the lock too: a program started from here would otherwise inherit the
    // descriptor and keep the claim alive.
    m_fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (m_fd < 0)
        fail(what, errno);
    // Between the open and the lock a sweep could take the file for a
    // leftover; then it is no longer the one at `path`.
    struct stat mine {}, there {};
    if (::flock(m_fd, LOCK_EX) != 0 || ::fstat(m_fd, &mine) != 0 || ::stat(name.constData(), &there) != 0
        || mine.st_ino != there.st_ino || mine.st_dev != there.st_dev) {
        // The inodes can differ with no call having failed, so EAGAIN stands in when errno is
        // zero. The close is done by hand because a constructor that throws gets no destructor.
        const int error = errno ? errno : EAGAIN;
        ::close(m_fd);
        m_fd = -1;
        fail(what, error);
    }
}

Claim::~Claim()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

Claim::Claim(Claim &&other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}

Claim &Claim::operator=(Claim &&other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

QString createBeside(const QString &path, const QString &what)
{
    for (int attempt = 0;; ++attempt) {
        // 64 random bits in base 36 make at most 13 characters of 0-9 and a-z, the set that the
        // pattern in sweepBeside() accepts.
        const QString temporary = QStringLiteral("%1.new-%2").arg(
            path, QString::number(QRandomGenerator::system()->generate64(), 36));
        try {
            Claim claim(temporary, what);
            Held &h = held();
            const QMutexLocker locker(&h.lock);
            h.claims.emplace(temporary, std::move(claim));
            return temporary;
        } catch (const DbError &) {
            // Attempts count from 0, so the eleventh failure is passed on; a missing folder is not
            // worth a second try.
            if (attempt == 10 || QFileInfo(temporary).absoluteDir().exists() == false)
                throw;
        }
    }
}

Placed publish(const QString &temporary, const QString &path, bool replaceEmpty, const QString &what)
{
    const QByteArray from = QFile::encodeName(temporary);
    const QByteArray to = QFile::encodeName(path);
    const QFileInfo there(path);
    // RENAME_NOREPLACE has the kernel check and rename in one step, so a file that turns up
    // meanwhile is kept and reported as EEXIST.
    const int rc = replaceEmpty && there.exists() && there.size() == 0
                       ? ::rename(from.constData(), to.constData())
                       : ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
    if (rc != 0) {
        const int error = errno;
        discard(temporary);
        if (error == EEXIST)
            return Placed::AnotherWasThere;
        fail(what, error);
    }
    // Only after the rename: the lock belongs to the file, not to its name, and dropping it
    // earlier would let a sweep remove the finished file.
    release(temporary);
    // The rename itself must survive a power cut, not only the contents.
    const int dir = ::open(QFile::encodeName(there.absolutePath()).constData(), O_RDONLY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return Placed::Yes;
}

void discard(const QString &temporary)
{
    for (const char *tail : EngineTails)
        QFile::remove(temporary + QLatin1String(tail));
    release(temporary);
}

bool sweep(const QString &folder, const QRegularExpression &pattern, const QString &prefix)
{
    // The names alone, as the system lists them: a shared folder such as
    // /tmp holds hundreds of files, and this runs at every open.
    const QByteArray start = QFile::encodeName(prefix);
    QStringList names;
    if (DIR *listing = ::opendir(QFile::encodeName(folder).constData())) {
        while (const dirent *entry = ::readdir(listing)) {
            if (entry->d_type != DT_DIR && std::strncmp(entry->d_name, start.constData(), size_t(start.size())) == 0)
                names << QFile::decodeName(entry->d_name);
        }
        ::closedir(listing);
    }
    const QDir dir(folder);
    bool clean = true;
    for (const QString &name : std::as_const(names)) {
        const QString path = dir.filePath(name);
        if (!pattern.match(name).hasMatch()) {
            // A journal whose file is gone belongs to nobody.
            for (const char *tail : EngineTails) {
                const QLatin1String t(tail);
                // `hotel.db.new-k3f-wal` goes here only when `hotel.db.new-k3f` is not in the
                // listing; otherwise it is left to that file's own turn.
                if (!t.isEmpty() && name.endsWith(t) && pattern.match(name.chopped(t.size())).hasMatch()
                    && !names.contains(name.chopped(t.size())))
                    QFile::remove(path);
            }
            continue;
        }
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) {
            clean = false;
            continue;
        }
        // Still claimed: its writer is at work.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            // Removed with the lock held: a writer caught between its open and its flock() then
            // finds its name gone, and createBeside() tries another.
            for (const char *tail : EngineTails)
                QFile::remove(path + QLatin1String(tail));
        }
        ::close(fd);
        clean = clean && !QFileInfo::exists(path);
    }
    return clean;
}

bool sweepBeside(const QString &path)
{
    const QFileInfo info(path);
    // For `/data/hotel.db` the prefix is `hotel.db.new-`, which orphaned journals share, so they
    // are listed too. The escape keeps the dot from matching any character.
    return sweep(info.absolutePath(),
          QRegularExpression(QStringLiteral("^%1\\.new-[0-9a-z]+$").arg(QRegularExpression::escape(info.fileName()))),
          info.fileName() + QStringLiteral(".new-"));
}

} // namespace PrivateFile
