/*
 * Gives tests of the order and batch code a GoogleTest fixture and short helpers for filling and
 * reading the database. The helpers work through the global connection gdbBaseDatos, so a test
 * sees the same data as the code it calls. A test usually chains them, passing the id returned for
 * a batch on to its orders and log lines. The locale and the globals are shared by the whole
 * process, so they are set before each test and put back after it.
 */
#pragma once

#include "support/TestDatabase.h"

#include "core/Clock.h"
#include "core/Globales.h"
#include "core/cConexion.h"
#include "orders/FormularioRemesa.h"
#include "platform/AppError.h"

#include <QLocale>
#include <QVariantList>
#include <gtest/gtest.h>

#include <ostream>

// GoogleTest finds this function through the argument's namespace, so it has to stay in the same
// one as QString. Failed comparisons then show the text in quotes, as UTF-8.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

// The batch dialog's two controls, in memory.
class FakeFormularioRemesa : public FormularioRemesa
{
public:
    QString lblIdRemesa() const override { return id; }
    void setLblIdRemesa(const QString& caption) override { id = caption; }
    QString TxtDescRemesa() const override { return descripcion; }
    void setTxtDescRemesa(const QString& text) override { descripcion = text; }

    QString id;
    QString descripcion;
};

// A fresh database, scripted message boxes, the Spanish locale.
class OrdersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Amounts are typed in the Spanish manner in these tests, with a point for thousands and a
        // comma for decimals.
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
        gstrFormatoFecha = QStringLiteral("dd/mm/yyyy");
        gstrSeparadorFecha = QStringLiteral("/");
    }
    void TearDown() override
    {
        // An EXPECT rather than an ASSERT, so that the resets below still run when an answer was
        // left over.
        EXPECT_FALSE(ui.messages.hasUnanswered());
        ResetGlobales();
        Clock::reset();
        QLocale::setDefault(QLocale::c());
    }

    static void sql(std::string_view statement, const QVariantList& params = {})
    {
        gdbBaseDatos->execute(statement, params);
    }
    // Gives the first field of the first row, or an invalid QVariant when the query finds no row.
    static QVariant valor(std::string_view query, const QVariantList& params = {})
    {
        platform::Recordset rs = gdbBaseDatos->query(query, params);
        return rs.eof() ? QVariant() : rs.field(0);
    }
    // No row gives 0, and so does text that is not a whole number, because toLongLong returns 0
    // when it cannot convert.
    static qlonglong cuantos(std::string_view query, const QVariantList& params = {})
    {
        return valor(query, params).toLongLong();
    }

    static qint32 remesa(const QString& descripcion, const QVariant& tipoProducto = {})
    {
        sql("INSERT INTO Remesas (Descripcion, FEmision, IdTipoProducto) VALUES (?, '2024-01-15', ?)", {descripcion, tipoProducto});
        // The id belongs to the connection's latest insert, so it has to be read before anything
        // else is inserted.
        return static_cast<qint32>(gdbBaseDatos->lastInsertId());
    }
    // The defaults give an order with a positive amount and no beneficiary, so a test names only
    // what matters to it.
    static qint32 orden(qint32 idRemesa, int estado, const QVariant& importe = 100.0, const QString& producto = QStringLiteral("1"),
                        const QVariant& idBeneficiario = {})
    {
        sql("INSERT INTO Ordenes (IdRemesa, IdBeneficiario, Importe, Estado, IdTipoProducto, Gastos) VALUES (?, ?, ?, ?, ?, '1')",
            {idRemesa, idBeneficiario, importe, estado, producto});
        return static_cast<qint32>(gdbBaseDatos->lastInsertId());
    }
    static qint32 historico(const QString& ruta)
    {
        sql("INSERT INTO Historicos (FechaGeneracion, Descripcion) VALUES ('2024-01-15', ?)", {ruta});
        return static_cast<qint32>(gdbBaseDatos->lastInsertId());
    }
    static void enlace(qint32 idRemesa, qint32 idHistorico)
    {
        sql("INSERT INTO Remesas_Historico (IdRemesa, IdHistorico) VALUES (?, ?)", {idRemesa, idHistorico});
    }
    static void lineaLog(const QVariant& idRemesa, const QVariant& idOrden)
    {
        sql("INSERT INTO LogImportaciones (FechaImportacion, Orden, Posicion, IdRemesa, IdOrden, Descripcion) "
            "VALUES ('2024-01-15', 1, 1, ?, ?, 'línea')",
            {idRemesa, idOrden});
    }
    static void pais(const QString& codigo)
    {
        sql("INSERT INTO Paises (PaisSwf, Descripcion, PaisDGA, UE) VALUES (?, 'País', '001', 0)", {codigo});
    }
    static void divisa(const QString& codigo, const QString& descripcion, const QVariant& cambio)
    {
        sql("INSERT INTO Divisas (IdDivisa, Caracteres, Descripcion, Cambio) VALUES (?, ?, ?, ?)", {codigo, codigo, descripcion, cambio});
    }
    // Makes every later statement of that kind on the table fail inside the engine, when the
    // condition on the row holds.
    static void fallaAl(const char* momento, const char* tabla, const QString& condicion = QStringLiteral("1"))
    {
        // With "UPDATE" and "Ordenes" this creates falla_Ordenes, which refuses each update
        // because the default condition is 1. The name depends on the table alone, so a second
        // trigger on the same table needs the first dropped. ABORT undoes the failing statement
        // but leaves an open transaction open, so the rollback is still up to the code under test.
        // A condition may refer to the row through OLD and NEW.
        gdbBaseDatos->executeScript(
            QStringLiteral("CREATE TRIGGER falla_%2 BEFORE %1 ON %2 WHEN %3 BEGIN SELECT RAISE(ABORT, 'fallo de prueba'); END;")
                .arg(QString::fromLatin1(momento), QString::fromLatin1(tabla), condicion));
    }

    // Declared before the scripted message boxes, so it is built before them and destroyed after
    // them.
    TestDatabase database;
    ScopedScriptedUi ui;
};
