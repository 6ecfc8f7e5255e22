#pragma once

#include <QString>
#include <QStringList>
#include <vector>

class CardVault;
class Connection;
class Dialect;

// Column types as the hotel tables declare them. Dates carry no time of day;
// money is exact (see Currency).
enum class ColType { Int16, Int32, Date, Currency, Text };

struct ColumnDef
{
    QString name;
    ColType type;
    int maxLength = 0; // text columns only
    QString words;     // how a refusal names a text column to a clerk
};

// One table, its columns in their fixed order. The key is assigned by the
// database when autoKey is set, and given by the caller otherwise.
struct TableDef
{
    QString name;
    std::vector<ColumnDef> columns;
    int keyColumn = -1; // -1: no key column of ours
    bool autoKey = false;

    // Position of a column, matched without regard to case; -1 when absent.
    int indexOf(const QString &column) const;
    const ColumnDef &key() const { return columns.at(keyColumn); }
};

namespace Schema {

// Recorded in the file; a file with a higher version is refused, one with a
// lower version is brought up to this one by upgrade().
constexpr int Version = 3;

// Stays of up to this many nights are found by their arrival; the few
// longer ones have an index of their own.
constexpr int ShortStayNights = 14;

const TableDef &customers();
const TableDef &reservations();
const TableDef &rentals();
const TableDef &rooms();
const TableDef &roomTypes();
const TableDef &charges();

// Writes the whole schema into an empty database, all or nothing.
void create(Connection &db);
// The database's schema version; throws unless it holds a hotel schema of
// a version this code reads or upgrades.
int verify(Connection &db);

// Brings a database of an older version to Version, all or nothing, after
// keeping a copy of it as it was (see Backups::beforeUpgrade). The card
// numbers of version 1 are sealed with `cards`, which must then hold a key,
// and the plain numbers are erased from the file and from that copy; the
// rentals of versions before 3 get copies of their stays.
void upgrade(Connection &db, const CardVault &cards);
// The fingerprint of the key the hotel's cards are sealed with; empty when
// none is recorded yet.
QString cardKey(Connection &db);
// Records `fingerprint` unless one is recorded already; returns the one
// recorded now.
QString recordCardKey(Connection &db, const QString &fingerprint);

// Pieces shared by creation and upgrades.
QString createTable(const TableDef &t, const Dialect &dialect);
QStringList customerIndexes(const Dialect &dialect);
QString guestsView(const Dialect &dialect);
QString guestsTotalsView();
QString cardKeyTable();
// What keeps the rentals' copies of their stays right, and the indexes that
// find rentals by room and stay.
QStringList stayStatements(const Dialect &dialect);

} // namespace Schema
