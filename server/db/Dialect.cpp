#include "Dialect.h"

#include "DbError.h"

std::unique_ptr<Dialect> makeSqliteDialect();
std::unique_ptr<Dialect> makePostgresDialect();

std::unique_ptr<Dialect> Dialect::forLocation(const QString &location)
{
    if (location.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive)
        || location.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive))
        return makePostgresDialect();
    return makeSqliteDialect();
}

void Dialect::requireStorable(const QDate &d) const
{
    if (d.isValid() && (d < firstDate() || d > lastDate()))
        throw DbError(QStringLiteral("The date %1 is outside the dates the hotel database can keep, "
                                     "%2 to %3; nothing was changed")
                          .arg(d.toString(u"MM/dd/yyyy"), firstDate().toString(u"MM/dd/yyyy"),
                               lastDate().toString(u"MM/dd/yyyy")));
}

QVariantList Dialect::unpackTexts(const QVariant &packed, qsizetype count) const
{
    Q_UNUSED(packed);
    Q_UNUSED(count);
    throw DbError(QStringLiteral("This database engine reads each text on its own"));
}

QString Dialect::textEqual(const QString &column) const
{
    return QStringLiteral("%1 = %2").arg(column, placeholder(ColType::Text));
}

QString Dialect::prefixEnd(const QString &prefix) const
{
    // Finds fold the ASCII capitals and then compare code points, so the
    // texts that begin with the folded prefix lie below the prefix with its
    // last character raised by one. A raised '@' is a capital, which would
    // fold back below the texts it is to bound.
    std::u32string folded = prefix.toStdU32String();
    for (char32_t &c : folded)
        if (c >= U'A' && c <= U'Z')
            c += U'a' - U'A';
    while (!folded.empty() && folded.back() == 0x10FFFF)
        folded.pop_back();
    if (folded.empty() || folded.back() == U'@')
        return {};
    folded.back() = folded.back() + 1 == 0xD800 ? 0xE000 : folded.back() + 1;
    // Not fromStdU32String(), which drops a leading U+FEFF.
    QString end;
    for (const char32_t c : folded)
        end += QChar::fromUcs4(c);
    return end;
}
