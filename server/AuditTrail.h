#pragma once

#include "quillon_export.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class CardVault;
class Connection;
class cServ;

// What one desk action did, as the hotel's audit trail keeps it. A desk
// action hands it to DeskAction::note() before it commits. It never holds a
// card number.
struct QUILLON_EXPORT AuditNote
{
    QString action;         // the action's name: "Check in", "Book rooms", ...
    qint32 reservation = 0; // the reservation it touched; 0: none
    qint32 customer = 0;    // the customer it touched; 0: none
    std::vector<qint16> rooms;
    QString summary;        // what changed: "Status 0 -> 1", "Price $80.00 -> $95.00"
};

// One row of the trail as stored.
struct QUILLON_EXPORT AuditRow : AuditNote
{
    qint64 seq = 0;
    QDateTime at; // UTC
    QString desk; // the operating-system user and host: "anna@frontdesk"
};

// Rows that match every part given.
struct QUILLON_EXPORT AuditFilter
{
    qint32 reservation = 0; // 0: any
    qint32 customer = 0;    // 0: any
    std::optional<qint16> room;
    QString desk;           // empty: any
    QDate from, to;         // local days, both included; null: open
};

// The trail's last row as this desk last wrote or read it: the next row's
// starting point, taken on trust only where the database confirms it.
struct QUILLON_EXPORT AuditEnd
{
    qint64 seq = 0;
    QString hash;
    bool known = false;
    // Read in the open transaction, under the desks' lock: the true last row
    // until the transaction ends, `known` then saying whether it holds its
    // seal as the last (an empty trail's does not).
    bool current = false;
};

struct QUILLON_EXPORT AuditVerdict
{
    qint64 rows = 0;
    qint64 badRow = 0; // the first row found wrong; 0 when the fault is no one row's
    QString problem;   // empty when the trail is whole and unchanged
    bool ok() const { return problem.isEmpty(); }
};

// The audit trail: one row per desk action that changed the hotel, written in
// that action's transaction, so a rolled-back action leaves none. Rows are
// only ever added (the database refuses changing or deleting them). Each
// carries a keyed hash over its content and the row before it, and the last
// row a seal saying it is the last, which the next row takes over, so that a
// row edited, deleted or moved, the last one included, is found by verify(). The key derives from the card key, so
// it lives in the card key file and never in the database; a desk without
// it writes rows that verify() reports as unsealed.
class QUILLON_EXPORT AuditTrail
{
public:
    // The rows matching `filter`, newest first, at most `limit` of them.
    static std::vector<AuditRow> rows(cServ &server, const AuditFilter &filter, int limit);
    // Every desk the trail names, in alphabetical order.
    static QStringList desks(cServ &server);
    // Checks every row against its seal and the one before it, and the last
    // row's seal as the last.
    static AuditVerdict verify(cServ &server);

    // This desk as the trail names it: "user@host".
    static QString thisDesk();

    // Writes a restore into the trail of `restored`, the copy of backup
    // `from` about to replace database `replaced`: first the rows the
    // replaced database holds beyond the backup's, as they are, so the trail
    // goes on whole, then a row for the restore. When the replaced database
    // cannot be read, or its trail is not the backup's carried on, its rows
    // stay in it (kept among the backups) and the restore's row says why.
    static void recordRestore(const QString &restored, const QString &replaced, const QString &from,
                              const QString &cardKeyFile);

    // --- For the server itself.

    // The tables, indexes and guards of the trail, for a new or upgraded
    // hotel database.
    static QStringList schema(Connection &db);
    // Moves the trail of a database that kept the last row's seal in a head
    // table of its own into that row; nothing for a trail that has it there.
    static void sealLastRow(Connection &db);
    // Makes the trail of a database from before it was kept without indexes
    // as schema() has it now: on the file, the table built anew, rows and
    // seals as they were, with the row's number as its key; on the server
    // engine its indexes dropped. Nothing for a trail in that form already.
    static void dropIndexes(Connection &db);
    // Adds `note` as the next row, inside the open transaction, which holds
    // the write lock. It follows on from row `end` while that row still
    // holds its seal as the last (one statement on the server engine, two on
    // the file, in one page), else from the last row read afresh, another
    // desk having written meanwhile; `end` then names the new row.
    static void append(Connection &db, const CardVault &cards, const AuditNote &note, AuditEnd &end);
    // Begins a desk action's transaction as Connection::begin() does. On the
    // server engine, when it begins one, the trail's last row is read in the
    // same round trip once the lock is had, into `end`, current until the
    // transaction ends.
    static void begin(Connection &db, const CardVault &cards, AuditEnd &end);
    // append(), then the outermost transaction committed. On the server
    // engine, with `end` current, the row goes with the COMMIT in one round
    // trip; if it can no longer follow `end` nothing is stored (a DbError).
    static void appendAndCommit(Connection &db, const CardVault &cards, const AuditNote &note, AuditEnd &end);
    // Adds rows exactly as they were, seals included: the trail of a
    // replaced database carried into its successor. Throws unless they
    // follow on from the last row `db` holds.
    static void carry(Connection &db, const CardVault &cards, const std::vector<AuditRow> &rows,
                      const QStringList &hashes);
    // Every row of `db` after row `after`, oldest first, with their hashes.
    static std::vector<AuditRow> rowsAfter(Connection &db, qint64 after, QStringList &hashes);
    // The last row's number and hash; 0 and empty for an empty trail.
    static std::pair<qint64, QString> last(Connection &db);
};
