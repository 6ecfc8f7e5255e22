/*
 * Opens other screens with a reservation, or a date and room type, already filled in. It finds
 * their controls by object name and fills or clicks them as a clerk would, so the screens' own
 * handlers do the work. Renaming a control there breaks these functions at run time, not when
 * compiling.
 */
#include "ScreenDoors.h"

#include "Module1.h"
#include "Toolkit.h"
#include "frmGuest.h"
#include "frmOut.h"
#include "frmReserv.h"
#include "frmSearch.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

template <class T>
T *part(QWidget &screen, const QString &name)
{
    T *w = screen.findChild<T *>(name);
    // The names are the screens' fixed contract; a missing one is a fault here.
    if (!w)
        throw std::logic_error((u"no control "_s + name + u" on "_s + screen.objectName()).toStdString());
    return w;
}

} // namespace

namespace ScreenDoors {

void checkIn(qint32 reservation)
{
    frmSearch &search = Screen<frmSearch>::get();
    search.cont = false;
    search.show();
    // The number is filled in before the click, since the click starts the search.
    part<QLineEdit>(search, u"txtReservNo"_s)->setText(QString::number(reservation));
    part<QPushButton>(search, u"cmdSearch"_s)->click();
}

void checkOut(qint32 reservation)
{
    frmOut &out = Screen<frmOut>::get();
    out.show();
    part<QLineEdit>(out, u"txtResNum"_s)->setText(QString::number(reservation));
    part<QPushButton>(out, u"Command2"_s)->click();
}

void reserve(const QDate &arrival, qint32 type)
{
    frmReserv &reserv = Screen<frmReserv>::get();
    part<QLineEdit>(reserv, u"txtDate"_s)->setText(Toolkit::dateText(arrival));
    auto *types = part<QComboBox>(reserv, u"cmbRoomTypes"_s);
    // Entries read "id  name".
    for (int i = 0; i < types->count(); ++i)
        if (types->itemText(i).section(u"  "_s, 0, 0) == QString::number(type))
            types->setCurrentIndex(i);
    // A number already entered is kept; only an empty box gets 1.
    if (part<QLineEdit>(reserv, u"txtNum"_s)->text().isEmpty())
        part<QLineEdit>(reserv, u"txtNum"_s)->setText(u"1"_s);
    Screen<frmGuest>::get().show();
}

} // namespace ScreenDoors
