#pragma once

#include "quillon_export.h"

#include <QString>
#include <stdexcept>

// The one failure type of the database layer. Every failed prepare, exec,
// conversion, missing current row or write conflict surfaces as a DbError
// carrying the engine's own text where there is one.
class QUILLON_EXPORT DbError : public std::runtime_error
{
public:
    enum class Kind { Failed, Busy, Lost };

    explicit DbError(const QString &message, Kind kind = Kind::Failed);

    QString message() const { return m_message; }
    // Busy: another program held the database locked past the wait, and the
    // operation changed nothing; trying again later may succeed.
    bool isBusy() const { return m_kind == Kind::Busy; }
    // Lost: the database server went away or cannot be reached. The
    // operation changed nothing, or the whole desk action it was part of
    // is undone, unless the message says that storing it is in doubt. The
    // connection opens afresh on a later call, once the server is back.
    bool isLost() const { return m_kind == Kind::Lost; }

private:
    QString m_message;
    Kind m_kind;
};
