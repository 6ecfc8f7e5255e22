// Loads a hotel file into an empty PostgreSQL database with COPY, so that
// the benchmarks can run on the server engine at full size.
#include "DbError.h"
#include "Dialect.h"
#include "Schema.h"
#include "cServ.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <QUuid>
#include <libpq-fe.h>

namespace {

QTextStream out(stdout);

// The tables the schema makes with their rows of its own.
bool keepsOwnRows(const QString &table)
{
    return table.compare(QLatin1String("SchemaVersion"), Qt::CaseInsensitive) == 0
           || table.compare(QLatin1String("CardKey"), Qt::CaseInsensitive) == 0
           || table.compare(QLatin1String("RoomsChanges"), Qt::CaseInsensitive) == 0;
}

// What the revenue triggers keep is counted afresh from the loaded rows: a
// file of an earlier schema has none of it, and each engine keys a day
// without a date its own way.
bool keptByTriggers(const QString &table)
{
    return table.compare(QLatin1String("RevenueDays"), Qt::CaseInsensitive) == 0
           || table.compare(QLatin1String("RoomNights"), Qt::CaseInsensitive) == 0;
}

void csvField(QByteArray &line, const QVariant &v)
{
    if (v.isNull())
        return; // an unquoted empty field is null
    if (v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray) {
        const QByteArray text = v.typeId() == QMetaType::QString ? v.toString().toUtf8() : v.toByteArray();
        line += '"';
        for (const char c : text) {
            if (c == '"')
                line += '"';
            line += c;
        }
        line += '"';
        return;
    }
    line += v.toString().toUtf8();
}

class Loader
{
public:
    Loader(const QString &file, const QString &location) : m_file(QUuid::createUuid().toString()), m_dialect(Dialect::forLocation(location))
    {
        QSqlDatabase lite = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_file);
        lite.setDatabaseName(file);
        lite.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!lite.open())
            throw DbError(lite.lastError().text());
        QSqlDatabase pg = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_server);
        m_dialect->open(pg, location);
        m_conn = *static_cast<PGconn *const *>(pg.driver()->handle().constData());
        // Rows go in as they are in the file, with what the triggers keep
        // already there; the triggers (and their cost) stay out of the load.
        exec(QStringLiteral("SET session_replication_role = replica"));
    }

    ~Loader()
    {
        QSqlDatabase::removeDatabase(m_file);
        QSqlDatabase::removeDatabase(m_server);
    }

    void run()
    {
        QSqlQuery tables(QSqlDatabase::database(m_file));
        tables.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                   "AND name NOT LIKE 'sqlite%' ORDER BY rootpage"));
        QStringList names;
        while (tables.next())
            names << tables.value(0).toString();
        // Indexes built once over all the rows, not grown row by row; those
        // of the keys stay, as constraints.
        QSqlQuery indexes(QSqlDatabase::database(m_server));
        if (!indexes.exec(QStringLiteral(
                "SELECT i.indexname, i.indexdef FROM pg_indexes i WHERE i.schemaname = current_schema() "
                "AND NOT EXISTS (SELECT 1 FROM pg_constraint c WHERE c.conindid = "
                "(quote_ident(i.schemaname) || '.' || quote_ident(i.indexname))::regclass)")))
            throw DbError(indexes.lastError().text());
        QStringList rebuild;
        while (indexes.next()) {
            exec(QStringLiteral("DROP INDEX %1").arg(indexes.value(0).toString()));
            rebuild << indexes.value(1).toString();
        }
        // A file of an older schema may hold a table this one has done
        // away with (such as the trail's head before schema 8).
        QSqlQuery present(QSqlDatabase::database(m_server));
        if (!present.exec(QStringLiteral("SELECT table_name FROM information_schema.tables "
                                         "WHERE table_schema = current_schema()")))
            throw DbError(present.lastError().text());
        QStringList here;
        while (present.next())
            here << present.value(0).toString();
        for (const QString &t : names) {
            if (!here.contains(t, Qt::CaseInsensitive)) {
                out << t << ": not in this schema, left out\n";
                continue;
            }
            if (!keepsOwnRows(t) && !keptByTriggers(t))
                copy(t);
        }
        QElapsedTimer counting;
        counting.start();
        exec(Schema::revenueFill(*m_dialect));
        exec(Schema::roomNightsFill());
        out << "Revenue counted by day and room in " << counting.elapsed() / 1000.0 << " s\n";
        QElapsedTimer building;
        building.start();
        for (const QString &definition : std::as_const(rebuild))
            exec(definition);
        out << rebuild.size() << " indexes built in " << building.elapsed() / 1000.0 << " s\n";
        // The keys the database assigns go on after the highest loaded.
        QSqlQuery serials(QSqlDatabase::database(m_server));
        serials.exec(QStringLiteral("SELECT table_name, column_name FROM information_schema.columns "
                                    "WHERE table_schema = current_schema() "
                                    "AND (is_identity = 'YES' OR column_default LIKE 'nextval%')"));
        while (serials.next())
            exec(QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', '%2'), "
                                "GREATEST(1, (SELECT MAX(%2) FROM %1)))")
                     .arg(serials.value(0).toString(), serials.value(1).toString()));
        QElapsedTimer clock;
        clock.start();
        // Statistics for the planner, and the visibility map that lets an
        // index answer a count without visiting the rows.
        exec(QStringLiteral("VACUUM ANALYZE"));
        out << "VACUUM ANALYZE: " << clock.elapsed() / 1000.0 << " s\n";
    }

private:
    void exec(const QString &sql)
    {
        PGresult *r = PQexec(m_conn, sql.toUtf8().constData());
        const ExecStatusType status = PQresultStatus(r);
        const QString error = QString::fromUtf8(PQresultErrorMessage(r));
        PQclear(r);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
            throw DbError(error + sql);
    }

    void copy(const QString &table)
    {
        QElapsedTimer clock;
        clock.start();
        QSqlQuery columns(QSqlDatabase::database(m_file));
        columns.exec(QStringLiteral("SELECT name FROM pragma_table_info('%1') ORDER BY cid").arg(table));
        QStringList names;
        while (columns.next())
            names << columns.value(0).toString();

        PGresult *r = PQexec(m_conn, QStringLiteral("COPY %1 (%2) FROM STDIN WITH (FORMAT csv)")
                                         .arg(table, names.join(QStringLiteral(", ")))
                                         .toUtf8()
                                         .constData());
        const bool copying = PQresultStatus(r) == PGRES_COPY_IN;
        const QString refused = QString::fromUtf8(PQresultErrorMessage(r));
        PQclear(r);
        if (!copying)
            throw DbError(refused);

        QSqlQuery rows(QSqlDatabase::database(m_file));
        rows.setForwardOnly(true);
        if (!rows.exec(QStringLiteral("SELECT * FROM %1").arg(table)))
            throw DbError(rows.lastError().text());
        QByteArray buffer;
        qint64 count = 0;
        const auto send = [&] {
            if (PQputCopyData(m_conn, buffer.constData(), int(buffer.size())) != 1)
                throw DbError(QString::fromUtf8(PQerrorMessage(m_conn)));
            buffer.clear();
        };
        while (rows.next()) {
            for (int c = 0; c < names.size(); ++c) {
                if (c)
                    buffer += ',';
                csvField(buffer, rows.value(c));
            }
            buffer += '\n';
            ++count;
            if (buffer.size() > (1 << 20))
                send();
        }
        if (rows.lastError().isValid())
            throw DbError(rows.lastError().text());
        send();
        if (PQputCopyEnd(m_conn, nullptr) != 1)
            throw DbError(QString::fromUtf8(PQerrorMessage(m_conn)));
        while (PGresult *done = PQgetResult(m_conn)) {
            const bool ok = PQresultStatus(done) == PGRES_COMMAND_OK;
            const QString error = QString::fromUtf8(PQresultErrorMessage(done));
            PQclear(done);
            if (!ok)
                throw DbError(table + QStringLiteral(": ") + error);
        }
        const double seconds = clock.elapsed() / 1000.0;
        out << table << ": " << count << " rows in " << seconds << " s\n";
        out.flush();
    }

    QString m_file;
    std::unique_ptr<Dialect> m_dialect;
    QString m_server = QUuid::createUuid().toString();
    PGconn *m_conn = nullptr;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "Loads a hotel file (such as one makehotel wrote) into an empty PostgreSQL database with COPY. "
        "The database gets the hotel's schema first; loading needs a superuser, who may set the "
        "triggers aside while the rows, with what the triggers keep, go in as they are."));
    p.addHelpOption();
    p.addPositionalArgument(QStringLiteral("file"), QStringLiteral("The hotel file to read; its card key is FILE.cardkey."));
    p.addPositionalArgument(QStringLiteral("location"), QStringLiteral("An empty PostgreSQL database, as a libpq URI."));
    p.process(app);
    if (p.positionalArguments().size() != 2) {
        QTextStream(stderr) << "Name a hotel file and a PostgreSQL location.\n";
        return 2;
    }
    const QString file = p.positionalArguments().at(0), location = p.positionalArguments().at(1);
    try {
        QElapsedTimer clock;
        clock.start();
        // The schema, and the file's card key recorded, so that the sealed
        // card numbers read there as here.
        { cServ schema(location, file + QStringLiteral(".cardkey")); }
        Loader(file, location).run();
        out << "Loaded " << file << " into " << location << " in " << clock.elapsed() / 1000.0 << " s\n";
    } catch (const DbError &e) {
        QTextStream(stderr) << e.message() << "\n";
        return 1;
    }
    return 0;
}
