#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

// Card numbers at rest. Each is sealed (authenticated encryption, bound to
// its customer's number) with a key that the desks of one hotel share
// through a key file; a keyed hash beside it lets a whole number be found
// without opening every card. A sealed number is stored as "1:" and the
// base64 of nonce and ciphertext. The key file holds one line, the key in
// hex, and is private to its owner.
//
// Without a usable key the vault still answers: nothing can be sealed or
// opened, and problem() says why in a clerk's words.
class CardVault
{
public:
    // Reads the key in `keyFile`. When there is no such file and
    // `mayCreate`, makes a new key there, owner-only from its creation.
    // What a making cut short left beside it is the opener's to sweep
    // (PrivateFile::sweepBeside) first.
    CardVault(const QString &keyFile, bool mayCreate);
    ~CardVault();

    CardVault(const CardVault &) = delete;
    CardVault &operator=(const CardVault &) = delete;

    bool hasKey() const { return m_problem.isEmpty(); }
    QString problem() const { return m_problem; }
    // When the key file that gave the key lets others than its owner read
    // or change it: a warning naming the file and the fix, for the clerk to
    // hear once. The key is used all the same, so that desks working under
    // several accounts of one group keep working. Empty otherwise.
    QString exposure() const { return m_exposure; }
    // Takes the key out of use, for instance because the hotel's cards were
    // sealed with another one.
    void withdraw(const QString &why);

    // Identifies the key without revealing it; recorded in the database.
    QString fingerprint() const;

    // Both need hasKey(). `owner` is the customer's number.
    QString seal(const QString &card, qint32 owner) const;
    QString hash(const QString &card) const;
    // The card, or nullopt without a key or when `sealed` was not sealed
    // with this key for this owner.
    std::optional<QString> open(const QString &sealed, qint32 owner) const;
    // A keyed hash of `message`, in hex, that only a holder of the key can
    // make: the audit trail's seal on each row. Needs hasKey().
    QString tag(const QByteArray &message) const;

private:
    void load(const QString &keyFile, bool mayCreate);
    QByteArray subkey(quint64 id) const;

    QByteArray m_key;
    // The trail's keyed hash with its key taken in, ready for a message:
    // a desk seals two messages with it for every action.
    struct TrailHash;
    std::unique_ptr<TrailHash> m_trail;
    QString m_problem;
    QString m_exposure;
};
