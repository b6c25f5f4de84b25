/*
 * Turns the records of three catalogue queries into grid rows of one common shape. Each method
 * walks its recordset to the end and passes the fields to fila, which fixes the position of every
 * cell; an empty catalogue gives an empty vector.
 */
#include "catalogs/CBusquedasCtrl.h"

#include "catalogs/CBancosDB.h"
#include "catalogs/COficinasHVDB.h"
#include "catalogs/CPaisesDb.h"

namespace {

SpreadRow fila(const QString& clave, const QString& c3, const QString& c4, const QString& c5)
{
    SpreadRow row;
    row.id = clave;
    row.cells = {QString(), clave, c3, c4, c5};
    return row;
}

} // namespace

std::vector<SpreadRow> CBusquedasCtrl::GetPaisesExistentes()
{
    std::vector<SpreadRow> filas;
    for (platform::Recordset rs = CPaisesDb().GetPaisesExistentes(); !rs.eof(); rs.moveNext())
        filas.push_back(fila(rs.text("PaisSwf"), rs.text("PaisDescripcion"), rs.text("PaisDGA"),
                             rs.integer("UE") != 0 ? QStringLiteral("1") : QStringLiteral("0")));
    return filas;
}

std::vector<SpreadRow> CBusquedasCtrl::GetOficinasHVExistentes()
{
    std::vector<SpreadRow> filas;
    // The query also returns ProvinciaOfi, which has no cell in these rows.
    for (platform::Recordset rs = COficinasHVDB().GetOficinasHVExistentes(); !rs.eof(); rs.moveNext())
        filas.push_back(fila(rs.text("ClaveOfi"), rs.text("DomicilioOfi"), rs.text("PlazaOfi"), QString()));
    return filas;
}

std::vector<SpreadRow> CBusquedasCtrl::GetBancosExistentes()
{
    std::vector<SpreadRow> filas;
    for (platform::Recordset rs = CBancosDB().GetBancosExistentes(); !rs.eof(); rs.moveNext())
        filas.push_back(fila(rs.text("CodBanco"), rs.text("DescBanco"), QString(), QString()));
    return filas;
}
