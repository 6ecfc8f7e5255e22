/*
 * Creates, finds, reads and changes reservations, mostly through the current row of the
 * m_reservations cursor. Call findRes or newRes before the methods that read or change a
 * reservation; each setter stores its change at once. custResv and custResCount instead query the
 * table by the current customer's number. New dates and lengths are checked against the range the
 * database can keep before a field is set.
 */
#include "cServ.h"

#include "Connection.h"
#include "DbError.h"
#include "Dialect.h"
#include "Schema.h"
#include "TableCursor.h"

using namespace Schema::Reservations;
using Schema::Customers::CustNum;

namespace {

// A stay whose last day cannot be stored would be invisible to the
// availability search, and its rooms booked twice.
void requireStorableStay(const Dialect &dialect, const QDate &begin, const QVariant &length)
{
    // Without both a date and a length there is no last day to work out, so nothing is checked.
    if (!begin.isValid() || length.isNull())
        return;
    dialect.requireStorable(begin);
    // The end is the day of departure: 3 nights from May 1 end on May 4.
    const QDate end = begin.addDays(length.toInt());
    if (end < dialect.firstDate() || end > dialect.lastDate())
        throw DbError(QStringLiteral("A stay of %1 nights from %2 would end on %3, outside the dates "
                                     "the hotel database can keep, %4 to %5; nothing was changed")
                          .arg(QString::number(length.toInt()), begin.toString(u"MM/dd/yyyy"),
                               end.toString(u"MM/dd/yyyy"), dialect.firstDate().toString(u"MM/dd/yyyy"),
                               dialect.lastDate().toString(u"MM/dd/yyyy")));
}

} // namespace

qint32 cServ::newRes(const QDate &d, const qint16 &l)
{
    // Read first: without a current customer this throws before a row begins.
    const qint32 customer = m_customers->int32(CustNum);
    // Checked before addNew, so that a refused stay leaves no row begun.
    requireStorableStay(m_db->dialect(), d, l);
    m_reservations->addNew();
    m_reservations->setField(custID, customer);
    m_reservations->setField(dateBegin, d);
    m_reservations->setField(Length, l);
    m_reservations->setField(Status, 0);
    m_reservations->update();
    return m_reservations->int32(ResNumber);
}

qint32 cServ::custResv(const QDate &d1)
{
    const QueryResult r = m_db->select(
        QStringLiteral("SELECT ResNumber FROM Reservations WHERE custID = ? AND dateBegin = ?"),
        {m_customers->int32(CustNum), m_db->dialect().encodeDate(d1)});
    // -999 stands for no reservation of this customer on that day.
    return r.isEmpty() ? -999 : r.at(0, 0).toInt();
}

qint32 cServ::custResCount()
{
    const QueryResult r = m_db->select(QStringLiteral("SELECT COUNT(*) FROM Reservations WHERE custID = ?"),
                                       {m_customers->int32(CustNum)});
    // COUNT gives one row even when nothing matches, so no empty check is needed.
    return r.int32(0, 0);
}

QDate cServ::resDate()
{
    return m_reservations->date(dateBegin);
}

void cServ::resDate(const QDate &d)
{
    // The new date is checked with the length already stored; resLength does the reverse.
    if (m_reservations->onRow())
        requireStorableStay(m_db->dialect(), d, m_reservations->field(Length));
    m_reservations->setField(dateBegin, d);
    m_reservations->update();
}

qint16 cServ::resLength()
{
    return m_reservations->int16(Length);
}

void cServ::resLength(const qint16 &l)
{
    if (m_reservations->onRow())
        requireStorableStay(m_db->dialect(), m_reservations->field(dateBegin).toDate(), l);
    m_reservations->setField(Length, l);
    m_reservations->update();
}

bool cServ::findRes(const qint32 &key)
{
    return m_reservations->findKey(key, true);
}

void cServ::deleteRes()
{
    m_reservations->remove();
}

void cServ::resStatus(const qint16 &status)
{
    // A change to or from 2 (paid) also fires the revenue triggers on Reservations, which count
    // the stay and its charges in or out.
    m_reservations->setField(Status, status);
    m_reservations->update();
}

qint16 cServ::resStatus()
{
    return m_reservations->int16(Status);
}

qint32 cServ::resGuest()
{
    return m_reservations->int32(custID);
}
