/*
 * Records a restore in the restored database's own trail, after carrying over the rows that the
 * replaced database holds beyond the backup's last one. With a backup that ends at row 40 and a
 * replaced trail that ends at 55, rows 41 to 55 are copied with their hashes and the note names
 * them. A failure to carry is put into the note's text instead of stopping the record, except when
 * a database is busy.
 */
#include "AuditTrail.h"

#include "Connection.h"
#include "DbError.h"
#include "DeskAction.h"
#include "Schema.h"
#include "cServ.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The rows of `replaced` that come after the last row of the restored
// trail, which must be one of them.
std::vector<AuditRow> rowsToCarry(const QString &replaced, const std::pair<qint64, QString> &last,
                                  QStringList &hashes)
{
    if (!QFileInfo(replaced).isFile())
        throw DbError(QStringLiteral("there was no database to carry it from"));
    Connection old(replaced, Connection::Mode::ReadOnly, QStringLiteral("quillon-replaced"));
    if (Schema::verify(old) < Schema::TrailSince)
        return {}; // it kept no trail
    const QueryResult at = old.select(QStringLiteral("SELECT Hash FROM AuditTrail WHERE Seq = ?"), {last.first});
    // An empty trail ends at row 0 and has nothing to match; otherwise the same number must have
    // the same hash, or the two trails have parted.
    if (last.first > 0 && (at.isEmpty() || at.at(0, 0).toString() != last.second))
        throw DbError(QStringLiteral("its trail does not go on from the backup's row %1").arg(last.first));
    return AuditTrail::rowsAfter(old, last.first, hashes);
}

} // namespace

void AuditTrail::recordRestore(const QString &restored, const QString &replaced, const QString &from,
                               const QString &cardKeyFile)
{
    cServ server(restored, cardKeyFile);
    DeskAction action(server);
    // Read before carry() adds rows, as the summary names the row where the backup's own trail
    // ended.
    const std::pair<qint64, QString> last = AuditTrail::last(*server.m_db);
    const QString backup = QDir::toNativeSeparators(QFileInfo(from).absoluteFilePath());
    QString summary = QStringLiteral("From %1, whose trail ends at row %2").arg(backup).arg(last.first);
    try {
        QStringList hashes;
        const std::vector<AuditRow> rows = rowsToCarry(replaced, last, hashes);
        carry(*server.m_db, *server.m_cards, rows, hashes);
        if (!rows.empty())
            summary += QStringLiteral("; rows %1 to %2 of the replaced database carried over")
                           .arg(rows.front().seq).arg(rows.back().seq);
    } catch (const DbError &e) {
        // Leaves before commit(), so that a passing lock is not recorded as a trail that could not
        // be carried.
        if (e.isBusy())
            throw;
        summary += QStringLiteral("; the replaced database's trail was not carried over (%1): it stays in "
                                  "that database, kept among the backups").arg(e.message());
    }
    // Noted after carry(), whose first row must directly follow the last one stored.
    action.note({QStringLiteral("Restore"), 0, 0, {}, summary}, DeskAction::Always);
    action.commit();
}
