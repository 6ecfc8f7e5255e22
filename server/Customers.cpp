#include "cServ.h"

#include "CardVault.h"
#include "Criterion.h"
#include "DbError.h"
#include "Limits.h"
#include "Notifier.h"
#include "Schema.h"
#include "TableCursor.h"
#include "Values.h"

using namespace Schema::Customers;

namespace {
// Where each text of the record is kept, in the order of Cust::texts().
constexpr std::array<int, 13> RecordColumns{FirstName, LastName, Initial, StreetAddress, AptNumber, City,
                                            PCode, Province, HomePhone, BusPhone, Fax, Email, CreditCard};
// The record's texts before the card, which is stored sealed.
constexpr int PlainTexts = 12;
} // namespace

std::optional<QString> cServ::currentCard() const
{
    const QString sealed = m_customers->text(CreditCard);
    if (sealed.isEmpty())
        return sealed;
    return m_cards->open(sealed, m_customers->int32(CustNum));
}

Cust cServ::cRecord()
{
    Cust c;
    if (!m_customers->onRow())
        return c;
    c.ID(m_customers->int32(CustNum));
    for (int i = 0; i < PlainTexts; ++i)
        (c.*Cust::texts()[i].set)(m_customers->text(RecordColumns[i]));
    if (const auto card = currentCard()) {
        c.Credit(*card);
    } else if (!m_cardNoticeGiven) {
        // Once per session is enough to explain the empty card boxes.
        m_cardNoticeGiven = true;
        Notifier::message(QStringLiteral("Card numbers cannot be shown or stored: %1. "
                                         "Everything else works as usual.")
                              .arg(m_cards->hasKey() ? QStringLiteral("a stored card number does not "
                                                                      "open with this hotel's card key")
                                                     : m_cards->problem()));
    }
    return c;
}

void cServ::cRecord(const Cust &c)
{
    m_writeOk = false;
    if (!m_customers->onRow())
        return;
    const QString card = c.Credit();
    if (const auto bad = unstorableCharacter(card))
        throw DbError(QStringLiteral("The %1 cannot hold %2; nothing was stored.")
                          .arg(QLatin1String(Limits::CreditCard.words), *bad));
    // Held to its limit here: the column holds the sealed form.
    const qsizetype length = card.toUcs4().size();
    if (length > Limits::CreditCard.maxLength)
        throw DbError(QStringLiteral("The %1 can be at most %2 characters long; this one has %3.")
                          .arg(QLatin1String(Limits::CreditCard.words))
                          .arg(Limits::CreditCard.maxLength)
                          .arg(length));
    // A card that cannot be opened read as empty: left empty, it stays as
    // stored rather than being erased by a clerk who never saw it.
    const std::optional<QString> stored = currentCard();
    const bool keepCard = stored ? *stored == card && !m_customers->field(CreditCard).isNull()
                                 : card.isEmpty();
    if (!stored && !keepCard)
        throw DbError(QStringLiteral("Cannot store the card number: %1; nothing was stored")
                          .arg(m_cards->hasKey() ? QStringLiteral("the stored one does not open with "
                                                                  "this hotel's card key")
                                                 : m_cards->problem()));
    const QString sealed = keepCard || card.isEmpty() ? QString() : m_cards->seal(card, m_customers->int32(CustNum));
    const QString hash = keepCard || card.isEmpty() ? QString() : m_cards->hash(card);
    for (int i = 0; i < PlainTexts; ++i)
        m_customers->setField(RecordColumns[i], (c.*Cust::texts()[i].get)());
    if (!keepCard) {
        m_customers->setField(CreditCard, sealed);
        m_customers->setField(CardHash, hash);
    }
    m_customers->update();
    m_writeOk = true;
}

bool cServ::WriteSuccessful() const
{
    return m_writeOk;
}

qint32 cServ::newGuest()
{
    m_customers->addNew();
    m_customers->update();
    return m_customers->int32(CustNum);
}

void cServ::deleteGuest()
{
    m_customers->remove();
}

bool cServ::findGuest(const QString &search, const bool &cont)
{
    // A bad criterion throws before anything moves.
    Criterion criterion = Criterion::parse(search, Schema::customers());
    if (criterion.column() == CreditCard) {
        // Only the hash of a whole number can be compared.
        if (criterion.isLike())
            throw DbError(QStringLiteral("Cannot use the search criterion \"%1\": card numbers are kept "
                                         "encrypted, so a card is found only by its whole number, with =")
                              .arg(search));
        const QString card = criterion.value().toString();
        criterion = Criterion::equal(Schema::customers(), CardHash,
                                     card.isEmpty() ? QString() : m_cards->hash(card));
    }
    if (cont && m_customers->eof())
        return false;
    return cont ? m_customers->findNext(criterion, true) : m_customers->findFirst(criterion, true);
}
