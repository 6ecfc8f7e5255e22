/*
 * Adds, changes and deletes room types, each within one DeskAction that is committed after both
 * the write and its trail note are made. Changing and deleting begin by reading the type's old
 * values, which makes the type current for the server call that follows and gives the note what
 * stood there before. When the type is gone they return early, with the reason in the result and
 * the action uncommitted.
 */
#include "RoomTypes.h"

#include "DeskAction.h"
#include "Trail.h"

#include "cServ.h"

#include <QStringList>
#include <optional>

using namespace Qt::StringLiterals;

namespace Desk {

namespace {

struct TypeRow
{
    QString name, details;
    Currency price;
};

// Makes the type current and reads it as it stands; nullopt, with the
// clerk's text in `problem`, when it no longer exists.
std::optional<TypeRow> currentType(cServ &server, qint32 type, QString &problem)
{
    if (!server.setType(type)) {
        problem = u"Room type %1 no longer exists."_s.arg(type);
        return std::nullopt;
    }
    TypeRow row;
    server.typeInfo(row.name, row.details, row.price);
    return row;
}

} // namespace

RoomTypeResult addType(cServ &server, const QString &name)
{
    RoomTypeResult result;
    DeskAction action(server);
    result.type = server.newType(name, QString(), Currency());
    action.note({u"Add room type"_s, 0, 0, {}, u"Type %1 '%2'"_s.arg(result.type).arg(name)});
    action.commit();
    return result;
}

Result saveType(cServ &server, qint32 type, const QString &name, const QString &details, const Currency &price)
{
    Result result;
    DeskAction action(server);
    const std::optional<TypeRow> old = currentType(server, type, result.problem);
    if (!old)
        return result;
    // Takes no type number: it writes to the current type, which currentType has just set.
    server.changeInfo(name, details, price);
    QStringList changes{Trail::change("Name", old->name, name), Trail::change("Details", old->details, details),
                        Trail::change("Price", old->price, price)};
    // Empty entries are dropped, so the joined text names just the fields that differ. With none
    // left the note reads "nothing changed", and the action is still committed.
    changes.removeAll(QString());
    action.note({u"Change room type"_s, 0, 0, {},
                 u"Type %1: %2"_s.arg(type).arg(changes.isEmpty() ? u"nothing changed"_s : changes.join(u"; "_s))});
    action.commit();
    return result;
}

Result deleteType(cServ &server, qint32 type)
{
    Result result;
    DeskAction action(server);
    const std::optional<TypeRow> old = currentType(server, type, result.problem);
    if (!old)
        return result;
    // Also acts on the current type. The name and price were copied into `old` beforehand, since
    // the note below still needs them.
    server.deleteType();
    action.note({u"Delete room type"_s, 0, 0, {},
                 u"Type %1 '%2' at %3 deleted"_s.arg(type).arg(old->name, old->price.toString())});
    action.commit();
    return result;
}

} // namespace Desk
