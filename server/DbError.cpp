/*
 * Keeps the message twice: as UTF-8 for what(), and as the QString given.
 */
#include "DbError.h"

DbError::DbError(const QString &message)
    : std::runtime_error(message.toStdString()), m_message(message)
{
}
