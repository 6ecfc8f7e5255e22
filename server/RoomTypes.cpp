/*
 * Keeps the room types through the current row of the m_roomTypes cursor: setType looks one up by
 * key, and the methods that read, change or delete work on that row. RoomsAdd and RoomsChange take
 * their type from the same cursor.
 */
#include "cServ.h"

#include "Schema.h"
#include "TableCursor.h"

using namespace Schema::RoomTypes;

qint32 cServ::newType(const QString &n, const QString &details, const Currency &p)
{
    m_roomTypes->addNew();
    m_roomTypes->setField(TypeName, n);
    m_roomTypes->setField(TypeDetails, details);
    // Prices are stored as whole ten-thousandths, so 89.50 is kept as 895000.
    m_roomTypes->setField(Price, p.tenThousandths());
    // The key is given when the row is stored.
    m_roomTypes->update();
    return m_roomTypes->int32(TypeID);
}

bool cServ::setType(const qint32 &tID)
{
    return m_roomTypes->findKey(tID, true);
}

void cServ::typeInfo(QString &n, QString &d, Currency &p)
{
    // All three are read into locals first, so that a read that throws leaves the caller's
    // variables unchanged.
    QString name = m_roomTypes->text(TypeName);
    QString details = m_roomTypes->text(TypeDetails);
    const Currency price = Currency::fromTenThousandths(m_roomTypes->money(Price));
    n = std::move(name);
    d = std::move(details);
    p = price;
}

void cServ::changeInfo(const QString &n, const QString &d, const Currency &p)
{
    m_roomTypes->setField(TypeName, n);
    m_roomTypes->setField(TypeDetails, d);
    m_roomTypes->setField(Price, p.tenThousandths());
    m_roomTypes->update();
}

void cServ::changePrice(const Currency &price)
{
    m_roomTypes->setField(Price, price.tenThousandths());
    m_roomTypes->update();
}

void cServ::deleteType()
{
    m_roomTypes->remove();
}

std::vector<qint32> cServ::allTypes()
{
    // Keys are 32-bit by the schema's own check.
    const std::vector<qint64> keys = m_roomTypes->allKeys();
    return std::vector<qint32>(keys.begin(), keys.end());
}
