/*
 * Turns one Receipt into a printable report: rptReceipt() makes the layout, receiptRows() makes
 * the rows, and exportReceiptPdf() and printReceipt() join the two in a Layout and send it to a
 * file or a printer. Values that occur once, such as the guest, the dates and the total, are
 * written into the layout as label text, while the charge lines go through the row source. A
 * Definition made here therefore fits just the receipt it was made from.
 */
#include "Receipt.h"

#include "DefinitionBuilders.h"
#include "MemorySource.h"
#include "ReportLayout.h"
#include "ReportOutput.h"

using namespace Qt::StringLiterals;

namespace Report {

using namespace Build;

namespace {

// 5 March 2026 gives "3/5/2026", without leading zeros; a null date gives the words instead of an
// empty space.
QString day(const QDate &d)
{
    return d.isValid() ? d.toString(u"M/d/yyyy"_s) : u"not recorded"_s;
}

// Lines of text one under another from `top`, at most `most` of them.
void stack(std::vector<Control> &controls, const char *name, const QStringList &lines, qreal left, qreal top,
           qreal width, int most)
{
    // Lines past `most` are dropped, and an empty list adds nothing. Three lines from 0.34 stand
    // at 0.34, 0.52 and 0.70, so the last ends at 0.88, above the title at 0.95.
    for (int i = 0; i < std::min<int>(most, int(lines.size())); ++i) {
        Control c = label(name, lines[i], {left, top + 0.18 * i, width, 0.18});
        // Numbered from 1, so that the controls of one stack get different names: lblGuest1,
        // lblGuest2.
        c.name += QString::number(i + 1);
        controls.push_back(c);
    }
}

} // namespace

Definition rptReceipt(const Receipt &r)
{
    Definition d = common("rptReceipt", "Receipt", 6.50);
    d.caption = u"Receipt"_s;

    // Built ahead of the sections because the number of address lines varies from receipt to
    // receipt.
    std::vector<Control> head{label("lblHotel", r.hotelName, {0, 0, 6.50, 0.30}, 15.75)};
    stack(head, "lblHotelAddress", r.hotelAddress, 0, 0.34, 6.50, 3);
    head.push_back(label("lblTitle", u"Receipt"_s, {0, 0.95, 3.00, 0.35}, 18));
    head.push_back(label("lblGuestCaption", u"Guest:"_s, {0, 1.40, 0.70, 0.18}));
    // The name counts towards the four lines, which leaves three for the address; the fourth ends
    // at 2.12, above the line at 2.25.
    stack(head, "lblGuest", QStringList{r.guestName} + r.guestAddress, 0.70, 1.40, 3.20, 4);
    head.push_back(label("lblReservation", u"Reservation number: %1"_s.arg(r.reservation), {4.00, 1.40, 2.50, 0.18}));
    head.push_back(label("lblArrival", u"Arrival: "_s + day(r.arrival), {4.00, 1.58, 2.50, 0.18}));
    head.push_back(label("lblDeparture", u"Departure: "_s + day(r.departure), {4.00, 1.76, 2.50, 0.18}));
    head.push_back(line("Line1", 0, 2.25, 6.50));

    // lblTotal shows the receipt's own total; it is not summed from the detail rows.
    d.sections = {
        {u"Section4"_s, SectionKind::ReportHeader, 2.35, head},
        {u"Section2"_s, SectionKind::PageHeader, 0.32,
         {label("Label1", u"Date"_s, {0, 0, 0.90, 0.20}, 11.25),
          label("Label2", u"Description"_s, {0.90, 0, 2.60, 0.20}, 11.25),
          label("Label3", u"Nights"_s, {3.50, 0, 0.60, 0.20}, 11.25),
          label("Label4", u"Per night"_s, {4.10, 0, 1.10, 0.20}, 11.25),
          label("Label5", u"Amount"_s, {5.30, 0, 1.20, 0.20}, 11.25),
          line("Line2", 0, 0.27, 6.50)}},
        {u"Section1"_s, SectionKind::Detail, 0.25,
         {text("Text1", "Receipt", "LineDate", {0, 0.03, 0.90, 0.20}),
          text("Text2", "Receipt", "Description", {0.90, 0.03, 2.60, 0.20}),
          text("Text3", "Receipt", "Nights", {3.50, 0.03, 0.60, 0.20}),
          text("Text4", "Receipt", "Nightly", {4.10, 0.03, 1.10, 0.20}, CurrencyFormat),
          text("Text5", "Receipt", "Amount", {5.30, 0.03, 1.20, 0.20}, CurrencyFormat)}},
        {u"Section3"_s, SectionKind::PageFooter, 0.30, {label("Label6", u"%p of %P"_s, {3.90, 0, 1.30, 0.20})}},
        {u"Section5"_s, SectionKind::ReportFooter, 1.30,
         {line("Line3", 0, 0.05, 6.50),
          label("lblTotalCaption", u"Total:"_s, {4.10, 0.12, 1.10, 0.22}, 11.25),
          label("lblTotal", r.total.toString(), {5.30, 0.12, 1.20, 0.22}, 11.25),
          label("lblPayMethod", u"Method of payment: "_s + (r.payMethod.isEmpty() ? u"not recorded"_s : r.payMethod),
                {0, 0.50, 4.00, 0.20}),
          label("lblPaidOn", u"Date paid: "_s + day(r.paidOn), {0, 0.70, 4.00, 0.20}),
          label("lblThanks", u"Thank you for staying with us."_s, {0, 1.00, 4.00, 0.22}, 11.25)}},
    };
    d.csvColumns = {{u"LineDate"_s, u"Date"_s}, {u"Description"_s, u"Description"_s}, {u"Nights"_s, u"Nights"_s},
                    {u"Nightly"_s, u"Per night"_s}, {u"Amount"_s, u"Amount"_s}};
    return d;
}

std::unique_ptr<RowSource> receiptRows(const Receipt &r)
{
    std::vector<Row> rows;
    // The values stand in the order of the column names passed below, so the two lists change
    // together. Zero nights or a missing nightly price becomes an empty QVariant, so that the row
    // holds no value there rather than 0.
    for (const Receipt::Line &l : r.lines)
        rows.push_back({l.date, l.description, l.nights ? QVariant(int(l.nights)) : QVariant(),
                        l.nightly ? QVariant::fromValue(*l.nightly) : QVariant(), QVariant::fromValue(l.amount)});
    return std::make_unique<MemorySource>(QStringList{u"LineDate"_s, u"Description"_s, u"Nights"_s, u"Nightly"_s,
                                                      u"Amount"_s},
                                          std::move(rows));
}

void exportReceiptPdf(const Receipt &receipt, const QString &fileName)
{
    // def and rows are declared before layout, so they are destroyed after the Layout that is
    // built on them.
    const Definition def = rptReceipt(receipt);
    const std::unique_ptr<RowSource> rows = receiptRows(receipt);
    Layout layout(def, *rows);
    exportPdf(layout, fileName);
}

void printReceipt(const Receipt &receipt, QPrinter &printer)
{
    // The same definition and rows as in exportReceiptPdf(), so that paper and file agree; a
    // change to one path belongs in the other too.
    const Definition def = rptReceipt(receipt);
    const std::unique_ptr<RowSource> rows = receiptRows(receipt);
    Layout layout(def, *rows);
    printPages(layout, printer);
}

} // namespace Report
