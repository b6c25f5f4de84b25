#pragma once

#include <QList>
#include <QString>

#include <array>

// The character filter for bank texts: which characters the bank refuses and what replaces them.
//
// The filter file (named by gstrFicheroFiltro, Windows-1252) starts with a header line holding
// "FILTRO CARACTERES" in any case; each following line, up to the first one that begins with
// "[", reads NNN=X: NNN is a character's code in code page 850 (the leading number of the line up
// to its first "="), X once trimmed gives the substitute by its first character, or, when empty,
// makes the character invalid so that it becomes a blank.
//
// Each window that reads or writes bank data owns one of these and loads it while it loads; a
// window loaded again gets a fresh one. The loaded state is kept in the three forms the program
// has always kept it in (the item list and the two code lists), which tests inspect.
class FiltroCaracteres
{
public:
    // One entry with a substitute: text "'" + code + "'" (for instance "'164'") and the
    // substitute's Windows-1252 code.
    struct Elemento
    {
        QString texto;
        int dato = 0;
        bool operator==(const Elemento&) const = default;
    };

    FiltroCaracteres();

    // Loads the file named by gstrFicheroFiltro. False, with nothing changed, when no file is
    // configured or it does not exist. Otherwise the filter is emptied and read again: a first
    // line without the header, or a file that ends after it, gives true with an empty filter.
    // An existing file that cannot be read leaves the filter empty and gives false, as a missing
    // file does, so that the caller does not go on as if the filter applied.
    bool blnCargarFiltroCaracteres();

    // Filters the caller's text in place and returns it; its length never changes. Each
    // character is looked up by its code-page-850 code (characters that code page lacks by
    // their best fit, else "?"): a listed substitute replaces it, an invalid code makes it a
    // blank, any other character stays. A filter never loaded from an existing file (or whose
    // last load could not read it) leaves the text as it is; the file is looked for when the
    // filter is loaded, not per text.
    QString strFiltrarCaracteres(QString& texto) const;

    // True once blnCargarFiltroCaracteres has read a filter file.
    bool blnCargado() const { return m_cargado; }
    // Filters the text in place as strFiltrarCaracteres does, without looking for the file again:
    // for a run that checked the file once before writing many texts.
    void aplicar(QString& texto) const;

    // The loaded entries with a substitute, in file order.
    const QList<Elemento>& cboCaracteres() const { return m_cboCaracteres; }
    // "/" followed by each code with a substitute and "/" ("/164/165/").
    const QString& lblConversion() const { return m_lblConversion; }
    // The invalid codes in the same form ("/166/").
    const QString& lblInvalidos() const { return m_lblInvalidos; }

private:
    void vaciar();
    void anadirLinea(const QString& linea);
    void construirTabla();

    QList<Elemento> m_cboCaracteres;
    QString m_lblConversion;
    QString m_lblInvalidos;
    // What each code-page-850 code turns into: kQueda, kBlanco or a Windows-1252 code.
    std::array<int, 256> m_tabla{};
    // A filter file was read; it stays so until a reload finds that same file gone.
    bool m_cargado = false;
    QString m_rutaCargada;
};
