#pragma once

#include <QDate>
#include <QString>

class QTextStream;
class cServ;

// Times what the room rack and the day's lists read, as their screens read
// it: opening the rack (every room, then the stays of a screen of them over
// the days shown), a screen of rooms further down, the same rooms a week on,
// and each list of the day. Prints a table of medians, 90th percentiles and
// the slowest call.
void rackBench(cServ &server, const QDate &today, int runs, const QString &only, QTextStream &out);
