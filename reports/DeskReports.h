#pragma once

#include "Rack.h"
#include "ReportDef.h"
#include "RowSource.h"
#include "quillon_export.h"

#include <QDate>
#include <memory>

class QWidget;
class cServ;

// The reports of the front desk's screens: the room rack of a stretch of
// days and the lists of a day. Unlike the reports menu's they read through
// the desk's own server, so that they print exactly what the screen shows.
namespace Report {

class Preview;

// Letter, turned: the rack is wide.
inline constexpr QSizeF LetterLandscape{11.0, 8.5};

// Every room, grouped by type, over `days` days from `from`: a column per
// day whose cell holds the status letter and reservation number of the stay
// of that night, with the guest's last name on the stay's first night shown.
QUILLON_EXPORT Definition rptRack(const QDate &from, int days);
QUILLON_EXPORT std::unique_ptr<RowSource> rackSource(cServ &server, const QDate &from, int days);

// One list of the day: guest, rooms, arrival, departure, nights, status.
QUILLON_EXPORT Definition rptDayList(DayList which, const QDate &day);
QUILLON_EXPORT std::unique_ptr<RowSource> dayListSource(cServ &server, DayList which, const QDate &day);
// "Arrivals", "Departures", "In house", "No-shows".
QUILLON_EXPORT QString dayListTitle(DayList which);

// Opens the report in a preview window of `owner` (print, PDF, CSV), which
// goes with it. The server must outlive the window.
QUILLON_EXPORT Preview *showRack(cServ &server, const QDate &from, int days, QWidget *owner);
QUILLON_EXPORT Preview *showDayList(cServ &server, DayList which, const QDate &day, QWidget *owner);

} // namespace Report
