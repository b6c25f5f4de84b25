/*
 * Loads a character filter from a file and applies it to texts in place. Loading runs through
 * vaciar(), then anadirLinea() for each line, which fills the item list and the two code lists,
 * and last construirTabla(), which condenses those into m_tabla. Filtering reads only that table,
 * so a change to the lists has no effect until the table is built again. strFiltrarCaracteres
 * checks m_cargado first; aplicar() does not, and with an emptied table it changes nothing.
 */
#include "core/FiltroCaracteres.h"

#include "core/Globales.h"
#include "core/Globals.h"
#include "core/Tools.h"
#include "platform/CodePage.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringList>

#include <cmath>

namespace {

// Both markers are negative so that they cannot collide with a substitute's code, which is 0 to
// 255.
constexpr int kQueda = -1;
constexpr int kBlanco = -2;

bool filterFileExists()
{
    return !gstrFicheroFiltro.isEmpty() && QFileInfo(gstrFicheroFiltro).isFile();
}

// A code as the filter lists it: whole numbers without leading zeros ("065" is "65").
QString codeText(double code)
{
    // The bound keeps the cast to qint64 exact. A fractional code goes through the locale instead
    // and matches no table entry, as the table looks up whole numbers.
    if (std::isfinite(code) && code == std::trunc(code) && std::fabs(code) < 1e15)
        return QString::number(static_cast<qint64>(code));
    return QLocale().toString(code, 'g', QLocale::FloatingPointShortest);
}

} // namespace

FiltroCaracteres::FiltroCaracteres()
{
    vaciar();
}

void FiltroCaracteres::vaciar()
{
    m_cboCaracteres.clear();
    m_lblConversion = QStringLiteral("/");
    m_lblInvalidos = QStringLiteral("/");
    m_tabla.fill(kQueda);
    m_cargado = false;
}

bool FiltroCaracteres::blnCargarFiltroCaracteres()
{
    if (!filterFileExists()) {
        // The file of the loaded filter is gone: it no longer applies. Another file that is
        // missing leaves what was loaded.
        if (gstrFicheroFiltro == m_rutaCargada)
            m_cargado = false;
        return false;
    }

    // Emptying before the file is opened means that a failed open or read leaves no trace of the
    // earlier filter and m_cargado false.
    vaciar();
    QFile file(gstrFicheroFiltro);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;

    // Set before the header is checked: a file without the header still counts as loaded, with the
    // table vaciar() left, which keeps every character.
    m_cargado = true;
    m_rutaCargada = gstrFicheroFiltro;
    const QStringList lines = CodePage::linesFromWindows1252(bytes);
    if (lines.isEmpty() || !lines.first().toUpper().contains(QStringLiteral("FILTRO CARACTERES")))
        return true;
    for (qsizetype i = 1; i < lines.size() && !lines[i].startsWith(u'['); ++i)
        anadirLinea(lines[i]);
    construirTabla();
    return true;
}

void FiltroCaracteres::anadirLinea(const QString& linea)
{
    const qsizetype equals = linea.indexOf(u'=');
    // For "164=N" the code is read from "164=" and the substitute from "N".
    const QString code = codeText(dblValorInicial(linea.left(equals + 1)));
    const QString substitute = strTrim(linea.mid(equals + 1));
    if (substitute.isEmpty()) {
        m_lblInvalidos += code + u'/';
        return;
    }
    // A substitute without a Windows-1252 byte is stored as "?".
    const int ansi = CodePage::charToWindows1252(substitute[0]);
    m_cboCaracteres.append({u'\'' + code + u'\'', ansi < 0 ? int('?') : ansi});
    m_lblConversion += code + u'/';
}

void FiltroCaracteres::construirTabla()
{
    // A code listed with a substitute is converted even if it is also listed as invalid; the
    // first of several substitutes wins.
    for (int code = 0; code < 256; ++code) {
        // The slashes on both sides make only whole codes match: "/64/" is not found in "/164/".
        const QString key = u'/' + QString::number(code) + u'/';
        int action = kQueda;
        if (m_lblConversion.contains(key)) {
            const QString item = u'\'' + QString::number(code) + u'\'';
            for (const Elemento& elemento : m_cboCaracteres) {
                if (elemento.texto == item) {
                    action = elemento.dato;
                    break;
                }
            }
        } else if (m_lblInvalidos.contains(key)) {
            action = kBlanco;
        }
        m_tabla[static_cast<std::size_t>(code)] = action;
    }
}

QString FiltroCaracteres::strFiltrarCaracteres(QString& texto) const
{
    if (!m_cargado)
        return texto;
    aplicar(texto);
    return texto;
}

void FiltroCaracteres::aplicar(QString& texto) const
{
    const auto accion = [this](QChar ch) {
        // ASCII characters have the same code in code page 850 and skip the conversion; the mask
        // below keeps the index within the 256 entries.
        const int codigo = ch.unicode() < 0x80 ? ch.unicode() : CodePage::charToOem850(ch);
        return m_tabla[static_cast<std::size_t>(codigo & 0xFF)];
    };
    // Most texts keep every character: they are read through and not copied.
    const QStringView original(texto);
    qsizetype i = 0;
    while (i < original.size() && accion(original[i]) == kQueda)
        ++i;
    // Goes on from the first character that changes. From here the text itself is read, not the
    // view, because the first write may move a shared text to a new buffer.
    for (; i < texto.size(); ++i) {
        const int action = accion(texto.at(i));
        if (action == kBlanco)
            texto[i] = u' ';
        else if (action != kQueda)
            texto[i] = CodePage::windows1252ToChar(static_cast<unsigned char>(action));
    }
}
