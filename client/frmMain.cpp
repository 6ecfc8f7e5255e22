/*
 * Shows the menu and hands over to the other screens. Most buttons fetch a screen through
 * Screen<...>::get(), show it and hide the menu; the audit trail alone opens with the menu left
 * visible. Because hiding is the mark of leaving, hideEvent() is also where the first-start hint
 * is taken away after showFirstStartHint() put it up. Closing the menu ends the program.
 */
#include "frmMain.h"

#include "Module1.h"
#include "frmGuest.h"
#include "frmRoomAdmin.h"
#include "frmOut.h"
#include "frmSearch.h"
#include "frmReports.h"
#include "frmAudit.h"
#include "frmCharges.h"
#include "frmHousekeeping.h"
#include "frmStay.h"
#include "frmRack.h"
#include "frmDayLists.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHideEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

frmMain::frmMain(QWidget *parent)
    : ScreenBase(parent)
{
    setObjectName(u"frmMain"_s);
    setWindowTitle(u"Main Menu"_s);

    auto *welcome = new QLabel(u"Welcome to the Brevanne Hotel."_s, this);
    welcome->setObjectName(u"lblWelcome"_s);
    QFont big = welcome->font();
    big.setPointSizeF(big.pointSizeF() * 2);
    big.setBold(true);
    welcome->setFont(big);
    welcome->setAlignment(Qt::AlignCenter);

    cmdRes = makeButton(u"cmdRes"_s, u"&Reservation"_s);
    cmdCheck = makeButton(u"cmdCheck"_s, u"Check &in"_s);
    cmdOut = makeButton(u"cmdOut"_s, u"Check &out"_s);
    cmdAdmin = makeButton(u"cmdAdmin"_s, u"Room &Administration"_s);
    cmdRep = makeButton(u"cmdRep"_s, u"Re&ports"_s);
    cmdAudit = makeButton(u"cmdAudit"_s, u"Audi&t Trail"_s);
    // The day's work at the desk besides arrivals and departures.
    auto *cmdHouse = makeButton(u"cmdHouse"_s, u"&Housekeeping"_s);
    auto *cmdCharges = makeButton(u"cmdCharges"_s, u"Char&ges"_s);
    auto *cmdStay = makeButton(u"cmdStay"_s, u"Change a &Stay"_s);
    cmdRack = makeButton(u"cmdRack"_s, u"Room ra&ck"_s);
    cmdLists = makeButton(u"cmdLists"_s, u"&Day's lists"_s);

    // Two to a row, so that the menu fits a small screen at a large font;
    // Tab follows the rows.
    auto *buttons = new QGridLayout;
    buttons->setSpacing(8);
    QWidget *before = nullptr;
    int i = 0;
    // The list sets both place and Tab order, which creation order would not give. Position i goes
    // to row i / 2, column i % 2: cmdRack, at 3, lands in row 1, column 1, and cmdAudit, at 10,
    // stands alone in row 5.
    for (QPushButton *b : {cmdRes, cmdCheck, cmdOut, cmdRack, cmdLists, cmdStay, cmdCharges, cmdHouse, cmdAdmin, cmdRep, cmdAudit}) {
        b->setMinimumWidth(b->fontMetrics().horizontalAdvance(u"Room Administration"_s) * 3 / 2);
        buttons->addWidget(b, i / 2, i % 2);
        if (before)
            setTabOrder(before, b);
        before = b;
        ++i;
    }

    lblHint = new QLabel(u"This hotel has no rooms yet. Set up its room types and rooms under "
                         "Room Administration, or fill in a sample hotel to try the program "
                         "with the command: ostrel-admin sample"_s, this);
    lblHint->setObjectName(u"lblHint"_s);
    lblHint->setWordWrap(true);
    lblHint->setAlignment(Qt::AlignCenter);
    lblHint->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Hidden explicitly, or it would appear with the menu, as child widgets do.
    lblHint->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 24, 32, 24);
    layout->setSpacing(24);
    layout->addWidget(welcome);
    layout->addLayout(buttons);
    layout->addWidget(lblHint);
    layout->addStretch();

    setDefaultButton(cmdRes);

    connect(cmdRes, &QPushButton::clicked, this, &frmMain::cmdRes_Click);
    connect(cmdAdmin, &QPushButton::clicked, this, &frmMain::cmdAdmin_Click);
    connect(cmdCheck, &QPushButton::clicked, this, &frmMain::cmdCheck_Click);
    connect(cmdOut, &QPushButton::clicked, this, &frmMain::cmdOut_Click);
    connect(cmdRep, &QPushButton::clicked, this, &frmMain::cmdRep_Click);
    // Beside the menu, as a report's window is.
    connect(cmdAudit, &QPushButton::clicked, this, [] { Screen<frmAudit>::get().showReservation(0); });
    // Takes a function that finds the screen, not the screen, so each click asks Screen for it
    // anew. A reference kept from here could outlive a screen that unloads itself on return, as
    // frmHousekeeping does.
    const auto opens = [this](QPushButton *b, auto screen) {
        connect(b, &QPushButton::clicked, this, [this, screen] {
            screen().show();
            hide();
        });
    };
    // The return type is written out because a deduced one would drop the reference, and a QWidget
    // cannot be copied.
    opens(cmdHouse, [] () -> QWidget & { return Screen<frmHousekeeping>::get(); });
    opens(cmdCharges, [] () -> QWidget & { return Screen<frmCharges>::get(); });
    opens(cmdStay, [] () -> QWidget & { return Screen<frmStay>::get(); });
    connect(cmdRack, &QPushButton::clicked, this, &frmMain::cmdRack_Click);
    connect(cmdLists, &QPushButton::clicked, this, &frmMain::cmdLists_Click);
}

void frmMain::cmdCheck_Click()
{
    frmSearch &search = Screen<frmSearch>::get();
    // A new check-in's detail searches start again at the first customer.
    search.cont = false;
    search.show();
    hide();
}

void frmMain::cmdOut_Click()
{
    // Showing first and hiding second keeps a window on screen during the change.
    Screen<frmOut>::get().show();
    hide();
}

void frmMain::cmdRes_Click()
{
    Screen<frmGuest>::get().show();
    hide();
}

void frmMain::cmdAdmin_Click()
{
    Screen<frmRoomAdmin>::get().show();
    hide();
}

void frmMain::cmdRep_Click()
{
    Screen<frmReports>::get().show();
    hide();
}

void frmMain::cmdRack_Click()
{
    Screen<frmRack>::get().show();
    hide();
}

void frmMain::cmdLists_Click()
{
    Screen<frmDayLists>::get().show();
    hide();
}

void frmMain::closeEvent(QCloseEvent *event)
{
    // The housekeeping and check-out screens return here when closed; the menu has nowhere to
    // return to, so closing it stops the program.
    event->accept();
    Module1::endProgram();
}

void frmMain::showFirstStartHint()
{
    lblHint->show();
    // Read out with the window, for a clerk who cannot see it.
    setAccessibleDescription(lblHint->text());
}

// The hint goes when the program hides the menu, as a button does. A spontaneous event comes from
// the window system, for instance on minimising, and leaves it in place. isHidden() asks for the
// label's own state, whatever the visibility of the menu around it.
void frmMain::hideEvent(QHideEvent *event)
{
    ScreenBase::hideEvent(event);
    if (!event->spontaneous() && !lblHint->isHidden()) {
        lblHint->hide();
        // The description goes with the label, or a screen reader would go on reading out the
        // hint.
        setAccessibleDescription(QString());
    }
}
