#pragma once

#include "Currency.h"
#include "ReportDef.h"
#include "RowSource.h"
#include "quillon_export.h"

#include <QDate>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class QPrinter;

namespace Report {

// A paid stay's receipt, as handed to the guest.
struct QUILLON_EXPORT Receipt
{
    struct Line
    {
        QDate date;
        QString description;  // "Room 101, Double", or the charge's
        qint16 nights = 0;    // rooms only
        std::optional<Currency> nightly; // rooms only
        Currency amount;
    };

    QString hotelName;
    QStringList hotelAddress; // one line each
    QString guestName;
    QStringList guestAddress;
    qint32 reservation = 0;
    QDate arrival, departure;
    std::vector<Line> lines; // the rooms, then the charges
    Currency total;
    QString payMethod; // empty: not recorded
    QDate paidOn;      // null: not recorded
};

// The receipt's layout: the hotel and the guest at the head, one band per
// line, the total, method of payment and day paid at the foot.
QUILLON_EXPORT Definition rptReceipt(const Receipt &receipt);
// Its lines as the layout reads them.
QUILLON_EXPORT std::unique_ptr<RowSource> receiptRows(const Receipt &receipt);

// Both throw std::runtime_error when the output cannot be written.
QUILLON_EXPORT void exportReceiptPdf(const Receipt &receipt, const QString &fileName);
QUILLON_EXPORT void printReceipt(const Receipt &receipt, QPrinter &printer);

} // namespace Report
