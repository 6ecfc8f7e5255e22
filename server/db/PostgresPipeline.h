#pragma once

#include "Dialect.h"

// Dialect::prepareRead() on the PostgreSQL driver's own connection: false
// when it could not be prepared.
bool prepareOnHandle(QSqlDatabase &db, const QString &sql, const QByteArray &name);

// Dialect::commitAfter() on the PostgreSQL driver's own connection (libpq's
// pipeline): the statement and the COMMIT go in one message, answered in
// turn, a failed statement keeping the COMMIT from running.
bool commitInPipeline(QSqlDatabase &db, const QString &sql, const QVariantList &binds, const QByteArray &name,
                      bool prepare, Dialect::CommitAfter &out);
