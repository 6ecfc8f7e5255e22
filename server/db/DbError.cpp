/*
 * Keeps the message twice: as UTF-8 for what(), unconverted for message().
 */
#include "DbError.h"

DbError::DbError(const QString &message, Kind kind)
    : std::runtime_error(message.toStdString()), m_message(message), m_kind(kind)
{
}
