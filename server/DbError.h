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
    explicit DbError(const QString &message);

    QString message() const { return m_message; }

private:
    QString m_message;
};
