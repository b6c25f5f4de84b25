// What the tree, the batch grid, the pick list, the totals and the order grid receive, and the
// bulk change of observations.

#include "OrdersTestSupport.h"

#include "core/SpreadModel.h"
#include "orders/COrdenesCtrl.h"
#include "orders/CRemesasCtrl.h"
#include "support/FakeVentanaPrincipal.h"

#include <QAbstractItemModelTester>

#include <memory>

namespace {

class Rejillas : public OrdersTest
{
protected:
    static QVariant celda(const SpreadModel& model, int fila, int col) { return model.cellValue(fila - 1, col - 1); }
    static QString texto(const SpreadModel& model, int fila, int col) { return model.cellText(fila - 1, col - 1); }
    static QVariant observaciones(qint32 idOrden)
    {
        return valor("SELECT Observaciones FROM Ordenes WHERE IdOrden = ?", {idOrden});
    }

    static std::unique_ptr<SpreadModel> modelo(QList<SpreadColumn> columnas)
    {
        auto model = std::make_unique<SpreadModel>();
        model->setColumns(std::move(columnas));
        return model;
    }
};

QList<SpreadColumn> columnasRemesas()
{
    return {{QString(), SpreadCellType::Picture}, {QStringLiteral("0042")}, {QStringLiteral("0600"), SpreadCellType::Date},
            {QStringLiteral("0590"), SpreadCellType::Number, false, false, 2, true}, {QString(), SpreadCellType::Text, true},
            {QStringLiteral("0030"), SpreadCellType::Text, true}};
}

QList<SpreadColumn> columnasOrdenes()
{
    return {{QString(), SpreadCellType::Picture}, {QStringLiteral("0016")},
            {QStringLiteral("0590"), SpreadCellType::Number, false, false, 2, true}, {QStringLiteral("Divisa")},
            {QStringLiteral("Operación")}, {QString(), SpreadCellType::Text, true}};
}

QList<SpreadColumn> columnasLista()
{
    return {{QStringLiteral("Tipo")}, {QStringLiteral("0042")}, {QString(), SpreadCellType::Text, true, true}};
}

} // namespace

TEST_F(Rejillas, TheTreeIsTheRootAloneWithoutBatches)
{
    const std::vector<NodoArbolRemesa> nodos = CRemesasCtrl().LoadArbolRemesas();
    ASSERT_EQ(nodos.size(), 1u);
    EXPECT_EQ(nodos[0].clave, QStringLiteral("R"));
    EXPECT_EQ(nodos[0].texto, QStringLiteral("REMESAS"));
    EXPECT_EQ(nodos[0].imagen, 11);
}

TEST_F(Rejillas, TheTreeListsBatchesByDescriptionWithApostrophesRestored)
{
    remesa(QStringLiteral("b"));
    remesa(QStringLiteral("A"));
    sql("INSERT INTO Remesas (IdRemesa, Descripcion) VALUES (17, 'O''''Neill')");
    const std::vector<NodoArbolRemesa> nodos = CRemesasCtrl().LoadArbolRemesas();
    ASSERT_EQ(nodos.size(), 4u);
    EXPECT_EQ(nodos[1].texto, QStringLiteral("A"));
    EXPECT_EQ(nodos[2].texto, QStringLiteral("b"));
    EXPECT_EQ(nodos[3].clave, QStringLiteral("R17"));
    EXPECT_EQ(nodos[3].texto, QStringLiteral("O'Neill"));
    EXPECT_EQ(nodos[3].imagen, 10);
}

TEST_F(Rejillas, TheBatchGridShowsHistoryDateSumCountAndId)
{
    const qint32 conHistorico = remesa(QStringLiteral("B O''Neill"));
    enlace(conHistorico, historico(QStringLiteral("/tmp/x")));
    orden(conHistorico, 1, 1234.5);
    orden(conHistorico, 2, 10.0);
    orden(conHistorico, 3, QVariant());
    const qint32 sinFecha = remesa(QStringLiteral("A"));
    sql("UPDATE Remesas SET FEmision = NULL WHERE IdRemesa = ?", {sinFecha});

    auto modeloPtr = modelo(columnasRemesas());
    SpreadModel& model = *modeloPtr;
    QAbstractItemModelTester tester(&model);
    EXPECT_EQ(CRemesasCtrl().LoadSprRemesas(model), 0);
    ASSERT_EQ(model.rowCount(), 2);
    // Row 1: the batch without orders or date.
    EXPECT_EQ(celda(model, 1, 1).toInt(), 2);
    EXPECT_EQ(texto(model, 1, 3), QString());
    EXPECT_EQ(texto(model, 1, 4), QStringLiteral("0,00"));
    EXPECT_EQ(texto(model, 1, 5), QStringLiteral("0"));
    EXPECT_EQ(model.row(0).estado.toInt(), int(EstadoRemesa::SinHistorico));
    // Row 2: history, restored description, date in the program's pattern, every order counted.
    EXPECT_EQ(celda(model, 2, 1).toInt(), 1);
    EXPECT_EQ(model.row(1).estado.toInt(), int(EstadoRemesa::ConHistorico));
    EXPECT_EQ(texto(model, 2, 2), QStringLiteral("B O'Neill"));
    EXPECT_EQ(texto(model, 2, 3), QStringLiteral("15/01/2024"));
    EXPECT_EQ(texto(model, 2, 4), QStringLiteral("1.244,50"));
    EXPECT_DOUBLE_EQ(model.cellNumber(1, 3).value(), 1244.5);
    EXPECT_EQ(texto(model, 2, 5), QStringLiteral("3"));
    EXPECT_EQ(texto(model, 2, 6), QString::number(conHistorico));
    EXPECT_EQ(model.row(1).id.toLongLong(), conHistorico);

    gstrFormatoFecha = QStringLiteral("mm/dd/yyyy");
    CRemesasCtrl().LoadSprRemesas(model);
    EXPECT_EQ(texto(model, 2, 3), QStringLiteral("01/15/2024"));
}

TEST_F(Rejillas, TheHistoryPictureNeedsTheHistoryEntryNotJustItsLink)
{
    // A database written before deleting an entry removed its links can hold a link to no entry.
    const qint32 completo = remesa(QStringLiteral("A completo"));
    enlace(completo, historico(QStringLiteral("/tmp/a")));
    const qint32 huerfano = remesa(QStringLiteral("B huerfano"));
    enlace(huerfano, historico(QStringLiteral("/tmp/b")) + 100);
    const qint32 ambos = remesa(QStringLiteral("C ambos"));
    enlace(ambos, 999);
    enlace(ambos, historico(QStringLiteral("/tmp/c")));
    remesa(QStringLiteral("D ninguno"));

    auto model = modelo(columnasRemesas());
    ASSERT_EQ(CRemesasCtrl().LoadSprRemesas(*model), 0);
    ASSERT_EQ(model->rowCount(), 4);
    const int imagenes[] = {1, 2, 1, 2};
    for (int fila = 1; fila <= 4; ++fila) {
        SCOPED_TRACE(texto(*model, fila, 2).toStdString());
        EXPECT_EQ(celda(*model, fila, 1).toInt(), imagenes[fila - 1]);
        EXPECT_EQ(model->row(fila - 1).estado.toInt(),
                  int(imagenes[fila - 1] == 1 ? EstadoRemesa::ConHistorico : EstadoRemesa::SinHistorico));
    }
}

TEST_F(Rejillas, TotalsCountAllActiveAndTheRest)
{
    struct Caso
    {
        std::vector<int> estados;
        TotalesRemesa esperado;
    };
    const Caso casos[] = {
        {{2, 3, 2}, {3, 0, 3}},
        {{}, {0, 0, 0}},
        {{1, 2, 3, 1}, {4, 2, 2}},
    };
    for (const Caso& caso : casos) {
        const qint32 id = remesa(QStringLiteral("R"));
        for (const int estado : caso.estados)
            orden(id, estado);
        FakeVentanaPrincipal principal;
        principal.totales = {9, 9, 9};
        CRemesasCtrl ctrl;
        ctrl.GetTotalesRemesa(principal, id);
        ctrl.GetActivos(principal, id);
        EXPECT_EQ(principal.totales, caso.esperado) << caso.estados.size();
    }
}

TEST_F(Rejillas, TheTotalsCarryTheirOwnSourceOnFailure)
{
    sql("ALTER TABLE Ordenes RENAME TO OrdenesFuera");
    FakeVentanaPrincipal principal;
    const AppError total = errorOf([&] { CRemesasCtrl().GetTotalesRemesa(principal, 1); });
    EXPECT_EQ(total.source(), QStringLiteral("CRemesasCtrl.GetTotalesRemesa"));
    const AppError activos = errorOf([&] { CRemesasCtrl().GetActivos(principal, 1); });
    EXPECT_EQ(activos.source(), QStringLiteral("CRemesasCtrl.GetActivos"));
}

TEST_F(Rejillas, ThePickListTellsChequeBatchesByAnActiveCheque)
{
    const qint32 mixta = remesa(QStringLiteral("A mixta"));
    orden(mixta, 1, 10.0, QStringLiteral("1"));
    orden(mixta, 1, 10.0, QStringLiteral("2"));
    const qint32 desactivados = remesa(QStringLiteral("B desactivados"));
    orden(desactivados, 2, 10.0, QStringLiteral("2"));
    remesa(QStringLiteral("C vacía"));

    auto modeloPtr = modelo(columnasLista());
    SpreadModel& model = *modeloPtr;
    CRemesasCtrl().LoadSpreadRemesasOrdenesInf(model);
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(texto(model, 1, 1), QStringLiteral("CHEQUES"));
    EXPECT_EQ(texto(model, 2, 1), QStringLiteral("TRANSFERENCIAS"));
    EXPECT_EQ(texto(model, 3, 1), QStringLiteral("TRANSFERENCIAS"));
    EXPECT_EQ(texto(model, 1, 3), QString::number(mixta));
    for (int fila = 0; fila < 3; ++fila) {
        for (int col = 0; col < 3; ++col)
            EXPECT_FALSE(model.flags(model.index(fila, col)) & Qt::ItemIsEditable) << fila << col;
    }
}

TEST_F(Rejillas, ThePickListIsEmptyWithoutBatches)
{
    auto modeloPtr = modelo(columnasLista());
    SpreadModel& model = *modeloPtr;
    CRemesasCtrl().LoadSpreadRemesasOrdenesInf(model);
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(Rejillas, TheOrderGridShowsStatesProductsAmountsAndCurrencies)
{
    divisa(QStringLiteral("USD"), QStringLiteral("DOLAR USA"), 0.9);
    sql("INSERT INTO Beneficiarios (IdBeneficiario, Nombre) VALUES (5, 'O''''Brien')");
    const qint32 id = remesa(QStringLiteral("R"));
    struct Caso
    {
        QVariant estado;
        QVariant producto;
        QVariant importe;
        int imagen;
        QString operacion;
        QString textoImporte;
    };
    const Caso casos[] = {
        {1, QStringLiteral("1"), 1234.5, 7, QStringLiteral("TRANSFERENCIA"), QStringLiteral("1.234,50")},
        {2, QStringLiteral("2"), 0.0, 8, QStringLiteral("CHEQUE"), QStringLiteral("0,00")},
        {3, QStringLiteral("x"), -5.0, 9, QStringLiteral("CHEQUE"), QStringLiteral("-5,00")},
        {0, QVariant(), QVariant(), 9, QString(), QString()},
        {QVariant(), QStringLiteral("1"), 1.0, 9, QStringLiteral("TRANSFERENCIA"), QStringLiteral("1,00")},
    };
    QList<qlonglong> ids;
    for (const Caso& caso : casos) {
        sql("INSERT INTO Ordenes (IdRemesa, IdBeneficiario, Importe, Estado, IdTipoProducto, IdDivisa) VALUES (?, 5, ?, ?, ?, 'USD')",
            {id, caso.importe, caso.estado, caso.producto});
        ids << gdbBaseDatos->lastInsertId();
    }
    auto modeloPtr = modelo(columnasOrdenes());
    SpreadModel& model = *modeloPtr;
    QAbstractItemModelTester tester(&model);
    EXPECT_EQ(COrdenesCtrl().LoadSprOrdenes(model, id, QStringLiteral("REMESAS")), 0);
    ASSERT_EQ(model.rowCount(), 5);
    for (int i = 0; i < 5; ++i) {
        // The store gives the orders in no set order.
        const Caso& caso = casos[i];
        const int fila = model.rowOfId(ids[i]) + 1;
        ASSERT_GT(fila, 0);
        EXPECT_EQ(celda(model, fila, 1).toInt(), caso.imagen) << fila;
        EXPECT_EQ(texto(model, fila, 2), QStringLiteral("O'Brien"));
        EXPECT_EQ(texto(model, fila, 3), caso.textoImporte) << fila;
        EXPECT_EQ(texto(model, fila, 4), QStringLiteral("DOLAR USA"));
        EXPECT_EQ(texto(model, fila, 5), caso.operacion) << fila;
        EXPECT_EQ(texto(model, fila, 6), model.row(fila - 1).id.toString());
    }
}

TEST_F(Rejillas, TheOrderGridKeepsEveryCellChangeWithItsOrderThroughSorts)
{
    divisa(QStringLiteral("USD"), QStringLiteral("DOLAR USA"), 0.9);
    sql("INSERT INTO Beneficiarios (IdBeneficiario, Nombre) VALUES (5, 'Ana')");
    const qint32 id = remesa(QStringLiteral("R"));
    QList<qlonglong> ids;
    for (const double importe : {30.0, 10.0, 20.0}) {
        sql("INSERT INTO Ordenes (IdRemesa, IdBeneficiario, Importe, Estado, IdTipoProducto, IdDivisa) VALUES (?, 5, ?, 1, '1', 'USD')",
            {id, importe});
        ids << gdbBaseDatos->lastInsertId();
    }
    auto modeloPtr = modelo(columnasOrdenes());
    SpreadModel& model = *modeloPtr;
    QAbstractItemModelTester tester(&model);
    ASSERT_EQ(COrdenesCtrl().LoadSprOrdenes(model, id, QStringLiteral("REMESAS")), 0);
    // Each change as the window makes it: (order, column, value given, value kept, text shown).
    struct Cambio
    {
        int orden;
        int col;
        QVariant dado;
        QVariant guardado;
        QString texto;
    };
    const Cambio cambios[] = {
        {0, 3, 45.5, 45.5, QStringLiteral("45,50")},
        {1, 3, QStringLiteral("1500,25"), 1500.25, QStringLiteral("1.500,25")},
        {2, 3, QVariant(), QVariant(), QString()},
        {1, 1, 8, 8, QString()},
        {2, 2, QStringLiteral("Otro"), QStringLiteral("Otro"), QStringLiteral("Otro")},
        {0, 5, QStringLiteral("CHEQUE"), QStringLiteral("CHEQUE"), QStringLiteral("CHEQUE")},
    };
    for (const Cambio& cambio : cambios)
        model.setCellValue(model.rowOfId(ids[cambio.orden]), cambio.col - 1, cambio.dado);
    auto comprobar = [&] {
        for (const Cambio& cambio : cambios) {
            const int fila = model.rowOfId(ids[cambio.orden]) + 1;
            ASSERT_GT(fila, 0);
            EXPECT_EQ(celda(model, fila, cambio.col), cambio.guardado) << cambio.orden << " " << cambio.col;
            EXPECT_EQ(texto(model, fila, cambio.col), cambio.texto) << cambio.orden << " " << cambio.col;
            EXPECT_EQ(model.row(fila - 1).cells.value(cambio.col - 1), cambio.guardado);
            EXPECT_EQ(texto(model, fila, 6), QString::number(ids[cambio.orden]));
        }
    };
    comprobar();
    model.sort(2, Qt::DescendingOrder);
    EXPECT_EQ(model.rowId(0), QVariant(ids[1]));
    EXPECT_EQ(model.rowId(1), QVariant(ids[0]));
    EXPECT_EQ(model.rowId(2), QVariant(ids[2]));
    comprobar();
    model.sort(1, Qt::AscendingOrder);
    EXPECT_EQ(model.rowId(0), QVariant(ids[1]));
    EXPECT_EQ(texto(model, 1, 2), QStringLiteral("Ana"));
    EXPECT_EQ(texto(model, 3, 2), QStringLiteral("Otro"));
    comprobar();
}

TEST_F(Rejillas, TheOrderGridGivesTheErrorNumberOfAFailureAndNeverRaises)
{
    const qint32 id = remesa(QStringLiteral("R"));
    orden(id, 1);
    sql("ALTER TABLE Ordenes RENAME TO OrdenesFuera");
    auto modeloPtr = modelo(columnasOrdenes());
    SpreadModel& model = *modeloPtr;
    qint32 resultado = 0;
    EXPECT_NO_THROW(resultado = COrdenesCtrl().LoadSprOrdenes(model, id, QString()));
    EXPECT_NE(resultado, 0);
    EXPECT_EQ(model.rowCount(), 0);
    // The error itself, for the window to tell.
    std::optional<AppError> fallo;
    EXPECT_EQ(COrdenesCtrl().LoadSprOrdenes(model, id, QString(), &fallo), resultado);
    ASSERT_TRUE(fallo);
    EXPECT_EQ(fallo->number(), resultado);
    EXPECT_TRUE(fallo->description().contains(QStringLiteral("Ordenes"))) << fallo->description().toStdString();
}

TEST_F(Rejillas, TheBulkChangeWritesTheListedOrdersInOneGo)
{
    const qint32 id = remesa(QStringLiteral("R"));
    QList<qint32> ordenes;
    for (int i = 0; i < 5; ++i)
        ordenes << orden(id, 1);
    sql("UPDATE Ordenes SET Observaciones = 'antes'");
    COrdenesCtrl().UpdateCampoOrden(3, QStringLiteral("  a|b'c  "), {QString::number(ordenes[0]), ordenes[2], QStringLiteral("x"), ordenes[4]}, id);
    EXPECT_EQ(observaciones(ordenes[0]).toString(), QStringLiteral("a/b'c"));
    EXPECT_EQ(observaciones(ordenes[1]).toString(), QStringLiteral("antes"));
    EXPECT_EQ(observaciones(ordenes[2]).toString(), QStringLiteral("a/b'c"));
    EXPECT_EQ(observaciones(ordenes[3]).toString(), QStringLiteral("antes"));
    EXPECT_EQ(observaciones(ordenes[4]).toString(), QStringLiteral("a/b'c"));
}

TEST_F(Rejillas, AFailedBulkChangeChangesNoOrder)
{
    const qint32 id = remesa(QStringLiteral("R"));
    const qint32 primera = orden(id, 1);
    const qint32 segunda = orden(id, 1);
    fallaAl("UPDATE", "Ordenes", QStringLiteral("OLD.IdOrden = %1").arg(segunda));
    EXPECT_THROW(COrdenesCtrl().UpdateCampoOrden(3, QStringLiteral("nuevo"), {primera, segunda}, id), AppError);
    EXPECT_EQ(cuantos("SELECT count(*) FROM Ordenes WHERE Observaciones IS NOT NULL"), 0);
}
