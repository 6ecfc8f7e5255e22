#pragma once

#include <QString>
#include <QVariantList>

class Dialect;
class QDate;

// The rentals whose stays overlap the days from `from` up to, but not
// including, `to`: those that end after `from` and begin before `to`, both
// strict. They are found through the rentals' copies of their stays, in two
// parts with an index each: the short stays, which arrived at most
// Schema::ShortStayNights before `from`, and the rare longer ones; so only
// the stays near the days are read, not a room's whole history. A rental
// whose reservation is gone has no stay, and overlaps nothing.
namespace StayOverlap {

// Conditions on the Rentals row that `rental` names ("n." for an alias n,
// empty for the table itself), each taking its binds in the order given,
// each written as `date` (a placeholder for a date).
QString shortStays(const QString &rental, const QString &date = QStringLiteral("?"));
QVariantList shortStayBinds(const Dialect &dialect, const QDate &from, const QDate &to);
QString longStays(const QString &rental, const QString &date = QStringLiteral("?"));
QVariantList longStayBinds(const Dialect &dialect, const QDate &from, const QDate &to);

} // namespace StayOverlap
