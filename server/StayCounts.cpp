/*
 * Builds the SQL that keeps Customers.Stays in step with Reservations. A change to a reservation
 * adjusts the count by one, which relies on the count being right beforehand; a customer's new
 * number calls for a full count instead. The caller gets the statements for its engine and runs
 * them.
 */
#include "Schema.h"

#include "Dialect.h"

// Each customer's Stays is the number of reservations naming it. A customer
// given a number that reservations name already (never by the desk, whose
// numbers are new) takes them over.
namespace Schema {

namespace {

QStringList sqliteStayCountTriggers()
{
    // A reservation with a NULL custID, or one naming no customer, matches no row here and counts
    // for nobody.
    const QString add = QStringLiteral("UPDATE Customers SET Stays = Stays + 1 WHERE CustNum = NEW.custID;");
    const QString drop = QStringLiteral("UPDATE Customers SET Stays = Stays - 1 WHERE CustNum = OLD.custID;");
    const QString recount = QStringLiteral(
        "UPDATE Customers SET Stays = (SELECT COUNT(*) FROM Reservations WHERE custID = NEW.CustNum) "
        "WHERE CustNum = NEW.CustNum;");
    // Moving a reservation from customer 4 to customer 9 takes one from 4 and adds one to 9; the
    // WHEN clause skips updates that leave custID as it was. A new customer is counted only if
    // reservations name it already, otherwise the inserted Stays stands.
    return {
        QStringLiteral("CREATE TRIGGER Reservations_counted AFTER INSERT ON Reservations BEGIN %1 END").arg(add),
        QStringLiteral("CREATE TRIGGER Reservations_uncounted AFTER DELETE ON Reservations BEGIN %1 END").arg(drop),
        QStringLiteral("CREATE TRIGGER Reservations_recounted AFTER UPDATE OF custID ON Reservations "
                       "WHEN OLD.custID IS NOT NEW.custID BEGIN %1 %2 END").arg(drop, add),
        QStringLiteral("CREATE TRIGGER Customers_counted AFTER INSERT ON Customers "
                       "WHEN EXISTS (SELECT 1 FROM Reservations WHERE custID = NEW.CustNum) BEGIN %1 END")
            .arg(recount),
        QStringLiteral("CREATE TRIGGER Customers_recounted AFTER UPDATE OF CustNum ON Customers "
                       "WHEN OLD.CustNum IS NOT NEW.CustNum BEGIN %1 END").arg(recount),
    };
}

QStringList postgresStayCountTriggers()
{
    // An update that sets custID to its old value still fires, but takes one off and adds it back.
    // Changing Stays does not fire Customers_count, which watches CustNum, so the adjusted count
    // is not recounted. That trigger runs before the write and so can set NEW.Stays directly.
    return {
        QStringLiteral(
            "CREATE FUNCTION reservations_count() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
            "IF TG_OP <> 'INSERT' THEN UPDATE Customers SET Stays = Stays - 1 WHERE CustNum = OLD.custID; END IF; "
            "IF TG_OP <> 'DELETE' THEN UPDATE Customers SET Stays = Stays + 1 WHERE CustNum = NEW.custID; END IF; "
            "RETURN NULL; END $$"),
        QStringLiteral("CREATE TRIGGER Reservations_count AFTER INSERT OR DELETE OR UPDATE OF custID "
                       "ON Reservations FOR EACH ROW EXECUTE FUNCTION reservations_count()"),
        QStringLiteral(
            "CREATE FUNCTION customers_count() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
            "NEW.Stays := (SELECT COUNT(*) FROM Reservations WHERE custID = NEW.CustNum); "
            "RETURN NEW; END $$"),
        QStringLiteral("CREATE TRIGGER Customers_count BEFORE INSERT OR UPDATE OF CustNum ON Customers "
                       "FOR EACH ROW EXECUTE FUNCTION customers_count()"),
    };
}

} // namespace

QStringList stayCountTriggers(const Dialect &dialect)
{
    switch (dialect.engine()) {
    case Dialect::Engine::Sqlite:
        return sqliteStayCountTriggers();
    case Dialect::Engine::Postgres:
        return postgresStayCountTriggers();
    }
    // An engine without a case gets no triggers, and its counts would not be kept.
    return {};
}

} // namespace Schema
