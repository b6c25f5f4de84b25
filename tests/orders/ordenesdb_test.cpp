#include "OrdersTestSupport.h"

#include "orders/COrdenesDB.h"

#include <map>

namespace {

OrdenRecord registroEditor(const QString& idOrden, qint32 idRemesa)
{
    return {
        {QStringLiteral("IdOrden"), idOrden},
        {QStringLiteral("IdRemesa"), QString::number(idRemesa)},
        {QStringLiteral("IdBeneficiario"), QStringLiteral("7")},
        {QStringLiteral("IdCuenta"), QStringLiteral("9")},
        {QStringLiteral("Importe"), QStringLiteral("1234.56")},
        {QStringLiteral("Gastos"), QStringLiteral("2")},
        {QStringLiteral("IndEstado"), QStringLiteral("01")},
        {QStringLiteral("CodEstadistico"), QStringLiteral("123456")},
        {QStringLiteral("PaisCodEstadistico"), QStringLiteral("FR")},
        {QStringLiteral("ConceptoPagoExterior"), QStringLiteral(" Pago 'A'|B ")},
        {QStringLiteral("Observaciones"), QStringLiteral("obs")},
        {QStringLiteral("Divisa"), QStringLiteral("USD")},
        {QStringLiteral("TipoProducto"), QStringLiteral("2")},
        {QStringLiteral("Estado"), QStringLiteral("1")},
    };
}

OrdenImportRecord registroImport(qint32 idRemesa)
{
    OrdenImportRecord r;
    r.CodRemesa = QStringLiteral(" %1 ").arg(idRemesa);
    r.Importe = 150.25;
    r.Gastos = QString(QLatin1String(""));
    r.Estado = 0;
    r.ConceptoPagoExterior = QStringLiteral(" x'|y ");
    r.IdTipoProducto = QStringLiteral("2");
    r.IdDivisa = QStringLiteral("  ");
    return r;
}

void cambia(RegistroOrdenante& registro, const QString& clave, const QVariant& valor)
{
    registro.remove(clave);
    registro.add(clave, valor);
}

class OrdenesDB : public OrdersTest
{
protected:
    // The order's row, column by column.
    static std::map<QString, QVariant> fila(qint32 idOrden)
    {
        std::map<QString, QVariant> columnas;
        platform::Recordset rs = gdbBaseDatos->query("SELECT * FROM Ordenes WHERE IdOrden = ?", {idOrden});
        if (!rs.eof())
            for (int i = 0; i < rs.fieldCount(); ++i)
                columnas[rs.fieldName(i)] = rs.field(i);
        return columnas;
    }
    static qint32 ultima() { return static_cast<qint32>(cuantos("SELECT max(IdOrden) FROM Ordenes")); }

    COrdenesDB db;
};

// ---------------------------------------------------------------------------------------------
// The editor's writer

TEST_F(OrdenesDB, AnEditorRecordAddsTheOrderWithItsProductAndAnUpdateNeverChangesIt)
{
    const qint32 a = remesa(QStringLiteral("a"));
    const qint32 b = remesa(QStringLiteral("b"));
    EXPECT_TRUE(db.UpdateOrden(registroEditor(QStringLiteral("0"), a)));
    const qint32 id = ultima();
    auto f = fila(id);
    EXPECT_EQ(f["IdTipoProducto"].toString(), QStringLiteral("2"));
    EXPECT_DOUBLE_EQ(f["Importe"].toDouble(), 1234.56);
    EXPECT_EQ(f["ConceptoPagoExterior"].toString(), QStringLiteral("Pago 'A'/B"));
    EXPECT_EQ(f["IdCuenta"].toLongLong(), 9);

    OrdenRecord cambio = registroEditor(QString::number(id), b);
    const std::pair<const char*, QVariant> nuevos[] = {
        {"IdBeneficiario", QStringLiteral("8")}, {"IdCuenta", QString()},           {"Importe", QStringLiteral("5,5")},
        {"Gastos", QString()},                   {"IndEstado", QVariant()},         {"CodEstadistico", QString()},
        {"PaisCodEstadistico", QString()},       {"ConceptoPagoExterior", QString()}, {"Observaciones", QString()},
        {"Divisa", QString()},                   {"TipoProducto", QStringLiteral("1")}, {"Estado", QStringLiteral("2")},
    };
    for (const auto& [clave, valorNuevo] : nuevos)
        cambia(cambio, QString::fromLatin1(clave), valorNuevo);
    EXPECT_TRUE(db.UpdateOrden(cambio));

    f = fila(id);
    EXPECT_EQ(f["IdRemesa"].toLongLong(), b);
    EXPECT_EQ(f["IdBeneficiario"].toLongLong(), 8);
    EXPECT_DOUBLE_EQ(f["Importe"].toDouble(), 5.5);
    EXPECT_EQ(f["Estado"].toLongLong(), 2);
    EXPECT_EQ(f["IdTipoProducto"].toString(), QStringLiteral("2"));
    for (const char* columna : {"IdCuenta", "Gastos", "IndicadorEstado", "CodigoEstadistico", "PaisMercancia",
                                "ConceptoPagoExterior", "Observaciones", "IdDivisa"})
        EXPECT_TRUE(f[QString::fromLatin1(columna)].isNull()) << columna;
}

TEST_F(OrdenesDB, AnEditorRecordMissingAKeyOrWithAnAmountThatIsNoNumberWritesNothing)
{
    const qint32 a = remesa(QStringLiteral("a"));
    const qint32 id = orden(a, 1, 10.0);
    for (const char* clave : {"IdOrden", "IdCuenta", "Divisa", "Estado"}) {
        for (const QString& idOrden : {QStringLiteral("0"), QString::number(id)}) {
            OrdenRecord registro = registroEditor(idOrden, a);
            if (registro.contains(QString::fromLatin1(clave)))
                registro.remove(QString::fromLatin1(clave));
            EXPECT_EQ(errorOf([&] { db.UpdateOrden(registro); }).number(), 5) << clave;
        }
    }
    OrdenRecord sinImporte = registroEditor(QString::number(id), a);
    cambia(sinImporte, QStringLiteral("Importe"), QString());
    EXPECT_EQ(errorOf([&] { db.UpdateOrden(sinImporte); }).number(), ErrorNumber::TypeMismatch);
    OrdenRecord malId = registroEditor(QStringLiteral("0"), a);
    cambia(malId, QStringLiteral("IdCuenta"), QStringLiteral("9 OR 1=1"));
    EXPECT_EQ(errorOf([&] { db.UpdateOrden(malId); }).number(), ErrorNumber::TypeMismatch);

    EXPECT_EQ(cuantos("SELECT count(*) FROM Ordenes"), 1);
    EXPECT_DOUBLE_EQ(fila(id)["Importe"].toDouble(), 10.0);
}

TEST_F(OrdenesDB, StateZeroIsStoredAsErroneous)
{
    const qint32 id = orden(remesa(QStringLiteral("a")), 1);
    const std::pair<qint16, qlonglong> casos[] = {{0, 3}, {2, 2}, {1, 1}};
    for (const auto& [dado, guardado] : casos) {
        EXPECT_TRUE(db.UpdateEstadoOrden(dado, id));
        EXPECT_EQ(fila(id)["Estado"].toLongLong(), guardado);
    }
    EXPECT_TRUE(db.UpdateEstadoOrden(2, 999));
}

TEST_F(OrdenesDB, AnAmountOfZeroIsNotWrittenANegativeOneIs)
{
    const qint32 id = orden(remesa(QStringLiteral("a")), 1, 10.0);
    EXPECT_FALSE(db.SaveImporteOrdenes(0.0, id));
    EXPECT_DOUBLE_EQ(db.GetImporteOrdenes(id).toDouble(), 10.0);
    EXPECT_TRUE(db.SaveImporteOrdenes(-5.0, id));
    EXPECT_DOUBLE_EQ(db.GetImporteOrdenes(QString::number(id)).toDouble(), -5.0);
    EXPECT_FALSE(db.GetImporteOrdenes(QStringLiteral("abc")).isValid());
    EXPECT_EQ(db.GetTipoOrden(id), 1);
    EXPECT_EQ(db.GetTipoOrden(999), 0);
}

// ---------------------------------------------------------------------------------------------
// The imports' writer

TEST_F(OrdenesDB, AnImportedOrderIsStoredAsGivenAndEachCallAddsItsOwnRow)
{
    const qint32 a = remesa(QStringLiteral("a"));
    const OrdenImportRecord registro = registroImport(a);
    const qint32 primera = db.UpdateOrdenImport(registro);
    const qint32 segunda = db.UpdateOrdenImport(registro);
    EXPECT_GT(primera, 0);
    EXPECT_EQ(segunda, primera + 1);
    EXPECT_EQ(cuantos("SELECT count(*) FROM Ordenes WHERE IdRemesa = ?", {a}), 2);

    auto f = fila(primera);
    EXPECT_EQ(f["Estado"].toLongLong(), 3);
    EXPECT_EQ(f["Gastos"], QVariant(QString(QLatin1String(""))));
    EXPECT_TRUE(f["IdDivisa"].isNull());
    EXPECT_TRUE(f["IdBeneficiario"].isNull());
    EXPECT_TRUE(f["Observaciones"].isNull());
    EXPECT_EQ(f["ConceptoPagoExterior"].toString(), QStringLiteral(" x'|y "));
    EXPECT_DOUBLE_EQ(f["Importe"].toDouble(), 150.25);

    OrdenImportRecord otra = registroImport(a);
    otra.IdDivisa = QStringLiteral(" USD");
    otra.Estado = 1;
    otra.IdBenef = QString(QLatin1String(""));
    f = fila(db.UpdateOrdenImport(otra));
    EXPECT_EQ(f["IdDivisa"].toString(), QStringLiteral(" USD"));
    EXPECT_EQ(f["Estado"].toLongLong(), 1);
    EXPECT_TRUE(f["IdBeneficiario"].isNull());
}

TEST_F(OrdenesDB, AnImportedRecordThatCannotBeStoredAddsNothing)
{
    const qint32 a = remesa(QStringLiteral("a"));
    OrdenImportRecord malaRemesa = registroImport(a);
    malaRemesa.CodRemesa = QStringLiteral("1; DELETE FROM Ordenes");
    EXPECT_EQ(errorOf([&] { db.UpdateOrdenImport(malaRemesa); }).number(), ErrorNumber::TypeMismatch);
    OrdenImportRecord malaCuenta = registroImport(a);
    malaCuenta.IdCuenta = QStringLiteral("7 OR 1=1");
    EXPECT_EQ(errorOf([&] { db.UpdateOrdenImport(malaCuenta); }).number(), ErrorNumber::TypeMismatch);
    OrdenImportRecord malImporte = registroImport(a);
    malImporte.Importe = QStringLiteral("mil");
    EXPECT_EQ(errorOf([&] { db.UpdateOrdenImport(malImporte); }).number(), ErrorNumber::TypeMismatch);
    EXPECT_EQ(cuantos("SELECT count(*) FROM Ordenes"), 0);
}

TEST_F(OrdenesDB, AnImportedRecordNamingAnOrderRewritesIt)
{
    const qint32 a = remesa(QStringLiteral("a"));
    const qint32 id = orden(a, 1, 10.0);
    OrdenImportRecord registro = registroImport(a);
    registro.CodOrden = QString::number(id);
    EXPECT_EQ(db.UpdateOrdenImport(registro), id);
    EXPECT_DOUBLE_EQ(fila(id)["Importe"].toDouble(), 150.25);
    registro.CodOrden = QStringLiteral("999");
    EXPECT_EQ(db.UpdateOrdenImport(registro), 0);
    EXPECT_EQ(cuantos("SELECT count(*) FROM Ordenes"), 1);
}

// ---------------------------------------------------------------------------------------------
// Balance-of-payments data and the country check of the imports

struct DatosIE
{
    const char* caso;
    QVariant indicador;
    QVariant codigo;
    QVariant pais;
    QVariant concepto;
    bool conPaises;
    bool esperado;
};

TEST_F(OrdenesDB, BalanceOfPaymentsDataAreCompleteOnlyWhenEveryPartIsValid)
{
    const qint32 a = remesa(QStringLiteral("a"));
    const QString ok = QStringLiteral("FR");
    const DatosIE casos[] = {
        {"complete", QStringLiteral(" 02 "), QStringLiteral("123456"), QStringLiteral(" fr "), QStringLiteral("c"), true, true},
        {"indicator 03", QStringLiteral("03"), QStringLiteral("123456"), ok, QStringLiteral("c"), true, false},
        {"no indicator", QVariant(), QStringLiteral("123456"), ok, QStringLiteral("c"), true, false},
        {"code with dots", QStringLiteral("01"), QStringLiteral("12.34.56"), ok, QStringLiteral("c"), true, false},
        {"code of five", QStringLiteral("01"), QStringLiteral("12345"), ok, QStringLiteral("c"), true, false},
        {"no countries", QStringLiteral("01"), QStringLiteral("123456"), ok, QStringLiteral("c"), false, false},
        {"unknown country", QStringLiteral("01"), QStringLiteral("123456"), QStringLiteral("ZZ"), QStringLiteral("c"), true, false},
        {"blank concept", QStringLiteral("01"), QStringLiteral("123456"), ok, QStringLiteral("  "), true, false},
    };
    for (const DatosIE& caso : casos) {
        sql("DELETE FROM Paises");
        if (caso.conPaises)
            pais(ok);
        sql("INSERT INTO Ordenes (IdRemesa, Estado, IndicadorEstado, CodigoEstadistico, PaisMercancia, ConceptoPagoExterior) "
            "VALUES (?, 1, ?, ?, ?, ?)",
            {a, caso.indicador, caso.codigo, caso.pais, caso.concepto});
        EXPECT_EQ(db.blnTieneDatosIE(QString::number(ultima())), caso.esperado) << caso.caso;
    }
    EXPECT_FALSE(db.blnTieneDatosIE(QStringLiteral("abc")));
}

TEST_F(OrdenesDB, ACountryMayChangeUnlessABadPostcodeMeetsAnOrderInABatchOfProductSixOrSeven)
{
    const qint32 seis = remesa(QStringLiteral("s"), QStringLiteral("6"));
    const struct
    {
        const char* caso;
        QVariant postal;
        int estado;
        bool esperado;
    } casos[] = {
        {"five digits", QStringLiteral("28001"), 2, true},
        {"four digits, deactivated order", QStringLiteral("2800"), 2, false},
        {"no postcode, active order", QVariant(), 1, false},
        {"four digits, erroneous order", QStringLiteral("2800"), 3, true},
    };
    for (const auto& caso : casos) {
        sql("DELETE FROM Ordenes");
        sql("DELETE FROM Beneficiarios");
        sql("INSERT INTO Beneficiarios (CifBeneficiario, Nombre, CodPostal, Pais) VALUES ('B1', 'n', ?, 'ES')", {caso.postal});
        orden(seis, caso.estado, 10.0, QStringLiteral("2"), gdbBaseDatos->lastInsertId());
        EXPECT_EQ(db.blnComprobarCambioPais(QStringLiteral(" b1 ")), caso.esperado) << caso.caso;
    }
    EXPECT_TRUE(db.blnComprobarCambioPais(QStringLiteral("nadie")));
}

// ---------------------------------------------------------------------------------------------
// Reading orders

TEST_F(OrdenesDB, TheExportQueryHoldsEveryOrderGroupedByBeneficiaryWithItsAmountAsText)
{
    const qint32 a = remesa(QStringLiteral("a"));
    sql("INSERT INTO Beneficiarios (IdBeneficiario, CifBeneficiario, Nombre) VALUES (5, 'B5', 'Cinco'), (2, 'B2', 'Dos')");
    orden(a, 1, 1234.5, QStringLiteral("1"), 5);
    orden(a, 2, 7.0, QStringLiteral("1"), 2);
    orden(a, 3, 0.125, QStringLiteral("2"), 5);
    orden(a, 1, QVariant(), QStringLiteral("2"));

    platform::Recordset rs = db.GetOrdenesBenefRemesaExport(a);
    EXPECT_EQ(rs.fieldCount(), 25);
    QStringList importes;
    QList<qlonglong> beneficiarios;
    for (; !rs.eof(); rs.moveNext()) {
        importes << (rs.isNull("importe") ? QStringLiteral("null") : rs.text("importe"));
        beneficiarios << rs.integer("intIdBenef");
        (void)rs.field("strTipoProducto");
    }
    EXPECT_EQ(beneficiarios, (QList<qlonglong>{0, 2, 5, 5}));
    EXPECT_EQ(importes.first(), QStringLiteral("null"));
    EXPECT_EQ(importes[1], QStringLiteral("7.00"));
    EXPECT_TRUE(importes.contains(QStringLiteral("1234.50")));
    EXPECT_EQ(db.CountOrdenes_remesa(QString::number(a), true), 2);
    EXPECT_EQ(db.CountOrdenes_remesa(QString::number(a), false), 4);
    EXPECT_EQ(db.CountOrdenes_remesa(QStringLiteral("x"), false), 0);
}

} // namespace
