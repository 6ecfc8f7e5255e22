#pragma once

#include <QString>
#include <vector>

class Connection;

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

// Recorded in the file; a file with a higher version is refused.
constexpr int Version = 1;

const TableDef &customers();
const TableDef &reservations();
const TableDef &rentals();
const TableDef &rooms();
const TableDef &roomTypes();
const TableDef &charges();

// Writes the whole schema into an empty database, all or nothing.
void create(Connection &db);
// Throws unless the database holds a hotel schema this code can use.
void verify(Connection &db);

} // namespace Schema
