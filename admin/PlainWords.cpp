#include "PlainWords.h"

#include <QDir>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace PlainWords {

namespace {

const QString Advice = u"Restore the newest sound backup with 'ostrel-admin restore FILE'"_s;

// Texts of the database engine and of the system, and what they mean here.
// The first one found in a message decides. Where the library's own words
// before it already say so (`said`), only the advice is added.
struct Meaning
{
    QString engine;
    QString plain;
    QString said;
    QString advice;
};

const Meaning meanings[] = {
    {u"file is not a database"_s, u"it is not a database file at all, so not a hotel database either"_s,
     u"not a hotel database"_s, {}},
    {u"database disk image is malformed"_s, u"it is damaged"_s, u"damaged"_s, Advice},
    {u"*** in database"_s, u"it is damaged"_s, u"damaged"_s, Advice},
    {u"btreeInitPage"_s, u"it is damaged"_s, u"damaged"_s, Advice},
    {u"database or disk is full"_s, u"the disk is full"_s, {}, u"Make room on it and try again"_s},
    {u"No space left on device"_s, u"the disk is full"_s, {}, u"Make room on it and try again"_s},
    {u"disk I/O error"_s, u"the disk could not be read or written"_s, {}, u"Check the disk, then try again"_s},
    {u"database is locked"_s, u"another program is using it"_s, {}, u"Close the front desk and try again"_s},
    {u"readonly database"_s, u"it is read-only for you"_s, {},
     u"Ask whoever looks after this computer for the right to change it"_s},
    {u"Permission denied"_s, u"you are not allowed to use it or its folder"_s, {},
     u"Ask whoever looks after this computer"_s},
    {u"unable to open database file"_s, u"it cannot be opened: its folder is missing or you may not read it"_s, {},
     {}},
    {u"No such file or directory"_s, u"its folder does not exist"_s, {}, {}},
    // What Qt's driver adds to any of the above, on its own.
    {u"Unable to execute statement"_s, u"the database engine cannot read it"_s, {}, {}},
    {u"Unable to fetch row"_s, u"the database engine cannot read it"_s, {}, {}},
};

} // namespace

QString sentence(QString text)
{
    text = text.trimmed();
    if (text.isEmpty())
        return text;
    // A message may begin with a file's name, which keeps its letters.
    const QString first = text.section(u' ', 0, 0);
    if (std::all_of(first.cbegin(), first.cend(), [](QChar c) { return c.isLetter(); }))
        text[0] = text[0].toUpper();
    if (!text.endsWith(u'.') && !text.endsWith(u'?') && !text.endsWith(u'!'))
        text += u'.';
    return text;
}

QString failure(const QString &raw, const QString &file)
{
    qsizetype found = -1;
    const Meaning *meaning = nullptr;
    for (const Meaning &m : meanings) {
        const qsizetype at = raw.indexOf(m.engine, 0, Qt::CaseInsensitive);
        if (at >= 0 && (found < 0 || at < found)) {
            found = at;
            meaning = &m;
        }
    }
    if (!meaning)
        return sentence(raw);
    // The library's own words before the engine's ("Cannot read x.db: ...")
    // stay; the engine's, and all after them, give way to their meaning.
    qsizetype cut = -1;
    for (const QString &mark : {u": "_s, u":\n"_s, u" ("_s}) {
        const qsizetype at = raw.lastIndexOf(mark, found);
        if (at >= 0 && at < found)
            cut = std::max(cut, at);
    }
    QString head = cut >= 0 ? raw.left(cut).trimmed() : QString();
    if (head.isEmpty())
        head = u"Cannot use %1"_s.arg(QDir::toNativeSeparators(file));
    if (head.endsWith(u':'))
        head.chop(1);
    QString text = !meaning->said.isEmpty() && head.contains(meaning->said) ? head : head + u": "_s + meaning->plain;
    if (!meaning->advice.isEmpty())
        text = sentence(text) + u' ' + meaning->advice;
    return sentence(text);
}

} // namespace PlainWords
