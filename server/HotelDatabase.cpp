#include "HotelDatabase.h"

#include "CardVault.h"
#include "DbError.h"
#include "Dialect.h"
#include "Schema.h"

#include "PrivateFile.h"

#include <QDir>
#include <QHash>
#include <QMutex>

namespace {

// The schema is written where no other program can see it, then put in
// place whole, so that a creation cut short leaves nothing behind that a
// later start would refuse.
void create(const Dialect &dialect, const QString &location)
{
    const QString building = dialect.beginCreating(location);
    try {
        {
            std::unique_ptr<Connection> db;
            HotelDatabase::opening(location, [&] {
                db = std::make_unique<Connection>(building, Connection::Mode::Maintenance);
                Schema::create(*db);
            });
        }
        dialect.finishCreating(building, location);
    } catch (...) {
        dialect.abandonCreating(building);
        throw;
    }
}

// What a creation or restore cut short left beside the hotel and its card
// key, swept by the first opener of this process. While the hotel stays
// open here, none can have been cut short since: a restore waits for every
// desk to let go, and a creation begins only where there is no file yet.
// Held by each HotelDatabase of the location; the next open once all have
// gone sweeps again.
struct Swept
{
};

std::shared_ptr<Swept> sweptWhileOpen(const QString &location, const QString &cardKeyFile)
{
    static QMutex lock;
    static QHash<QString, std::weak_ptr<Swept>> swept;
    const QString key = location + QChar(0) + cardKeyFile;
    {
        const QMutexLocker locked(&lock);
        if (std::shared_ptr<Swept> held = swept.value(key).lock())
            return held;
    }
    bool clean = Dialect::forLocation(location)->sweepLeftovers(location);
    // A key file whose making was cut short is of no use to anyone.
    if (!cardKeyFile.isEmpty())
        clean = PrivateFile::sweepBeside(cardKeyFile) && clean;
    if (!clean)
        return nullptr;
    auto held = std::make_shared<Swept>();
    const QMutexLocker locked(&lock);
    swept.insert(key, held);
    return held;
}

} // namespace

void HotelDatabase::opening(const QString &location, const std::function<void()> &step)
{
    try {
        step();
    } catch (const DbError &e) {
        // A folder the engine cannot write reaches it as a file it cannot
        // open, which reads as no hotel database at all.
        const QString cause = e.isBusy() ? QString() : Dialect::forLocation(location)->writeProblem(location);
        throw DbError(QStringLiteral("Cannot open the hotel database at %1: %2")
                          .arg(location, e.isBusy() ? QStringLiteral("it is busy, held by another program. "
                                                                     "Nothing was changed; try again in a moment.")
                                         : cause.isEmpty() ? e.message()
                                                           : cause),
                      e.isBusy() ? DbError::Kind::Busy : DbError::Kind::Failed);
    }
}

std::unique_ptr<Connection> HotelDatabase::connect(const QString &location, Connection::Mode mode)
{
    Dialect::forLocation(location)->sweepLeftovers(location);
    int version = 0;
    return attach(location, mode, version);
}

std::unique_ptr<Connection> HotelDatabase::attach(const QString &location, Connection::Mode mode, int &version)
{
    const std::unique_ptr<Dialect> dialect = Dialect::forLocation(location);
    if (dialect->needsCreating(location))
        create(*dialect, location);
    std::unique_ptr<Connection> db;
    bool nothingYet = false;
    const auto reach = [&] {
        opening(location, [&] {
            db = std::make_unique<Connection>(location, mode);
            try {
                version = Schema::verify(*db);
            } catch (const DbError &e) {
                const QString probe = db->dialect().nothingYetQuery();
                if (e.isBusy() || nothingYet || probe.isEmpty() || !db->select(probe).isEmpty())
                    throw;
                nothingYet = true;
                return;
            }
            db->settle();
        });
    };
    reach();
    if (nothingYet) {
        db.reset();
        create(*dialect, location);
        reach();
    }
    return db;
}

HotelDatabase::HotelDatabase(const QString &location, const QString &cardKeyFile)
{
    m_swept = sweptWhileOpen(location, cardKeyFile);
    int version = 0;
    m_db = attach(location, Connection::Mode::Desk, version);
    const bool current = version == Schema::Version;
    const QString recorded = current ? Schema::cardKey(*m_db) : QString();
    // A new key is made only for a hotel that has none yet; otherwise it
    // must come from the other desks.
    m_cards = std::make_unique<CardVault>(cardKeyFile, recorded.isEmpty());
    if (!current)
        opening(location, [this] { Schema::upgrade(*m_db, *m_cards); });
    if (m_cards->hasKey()) {
        const QString hotels = recorded.isEmpty() ? Schema::recordCardKey(*m_db, m_cards->fingerprint())
                                                  : recorded;
        if (hotels != m_cards->fingerprint())
            m_cards->withdraw(QStringLiteral("the card key file %1 is not the key this hotel's card "
                                             "numbers are encrypted with")
                                  .arg(QDir::toNativeSeparators(cardKeyFile)));
    }
}

HotelDatabase::~HotelDatabase() = default;
