#include "cServ.h"

#include "Connection.h"
#include "DbError.h"
#include "Dialect.h"
#include "Schema.h"
#include "TableCursor.h"
#include "Values.h"

namespace {

using namespace Schema::Charges;

// Leaves the cursor on the charge, or on no row when there is none.
bool positionOn(TableCursor &charges, qint32 id)
{
    return charges.findKey(id);
}

} // namespace

qint32 cServ::addCharge(const QString &sn, const QDate &d, const Currency &t)
{
    // Read before the new row is begun, so that without a current
    // reservation the charge cursor is left as it was.
    const qint32 reservation = m_reservations->int32(Schema::Reservations::ResNumber);
    m_charges->addNew();
    m_charges->setField(Description, sn);
    m_charges->setField(ChargeDate, d);
    m_charges->setField(reserv, reservation);
    m_charges->setField(Amount, t.tenThousandths());
    // The key is given when the row is stored.
    m_charges->update();
    return m_charges->int32(ChargeID);
}

std::vector<qint32> cServ::getCharges()
{
    // The whole rows, for the cInfo of each that the bill asks next.
    const std::vector<qint64> keys = m_charges->readAhead(
        QStringLiteral("reserv = ?"), {m_reservations->int32(Schema::Reservations::ResNumber)});
    std::vector<qint32> ids;
    ids.reserve(keys.size());
    for (const qint64 key : keys)
        ids.push_back(checkedInteger<qint32>(key, QStringLiteral("Charges.ChargeID")));
    return ids;
}

void cServ::cInfo(const qint32 &ID, bool &found, QString &n, QDate &d, Currency &c)
{
    if (!positionOn(*m_charges, ID)) {
        found = false;
        return;
    }
    // All read before any is stored, so a missing date or amount leaves the
    // caller's values whole.
    QString description = m_charges->text(Description);
    const QDate date = m_charges->date(ChargeDate);
    const Currency amount = Currency::fromTenThousandths(m_charges->money(Amount));
    found = true;
    n = std::move(description);
    d = date;
    c = amount;
}

cServ::BillRoom cServ::billRoom(const QueryResult &r, qsizetype row, qsizetype first)
{
    BillRoom room;
    room.room = r.int16(row, first);
    if (!r.at(row, first + 1).isNull())
        room.availability = r.int16(row, first + 2);
    if (!r.at(row, first + 3).isNull()) {
        room.type = r.int32(row, first + 3);
        room.typeName = r.at(row, first + 4).toString();
        room.price = Currency::fromTenThousandths(checkedInteger<qint64>(r.at(row, first + 5), QStringLiteral("RoomTypes.Price")));
    }
    return room;
}

cServ::Bill cServ::resBill()
{
    const qint32 reservation = m_reservations->int32(Schema::Reservations::ResNumber);
    // Rooms and charges in one statement, as a desk write checks its bill
    // within its action and every trip to a database server counts there.
    const Dialect &d = m_db->dialect();
    const QueryResult r = m_db->select(
        QStringLiteral("SELECT 0, r.roomNumber, m.RoomNumber, m.availability, t.TypeID, %1, t.Price FROM Rentals r"
                       " LEFT JOIN Rooms m ON m.RoomNumber = r.roomNumber"
                       " LEFT JOIN RoomTypes t ON t.TypeID = m.RoomType WHERE r.resNumber = ?"
                       " UNION ALL SELECT 1, ChargeID, NULL, NULL, NULL, %2, Amount FROM Charges WHERE reserv = ?"
                       " ORDER BY 1, 2")
            .arg(d.readText(QStringLiteral("t.TypeName")), d.readText(QStringLiteral("Description"))),
        {reservation, reservation});
    Bill bill;
    for (qsizetype i = 0; i < r.count(); ++i) {
        if (r.int32(i, 0) == 0) {
            bill.rooms.push_back(billRoom(r, i, 1));
        } else {
            bill.charges.push_back({r.int32(i, 1), r.at(i, 5).toString(),
                                    Currency::fromTenThousandths(
                                        checkedInteger<qint64>(r.at(i, 6), QStringLiteral("Charges.Amount")))});
        }
    }
    return bill;
}

void cServ::changeTotal(const qint32 &chargeID, const Currency &newVal)
{
    if (!positionOn(*m_charges, chargeID))
        return;
    m_charges->setField(Amount, newVal.tenThousandths());
    m_charges->update();
}

void cServ::delCharge(const qint32 &chargeID)
{
    if (positionOn(*m_charges, chargeID))
        m_charges->remove();
}
