/*
 * Checks how CLogDb numbers, stores, lists and deletes import log lines, against the tables of a
 * test database. Lines go in through a helper that asks for the next free position of the run and
 * passes it to InsertLog, so the numbering queries are at work in nearly all the tests. The
 * results are then read back through the class's own recordsets or with direct SQL. The last test
 * drops the log table and checks which operation the resulting error names.
 */
#include "orders/CLogDb.h"

#include "core/Globales.h"
#include "platform/AppError.h"
#include "support/TestDatabase.h"

#include <QDate>

#include <gtest/gtest.h>

namespace {

const QDate kDia(2024, 3, 20);

// The record carries neither day nor position, since InsertLog takes them as separate arguments.
// An id of 0 stands for no batch or no order.
LogImportacionRecord linea(qint16 orden, const QString& texto, qint32 remesa = 0, qint32 idOrden = 0)
{
    LogImportacionRecord r;
    r.Orden = orden;
    r.Descripcion = texto;
    r.idRemesa = remesa;
    r.idOrden = idOrden;
    return r;
}

class LogDb : public ::testing::Test
{
protected:
    TestDatabase bd;
    CLogDb log;

    // GetUltimaPosicion is an argument, so it runs before InsertLog. Successive calls for one run
    // therefore get positions 0, 1, 2 and so on.
    void insertar(qint16 orden, const QString& texto, qint32 remesa = 0, qint32 idOrden = 0)
    {
        log.InsertLog(linea(orden, texto, remesa, idOrden), kDia, log.GetUltimaPosicion(kDia, orden));
    }
};

TEST_F(LogDb, RunsOfADayCountFromOneAndPositionsFromZero)
{
    // Both calls return the next free number, not the last one used: an empty day gives run 1 and
    // position 0, and after two lines in run 1 both give 2.
    EXPECT_EQ(log.GetUltimoOrden(kDia), 1);
    EXPECT_EQ(log.GetUltimaPosicion(kDia, 1), 0);
    insertar(1, QStringLiteral("a"));
    insertar(1, QStringLiteral("b"));
    EXPECT_EQ(log.GetUltimoOrden(kDia), 2);
    EXPECT_EQ(log.GetUltimaPosicion(kDia, 1), 2);
    insertar(2, QStringLiteral("c"));
    EXPECT_EQ(log.GetUltimaPosicion(kDia, 2), 1);
    // Runs are counted per day, so the next day starts at 1 again.
    EXPECT_EQ(log.GetUltimoOrden(kDia.addDays(1)), 1);

    platform::Recordset rs = log.GetDistintImportacionesOrden(kDia);
    QList<qlonglong> ordenes;
    for (; !rs.eof(); rs.moveNext())
        ordenes.append(rs.integer("intOrden"));
    // The runs are sorted here so that the check does not depend on the order of the recordset.
    std::sort(ordenes.begin(), ordenes.end());
    EXPECT_EQ(ordenes, (QList<qlonglong>{1, 2}));
    platform::Recordset dias = log.GetDistintImportacionesFecha();
    ASSERT_FALSE(dias.eof());
    EXPECT_EQ(dias.text("strFechaImportacion"), QStringLiteral("2024-03-20"));
}

TEST_F(LogDb, MessagesAreStoredAsTheProgramQuotesThem)
{
    // Outer spaces are trimmed and the bar becomes a slash, while the apostrophe is stored single.
    insertar(1, QStringLiteral("  a'b|c "));
    platform::Recordset rs = bd.db().query("SELECT Descripcion, IdRemesa, IdOrden FROM LogImportaciones");
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(rs.text("Descripcion"), QStringLiteral("a'b/c"));
    // The helper passed 0 for both ids, and they must reach the table as NULL.
    EXPECT_TRUE(rs.isNull("IdRemesa"));
    EXPECT_TRUE(rs.isNull("IdOrden"));
}

TEST_F(LogDb, GetLogListsEveryKindOfLineByPosition)
{
    auto& db = bd.db();
    db.execute("INSERT INTO Remesas (IdRemesa, Descripcion) VALUES (7, 'ABC'), (8, 'OTRA')");
    db.execute("INSERT INTO Beneficiarios (IdBeneficiario, CifBeneficiario, Nombre) VALUES (3, 'B1', 'PROVEEDOR')");
    db.execute("INSERT INTO Ordenes (IdOrden, IdRemesa, IdBeneficiario, Importe, IdTipoProducto, Estado) "
               "VALUES (50, 7, 3, 12.5, '1', 1), (51, 7, NULL, 3, '2', 1)");
    insertar(1, QStringLiteral("orden con beneficiario"), 7, 50);   // 0
    insertar(1, QStringLiteral("sin nada"));                        // 1
    insertar(1, QStringLiteral("solo remesa"), 7);                  // 2
    // Order 50 belongs to batch 7, but the line names batch 8, so GetLog leaves it out and the
    // positions listed are 0, 1, 2 and 4.
    insertar(1, QStringLiteral("orden de otra remesa"), 8, 50);     // 3: not listed
    insertar(1, QStringLiteral("orden sin beneficiario"), 7, 51);   // 4
    insertar(2, QStringLiteral("otra ejecucion"), 7);

    struct Fila
    {
        QString remesa, nombre, producto;
        double importe;
        QString texto;
        qlonglong posicion;
        // Kept apart from the text because a null QString equals an empty one: a line without an
        // order gives an empty name, an order without a beneficiary a null one.
        bool nombreNulo;
    };
    QList<Fila> filas;
    for (platform::Recordset rs = log.GetLog(kDia, 1); !rs.eof(); rs.moveNext())
        filas.append({rs.text("strDescripcionRem"), rs.text("strNombreBen"), rs.text("strTipoProducto"),
                      rs.field("dblImporteOrd").toDouble(), rs.text("strDescripcionLog"), rs.integer("Posicion"),
                      rs.isNull("strNombreBen")});
    ASSERT_EQ(filas.size(), 4);
    EXPECT_EQ(filas[0].posicion, 0);
    EXPECT_EQ(filas[0].remesa, QStringLiteral("ABC"));
    EXPECT_EQ(filas[0].nombre, QStringLiteral("PROVEEDOR"));
    EXPECT_EQ(filas[0].producto, QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(filas[0].importe, 12.5);
    EXPECT_EQ(filas[1].posicion, 1);
    EXPECT_EQ(filas[1].remesa, QString());
    EXPECT_EQ(filas[1].nombre, QString());
    EXPECT_FALSE(filas[1].nombreNulo);
    EXPECT_DOUBLE_EQ(filas[1].importe, 0);
    EXPECT_EQ(filas[2].posicion, 2);
    EXPECT_EQ(filas[2].remesa, QStringLiteral("ABC"));
    EXPECT_EQ(filas[3].posicion, 4);
    EXPECT_TRUE(filas[3].nombreNulo);
    EXPECT_EQ(filas[3].producto, QStringLiteral("2"));
}

TEST_F(LogDb, DeletesTouchOnlyWhatTheyName)
{
    auto& db = bd.db();
    db.execute("INSERT INTO Ordenes (IdOrden, IdRemesa, IdBeneficiario, Estado) VALUES (50, 7, 3, 1), (51, 8, 4, 1)");
    insertar(1, QStringLiteral("a"), 7, 50);
    insertar(1, QStringLiteral("b"), 8, 51);
    insertar(1, QStringLiteral("c"));
    insertar(2, QStringLiteral("d"), 8);
    auto contar = [&] { return db.query("SELECT count(*) FROM LogImportaciones").field(0).toInt(); };

    // An id that matches no order and a text that is no id both return true and leave the four
    // lines in place.
    EXPECT_TRUE(log.DeleteLogOrdenBenef(QStringLiteral("99")));
    EXPECT_TRUE(log.DeleteLogOrdenBenef(QStringLiteral("x; DROP TABLE Ordenes")));
    EXPECT_EQ(contar(), 4);
    // Beneficiary 3 is reached through order 50, so line "a" goes and three remain.
    EXPECT_TRUE(log.DeleteLogOrdenBenef(QStringLiteral("3")));
    EXPECT_EQ(contar(), 3);
    // Batch 8 has lines "b" in run 1 and "d" in run 2. Both go, whatever their run, and "c"
    // remains.
    EXPECT_TRUE(log.DeleteLogRemesa(8));
    EXPECT_EQ(contar(), 1);
    EXPECT_TRUE(log.DeleteLog(kDia, 1));
    EXPECT_EQ(contar(), 0);
}

TEST_F(LogDb, FailuresNameTheOperation)
{
    bd.db().execute("DROP TABLE LogImportaciones");
    const AppError error = errorOf([&] { log.GetUltimoOrden(kDia); });
    EXPECT_EQ(error.source(), QStringLiteral("CLogDb.GetUltimoOrden"));
    // The position is asked for before the insert, so the error names GetUltimaPosicion and not
    // InsertLog.
    EXPECT_EQ(errorOf([&] { insertar(1, QStringLiteral("x")); }).source(), QStringLiteral("CLogDb.GetUltimaPosicion"));
}

} // namespace
