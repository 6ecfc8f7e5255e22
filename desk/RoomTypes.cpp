#include "RoomTypes.h"

#include "DeskAction.h"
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
    server.changeInfo(name, details, price);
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
    server.deleteType();
    action.commit();
    return result;
}

} // namespace Desk
