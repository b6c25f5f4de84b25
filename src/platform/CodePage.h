#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>
#include <QStringView>

// The two single-byte code pages of a Spanish Windows system: Windows-1252 ("ANSI"), in which
// every file of the bank and of the user is read and written, and code page 850 ("OEM"), whose
// codes the character filter file lists. Every byte/text conversion of such files goes through here.
namespace CodePage {

// Bytes read as Windows-1252. The five unassigned bytes keep their code (U+0081 …), as Windows does.
QString fromWindows1252(const QByteArray& bytes);
QString fromWindows1252(const char* data, qsizetype size);
// The same, appended to `text` (a reader that fills one line after another in one string).
void appendFromWindows1252(QString& text, const char* data, qsizetype size);
QChar windows1252ToChar(unsigned char byte);
// The lines of a Windows-1252 file: CR LF, LF or CR end a line; a last line without an end is a
// line, and an end at the very end of the file opens no further line.
QStringList linesFromWindows1252(const QByteArray& bytes);
// Where the line that starts at `start` in bytes[0, size) ends: at its first CR or LF, or at
// size. nextLf keeps the next LF found (size when there is none) for the following lines, so
// that lines ended by CR alone do not each search the rest of the bytes; it starts at -1.
qsizetype lineEnd(const char* bytes, qsizetype size, qsizetype start, qsizetype& nextLf);
// A line of bytes in memory: where it ends, and where the next one starts (past its CR, LF or
// CR LF; beyond size after the last line).
struct LineSpan
{
    qsizetype end;
    qsizetype next;
};
LineSpan nextLine(const char* bytes, qsizetype size, qsizetype start, qsizetype& nextLf);

// Text written as Windows-1252; a character that has no byte there becomes `replacement`.
// `lossless` (when given) tells whether every character had a byte.
QByteArray toWindows1252(const QString& text, char replacement = '?', bool* lossless = nullptr);
// The same, appended to `bytes` (a writer that gathers many lines in one buffer).
void appendWindows1252(QByteArray& bytes, QStringView text, char replacement = '?', bool* lossless = nullptr);
// The Windows-1252 byte of one character, or -1 when it has none.
int charToWindows1252(QChar ch);

// Follows bytes given in pieces and tells whether, taken whole, they are UTF-8 text that holds
// characters of more than one byte: a file another program wrote in UTF-8, whose accented letters
// would each read as two or three Windows-1252 characters. Plain ASCII reads the same both ways
// and is no such text; a Windows-1252 file with accents is almost never valid UTF-8.
class Utf8Detector
{
public:
    void feed(const char* data, qsizetype size);
    // False once a byte breaks UTF-8: what follows need not be given.
    bool mayBeUtf8() const { return !m_invalid; }
    // At the end of the bytes: valid and complete UTF-8 with at least one multi-byte character.
    bool isUtf8WithMultibyte() const { return !m_invalid && m_pending == 0 && m_multibyte; }

private:
    bool m_invalid = false;
    bool m_multibyte = false;
    int m_pending = 0;             // continuation bytes still due
    unsigned char m_low = 0x80;    // range of the next continuation byte
    unsigned char m_high = 0xBF;
};

// Code page 850 in both directions. charToOem850 gives the code of the character in code page 850;
// a character without one gives its best fit (the letter without its accent) or '?' (63),
// as CharToOemA does.
QChar oem850ToChar(unsigned char byte);
int charToOem850(QChar ch);

}
