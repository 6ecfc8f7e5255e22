#pragma once

#include "AuditTrail.h"
#include "Currency.h"
#include "Cust.h"
#include "Rack.h"
#include "quillon_export.h"

#include <QDate>
#include <QString>
#include <array>
#include <memory>
#include <optional>
#include <vector>

class CardVault;
class Connection;
class DeskLock;
class HotelDatabase;
class QObject;
class QueryResult;
class TableCursor;

// The data server: the whole programming interface to the hotel database.
//
// It keeps four table cursors open for its life, on Customers, Reservations,
// Charges and RoomTypes. The row each stands on is the current customer,
// reservation, charge and room type; most operations act on one of these,
// and every caller of one object shares them. Each cursor stands on a row or
// on no row.
//
// Every failure of the database layer (no current row where one is needed, a
// statement the database refuses, a value that does not fit, a write conflict
// with another connection) is thrown as DbError; nothing is caught here, and
// no operation opens a transaction, so completed steps stay done. A desk
// action of several calls makes them one with a DeskAction (DeskAction.h).
class QUILLON_EXPORT cServ
{
public:
    // Opens the configured database location (see Settings.h), creating a
    // new hotel database there if the file does not exist yet, and reads the
    // configured card key, creating one if neither it nor a card sealed
    // with another key exists yet. A database of an older version is
    // upgraded. Without the hotel's card key everything opens but card
    // numbers: they read as empty, and cannot be stored or searched.
    cServ();
    // Opens the given location, and the given card key file; for tests and
    // tools.
    explicit cServ(const QString &location);
    cServ(const QString &location, const QString &cardKeyFile);
    ~cServ();

    cServ(const cServ &) = delete;
    cServ &operator=(const cServ &) = delete;

    // The location this object opened.
    QString location() const;
    // Why card numbers cannot be read or stored, in a clerk's words; empty
    // when they can.
    QString cardKeyProblem() const;

    // --- Reservations. Current reservation: moved by newRes and findRes only.

    // Adds a reservation (status 0) for the current customer and makes it the
    // current reservation. Throws, adding nothing, with no current customer.
    qint32 newRes(const QDate &d, const qint16 &l);
    // A reservation of the current customer beginning on d1, or -999. Moves
    // nothing; throws with no current customer.
    qint32 custResv(const QDate &d1);
    // How many reservations, of any status, the current customer has. Moves
    // nothing; throws with no current customer.
    qint32 custResCount();
    // Columns of the current reservation; the writes store at once. All throw
    // with no current reservation, changing nothing.
    QDate resDate();
    void resDate(const QDate &d);
    qint16 resLength();
    void resLength(const qint16 &l);
    // Makes reservation `key` current; false (and no current reservation)
    // when there is none, false without moving on an empty table.
    bool findRes(const qint32 &key);
    // Deletes the current reservation row only; its rentals and charges stay.
    // Leaves no current reservation. Throws with none.
    void deleteRes();
    void resStatus(const qint16 &status);
    qint16 resStatus();
    // custID of the current reservation.
    qint32 resGuest();

    // --- Payment of the current reservation; all throw with none.

    // The method of payment chosen at check-in ("VISA", "Cash", ...); empty
    // when none was.
    QString resPayMethod();
    void resPayMethod(const QString &method);
    // Records the stay as paid on `paidOn` for `nights` nights, each of its
    // rooms at its type's nightly price now, so that its receipt printed
    // later shows the bill as it was paid. Returns its rooms as resRooms()
    // does, read as they are priced.
    std::vector<qint16> resSettle(const QDate &paidOn, const qint16 &nights);
    // resSettle() and makeRoomsDirty() at once, as the guest checks out; in
    // one statement where the engine takes one.
    std::vector<qint16> resCheckOut(const QDate &paidOn, const qint16 &nights);
    // The day paid and the nights billed; false when not recorded.
    bool resSettled(QDate &paidOn, qint16 &nights);
    // Each room of the stay, lowest first, with the nightly price it was
    // paid at; none for a room not recorded so.
    std::vector<std::pair<qint16, std::optional<Currency>>> resPaidPrices();

    // --- Room assignments (Rentals). None of these moves a cursor.

    // The checked-in (status 1) reservation holding the room, or -999.
    qint32 resForRoom(const qint16 &roomNum);
    // A booked or checked-in (status 0 or 1) reservation holding the room,
    // lowest number first, or -999.
    qint32 resHoldingRoom(const qint16 &roomNum);
    // Give / move a room of the current reservation; with no current
    // reservation they do nothing and succeed.
    void addRoom(const qint16 &roomNum);
    void switchRoom(const qint16 &oldR, const qint16 &newR);
    // A reservation other than the current one (any status) that holds the
    // room on some day from d1 up to (not including) d2, lowest number
    // first, or -999. Throws with no current reservation or a missing date.
    qint32 resForStay(const qint16 &roomNum, const QDate &d1, const QDate &d2);
    // Throws with no current reservation.
    void rmRoom(const qint16 &r);
    // Rooms of the current reservation, lowest first, duplicates kept;
    // empty with no current reservation.
    std::vector<qint16> resRooms();
    // Every room of the current reservation gets availability 3. Throws with
    // no current reservation.
    void makeRoomsDirty();

    // --- Customers. Current customer: moved by newGuest and findGuest only.

    // A new record holding the current customer; a default one with none.
    Cust cRecord();
    // Stores the thirteen texts of c (not its ID) into the current customer,
    // the card number encrypted. With no current customer stores nothing and
    // raises nothing. Sets WriteSuccessful: true exactly when the row was
    // stored. Without the card key a card number read as empty stays as
    // stored; a new one is refused.
    void cRecord(const Cust &c);
    bool WriteSuccessful() const;
    // Adds an empty customer, leaves it current and returns its number.
    qint32 newGuest();
    // Deletes the current customer row only; leaves none. Throws with none.
    void deleteGuest();
    // Searches forward for `search` ("Column = value" or "Column like 'x*'"),
    // from the first customer, or with `cont` from the one after the current
    // customer. True when a match is now current; false leaves none (an empty
    // table is left as it is). A criterion that does not parse, or names no
    // Customers column, throws and moves nothing; so does "like" on
    // CreditCard, as card numbers are kept encrypted and found only whole.
    bool findGuest(const QString &search, const bool &cont);

    // --- Charges. Current charge: moved by every operation here but getCharges.

    // Adds a charge to the current reservation; throws, adding nothing, with
    // none. The new charge becomes current.
    qint32 addCharge(const QString &sn, const QDate &d, const Currency &t);
    // ChargeIDs of the current reservation's charges; throws with none.
    std::vector<qint32> getCharges();
    // Positions on charge ID. Not found: found = false, n, d, c untouched.
    void cInfo(const qint32 &ID, bool &found, QString &n, QDate &d, Currency &c);
    // The current reservation's bill in one read: each of its rooms, lowest
    // first, duplicates kept, with its availability (none when the room no
    // longer exists) and its type's identifier, name and nightly price (none
    // when the room or its type no longer exists), and each of
    // its charges, by ChargeID, with its description and amount. Moves
    // nothing; throws with no current reservation.
    struct BillRoom
    {
        qint16 room = 0;
        std::optional<qint16> availability;
        std::optional<qint32> type;
        QString typeName;
        Currency price;
    };
    struct BillCharge
    {
        qint32 id = 0;
        QString description;
        Currency amount;
    };
    struct Bill
    {
        std::vector<BillRoom> rooms;
        std::vector<BillCharge> charges;
    };
    Bill resBill();
    // Reservation `reservation` as a check-in first looks at it, in one
    // read that moves no cursor: its status, none when it is gone, and its
    // rooms as resBill() lists them.
    struct CheckinView
    {
        std::optional<qint16> status;
        std::vector<BillRoom> rooms;
    };
    CheckinView checkinView(qint32 reservation);
    // Position on the charge and change / delete it; nothing when not found.
    void changeTotal(const qint32 &chargeID, const Currency &newVal);
    void delCharge(const qint32 &chargeID);

    // --- Room types. Current room type: moved by newType, setType, allTypes
    // and rmTypeFound.

    qint32 newType(const QString &n, const QString &details, const Currency &p);
    // False when not found (no current type) or, unmoved, on an empty table.
    bool setType(const qint32 &tID);
    // Current type's name, details and price; throws with no current type.
    void typeInfo(QString &n, QString &d, Currency &p);
    void changeInfo(const QString &n, const QString &d, const Currency &p);
    void changePrice(const Currency &price);
    // Deletes the current type only; rooms keep naming it. Leaves no usable
    // current type.
    void deleteType();
    // Every TypeID in cursor order; leaves no current type.
    std::vector<qint32> allTypes();

    // --- Rooms and housekeeping. No cursor on Rooms; nothing here moves one.

    // Creates rooms s..e (inclusive, ascending; none when s > e) of the
    // current room type with availability 0. A duplicate room throws naming
    // it; rooms created before it stay.
    void RoomsAdd(const qint16 &s, const qint16 &e);
    // Sets type (the current room type) and availability of rooms r1..r2.
    void RoomsChange(const qint16 &r1, const qint16 &r2, const qint16 &status);
    void RoomsDelete(const qint16 &r1, const qint16 &r2);
    // Numbers of the rooms that exist from r1 to r2 inclusive, ascending;
    // none when r1 > r2.
    std::vector<qint16> roomsInRange(const qint16 &r1, const qint16 &r2);
    void changeAV(const qint16 &rn, const qint16 &av);
    // The same for every room of `rooms` at once (none when empty); rooms
    // that do not exist are passed over.
    void changeAV(const std::vector<qint16> &rooms, const qint16 &av);
    // Type name and availability of a room whose type exists; otherwise
    // tn = "Room not found" and a = 0.
    void roomInfo(const qint16 &num, QString &tn, qint16 &a);
    // One row per room, by ascending number: {number, type, availability}.
    // Throws for a room whose type identifier does not fit 16 bits.
    std::vector<std::array<qint16, 3>> roomDetails();

    // --- Availability search.

    // Every type as {TypeID, TypeName, TypeDetails, Price} texts plus one
    // empty row; true. When the cursor stands before the first or past the
    // last row (as allTypes leaves it), shows "record not found" through the
    // notifier and returns false, rArray untouched. Leaves no current type.
    bool rmTypeFound(std::vector<std::array<QString, 4>> &rArray);
    // Rooms of the current type that no reservation holds during any day
    // from d1 up to (not including) d2; the single element -999 when none.
    std::vector<qint16> AvailableRooms(const QDate &d1, const QDate &d2);
    // Gives the current reservation the first `count` rooms, lowest number
    // first, that AvailableRooms() would list for type `type`, and returns
    // them, lowest first: fewer, all of them given, when fewer are free, and
    // none for a type that does not exist. Throws with no current
    // reservation or a missing date.
    std::vector<qint16> addFreeRooms(qint32 type, const QDate &d1, const QDate &d2, qint16 count);

    // Availability / type of a room, or -999 when there is no such room.
    qint16 RoomStatus(const qint16 &room);
    qint32 typeFromRoom(const qint16 &room);
    // 1 -> 2 and 0 -> 3; other codes untouched.
    void NewCleanDay();

    // --- The room rack and the day's lists (Rack.h). They only read, move
    // no cursor, and read what they are asked for through the rentals'
    // copies of their stays, never a room's whole history.

    // Every room, grouped by type (types by name, then identifier; rooms
    // whose type is gone after them), ascending room number within a type.
    std::vector<RackRoom> rackRooms();
    // For each of `rooms`, in that order, its housekeeping code now and the
    // stays of any status that hold it on some day from d1 up to (not
    // including) d2, by arrival. A rental whose reservation is gone holds
    // nothing. Throws for a missing date.
    std::vector<RackLine> rackWindow(const std::vector<qint16> &rooms, const QDate &d1, const QDate &d2);
    // One list of the day (see DayList), a row per reservation with its
    // rooms that exist: arrivals and no-shows by guest name, departures and
    // the house by first room. Throws for a missing day.
    std::vector<DayListRow> dayList(DayList which, const QDate &day);

    // --- Reports. Each is the library's one instance of its report, made on
    // first request and handed out again on every later one, whichever
    // server asks; the library owns it. Its one operation is the invokable
    // Show(), which reads the rows afresh and opens the preview without
    // waiting for it.
    QObject *GuestsReport();
    QObject *RevenueReport();
    QObject *RoomsReport();

    // --- The audit trail (AuditTrail.h), on unless turned off here. Only
    // the desk benchmark turns it off, to weigh what it costs.
    void setAuditTrail(bool on) { m_auditing = on; }

private:
    friend class AuditTrail;
    friend class DeskAction;
    void open(const QString &location, const QString &cardKeyFile);
    // A room of a bill from row `row` of a read whose columns from `first`
    // are the rental's room, the room's number and availability, and its
    // type's identifier, name (Dialect::readText) and price.
    static BillRoom billRoom(const QueryResult &r, qsizetype row, qsizetype first);
    // The current customer's card; nullopt when it cannot be opened.
    std::optional<QString> currentCard() const;

    std::unique_ptr<DeskLock> m_inUse; // released last
    std::unique_ptr<HotelDatabase> m_hotel;
    Connection *m_db = nullptr;   // m_hotel's
    CardVault *m_cards = nullptr; // m_hotel's
    bool m_cardNoticeGiven = false;
    std::unique_ptr<TableCursor> m_customers;
    std::unique_ptr<TableCursor> m_reservations;
    std::unique_ptr<TableCursor> m_charges;
    std::unique_ptr<TableCursor> m_roomTypes;
    // roomDetails() as last read, with the count of writes to Rooms then.
    struct RoomList
    {
        qint64 changes;
        std::vector<std::array<qint16, 3>> rooms;
    };
    std::optional<RoomList> m_roomList;
    bool m_writeOk = false;
    bool m_auditing = true;
    qint64 m_auditedTo = 0; // the change count the trail has rows for
    AuditEnd m_auditEnd;    // the trail's last row as this desk knows it
};
