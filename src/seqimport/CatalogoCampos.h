#pragma once

#include "platform/TableDefs.h"

#include <QString>

#include <optional>
#include <vector>

// The catalogue of database fields that a template field can be tied to: one node per table a
// sequential import fills, and under it one node per field an import may write, the pseudo-fields
// the import derives itself and the parts of an account number. Built from the table definitions
// of the open database; the designer's tree shows the nodes in order.
//
// Keys: a table is "i-T" (i its position among all the definitions, T its stored name); a field
// "i-T/j*F" (j its position in the table); a pseudo-field "i-T/n*P" (n the table's field count);
// an account sub-field "i-T/k*Entidad" (k from 20 to 29). The association text a template stores
// is cut from these keys.

// Node images shared by both trees of the designer.
namespace ImagenNodo {
constexpr int Linea = 1;     // a line of the template, a table of the catalogue
constexpr int Campo = 2;     // a field without association
constexpr int Asociado = 3;  // an associated field
constexpr int Largo = 5;     // a long catalogue field with an odd number of associations
}

struct NodoCatalogo
{
    QString clavePadre;  // empty for a table node
    QString clave;
    QString texto;
    int imagen = ImagenNodo::Campo;
};

struct TamanoTipo
{
    QString tamano;
    QString tipo;
};

class CCatalogoCampos
{
public:
    // Builds the nodes from the definitions. A node whose key is already there ends the build:
    // the nodes until then are in `nodos` and the AppError (number 35602, "La clave no es única en
    // la colección") is thrown.
    static void RellenatrwCampos(const std::vector<platform::TableDef>& tablas, std::vector<NodoCatalogo>& nodos);
    // The same, giving the nodes.
    static std::vector<NodoCatalogo> Construir(const std::vector<platform::TableDef>& tablas);

    // The account sub-fields added under the table key: the beneficiary set when intCont is 1,
    // the payer set otherwise.
    static void AnadeCuenta(const QString& strClave, int intCont, std::vector<NodoCatalogo>& nodos);

    // The type text of a DAO type code.
    static QString BuscaTipos(int intTipo);

    // Size and type of the numbers 20 to 29 (account sub-fields; 21 and 25 also the two pseudo-
    // fields of the orders, known by the node's text); none for any other number.
    static std::optional<TamanoTipo> GetTamanoyTipo(int intNumCampo, const QString& strTextoNodo);

    // What the size and type boxes show for a catalogue node, from its key and text: empty texts
    // for a table node; none when they keep what they showed. The same whether the user clicked
    // the node or the designer selected it for an association, so that a field the user
    // associated is associated again, after its dialog, against the size it was checked with.
    static std::optional<TamanoTipo> TamanoYTipo(const std::vector<platform::TableDef>& tablas, const QString& strClave,
                                                 const QString& strTexto);
};
