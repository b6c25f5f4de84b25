/*
 * Reads and changes single entries of an INI file in Windows-1252. Each call loads the whole file,
 * cuts it into lines and walks them, following section headers until it meets the key; nothing is
 * kept between calls. Reading and writing share the same helpers, so they agree on what a header,
 * a comment and a key are. A write changes or adds the lines it needs and puts the others back
 * byte for byte, with their own line ends.
 */
#include "platform/IniFile.h"

#include "platform/CodePage.h"

#include <QFile>
#include <QSaveFile>

#include <vector>

namespace {

struct Line
{
    QByteArray text;   // without its line end
    QByteArray ending; // "\r\n", "\n", "\r" or "" for a last line without one
};

// Joining each text and its ending gives the input back exactly, which write relies on. "a\r\nb"
// becomes "a" with "\r\n" and "b" with no ending.
std::vector<Line> splitLines(const QByteArray& bytes)
{
    std::vector<Line> lines;
    qsizetype start = 0;
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    while (i < size) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            Line line{bytes.mid(start, i - start), {}};
            if (c == '\r' && i + 1 < size && bytes[i + 1] == '\n') {
                line.ending = "\r\n";
                i += 2;
            } else {
                line.ending = QByteArray(1, c);
                ++i;
            }
            lines.push_back(std::move(line));
            start = i;
        } else {
            ++i;
        }
    }
    // Bytes that end in a line end add no empty last line.
    if (start < size)
        lines.push_back(Line{bytes.mid(start), {}});
    return lines;
}

// Strips spaces and tabs alone, where QString::trimmed() would take other white space too.
QString trimBlanks(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && (text[begin] == u' ' || text[begin] == u'\t'))
        ++begin;
    while (end > begin && (text[end - 1] == u' ' || text[end - 1] == u'\t'))
        --end;
    return text.mid(begin, end - begin);
}

// True for a "[name]" line, with the name.
bool isSectionHeader(const QString& line, QString* name)
{
    const QString trimmed = trimBlanks(line);
    if (!trimmed.startsWith(u'['))
        return false;
    // A header without "]" still counts: "[Datos" names "Datos". What follows the bracket is
    // ignored.
    const qsizetype close = trimmed.indexOf(u']');
    *name = trimBlanks(close < 0 ? trimmed.mid(1) : trimmed.mid(1, close - 1));
    return true;
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Splits "key = value" at its first "="; false for a line without one or a comment.
bool splitEntry(const QString& line, QString* key, QString* value)
{
    const QString trimmed = trimBlanks(line);
    if (trimmed.startsWith(u';'))
        return false;
    // Later signs belong to the value: "a=b=c" gives the key "a" and the value "b=c".
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0)
        return false;
    *key = trimBlanks(line.left(eq));
    *value = trimBlanks(line.mid(eq + 1));
    return true;
}

QByteArray readAll(const QString& path, bool* exists)
{
    QFile file(path);
    *exists = file.open(QIODevice::ReadOnly);
    return *exists ? file.readAll() : QByteArray();
}

} // namespace

QString IniFile::read(const QString& path, const QString& section, const QString& key,
                      const QString& defaultValue, int bufferSize)
{
    bool exists = false;
    const QByteArray bytes = readAll(path, &exists);
    // The default answers alike for a missing file, section or key; an entry that is there but
    // empty gives an empty text instead.
    QString result = defaultValue;
    if (exists) {
        bool inSection = false;
        for (const Line& line : splitLines(bytes)) {
            const QString text = CodePage::fromWindows1252(line.text);
            QString name;
            if (isSectionHeader(text, &name)) {
                // A section that appears twice is searched in both places. Write adds to the first
                // one, which is also the one met first here.
                inSection = sameName(name, section);
                continue;
            }
            QString entryKey;
            QString entryValue;
            if (inSection && splitEntry(text, &entryKey, &entryValue) && sameName(entryKey, key)) {
                // One pair of quotes is removed, which keeps blanks inside them. The size test
                // stops a lone quote from counting as both ends.
                if (entryValue.size() >= 2 && entryValue.startsWith(u'"') && entryValue.endsWith(u'"'))
                    entryValue = entryValue.mid(1, entryValue.size() - 2);
                result = entryValue;
                break;
            }
        }
    }
    // The size counts a closing zero as a C buffer does: 5 leaves four characters. The default is
    // cut too, and 0 or less cuts nothing.
    if (bufferSize > 0 && result.size() > bufferSize - 1)
        result.truncate(bufferSize - 1);
    return result;
}

bool IniFile::write(const QString& path, const QString& section, const QString& key, const QString& value)
{
    bool exists = false;
    const QByteArray bytes = readAll(path, &exists);
    std::vector<Line> lines = splitLines(bytes);

    // New lines take the first line end found in the file, or "\r\n" when it has none.
    QByteArray newline = "\r\n";
    for (const Line& line : lines) {
        if (!line.ending.isEmpty()) {
            newline = line.ending;
            break;
        }
    }
    const QByteArray entry = CodePage::toWindows1252(key) + '=' + CodePage::toWindows1252(value);

    // Without this, a line added after an unfinished last line would run on in that same line.
    auto ensureEnded = [&](std::size_t index) {
        if (lines[index].ending.isEmpty())
            lines[index].ending = newline;
    };

    std::ptrdiff_t sectionStart = -1;
    std::ptrdiff_t lastEntry = -1;  // last non-blank line of the section
    bool written = false;
    for (std::size_t i = 0; i < lines.size() && !written; ++i) {
        const QString text = CodePage::fromWindows1252(lines[i].text);
        QString name;
        if (isSectionHeader(text, &name)) {
            if (sectionStart >= 0)
                break; // the next section begins: the key was not in ours
            if (sameName(name, section)) {
                sectionStart = static_cast<std::ptrdiff_t>(i);
                lastEntry = sectionStart;
            }
            continue;
        }
        if (sectionStart < 0)
            continue;
        QString entryKey;
        QString entryValue;
        if (splitEntry(text, &entryKey, &entryValue) && sameName(entryKey, key)) {
            // The whole text is replaced, including the old spacing and the case of the key, but
            // the line keeps its own ending.
            lines[i].text = entry;
            written = true;
        } else if (!trimBlanks(text).isEmpty()) {
            // Comments count here but blank lines do not, so a new entry goes before the gap that
            // separates the next section. With "[A]", "x=1", "", "[B]", a new key of A is inserted
            // at index 2, ahead of the blank line.
            lastEntry = static_cast<std::ptrdiff_t>(i);
        }
    }
    if (!written && sectionStart >= 0) {
        const auto at = static_cast<std::size_t>(lastEntry);
        ensureEnded(at);
        lines.insert(lines.begin() + lastEntry + 1, Line{entry, newline});
    } else if (!written) {
        // An empty file has no last line to finish.
        if (!lines.empty())
            ensureEnded(lines.size() - 1);
        lines.push_back(Line{'[' + CodePage::toWindows1252(section) + ']', newline});
        lines.push_back(Line{entry, newline});
    }

    QByteArray out;
    out.reserve(bytes.size() + entry.size() + 8);
    for (const Line& line : lines)
        out += line.text + line.ending;

    // QSaveFile writes to a temporary file and takes over the name in commit(), so a failed write
    // leaves the old file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(out) != out.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
