/*
 * Builds the SQL that keeps a reservation's begin, end, length and status copied onto the rentals
 * naming it, so that a search for overlapping stays can read Rentals alone. Both tables drive the
 * copy: a rental looks its reservation up, and a reservation writes to its rentals. A rental whose
 * reservation does not exist holds NULL in the four columns. The statements are only returned
 * here, for the caller to run in list order.
 */
#include "Schema.h"

#include "Dialect.h"

// The engines' triggers differ in kind, not only in words: the file engine
// updates the rental it has just written, the server engine fills in the
// row before it is written and runs one function for several events.
namespace Schema {

namespace {

// These triggers write the stay columns and not resNumber, so their own updates do not set off
// Rentals_moved.
QStringList sqliteStayCopyTriggers()
{
    const QString copy = QStringLiteral("(stayBegin, stayEnd, stayLength, stayStatus)");
    // The end is the day of departure, not the last night: 3 nights from 30 April end on 3 May.
    const QString fromNew = QStringLiteral("(NEW.dateBegin, date(NEW.dateBegin, NEW.Length || ' days'), "
                                           "NEW.Length, NEW.Status)");
    // With no matching reservation the subquery yields NULLs, so the rental is still accepted,
    // without a stay.
    const QString fromReservation = QStringLiteral(
        "(SELECT dateBegin, date(dateBegin, Length || ' days'), Length, Status "
        "FROM Reservations WHERE ResNumber = NEW.resNumber)");
    const QString none = QStringLiteral("(NULL, NULL, NULL, NULL)");
    // In Reservations_changed, renumbering 5 to 7 first clears the rentals naming 5, then fills
    // those naming 7. With the number unchanged the first update matches nothing.
    return {
        QStringLiteral("CREATE TRIGGER Rentals_added AFTER INSERT ON Rentals BEGIN "
                       "UPDATE Rentals SET %1 = %2 WHERE rowid = NEW.rowid; END").arg(copy, fromReservation),
        QStringLiteral("CREATE TRIGGER Rentals_moved AFTER UPDATE OF resNumber ON Rentals BEGIN "
                       "UPDATE Rentals SET %1 = %2 WHERE rowid = NEW.rowid; END").arg(copy, fromReservation),
        QStringLiteral("CREATE TRIGGER Reservations_added AFTER INSERT ON Reservations BEGIN "
                       "UPDATE Rentals SET %1 = %2 WHERE resNumber = NEW.ResNumber; END").arg(copy, fromNew),
        QStringLiteral("CREATE TRIGGER Reservations_changed "
                       "AFTER UPDATE OF ResNumber, dateBegin, Length, Status ON Reservations BEGIN "
                       "UPDATE Rentals SET %1 = %2 WHERE resNumber = OLD.ResNumber AND OLD.ResNumber IS NOT NEW.ResNumber; "
                       "UPDATE Rentals SET %1 = %3 WHERE resNumber = NEW.ResNumber; END").arg(copy, none, fromNew),
        QStringLiteral("CREATE TRIGGER Reservations_removed AFTER DELETE ON Reservations BEGIN "
                       "UPDATE Rentals SET %1 = %2 WHERE resNumber = OLD.ResNumber; END").arg(copy, none),
    };
}

// Each function comes before the trigger that names it, since PostgreSQL requires it to exist by
// then. The TG_OP tests keep inserts from using OLD and deletes from using NEW. An update clears
// the old number's rentals before filling the new number's; in the other order, an unchanged
// number would end up cleared.
QStringList postgresStayCopyTriggers()
{
    // A rental takes its stay as it is added or moved; a reservation's
    // change reaches every rental naming it, the old number's too.
    return {
        QStringLiteral(
            "CREATE FUNCTION rentals_stay() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
            "SELECT dateBegin, dateBegin + Length, Length, Status "
            "INTO NEW.stayBegin, NEW.stayEnd, NEW.stayLength, NEW.stayStatus "
            "FROM Reservations WHERE ResNumber = NEW.resNumber; "
            "RETURN NEW; END $$"),
        QStringLiteral("CREATE TRIGGER Rentals_stay BEFORE INSERT OR UPDATE OF resNumber ON Rentals "
                       "FOR EACH ROW EXECUTE FUNCTION rentals_stay()"),
        QStringLiteral(
            "CREATE FUNCTION reservations_stay() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
            "IF TG_OP <> 'INSERT' THEN UPDATE Rentals SET stayBegin = NULL, stayEnd = NULL, "
            "stayLength = NULL, stayStatus = NULL WHERE resNumber = OLD.ResNumber; END IF; "
            "IF TG_OP <> 'DELETE' THEN UPDATE Rentals SET stayBegin = NEW.dateBegin, "
            "stayEnd = NEW.dateBegin + NEW.Length, stayLength = NEW.Length, stayStatus = NEW.Status "
            "WHERE resNumber = NEW.ResNumber; END IF; "
            "RETURN NULL; END $$"),
        QStringLiteral("CREATE TRIGGER Reservations_stay AFTER INSERT OR DELETE "
                       "OR UPDATE OF ResNumber, dateBegin, Length, Status ON Reservations "
                       "FOR EACH ROW EXECUTE FUNCTION reservations_stay()"),
    };
}

} // namespace

QStringList stayCopyTriggers(const Dialect &dialect)
{
    switch (dialect.engine()) {
    case Dialect::Engine::Sqlite:
        return sqliteStayCopyTriggers();
    case Dialect::Engine::Postgres:
        return postgresStayCopyTriggers();
    }
    return {};
}

} // namespace Schema
