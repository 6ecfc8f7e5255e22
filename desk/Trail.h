#pragma once

#include "Currency.h"

#include <QString>
#include <vector>

class Cust;

// How the desk actions word what they did for the audit trail (AuditTrail.h).
namespace Desk::Trail {

// "101, 103 to 105": runs of consecutive numbers, the first ten of them.
QString roomRuns(const std::vector<qint16> &rooms);
// "LastName Smith -> Smyth; City '' -> Leeds": each text that differs. A card
// number is never shown, only that it changed.
QString customerChanges(const Cust &before, const Cust &after);
// "Name 'Twin' -> 'Double'" when they differ, empty when not; money as the bill shows it.
QString change(const char *what, const QString &before, const QString &after);
QString change(const char *what, const Currency &before, const Currency &after);

} // namespace Desk::Trail
