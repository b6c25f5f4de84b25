/*
 * Serves numbered texts from a tab-separated resource, read once into a hash at the first request.
 * loadTable() splits it into numbers and texts, unescape() restores the control characters, and
 * TextoIdioma() adds the language before asking LoadResString().
 */
#include "core/StringTable.h"

#include "core/Globales.h"

#include <QFile>
#include <QHash>

// The resource lives in this static library: it must be registered by name before first use.
static void initStringResource()
{
    Q_INIT_RESOURCE(strings);
}

namespace {

QString unescape(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        // A backslash that ends the text has nothing to escape and is kept.
        if (ch != u'\\' || i + 1 >= text.size()) {
            result += ch;
            continue;
        }
        const QChar next = text[++i];
        switch (next.unicode()) {
        case u'r': result += u'\r'; break;
        case u'n': result += u'\n'; break;
        case u't': result += u'\t'; break;
        case u'\\': result += u'\\'; break;
        // An unknown sequence keeps both characters, so "\x" stays "\x".
        default: result += ch; result += next; break;
        }
    }
    return result;
}

QHash<int, QString> loadTable()
{
    initStringResource();
    QHash<int, QString> table;
    QFile file(QStringLiteral(":/strings/es.tsv"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("The string table is missing from the program");
    const QString content = QString::fromUtf8(file.readAll());
    for (const QString& line : content.split(u'\n')) {
        if (line.startsWith(u'#'))
            continue;
        const qsizetype tab = line.indexOf(u'\t');
        // Skips lines without a tab, blank ones among them, and lines with nothing before it.
        if (tab <= 0)
            continue;
        bool ok = false;
        const int number = line.left(tab).toInt(&ok);
        if (ok) {
            QString text = line.mid(tab + 1);
            // Done before unescape(), so only the line ending's own carriage return is cut and one
            // written as "\r" in the text survives.
            if (text.endsWith(u'\r'))
                text.chop(1);
            table.insert(number, unescape(text));
        }
    }
    return table;
}

} // namespace

QString LoadResString(int number)
{
    static const QHash<int, QString> table = loadTable();
    return table.value(number);
}

QString TextoIdioma(int code)
{
    // A language of 0 or less counts as 1.
    const int language = gintIdioma > 0 ? gintIdioma : 1;
    return LoadResString(language * 10000 + code);
}
