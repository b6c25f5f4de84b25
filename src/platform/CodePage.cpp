/*
 * Converts text between UTF-16 and two single-byte code pages, Windows-1252 and OEM 850, splits
 * byte buffers into lines and checks whether a stream of bytes is valid UTF-8. Decoding is a table
 * lookup that gives one character per byte; encoding goes back through the same tables. Line
 * splitting works on the raw bytes, with a cached line feed position that the caller keeps between
 * calls. The UTF-8 check keeps its state between chunks, so a character may be cut by a chunk's
 * end.
 */
#include "platform/CodePage.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace {

// Upper halves (0x80-0xFF) of the two code pages as Unicode code points.
constexpr std::array<char16_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Position i holds the character of byte 0x80 + i, so the order must not change: U+00F1 (ñ) stands
// at position 36 and is therefore byte 0xA4.
constexpr std::array<char16_t, 128> kOem850High = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0};

// Each Windows-1252 byte as a character, read once per byte of every imported file.
constexpr std::array<char16_t, 256> kWindows1252 = [] {
    // Only 0x80-0x9F need the table, as the other bytes equal their code points: 0x80 gives
    // U+20AC, while 0xF1 stays U+00F1.
    std::array<char16_t, 256> chars{};
    for (std::size_t byte = 0; byte < chars.size(); ++byte)
        chars[byte] = byte >= 0x80 && byte < 0xA0 ? kWindows1252High[byte - 0x80] : static_cast<char16_t>(byte);
    return chars;
}();

// The OEM 850 byte of each character U+0080-U+00FF (0: none), where the accented letters of
// Spanish text are found without going through the table above.
constexpr std::array<unsigned char, 128> kOem850DeLatin1 = [] {
    // Zero can mean "none" because the bytes stored here start at 0x80. For ñ, position 36 of the
    // table above puts 0xA4 in entry 0x71.
    std::array<unsigned char, 128> bytes{};
    for (std::size_t i = 0; i < kOem850High.size(); ++i) {
        const char16_t code = kOem850High[i];
        if (code >= 0x80 && code <= 0xFF && bytes[code - 0x80] == 0)
            bytes[code - 0x80] = static_cast<unsigned char>(0x80 + i);
    }
    return bytes;
}();

} // namespace

namespace CodePage {

// Finds the first CR or LF from start on, or size if there is none. nextLf remembers the next LF,
// so a file with only CR endings is not searched to its end again for each line. It must start
// below zero and be used with one buffer and a start that only moves forward, never past size.
qsizetype lineEnd(const char* bytes, qsizetype size, qsizetype start, qsizetype& nextLf)
{
    if (nextLf < start) {
        const void* lf = std::memchr(bytes + start, '\n', static_cast<std::size_t>(size - start));
        nextLf = lf ? static_cast<const char*>(lf) - bytes : size;
    }
    const void* cr = std::memchr(bytes + start, '\r', static_cast<std::size_t>(nextLf - start));
    return cr ? static_cast<const char*>(cr) - bytes : nextLf;
}

LineSpan nextLine(const char* bytes, qsizetype size, qsizetype start, qsizetype& nextLf)
{
    const qsizetype end = lineEnd(bytes, size, start, nextLf);
    // CR LF counts as one ending. In "ab\r\nc" the first line ends at 2 and the next starts at 4;
    // the last one ends at 5 and gives 6, past the size, so callers must loop while start is less
    // than size.
    const bool crLf = end + 1 < size && bytes[end] == '\r' && bytes[end + 1] == '\n';
    return {end, end + (crLf ? 2 : 1)};
}

QStringList linesFromWindows1252(const QByteArray& bytes)
{
    // Each line is decoded from the bytes by itself: CR and LF are the same bytes in Windows-1252,
    // and a large file is not held twice more as one text.
    const char* const data = bytes.constData();
    const qsizetype size = bytes.size();
    // Empty input gives an empty list, and an ending at the very end adds no extra line:
    // "a\n\nb\n" yields "a", "" and "b".
    QStringList lines;
    lines.reserve(size / 64 + 1);
    qsizetype nextLf = -1;
    for (qsizetype start = 0; start < size;) {
        const LineSpan line = nextLine(data, size, start, nextLf);
        lines.append(fromWindows1252(data + start, line.end - start));
        start = line.next;
    }
    return lines;
}

// May be called for successive chunks. The first bad byte settles the result, and later input is
// ignored. A sequence still open at the end of a chunk stays in m_pending for the next call.
void Utf8Detector::feed(const char* data, qsizetype size)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    for (qsizetype i = 0; i < size && !m_invalid; ++i) {
        const unsigned char b = bytes[i];
        if (m_pending > 0) {
            if (b < m_low || b > m_high) {
                m_invalid = true;
                break;
            }
            // Only the first continuation byte can have a narrowed range; the rest take 0x80-0xBF.
            // Restoring it here also prepares the two-byte case below, which does not set a range.
            m_low = 0x80;
            m_high = 0xBF;
            if (--m_pending == 0)
                m_multibyte = true;
            continue;
        }
        if (b < 0x80) {
            // Plain text goes eight bytes at a time: a whole file may be ASCII.
            std::uint64_t ocho = 0;
            // Looks at the eight bytes after the current one, so i + 8 must still be inside the
            // buffer. A high bit in any of them ends the jump, and the outer loop goes on byte by
            // byte.
            while (i + 8 < size && (std::memcpy(&ocho, bytes + i + 1, 8), (ocho & 0x8080808080808080ULL) == 0))
                i += 8;
            continue;
        }
        // The lead byte: how many continuation bytes follow, and the range of the first one
        // (no overlong forms, no surrogates, nothing past U+10FFFF).
        if (b >= 0xC2 && b <= 0xDF) {
            m_pending = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            m_pending = 2;
            // E0 followed by 9F would spell a character that fits in two bytes, and ED followed by
            // A0 would begin a surrogate; both are refused at the next byte.
            m_low = b == 0xE0 ? 0xA0 : 0x80;
            m_high = b == 0xED ? 0x9F : 0xBF;
        } else if (b >= 0xF0 && b <= 0xF4) {
            m_pending = 3;
            m_low = b == 0xF0 ? 0x90 : 0x80;
            m_high = b == 0xF4 ? 0x8F : 0xBF;
        } else {
            m_invalid = true;
        }
    }
}

QChar windows1252ToChar(unsigned char byte)
{
    if (byte >= 0x80 && byte < 0xA0)
        return QChar(kWindows1252High[byte - 0x80]);
    return QChar(static_cast<char16_t>(byte));
}

QString fromWindows1252(const QByteArray& bytes)
{
    return fromWindows1252(bytes.constData(), bytes.size());
}

namespace {

void decodeWindows1252(char16_t* out, const char* data, qsizetype size)
{
    // The output must have room for size characters. The cast matters where char is signed: bytes
    // from 0x80 up would otherwise become negative indexes.
    for (qsizetype i = 0; i < size; ++i)
        out[i] = kWindows1252[static_cast<unsigned char>(data[i])];
}

} // namespace

QString fromWindows1252(const char* data, qsizetype size)
{
    QString text(size, Qt::Uninitialized);
    decodeWindows1252(reinterpret_cast<char16_t*>(text.data()), data, size);
    return text;
}

void appendFromWindows1252(QString& text, const char* data, qsizetype size)
{
    const qsizetype start = text.size();
    text.resize(start + size);
    // The data pointer is taken after the resize, which may have moved the text.
    decodeWindows1252(reinterpret_cast<char16_t*>(text.data()) + start, data, size);
}

int charToWindows1252(QChar ch)
{
    const char16_t code = ch.unicode();
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF))
        return code;
    // The codes U+0080-U+009F also come here. U+0081 is found, as the table maps that byte to
    // itself, but U+0080 is not and gives -1.
    for (std::size_t i = 0; i < kWindows1252High.size(); ++i) {
        if (kWindows1252High[i] == code)
            return static_cast<int>(0x80 + i);
    }
    return -1;
}

QByteArray toWindows1252(const QString& text, char replacement, bool* lossless)
{
    QByteArray bytes;
    appendWindows1252(bytes, text, replacement, lossless);
    return bytes;
}

void appendWindows1252(QByteArray& bytes, QStringView text, char replacement, bool* lossless)
{
    const qsizetype inicio = bytes.size();
    // Each UTF-16 unit takes exactly one byte, replaced or not, so the size is known beforehand. A
    // character outside the basic plane is two units and leaves two replacements.
    bytes.resize(inicio + text.size());
    char* out = bytes.data() + inicio;
    bool allMapped = true;
    for (const QChar ch : text) {
        const char16_t code = ch.unicode();
        if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) {
            *out++ = static_cast<char>(code);
            continue;
        }
        const int byte = charToWindows1252(ch);
        if (byte < 0) {
            allMapped = false;
            *out++ = replacement;
        } else {
            *out++ = static_cast<char>(byte);
        }
    }
    // The result speaks only of the text in this call, not of bytes already in the buffer; a null
    // pointer means the caller does not ask.
    if (lossless)
        *lossless = allMapped;
}

QChar oem850ToChar(unsigned char byte)
{
    if (byte >= 0x80)
        return QChar(kOem850High[byte - 0x80]);
    return QChar(static_cast<char16_t>(byte));
}

// Always returns a byte, unlike charToWindows1252, which reports failure with -1. A zero in the
// reverse table falls through to the best fit: ń becomes n, while €, with nothing to decompose
// into, becomes '?'.
int charToOem850(QChar ch)
{
    const char16_t code = ch.unicode();
    if (code < 0x80)
        return code;
    if (code <= 0xFF) {
        if (const unsigned char byte = kOem850DeLatin1[code - 0x80])
            return byte;
    } else {
        for (std::size_t i = 0; i < kOem850High.size(); ++i) {
            if (kOem850High[i] == code)
                return static_cast<int>(0x80 + i);
        }
    }
    // Best fit: the base letter of a decomposable character (Š → S), else '?'.
    const QString decomposed = ch.decomposition();
    if (!decomposed.isEmpty() && decomposed.at(0).unicode() < 0x80)
        return decomposed.at(0).unicode();
    return '?';
}

} // namespace CodePage
