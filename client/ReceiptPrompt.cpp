/*
 * Fetches a reservation's receipt, then asks whether to print it or save it as a PDF. The receipt
 * is obtained before the question, so a reservation without one gets only the warning. Both
 * outputs use that same fetched receipt, and a runtime error from either ends in a message box
 * instead of reaching the caller.
 */
#include "ReceiptPrompt.h"

#include "GuestReceipt.h"
#include "Module1.h"
#include "Receipt.h"
#include "Settings.h"
#include "Toolkit.h"

#include <QApplication>
#include <QDir>
#include <QPrintDialog>
#include <QPrinter>
#include <stdexcept>

using namespace Qt::StringLiterals;

void offerReceipt(qint32 reservation, const QString &title)
{
    const Desk::ReceiptResult r =
        Desk::receipt(Module1::server(), reservation, Settings::hotelName(), Settings::hotelAddress());
    if (!r.ok()) {
        Toolkit::msgBox(r.problem, Toolkit::Exclamation, title);
        return;
    }
    const int choice = Toolkit::dialogs().choose(u"Print the guest's receipt for reservation %1?"_s.arg(reservation),
                                                 u"Receipt"_s, {u"&Print"_s, u"Save as P&DF"_s});
    try {
        // The choice follows the order of the button captions, 0 for Print and 1 for PDF; any
        // other value does nothing.
        if (choice == 0) {
            QPrinter printer(QPrinter::HighResolution);
            printer.setPageSize(QPageSize(QPageSize::Letter));
            printer.setDocName(u"Receipt %1"_s.arg(reservation));
            QPrintDialog dialog(&printer, QApplication::activeWindow());
            if (dialog.exec() == QDialog::Accepted)
                Report::printReceipt(r.receipt, printer);
        } else if (choice == 1) {
            const QString file = Toolkit::dialogs().saveFile(
                u"Save the receipt as PDF"_s, QDir::home().filePath(u"receipt-%1.pdf"_s.arg(reservation)),
                u"PDF files (*.pdf)"_s);
            // An empty name means no file was chosen, and nothing is written.
            if (!file.isEmpty())
                Report::exportReceiptPdf(r.receipt, file);
        }
    } catch (const std::runtime_error &e) {
        Toolkit::msgBox(u"The receipt could not be made: %1"_s.arg(QString::fromStdString(e.what())),
                        Toolkit::Exclamation, title);
    }
}
