#pragma once

#include "Schema.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <memory>

class QSqlDatabase;

// Everything that differs between database engines, so that the layer and
// the server operations stay engine-neutral. Statement pieces returned here
// use ? placeholders, bound in the order given.
class Dialect
{
public:
    virtual ~Dialect() = default;

    // The engine for a location; SQLite for a file path.
    static std::unique_ptr<Dialect> forLocation(const QString &location);

    virtual QString driverName() const = 0;
    // Opens `db` at `location`. A location that does not exist yet but can
    // be created is created empty, private to its owner, and `created` set.
    // Throws DbError naming the location otherwise.
    virtual void open(QSqlDatabase &db, const QString &location, bool &created) const = 0;

    // DDL type of a column, including how its text compares.
    virtual QString columnType(const ColumnDef &column) const = 0;
    // DDL for a key the database assigns and never reuses.
    virtual QString autoKeyColumn(const QString &name) const = 0;

    // A test that is true when the column holds exactly the bound value,
    // nulls included (optimistic locking compares the row as it was read).
    virtual QString sameValue(const QString &column) const = 0;
    // A pattern match with '%' for any ending and '\' escaping.
    virtual QString likeMatch(const QString &column) const = 0;

    // The day a stay ends: dateBegin plus Length days, as an expression over
    // Reservations. The availability index is built on exactly this text.
    virtual QString stayEnd() const = 0;
    // Sets availability 3 on every room held by reservation ?.
    virtual QString markRoomsOfReservationDirty() const = 0;

    virtual QVariant encodeDate(const QDate &d) const = 0;
    virtual QDate decodeDate(const QVariant &v) const = 0;
};
