// The collation and LIKE of the program's connections: texts compared as Jet compared them.
#define SQLITE_HAS_CODEC
#include <sqlite3.h>

#include "platform/SqliteTextFunctions.h"

#include "platform/OrdenTextos.h"

#include <QLocale>
#include <QString>

#include <cstring>
#include <string>

namespace platform {

namespace {

// Jet compared texts without regard to case, accented letters included.
int collateNoCaseU(void*, int lengthA, const void* a, int lengthB, const void* b)
{
    const auto* x = static_cast<const unsigned char*>(a);
    const auto* y = static_cast<const unsigned char*>(b);
    int i = 0;
    // Equal bytes and ASCII letters are settled here, as QString would fold and compare them;
    // only where two different non-ASCII characters meet is the rest decoded. Names share long
    // accented prefixes ("PROVEEDOR NÚMERO …"), so most comparisons never decode.
    for (; i < lengthA && i < lengthB; ++i) {
        unsigned char cx = x[i];
        unsigned char cy = y[i];
        if (cx == cy)
            continue;
        if (cx >= 0x80 || cy >= 0x80)
            break;
        if (cx >= 'A' && cx <= 'Z')
            cx = static_cast<unsigned char>(cx + ('a' - 'A'));
        if (cy >= 'A' && cy <= 'Z')
            cy = static_cast<unsigned char>(cy + ('a' - 'A'));
        if (cx != cy)
            return cx < cy ? -1 : 1;
    }
    if (i == lengthA || i == lengthB) {
        if (lengthA == lengthB)
            return 0;
        return i == lengthA ? -1 : 1; // the text that ended is a prefix of the other
    }
    // Back to the first byte of the character the texts differ in (the bytes before are equal).
    while (i > 0 && (x[i] & 0xC0) == 0x80)
        --i;
    const QString restA = QString::fromUtf8(reinterpret_cast<const char*>(x + i), lengthA - i);
    const QString restB = QString::fromUtf8(reinterpret_cast<const char*>(y + i), lengthB - i);
    const int order = QString::compare(restA, restB, Qt::CaseInsensitive);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

// The lists' alphabetical order (OrdenTextos.h). The collator is made again only when the
// program's language changes: making one costs far more than a comparison.
int collateOrdenU(void*, int lengthA, const void* a, int lengthB, const void* b)
{
    // The same bytes are the same text. A sort meets them often: the rows of one batch all carry
    // its description.
    if (lengthA == lengthB && (lengthA == 0 || std::memcmp(a, b, static_cast<size_t>(lengthA)) == 0))
        return 0;
    struct Cache
    {
        QLocale locale;
        QCollator collator;
    };
    thread_local Cache cache{QLocale(), collatorDeOrden()};
    if (const QLocale locale; cache.locale != locale) {
        cache.collator = collatorDeOrden();
        cache.locale = locale;
    }
    const QString textA = QString::fromUtf8(static_cast<const char*>(a), lengthA);
    const QString textB = QString::fromUtf8(static_cast<const char*>(b), lengthB);
    const int order = cache.collator.compare(textA, textB);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

std::u32string foldedCodePoints(const unsigned char* text)
{
    const QString value = QString::fromUtf8(reinterpret_cast<const char*>(text));
    std::u32string result;
    result.reserve(static_cast<std::size_t>(value.size()));
    for (const char32_t codePoint : value.toUcs4())
        result.push_back(QChar::toCaseFolded(codePoint));
    return result;
}

// LIKE with "%" and "_" over whole characters, ignoring case in every alphabet.
bool likeMatches(const std::u32string& pattern, const std::u32string& text, char32_t escape, bool hasEscape)
{
    std::size_t p = 0;
    std::size_t t = 0;
    std::size_t starPattern = std::u32string::npos;
    std::size_t starText = 0;
    while (t < text.size()) {
        if (p < pattern.size()) {
            const char32_t c = pattern[p];
            if (hasEscape && c == escape && p + 1 < pattern.size()) {
                if (pattern[p + 1] == text[t]) {
                    p += 2;
                    ++t;
                    continue;
                }
            } else if (c == U'%') {
                starPattern = p++;
                starText = t;
                continue;
            } else if (c == U'_' || c == text[t]) {
                ++p;
                ++t;
                continue;
            }
        }
        if (starPattern == std::u32string::npos)
            return false;
        p = starPattern + 1;
        t = ++starText;
    }
    while (p < pattern.size() && pattern[p] == U'%')
        ++p;
    return p == pattern.size();
}

void likeFunction(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    const unsigned char* pattern = sqlite3_value_text(argv[0]);
    const unsigned char* text = sqlite3_value_text(argv[1]);
    if (!pattern || !text)
        return; // NULL result, as the built-in LIKE
    char32_t escape = 0;
    bool hasEscape = false;
    if (argc == 3) {
        const unsigned char* escapeText = sqlite3_value_text(argv[2]);
        if (!escapeText)
            return;
        const std::u32string escapeChars = foldedCodePoints(escapeText);
        if (escapeChars.size() != 1) {
            sqlite3_result_error(context, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = escapeChars.front();
        hasEscape = true;
    }
    sqlite3_result_int(context, likeMatches(foldedCodePoints(pattern), foldedCodePoints(text), escape, hasEscape) ? 1 : 0);
}

} // namespace

int registerTextFunctions(sqlite3* db)
{
    int rc = sqlite3_create_collation_v2(db, "NOCASE_U", SQLITE_UTF8, nullptr, collateNoCaseU, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_collation_v2(db, "ORDEN_U", SQLITE_UTF8, nullptr, collateOrdenU, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(db, "like", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, likeFunction,
                                        nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(db, "like", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, likeFunction,
                                        nullptr, nullptr, nullptr);
    return rc;
}

} // namespace platform
