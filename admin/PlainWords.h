#pragma once

#include <QString>

// What ostrel-admin says when it fails, in words a hotel manager reads: a
// sentence that names the file and what is wrong with it, never the
// database engine's own text.
namespace PlainWords {

// `raw` as the library gave it. An engine's text in it ("file is not a
// database Unable to execute statement", an integrity check's page list)
// becomes what it means for the hotel; the file it concerns is the one the
// text names, or else `file`. The result begins with a capital letter and
// ends with a full stop.
QString failure(const QString &raw, const QString &file);

// `text` with a capital first letter and a closing full stop.
QString sentence(QString text);

} // namespace PlainWords
