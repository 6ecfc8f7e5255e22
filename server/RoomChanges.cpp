#include "Schema.h"

#include "Dialect.h"

// RoomsChanges counts the writes that changed Rooms, so that a desk that
// has read every room knows from one small row whether its list is still
// the stored one.
namespace Schema {

QStringList roomChangeStatements(const Dialect &dialect)
{
    QStringList s{QStringLiteral("CREATE TABLE RoomsChanges (id INTEGER NOT NULL PRIMARY KEY CHECK (id = 1), "
                                 "Changes BIGINT NOT NULL)"),
                  QStringLiteral("INSERT INTO RoomsChanges (id, Changes) VALUES (1, 0)")};
    const QString count = QStringLiteral("UPDATE RoomsChanges SET Changes = Changes + 1 WHERE id = 1;");
    switch (dialect.engine()) {
    case Dialect::Engine::Sqlite:
        // The file has one writer at a time, and triggers row by row only.
        for (const char *event : {"INSERT", "UPDATE", "DELETE"})
            s << QStringLiteral("CREATE TRIGGER Rooms_%1_counted AFTER %1 ON Rooms BEGIN %2 END")
                     .arg(QLatin1String(event), count);
        break;
    case Dialect::Engine::Postgres:
        // Once a statement, and before it touches a room: a writer takes the
        // counter's row before any room's, so two desks never wait on each
        // other in turn.
        s << QStringLiteral("CREATE FUNCTION rooms_count() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                            "%1 RETURN NULL; END $$")
                 .arg(count)
          << QStringLiteral("CREATE TRIGGER Rooms_count BEFORE INSERT OR UPDATE OR DELETE OR TRUNCATE ON Rooms "
                            "FOR EACH STATEMENT EXECUTE FUNCTION rooms_count()");
        break;
    }
    return s;
}

} // namespace Schema
