/*
 * Holds one master key, read from a key file, and uses keys derived from it to encrypt card
 * numbers, hash them for searching, fingerprint the key and tag audit messages. The constructor
 * starts libsodium and loads the key, creating the file if allowed. A failure there is not thrown:
 * its reason stays in m_problem, and seal, hash and tag put it in the DbError they throw when
 * there is no key, while open and fingerprint return an empty result. Derived keys are wiped after
 * use; tag instead copies a hash state that load has already keyed.
 */
#include "CardVault.h"

#include "DbError.h"
#include "PrivateFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <sodium.h>
#include <sys/stat.h>

namespace {

// One key in the file; separate keys for sealing, hashing and the
// fingerprint are derived from it, so that none reveals another.
constexpr char Context[crypto_kdf_CONTEXTBYTES + 1] = "ostrcard";
// These numbers are inputs to the key derivation. Changing one would leave existing sealed values
// unopenable, or stored hashes, fingerprints and tags unmatched.
enum Subkey : quint64 { SealKey = 1, HashKey = 2, CheckKey = 3, TrailKey = 4 };
constexpr auto SealedPrefix = QLatin1String("1:");

const unsigned char *bytes(const QByteArray &b)
{
    return reinterpret_cast<const unsigned char *>(b.constData());
}

// The non-const data() detaches a shared array first, so writes through this pointer reach this
// array alone.
unsigned char *bytes(QByteArray &b)
{
    return reinterpret_cast<unsigned char *>(b.data());
}

} // namespace

// A hash state that has already absorbed the trail key. It can be copied so that tag() finishes a
// copy, and every copy wipes itself because the state depends on the key.
struct CardVault::TrailHash
{
    crypto_generichash_state state;
    TrailHash() = default;
    TrailHash(const TrailHash &) = default;
    ~TrailHash() { sodium_memzero(&state, sizeof state); }
};

CardVault::CardVault(const QString &keyFile, bool mayCreate)
{
    // Must come before any other libsodium call. It returns 1 when the library is already started,
    // so only a negative result is a failure.
    if (sodium_init() < 0) {
        m_problem = QStringLiteral("the encryption library could not be started");
        return;
    }
    load(keyFile, mayCreate);
}

CardVault::~CardVault()
{
    withdraw(QString());
}

void CardVault::withdraw(const QString &why)
{
    // Wiped before clear(), which would only release the memory. This relies on m_key not being
    // shared: data() on a shared array would detach and wipe just the new copy.
    if (!m_key.isEmpty())
        sodium_memzero(m_key.data(), size_t(m_key.size()));
    m_key.clear();
    m_trail.reset();
    m_problem = why;
}

// A newly made key is not used from memory but read back from the file, so desks that start
// together end up with the same key.
void CardVault::load(const QString &keyFile, bool mayCreate)
{
    const QString named = QDir::toNativeSeparators(keyFile);
    if (keyFile.isEmpty()) {
        m_problem = QStringLiteral("no card key file is set");
        return;
    }
    if (!QFileInfo::exists(keyFile)) {
        // A fresh key could not open numbers sealed under the lost one, so a missing file is
        // replaced only when the caller allows it.
        if (!mayCreate) {
            m_problem = QStringLiteral("the card key file %1 is missing").arg(named);
            return;
        }
        try {
            QByteArray key(crypto_kdf_KEYBYTES, '\0');
            crypto_kdf_keygen(bytes(key));
            // Two hex digits per key byte, plus one byte for the terminator sodium_bin2hex writes,
            // which then becomes the newline: 32 bytes give 64 digits and a line of 65.
            QByteArray line(2 * crypto_kdf_KEYBYTES + 1, '\0');
            sodium_bin2hex(line.data(), size_t(line.size()), bytes(key), size_t(key.size()));
            sodium_memzero(key.data(), size_t(key.size()));
            line.back() = '\n';
            QDir().mkpath(QFileInfo(keyFile).absolutePath());
            const QString what = QStringLiteral("the card key file %1 cannot be created").arg(named);
            const QString temporary = PrivateFile::createBeside(keyFile, what);
            QFile out(temporary);
            const bool written = out.open(QIODevice::WriteOnly) && out.write(line) == line.size() && out.flush();
            sodium_memzero(line.data(), size_t(line.size()));
            out.close();
            if (!written) {
                PrivateFile::discard(temporary);
                throw DbError(QStringLiteral("%1: %2").arg(what, out.errorString()));
            }
            // Another desk may have made one meanwhile; then theirs is read.
            PrivateFile::publish(temporary, keyFile, false, what);
        } catch (const DbError &e) {
            m_problem = e.message();
            return;
        }
    }
    QFile in(keyFile);
    if (!in.open(QIODevice::ReadOnly)) {
        m_problem = QStringLiteral("the card key file %1 cannot be read: %2").arg(named, in.errorString());
        return;
    }
    QByteArray text = in.read(256).trimmed();
    QByteArray key(crypto_kdf_KEYBYTES, '\0');
    size_t length = 0;
    // With no characters to ignore, anything but a hex digit stops the parse and leaves length
    // below 32, so the size check alone is not enough.
    const bool ok = text.size() == 2 * crypto_kdf_KEYBYTES
                    && sodium_hex2bin(bytes(key), size_t(key.size()), text.constData(), size_t(text.size()),
                                      nullptr, &length, nullptr) == 0
                    && length == crypto_kdf_KEYBYTES;
    sodium_memzero(text.data(), size_t(text.size()));
    if (!ok) {
        sodium_memzero(key.data(), size_t(key.size()));
        m_problem = QStringLiteral("the card key file %1 does not hold a card key").arg(named);
        return;
    }
    m_key = key;
    QByteArray trailKey = subkey(TrailKey);
    m_trail = std::make_unique<TrailHash>();
    // The output length of 32 is fixed here and must match the one tag() passes when it finishes
    // the hash.
    crypto_generichash_init(&m_trail->state, bytes(trailKey), size_t(trailKey.size()), 32);
    sodium_memzero(trailKey.data(), size_t(trailKey.size()));
    struct stat st {};
    // Asks the open handle, so the mode belongs to the file actually read. Any group or other bit
    // counts: 0644 & 077 is 044 and warns, 0600 gives 0. The key stays in use either way.
    if (::fstat(in.handle(), &st) == 0 && (st.st_mode & 077))
        m_exposure = QStringLiteral("The card key file %1 can be read by other users of this computer "
                                    "(its mode is %2), and with it anyone can read the hotel's card "
                                    "numbers. Make it private to its owner: chmod 600 %1")
                         .arg(named, QStringLiteral("%1").arg(st.st_mode & 0777, 4, 8, QLatin1Char('0')));
}

// The same id and master key give the same 32 bytes in every run, so earlier values still open.
// Needs a loaded key, which it does not check; the caller wipes the result.
QByteArray CardVault::subkey(quint64 id) const
{
    QByteArray sub(32, '\0');
    crypto_kdf_derive_from_key(bytes(sub), size_t(sub.size()), id, Context, bytes(m_key));
    return sub;
}

QString CardVault::fingerprint() const
{
    if (!hasKey())
        return {};
    // A keyed hash of an empty message, so the result depends on the key alone and can be compared
    // without revealing it.
    QByteArray sub = subkey(CheckKey);
    QByteArray out(16, '\0');
    crypto_generichash(bytes(out), size_t(out.size()), nullptr, 0, bytes(sub), size_t(sub.size()));
    sodium_memzero(sub.data(), size_t(sub.size()));
    return QString::fromLatin1(out.toHex());
}

// The text is the prefix and the base64 of nonce, ciphertext and authentication tag: 16 digits
// make 24 + 16 + 16 = 56 bytes. The owner is authenticated but not stored, so a value moved to
// another owner does not open.
QString CardVault::seal(const QString &card, qint32 owner) const
{
    if (!hasKey())
        throw DbError(QStringLiteral("Cannot store the card number: %1").arg(m_problem));
    const QByteArray plain = card.toUtf8();
    const QByteArray bound = QByteArray::number(owner);
    QByteArray out(crypto_aead_xchacha20poly1305_ietf_NPUBBYTES + plain.size()
                       + crypto_aead_xchacha20poly1305_ietf_ABYTES,
                   '\0');
    // A fresh nonce for each call, since reusing one under the same key would break the
    // encryption. The same card therefore seals differently each time, and searches need hash().
    randombytes_buf(out.data(), crypto_aead_xchacha20poly1305_ietf_NPUBBYTES);
    QByteArray key = subkey(SealKey);
    unsigned long long written = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(
        bytes(out) + crypto_aead_xchacha20poly1305_ietf_NPUBBYTES, &written, bytes(plain),
        size_t(plain.size()), bytes(bound), size_t(bound.size()), nullptr, bytes(out), bytes(key));
    sodium_memzero(key.data(), size_t(key.size()));
    return SealedPrefix + QString::fromLatin1(out.toBase64());
}

std::optional<QString> CardVault::open(const QString &sealed, qint32 owner) const
{
    if (!hasKey() || !sealed.startsWith(SealedPrefix))
        return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(sealed.mid(SealedPrefix.size()).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    const qsizetype overhead = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES
                               + crypto_aead_xchacha20poly1305_ietf_ABYTES;
    // Keeps the plaintext size below from going negative. Exactly 40 bytes is valid and holds an
    // empty text.
    if (!decoded || decoded.decoded.size() < overhead)
        return std::nullopt;
    const QByteArray &in = decoded.decoded;
    const QByteArray bound = QByteArray::number(owner);
    QByteArray plain(in.size() - overhead, '\0');
    QByteArray key = subkey(SealKey);
    unsigned long long length = 0;
    const int rc = crypto_aead_xchacha20poly1305_ietf_decrypt(
        bytes(plain), &length, nullptr, bytes(in) + crypto_aead_xchacha20poly1305_ietf_NPUBBYTES,
        size_t(in.size() - crypto_aead_xchacha20poly1305_ietf_NPUBBYTES), bytes(bound),
        size_t(bound.size()), bytes(in), bytes(key));
    sodium_memzero(key.data(), size_t(key.size()));
    // Nonzero when the key, the owner or any byte differs from sealing.
    if (rc != 0)
        return std::nullopt;
    // Kept whole: a plain decode would drop a leading U+FEFF as a
    // byte-order mark.
    QStringDecoder decode(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decode(QByteArrayView(plain.constData(), qsizetype(length)));
}

QString CardVault::hash(const QString &card) const
{
    if (!hasKey())
        throw DbError(QStringLiteral("Cannot search by card number: %1").arg(m_problem));
    // Letter case is ignored as in every other find.
    QByteArray text = card.toUtf8();
    // Bytes of multi-byte UTF-8 characters fall outside A to Z, so only ASCII letters change.
    // Altering this folding would stop stored hashes from matching.
    for (char &c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    QByteArray key = subkey(HashKey);
    QByteArray out(32, '\0');
    crypto_generichash(bytes(out), size_t(out.size()), bytes(text), size_t(text.size()), bytes(key),
                       size_t(key.size()));
    sodium_memzero(key.data(), size_t(key.size()));
    sodium_memzero(text.data(), size_t(text.size()));
    return QString::fromLatin1(out.toHex());
}

QString CardVault::tag(const QByteArray &message) const
{
    if (!hasKey())
        throw DbError(QStringLiteral("Cannot seal the audit trail: %1").arg(m_problem));
    // Working on a copy leaves m_trail as load() keyed it, so a tag depends only on its own
    // message, not on earlier calls.
    TrailHash h = *m_trail;
    crypto_generichash_update(&h.state, bytes(message), size_t(message.size()));
    QByteArray out(32, '\0');
    crypto_generichash_final(&h.state, bytes(out), size_t(out.size()));
    return QString::fromLatin1(out.toHex());
}
