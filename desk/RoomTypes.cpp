#include "RoomTypes.h"

#include "DeskAction.h"
#include "Trail.h"

#include <QStringList>
#include "cServ.h"

using namespace Qt::StringLiterals;

namespace Desk {

namespace {

QString gone(qint32 type)
{
    return u"Room type %1 no longer exists."_s.arg(type);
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
    if (!server.setType(type)) {
        result.problem = gone(type);
        return result;
    }
    QString oldName, oldDetails;
    Currency oldPrice;
    server.typeInfo(oldName, oldDetails, oldPrice);
    server.changeInfo(name, details, price);
    QStringList changes{Trail::change("Name", oldName, name), Trail::change("Details", oldDetails, details),
                        Trail::change("Price", oldPrice, price)};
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
    if (!server.setType(type)) {
        result.problem = gone(type);
        return result;
    }
    QString oldName, oldDetails;
    Currency oldPrice;
    server.typeInfo(oldName, oldDetails, oldPrice);
    server.deleteType();
    action.note({u"Delete room type"_s, 0, 0, {},
                 u"Type %1 '%2' at %3 deleted"_s.arg(type).arg(oldName, oldPrice.toString())});
    action.commit();
    return result;
}

} // namespace Desk
