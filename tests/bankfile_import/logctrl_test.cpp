// The rules of the import log window: days and runs as the lists show them, the lines of a run
// as the grid shows them, and the deletion of a run.

#include "bankfile/import/CLogCtrl.h"

#include "core/Globales.h"
#include "platform/AppError.h"
#include "support/TestDatabase.h"
#include "support/TestSupport.h"

#include <QDate>

#include <gtest/gtest.h>

namespace {

// Day 5 and month 3 differ, so a swap of day and month shows in the formatted text. The tests
// store the same day as the text 2024-03-05.
const QDate kDia(2024, 3, 5);

// bd is declared before ctrl, so the test database exists when ctrl is built and is destroyed
// after it.
class LogCtrl : public ::testing::Test
{
protected:
    TestDatabase bd;
    CLogCtrl ctrl;

    // The date pattern is a global that outlives each test, so TearDown empties it again.
    void SetUp() override { gstrFormatoFecha = QStringLiteral("dd/mm/yyyy"); }
    void TearDown() override { gstrFormatoFecha.clear(); }

    // Writes the row with plain SQL, so a test can store what it likes: the day is free text, and
    // an empty QVariant leaves the batch or the order NULL.
    void linea(const QString& dia, int orden, int posicion, const QVariant& remesa, const QVariant& idOrden, const QString& texto)
    {
        bd.db().execute("INSERT INTO LogImportaciones (FechaImportacion, Orden, Posicion, IdRemesa, IdOrden, Descripcion) "
                        "VALUES (?, ?, ?, ?, ?, ?)",
                        {dia, orden, posicion, remesa, idOrden, texto});
    }
    // The id is read straight after the insert, before another insert can replace it.
    qlonglong insertar(const char* sql, const QVariantList& params)
    {
        bd.db().execute(sql, params);
        return bd.db().lastInsertId();
    }
};

} // namespace

TEST_F(LogCtrl, DaysFollowTheProgramsDateOrderAndUnreadableDaysAreLeftOut)
{
    linea(QStringLiteral("2024-03-05"), 1, 0, {}, {}, QStringLiteral("a"));
    // Two different stored days must give one entry, because this text cannot be read as a date.
    linea(QStringLiteral("no es fecha"), 1, 0, {}, {}, QStringLiteral("b"));
    std::vector<DiaLog> dias = ctrl.LoadComboFechaImp();
    ASSERT_EQ(dias.size(), 1u);
    EXPECT_EQ(dias[0].fecha, kDia);
    EXPECT_EQ(dias[0].strTexto, QStringLiteral("05/03/2024"));

    // The pattern is read again at each load: the same ctrl and the same row now give 03/05/2024
    // instead of 05/03/2024.
    gstrFormatoFecha = QStringLiteral("mm/dd/yyyy");
    EXPECT_EQ(ctrl.LoadComboFechaImp().at(0).strTexto, QStringLiteral("03/05/2024"));
}

TEST_F(LogCtrl, LinesShowTheirOrderTheBatchAndTheMessageInPositionOrder)
{
    const qlonglong remesa = insertar("INSERT INTO Remesas (Descripcion) VALUES (?)", {QStringLiteral("ENERO")});
    const qlonglong benef = insertar("INSERT INTO Beneficiarios (CifBeneficiario, Nombre) VALUES (?, ?)",
                                     {QStringLiteral("B1"), QStringLiteral("PROVEEDOR UNO")});
    const qlonglong cheque = insertar("INSERT INTO Ordenes (IdRemesa, IdBeneficiario, Importe, IdTipoProducto) VALUES (?, ?, ?, ?)",
                                      {remesa, benef, 1234.5, QStringLiteral("2")});
    const qlonglong transferencia = insertar("INSERT INTO Ordenes (IdRemesa, Importe, IdTipoProducto) VALUES (?, ?, ?)",
                                             {remesa, 10.0, QStringLiteral("1")});
    // The amount column is left out, so this order has a null amount, unlike a line with no order
    // at all, which is expected to show 0.
    const qlonglong sinImporte = insertar("INSERT INTO Ordenes (IdRemesa, IdTipoProducto) VALUES (?, ?)", {remesa, QStringLiteral("1")});
    const QString dia = QStringLiteral("2024-03-05");
    // Position 3 is inserted first and expected last, so rows returned in insertion order would
    // fail the test.
    linea(dia, 1, 3, remesa, sinImporte, QStringLiteral("sin importe"));
    linea(dia, 1, 0, remesa, cheque, QStringLiteral("cheque"));
    linea(dia, 1, 1, remesa, transferencia, QStringLiteral("transferencia"));
    linea(dia, 1, 2, {}, {}, QStringLiteral("sin orden"));
    // Same day but run 2, so it must not be among the four lines of run 1.
    linea(dia, 2, 0, remesa, {}, QStringLiteral("otra ejecución"));

    const std::vector<LineaLog> lineas = ctrl.LoadLineasImp(kDia, 1);
    // The test stops here on a wrong size, because the loop runs over lineas and a fifth line
    // would read past the end of esperadas.
    ASSERT_EQ(lineas.size(), 4u);
    struct Esperada
    {
        const char* remesa;
        const char* tipo;
        const char* nombre;
        QVariant importe;
        const char* texto;
    };
    const Esperada esperadas[] = {
        {"ENERO", "CHEQUE", "PROVEEDOR UNO", 1234.5, "cheque"},
        {"ENERO", "TRANSFERENCIA", "", 10.0, "transferencia"},
        {"", "", "", 0.0, "sin orden"},
        {"ENERO", "TRANSFERENCIA", "", QVariant(), "sin importe"},
    };
    for (size_t i = 0; i < lineas.size(); ++i) {
        SCOPED_TRACE(esperadas[i].texto);
        EXPECT_EQ(lineas[i].strRemesa, QString::fromUtf8(esperadas[i].remesa));
        EXPECT_EQ(lineas[i].strTipo, QString::fromUtf8(esperadas[i].tipo));
        EXPECT_EQ(lineas[i].strNombreBen, QString::fromUtf8(esperadas[i].nombre));
        // Null is compared apart from the value, because a null QVariant converts to 0.0 and would
        // pass for a real zero.
        EXPECT_EQ(lineas[i].dblImporte.isNull(), esperadas[i].importe.isNull());
        if (!esperadas[i].importe.isNull()) {
            EXPECT_DOUBLE_EQ(lineas[i].dblImporte.toDouble(), esperadas[i].importe.toDouble());
        }
        EXPECT_EQ(lineas[i].strDescripcion, QString::fromUtf8(esperadas[i].texto));
    }
}

TEST_F(LogCtrl, DeletingARunLeavesTheOtherRunsOfTheDay)
{
    linea(QStringLiteral("2024-03-05"), 1, 0, {}, {}, QStringLiteral("a"));
    linea(QStringLiteral("2024-03-05"), 2, 0, {}, {}, QStringLiteral("b"));
    EXPECT_TRUE(ctrl.DeleteLog(kDia, 1));
    EXPECT_EQ(ctrl.LoadComboOrdenImp(kDia), std::vector<qint16>{2});
    // The day stays in the list because run 2 still has a line on it.
    EXPECT_EQ(ctrl.LoadComboFechaImp().size(), 1u);
}

TEST_F(LogCtrl, FailuresNameTheOperation)
{
    // Without the table each of the four calls has a query that must fail.
    bd.db().execute("DROP TABLE LogImportaciones");
    // Each pair holds the source the error must carry, as class and method, and the call that
    // provokes it.
    const std::pair<const char*, std::function<void()>> casos[] = {
        {"CLogCtrl.LoadComboFechaImp", [&] { ctrl.LoadComboFechaImp(); }},
        {"CLogCtrl.LoadComboOrdenImp", [&] { ctrl.LoadComboOrdenImp(kDia); }},
        {"CLogCtrl.LoadLineasImp", [&] { ctrl.LoadLineasImp(kDia, 1); }},
        {"CLogCtrl.DeleteLog", [&] { ctrl.DeleteLog(kDia, 1); }},
    };
    for (const auto& [fuente, accion] : casos) {
        const AppError error = errorOf(accion);
        EXPECT_NE(error.number(), 0) << fuente;
        EXPECT_EQ(error.source(), QString::fromLatin1(fuente));
    }
}
