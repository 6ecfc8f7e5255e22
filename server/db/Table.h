#pragma once

#include <QString>
#include <vector>

// Column types as tables declare them. Dates carry no time of day; money is
// exact, a whole count of ten-thousandths.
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
