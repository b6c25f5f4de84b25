#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// The node keys of the template designer, which are the template's content.
//
// A line key: description "=" value "," from "," size, and with a second key "@" value2 ","
// from2 "," size2 "#". A field key: line description "|" sample row "/" description "=" from
// "," size "," type, and while associated "," and the association text "[i-Table].Field".
// What follows a field key's first "/" is its entry in the template file.

struct DatosLinea
{
    QString descripcion;
    QString valor;
    QString desde;
    QString tamano;
    QString valor2;
    QString desde2;
    QString tamano2;
};

struct DatosCampo
{
    QString descripcionLinea;
    QString linea;
    QString descripcion;
    QString desde;
    QString tamano;
    QString tipo;
    QString asociado;
};

namespace ClavesPlantilla {

// The data types of a template field, in the order the field dialog offers them.
const QStringList& TiposDato();

// Reads a line key; no second key leaves the three second items empty.
DatosLinea LeerClaveLinea(const QString& strClave);
// A new line's key: the second key goes in only when its three items are filled (trimmed).
QString ClaveLineaAlta(const DatosLinea& datos);
// A modified line's key: the second key goes in whenever its value is not empty.
QString ClaveLineaModificacion(const DatosLinea& datos);

// Reads a field key (the line description and row from before its first "/").
DatosCampo LeerClaveCampo(const QString& strClave);
// A field key; the association is appended when there is one.
QString ClaveCampo(const DatosCampo& datos);

// The association text of a catalogue key: "[" the part up to its first "/" (after its first "|"
// when it has one) "]." and the part after its first "*".
QString ConsigueCampo(const QString& strCampo);
// A template field key without its association (and the "," before it); empty when the key holds
// no "[".
QString QuitaCampo(const QString& strClave);
// What follows a field key's third ","; empty when it has fewer.
QString ConseguircampoAsociado(const QString& strClave);
// The number of ":" in a text.
int ContarDosPuntos(const QString& strTexto);

// The kind and counters of a [LINEAS] entry (between its first "/" and its first "\"); the entry
// becomes its key (what stood before "/" and after "\"). An entry without "/" or "\" raises
// AppError 5.
QString GetTipoLinea(QString& strLinea);

// Whether the character may stand at that position of a description or value (the separators of
// keys and files may not; "." and ":" neither in a field description).
bool blnCaracterPermitido(QChar c, int posicion, bool blnDescripcionCampo);
// The text without the characters that may not stand where they are.
QString strSinReservados(const QString& strTexto, bool blnDescripcionCampo);

}

// The designer's line-kind table: per line description, its kind ("Cabecera", "Linea",
// "Remesas", or empty) and its three counters (payer, order and beneficiary, batch tables), kept
// by the association commands and stored with the template.
struct FilaTipoLinea
{
    QString descripcion;
    QString tipo;
    QString contador1;
    QString contador2;
    QString contador3;
};

class TiposLinea
{
public:
    TiposLinea() { Reiniciar(); }

    // One empty row.
    void Reiniciar();
    const std::vector<FilaTipoLinea>& filas() const { return m_filas; }
    // The first row of the description, or -1.
    int Buscar(const QString& strDescripcion) const;
    // Row i (from 0) set from a template file's line; the table grows as needed.
    void Establecer(int i, const FilaTipoLinea& fila);

    // A field of that line associated with a field of the table named (as the catalogue's table
    // node shows it) / that association undone.
    void Asociar(const QString& strLinea, const QString& strTabla);
    void Desasociar(const QString& strLinea, const QString& strTabla);

    // The kind and counters a template file stores for the line: its first row with a kind, else
    // "Nula" and zeros.
    FilaTipoLinea ParaFichero(const QString& strLinea) const;

    // A line's description changed: its first row follows it.
    void Renombrar(const QString& strAnterior, const QString& strNueva);

private:
    std::vector<FilaTipoLinea> m_filas;
};
