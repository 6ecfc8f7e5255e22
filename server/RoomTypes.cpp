#include "cServ.h"

#include "TableCursor.h"

namespace {

enum TypeColumn { TypeID = 0, TypeName = 1, TypeDetails = 2, Price = 3 };

} // namespace

qint32 cServ::newType(const QString &n, const QString &details, const Currency &p)
{
    m_roomTypes->addNew();
    m_roomTypes->setField(TypeName, n);
    m_roomTypes->setField(TypeDetails, details);
    m_roomTypes->setField(Price, p);
    // The key is given when the row is stored.
    m_roomTypes->update();
    return m_roomTypes->int32(TypeID);
}

bool cServ::setType(const qint32 &tID)
{
    if (m_roomTypes->isEmpty())
        return false;
    m_roomTypes->moveFirst();
    m_roomTypes->find(QStringLiteral("TypeID = %1").arg(tID));
    return m_roomTypes->onRow();
}

void cServ::typeInfo(QString &n, QString &d, Currency &p)
{
    QString name = m_roomTypes->text(TypeName);
    QString details = m_roomTypes->text(TypeDetails);
    const Currency price = m_roomTypes->money(Price);
    n = std::move(name);
    d = std::move(details);
    p = price;
}

void cServ::changeInfo(const QString &n, const QString &d, const Currency &p)
{
    m_roomTypes->setField(TypeName, n);
    m_roomTypes->setField(TypeDetails, d);
    m_roomTypes->setField(Price, p);
    m_roomTypes->update();
}

void cServ::changePrice(const Currency &price)
{
    m_roomTypes->setField(Price, price);
    m_roomTypes->update();
}

void cServ::deleteType()
{
    m_roomTypes->remove();
}

std::vector<qint32> cServ::allTypes()
{
    m_roomTypes->moveFirst();
    std::vector<qint32> ids;
    ids.reserve(size_t(m_roomTypes->recordCount()));
    while (m_roomTypes->onRow()) {
        ids.push_back(m_roomTypes->int32(TypeID));
        m_roomTypes->moveNext();
    }
    return ids;
}
