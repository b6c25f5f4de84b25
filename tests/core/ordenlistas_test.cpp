// A list the database hands over sorted comes in the order the grids sort it by: a click on the
// column's header leaves it as it came, Null and empty texts included.

#include "support/TestDatabase.h"

#include "core/SpreadModel.h"
#include "core/cConexion.h"
#include "core/ui/SpreadGrid.h"
#include "core/ui/SpreadHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const char16_t* const kNombres[] = {
    u"Zona", u"Ágata", u"agua", u"Ñu", u"nube", u"Éter", u"eva", u"ZETA", nullptr, u"",
    u"Óscar", u"oso", u"Peña", u"Pena", u"10", u"9", u"Mar Azul", u"Marazul", u"d'Ors", u"Dos",
};

// The rows of the grid as a loader gives them: the code as the row's id, the name as its cell
// (a Null name an empty value).
std::vector<SpreadRow> filasOrdenadasPorLaBase()
{
    std::vector<SpreadRow> filas;
    for (platform::Recordset rs = gobjConexion->openrecordset("SELECT Codigo, Nombre FROM Bancos ORDER BY Nombre COLLATE ORDEN_U");
         !rs.eof(); rs.moveNext())
        filas.push_back({rs.text("Codigo"), {rs.field("Nombre")}});
    return filas;
}

// The grid's rows sorted as a click on the header of their one column sorts them: their ids, and
// the texts they show.
std::pair<QStringList, QStringList> ordenDeLaRejilla(std::vector<SpreadRow> filas)
{
    SpreadGrid grid;
    grid.setColumns({SpreadColumn{QStringLiteral("Nombre")}});
    grid.load(std::move(filas), SpreadGrid::LoadChoice::NoRow);
    OrdenarSpread(&grid, 1, true);
    std::pair<QStringList, QStringList> orden;
    for (int fila = 1; fila <= grid.maxRows(); ++fila) {
        orden.first << grid.rowId(fila).toString();
        orden.second << grid.text(1, fila);
    }
    return orden;
}

TEST(OrdenListas, ListsComeSortedAsTheGridsSortThem)
{
    TestDatabase database;
    int codigo = 0;
    for (const char16_t* nombre : kNombres)
        gobjConexion->Execute("INSERT INTO Bancos (Codigo, Nombre) VALUES (?, ?)",
                              {QString::number(++codigo), nombre ? QVariant(QString::fromUtf16(nombre)) : QVariant()});
    const std::vector<SpreadRow> base = filasOrdenadasPorLaBase();
    ASSERT_EQ(base.size(), std::size(kNombres));
    QStringList ids;
    QStringList textos;
    for (const SpreadRow& fila : base) {
        ids << fila.id.toString();
        textos << fila.cells.first().toString();
    }
    EXPECT_EQ(textos.first(), QString());
    EXPECT_EQ(textos.at(1), QString());
    EXPECT_LT(textos.indexOf(QStringLiteral("Ágata")), textos.indexOf(QStringLiteral("Zona")));
    EXPECT_LT(textos.indexOf(QStringLiteral("nube")), textos.indexOf(QStringLiteral("Ñu")));

    // Sorted again by the grid, as they came: no row moves.
    EXPECT_EQ(ordenDeLaRejilla(base).first, ids);
    // Loaded the other way round, the grid shows them as the database gave them.
    std::vector<SpreadRow> alReves(base.rbegin(), base.rend());
    EXPECT_EQ(ordenDeLaRejilla(std::move(alReves)).second, textos);
}

} // namespace
