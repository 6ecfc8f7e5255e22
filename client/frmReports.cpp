/*
 * Offers a menu of three reports, each fetched from the server as an object and shown through its
 * "Show" method. Return and closing the window both lead back to the main screen and unload this
 * one.
 */
#include "frmReports.h"

#include "Module1.h"
#include "TwipLayout.h"
#include "cServ.h"
#include "frmMain.h"

#include <QCloseEvent>
#include <QMetaObject>
#include <QPushButton>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// The report object is reached only by the name of its operation.
void showReport(QObject *report)
{
    // The method is looked up by name at run time, so a missing or renamed one is not caught by
    // the compiler; invokeMethod then returns false and this throws.
    if (!QMetaObject::invokeMethod(report, "Show"))
        throw std::runtime_error("the report cannot be shown");
}

} // namespace

frmReports::frmReports(QWidget *parent)
    : ScreenBase(parent)
{
    setObjectName(u"frmReports"_s);
    setWindowTitle(u"Reports"_s);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xFF));
    setPalette(p);

    cmdRpt1 = makeButton(u"cmdRpt1"_s, u"&Customer Report"_s);
    cmdRpt2 = makeButton(u"cmdRpt2"_s, u"Re&venue Report"_s);
    cmdRpt3 = makeButton(u"cmdRpt3"_s, u"R&ooms Report"_s);
    cmdReturn = makeButton(u"cmdReturn"_s, u"&Return"_s);

    // Where the menu's designer put them, grown as one when a larger font
    // needs it.
    auto *place = new TwipLayout(this, QSize(2850, 2490));
    // The buttons fill their places: these are tall on purpose.
    for (QPushButton *b : {cmdRpt1, cmdRpt2, cmdRpt3, cmdReturn})
        b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Places use the same units as the layout's size above and must stay inside it: the Return
    // button ends at 1680 + 1095 = 2775 of 2850 across, and the third report button at 1800 + 615
    // = 2415 of 2490 down.
    place->add(cmdRpt1, QRect(360, 120, 1215, 615));
    place->add(cmdRpt2, QRect(360, 960, 1215, 615));
    place->add(cmdRpt3, QRect(480, 1800, 975, 615));
    place->add(cmdReturn, QRect(1680, 1920, 1095, 375));

    connect(cmdRpt1, &QPushButton::clicked, this, &frmReports::cmdRpt1_Click);
    connect(cmdRpt2, &QPushButton::clicked, this, &frmReports::cmdRpt2_Click);
    connect(cmdRpt3, &QPushButton::clicked, this, &frmReports::cmdRpt3_Click);
    connect(cmdReturn, &QPushButton::clicked, this, &frmReports::cmdReturn_Click);
}

void frmReports::cmdRpt1_Click()
{
    showReport(Module1::server().GuestsReport());
}

void frmReports::cmdRpt2_Click()
{
    showReport(Module1::server().RevenueReport());
}

void frmReports::cmdRpt3_Click()
{
    showReport(Module1::server().RoomsReport());
}

void frmReports::closeEvent(QCloseEvent *event)
{
    event->accept();
    // Goes through Return, so that closing the window cannot leave the clerk without the main
    // screen.
    cmdReturn_Click();
}

void frmReports::cmdReturn_Click()
{
    Screen<frmMain>::get().show();
    Screen<frmReports>::unload();
}
