/*
 * Carries out one maintenance command on a hotel database per call. The entry point parses the
 * options, finds the command in a table, checks its argument count, and only then resolves the
 * database and card key and calls the handler. Handlers share one context, which holds those two
 * locations and both output streams, and they return an exit code. A handler reports a refusal
 * through the failure helper or lets an exception rise to the entry point, which reports it the
 * same way.
 */
#include "Admin.h"

#include "AuditTrail.h"
#include "Backups.h"
#include "DbError.h"
#include "PlainWords.h"
#include "SampleHotel.h"
#include "Settings.h"
#include "cServ.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>
#include <memory>

using namespace Qt::StringLiterals;

namespace Admin {

namespace {

const auto helpText = uR"(Usage: ostrel-admin [--database FILE] [--card-key FILE] COMMAND [ARGUMENT]

Looks after the hotel database of the Brevanne front desk.

Commands:
  backup [FILE]  Writes a checked copy of the database to FILE, which must not
                 exist yet; without FILE, into the backups folder beside the
                 database, where the rotation of the daily copies keeps it.
  restore FILE   Replaces the database with the copy in FILE. Refused while
                 the front desk has the database open. The replaced database
                 is kept in the backups folder.
  check          Checks the database's integrity and prints its schema version
                 and the rows of each table.
  sample         Fills an empty database with a small sample hotel to try
                 every screen on.
  audit verify   Checks that no row of the audit trail was changed, removed
                 or moved since it was written, and names the first that was.

Options:
  -d, --database FILE  The hotel database; by default the one the front desk
                       is set to open.
  -k, --card-key FILE  The hotel's card key file, which also seals the audit
                       trail; by default the one the front desk is set to use.
  -h, --help           Shows this text.

Exit status: 0 when the command did its work, 1 when it failed (the reason is
on standard error), 2 when the command line is wrong.
)"_s;

// The streams are references and must be bound at creation; both locations stay empty until run
// has accepted the command line.
struct Context
{
    QString database;
    QString cardKey;
    bool chosen = false; // given with --database
    QTextStream &out;
    QTextStream &err;
};

// Returns the exit code so that a caller can report and leave in one statement. The database
// location goes along as the name to use when the message has no words of its own before an
// engine's text.
int fail(Context &c, const QString &message)
{
    c.err << "ostrel-admin: " << PlainWords::failure(message, c.database) << Qt::endl;
    return Failure;
}

// Needs only the error stream, so it works before a database location is known.
int usage(Context &c, const QString &message)
{
    c.err << "ostrel-admin: " << PlainWords::sentence(message) << "\nTry 'ostrel-admin --help'." << Qt::endl;
    return Usage;
}

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// A file the command is given that is no file, said before the engine says
// it in its own words; empty when it may be used.
QString notAFile(const QString &path)
{
    // A path where nothing exists is no folder and passes, as does a database URI; the command
    // then deals with it.
    if (QFileInfo(path).isDir())
        return u"%1 is a folder, not a hotel database file"_s.arg(shown(path));
    return {};
}

// The same for a copy still to be written at `path`.
QString cannotWrite(const QString &path)
{
    if (const QString folder = notAFile(path); !folder.isEmpty())
        return folder;
    // A bare file name resolves against the current directory, so for "copy.db" the folder tested
    // is the one the program was started in.
    const QDir in = QFileInfo(path).absoluteDir();
    if (!in.exists())
        return u"Cannot write a copy to %1: the folder %2 does not exist"_s.arg(shown(path), shown(in.path()));
    return {};
}

int backup(Context &c, const QStringList &args)
{
    // In both branches standard output gets the path of the copy and nothing else; without an
    // argument that path is the one make returns.
    if (args.isEmpty()) {
        c.out << QDir::toNativeSeparators(Backups(c.database).make()) << Qt::endl;
    } else {
        if (const QString refused = cannotWrite(args.front()); !refused.isEmpty())
            return fail(c, refused);
        Backups::copy(c.database, args.front());
        c.out << QDir::toNativeSeparators(args.front()) << Qt::endl;
    }
    return Success;
}

int restore(Context &c, const QStringList &args)
{
    // The command table demands exactly one argument, so front() has an element to return.
    const QString from = args.front();
    if (const QString refused = notAFile(from); !refused.isEmpty())
        return fail(c, refused);
    // The restore goes into the trail, which carries on that of the
    // database it replaces.
    const QString kept = Backups(c.database).restore(from, [&](const QString &copy) {
        AuditTrail::recordRestore(copy, c.database, from, c.cardKey);
    });
    c.err << "Restored " << c.database << " from " << args.front() << '.';
    // An empty path means there is no kept copy to name, and the sentence is left out.
    if (!kept.isEmpty())
        c.err << " The replaced database is kept at " << kept << '.';
    c.err << Qt::endl;
    return Success;
}

int check(Context &c, const QStringList &)
{
    // Damage is tested before the schema version, so a file with both troubles is reported as
    // damaged.
    const Backups::Report r = Backups::check(c.database);
    // The engine's list of damaged pages says nothing to a manager; how
    // much it found, and what to do, does.
    if (!r.problems.isEmpty())
        return fail(c, u"%1 is damaged: the database's own check found faults in it. Restore the newest sound "
                       "backup with 'ostrel-admin restore FILE'"_s.arg(shown(c.database)));
    if (r.schemaVersion < 1)
        return fail(c, u"%1 is not a hotel database"_s.arg(shown(c.database)));
    c.out << "Database: " << QDir::toNativeSeparators(c.database) << '\n'
          << "Integrity: ok\n"
          << "Schema version: " << r.schemaVersion << '\n';
    for (const auto &[table, rows] : r.counts)
        c.out << table << ": " << rows << '\n';
    c.out.flush();
    return Success;
}

int sample(Context &c, const QStringList &)
{
    // Only an existing file is looked into for rows. One row in one table is enough to refuse:
    // with counts of 0 rooms and 3 customers, the message names the customers' table.
    if (QFileInfo::exists(c.database)) {
        const Backups::Report r = Backups::check(c.database);
        for (const auto &[table, rows] : r.counts)
            if (rows > 0)
                return fail(c, u"%1 already holds a hotel (%2 has rows); sample fills only an empty "
                                "database"_s.arg(c.database, table));
    }
    // A database named on the command line is opened together with the resolved card key;
    // otherwise the server is built without arguments.
    const auto server = c.chosen ? std::make_unique<cServ>(c.database, c.cardKey) : std::make_unique<cServ>();
    const SampleHotel::Summary s = SampleHotel::fill(*server, QDate::currentDate());
    c.err << "Filled " << c.database << " with a sample hotel: " << s.roomTypes << " room types, "
          << s.rooms << " rooms, " << s.customers << " customers, " << s.stays << " stays, "
          << s.charges << " charges." << Qt::endl;
    return Success;
}

int audit(Context &c, const QStringList &args)
{
    if (args.front() != u"verify"_s)
        return usage(c, u"unknown audit command '%1'"_s.arg(args.front()));
    // A PostgreSQL location is no file and would fail the existence test, so its prefix exempts
    // it.
    if (!QFileInfo::exists(c.database) && !c.database.startsWith(u"postgresql:"_s))
        return fail(c, u"Cannot read %1: there is no file there"_s.arg(c.database));
    cServ server(c.database, c.cardKey);
    const AuditVerdict v = AuditTrail::verify(server);
    if (!v.ok())
        return fail(c, v.problem);
    c.out << "The audit trail of " << QDir::toNativeSeparators(c.database) << " is whole: " << v.rows
          << (v.rows == 1 ? " row" : " rows") << ", none changed, removed or moved." << Qt::endl;
    return Success;
}

// The limits count the words after the command name. One handler signature serves the whole table,
// which is why handlers without arguments still take a list.
struct Command
{
    QString name;
    int minArgs, maxArgs;
    int (*run)(Context &, const QStringList &);
};

// With limits 0 and 1, "backup" and "backup x.db" run, while "backup a b" ends with status 2. A
// new command needs a row here and its lines in the help text, which is kept by hand.
const Command commands[] = {
    {u"backup"_s, 0, 1, backup},
    {u"restore"_s, 1, 1, restore},
    {u"check"_s, 0, 0, check},
    {u"sample"_s, 0, 0, sample},
    {u"audit"_s, 1, 1, audit},
};

} // namespace

int run(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    QCommandLineParser parser;
    const QCommandLineOption database(QStringList{u"d"_s, u"database"_s}, QString(), u"FILE"_s);
    const QCommandLineOption cardKey(QStringList{u"k"_s, u"card-key"_s}, QString(), u"FILE"_s);
    const QCommandLineOption help(QStringList{u"h"_s, u"help"_s});
    parser.addOption(database);
    parser.addOption(cardKey);
    parser.addOption(help);
    Context c{QString(), QString(), false, out, err};
    // parse returns false on a bad option, where process would end the program itself. It skips
    // the first element as the program name, so one is put in front.
    if (!parser.parse(QStringList{u"ostrel-admin"_s} + arguments))
        return usage(c, parser.errorText());
    // Comes before the search for a command, so that --help alone succeeds.
    if (parser.isSet(help)) {
        out << helpText;
        out.flush();
        return Success;
    }

    const QStringList args = parser.positionalArguments();
    if (args.isEmpty())
        return usage(c, u"no command given"_s);
    // Stays null when no name matches; the comparison is case-sensitive.
    const Command *command = nullptr;
    for (const Command &k : commands)
        if (k.name == args.front())
            command = &k;
    if (!command)
        return usage(c, u"unknown command '%1'"_s.arg(args.front()));
    const QStringList rest = args.mid(1);
    if (rest.size() < command->minArgs || rest.size() > command->maxArgs)
        return usage(c, u"wrong arguments for %1"_s.arg(command->name));

    // Settings are asked only for what the options leave open, and not at all after a usage error.
    c.chosen = parser.isSet(database);
    c.database = c.chosen ? parser.value(database) : Settings::databaseLocation();
    c.cardKey = parser.isSet(cardKey) ? parser.value(cardKey) : Settings::cardKeyLocation();
    if (const QString refused = notAFile(c.database); !refused.isEmpty())
        return fail(c, refused);
    // DbError supplies its text through message(); other standard exceptions give what(), read as
    // UTF-8. Both end as status 1.
    try {
        return command->run(c, rest);
    } catch (const DbError &e) {
        return fail(c, e.message());
    } catch (const std::exception &e) {
        return fail(c, QString::fromUtf8(e.what()));
    }
}

} // namespace Admin
