/*
 * Converts passwords between their typed, transformed and hashed forms. The transform looks each
 * character up in a table built once; strPasswordComparable uses it to get back the typed text,
 * which strHashPassword hashes and blnVerificaHashPassword checks. Both hash functions start
 * libsodium first and wipe their UTF-8 copy of the password afterwards.
 */
#include "users/Passwords.h"

#include "core/Globals.h"
#include "platform/AppError.h"

#include <QHash>

#include <sodium.h>

namespace {

// The pairs of the transform. Every character appears once; each pair maps both ways.
QHash<char16_t, char16_t> buildTable()
{
    QHash<char16_t, char16_t> table;
    // Entering both directions makes the transform its own inverse. A character used in two pairs
    // would overwrite its earlier entry, and texts holding it could not be turned back.
    auto pair = [&table](char16_t a, char16_t b) {
        table.insert(a, b);
        table.insert(b, a);
    };
    // Five steps cover the ten digits: 0 and 9, 1 and 8, up to 4 and 5.
    for (char16_t d = 0; d < 5; ++d)
        pair(static_cast<char16_t>(u'0' + d), static_cast<char16_t>(u'9' - d));
    // Capitals run forwards against small letters running backwards: A and z, B and y, up to Z and
    // a. All 52 letters are covered, and each changes case.
    for (char16_t i = 0; i < 26; ++i) {
        pair(static_cast<char16_t>(u'A' + i), static_cast<char16_t>(u'z' - i));
    }
    pair(u'!', u'?');
    pair(u'"', u'\'');
    pair(u'#', u'@');
    pair(u'$', u'\u00A4'); // ¤
    pair(u'%', u'\u00B0'); // °
    pair(u'&', u'\u00A7'); // §
    pair(u'(', u')');
    pair(u'*', u'\u00D7'); // ×
    pair(u'+', u'\u00B1'); // ±
    pair(u',', u'.');
    pair(u'-', u'\u00AC'); // ¬
    pair(u'/', u'\u00F7'); // ÷
    pair(u'<', u'>');
    pair(u'=', u'\u00A6'); // ¦
    pair(u'[', u']');
    pair(u'{', u'}');
    return table;
}

const QHash<char16_t, char16_t>& table()
{
    static const QHash<char16_t, char16_t> pairs = buildTable();
    return pairs;
}

void initialiseSodium()
{
    // Runs once, and its result is kept: after a failed start every later call raises the error
    // again. sodium_init gives 1 when the library was already started, hence the test for >= 0.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw AppError(ErrorNumber::DatabaseGeneric, QStringLiteral("strHashPassword"),
                       QStringLiteral("No se puede iniciar la biblioteca criptográfica."));
}

} // namespace

QString strTransformaPassword(const QString& strPassword)
{
    QString result;
    result.reserve(strPassword.size());
    const QHash<char16_t, char16_t>& pairs = table();
    for (const QChar c : strPassword) {
        const auto found = pairs.constFind(c.unicode());
        result.append(found == pairs.cend() ? c : QChar(found.value()));
    }
    return result;
}

QString strTransformaPasswordSeguro(const QString& strPassword) noexcept
{
    // An exception leaving a noexcept function would end the program, so every kind is caught
    // here.
    try {
        return strTransformaPassword(strPassword);
    } catch (...) {
        return QString();
    }
}

QString strPasswordComparable(const QString& strTransformada)
{
    // Blanks are not changed by the transform, so trimming the transformed text trims the typed
    // one: " Ab1 " arrives as " zY8 ", becomes "zY8" and turns back into "Ab1".
    return strTransformaPassword(strNormalizaSQL(strTransformada));
}

QString strHashPassword(const QString& strPassword)
{
    initialiseSodium();
    QByteArray word = strPassword.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    // The result carries its own random salt and limits, so hashing one password twice gives
    // different strings. Check with blnVerificaHashPassword, never by comparing hashes.
    const int rc = crypto_pwhash_str_alg(hash, word.constData(), static_cast<unsigned long long>(word.size()),
                                         crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE,
                                         crypto_pwhash_ALG_ARGON2ID13);
    // Wiped before rc is tested, so the copy is also cleared when the error is raised.
    sodium_memzero(word.data(), static_cast<std::size_t>(word.size()));
    if (rc != 0)
        throw AppError(ErrorNumber::DatabaseGeneric, QStringLiteral("strHashPassword"),
                       QStringLiteral("No hay memoria suficiente para proteger la contraseña."));
    return QString::fromLatin1(hash);
}

bool blnEsHashPassword(const QString& strGuardada)
{
    return strGuardada.startsWith(QLatin1String("$argon2id$")) || strGuardada.startsWith(QLatin1String("$argon2i$"));
}

bool blnVerificaHashPassword(const QString& strHash, const QString& strPassword)
{
    if (!blnEsHashPassword(strHash))
        return false;
    initialiseSodium();
    const QByteArray hash = strHash.toLatin1();
    QByteArray word = strPassword.toUtf8();
    // The salt and limits are read from the hash string itself, so hashes made with other limits
    // still verify. Any result but 0 counts as no match, including a lack of memory.
    const bool matches = crypto_pwhash_str_verify(hash.constData(), word.constData(),
                                                  static_cast<unsigned long long>(word.size())) == 0;
    sodium_memzero(word.data(), static_cast<std::size_t>(word.size()));
    return matches;
}
