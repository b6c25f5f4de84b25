/*
 * Gives the export tests a ready world and a short way to run the writer. SetUp fills the folders,
 * the global settings, the fixed clock and the basic rows; a test then adds batches, beneficiaries
 * and orders with the helpers and calls exportar. What the writer reports ends up in the sink, and
 * the paths it chose in rutaExport and rutaHist. TearDown resets the globals, which outlive each
 * test.
 */
#pragma once

// The export's test fixture: a database with one payer, its charge account and the countries;
// the export and history folders in a temporary folder; a sink that records what the writer says.

#include "bankfile/export/CExportImport.h"
#include "bankfile/export/ExportacionSink.h"
#include "core/Clock.h"
#include "core/FiltroCaracteres.h"
#include "core/Globales.h"
#include "core/cConexion.h"
#include "orders/CHistoricosDB.h"
#include "support/TestDatabase.h"

#include <QDir>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

// What the writer told the export window.
class SinkPrueba : public ExportacionSink
{
public:
    void TxtRutaExport(const QString& strRuta) override { rutaExport = strRuta; }
    void TxtRutaHist(const QString& strRuta) override { rutaHist = strRuta; }
    // Texts are joined over the whole run, whereas the two path fields keep only the last value
    // received.
    void txtIncidencias(const QString& strTexto) override { incidencias += strTexto; }
    // Every value is kept in order, so a test can check the course of the progress and not just
    // its end.
    void ProgressBar1(int intValor) override { progreso.append(intValor); }
    int MsgBox(const QString& strTexto, int intEstilo, const QString& strTitulo) override
    {
        return mensajes.show(strTexto, intEstilo, strTitulo);
    }
    void DoEvents() override
    {
        // Lets a test step in while the export is running, for example to change the database
        // halfway. The check is needed because calling an empty std::function throws.
        if (alProcesar)
            alProcesar(*this);
    }

    QString rutaExport;
    QString rutaHist;
    QString incidencias;
    QList<int> progreso;
    ScriptedMessages mensajes;
    std::function<void(SinkPrueba&)> alProcesar;
};

// A database with one payer, its charge account, the countries and what each test adds; the
// export and history folders in a temporary folder; the bank's character filter loaded.
class Exportacion : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The filter's path has to be set before blnCargarFiltroCaracteres is called below.
        gstrFicheroFiltro = carpeta.write(QStringLiteral("filtro.ini"), QByteArray("[FILTRO CARACTERES]\r\n164=n\r\n165=N\r\n"));
        // When this fails, the rest of SetUp and the test body are skipped, but TearDown still
        // runs.
        ASSERT_TRUE(filtro.blnCargarFiltroCaracteres());
        QDir(carpeta.path()).mkdir(QStringLiteral("envios"));
        QDir(carpeta.path()).mkdir(QStringLiteral("historico"));
        // The export folder ends in a slash and the history folder does not; tests that build
        // expected paths must allow for this.
        gstrRutaExportacion = carpeta.path(QStringLiteral("envios")) + u'/';
        gstrRutaHistorico = carpeta.path(QStringLiteral("historico"));
        gstrFormatoFecha = QStringLiteral("dd/mm/yyyy");
        // A fixed now, 5 March 2008 at 10:00, keeps dates in the results repeatable. exportar
        // passes 07/03/2008, two days later.
        Clock::set(QDateTime(QDate(2008, 3, 5), QTime(10, 0)));
        ordenanteYPaises();
    }

    // The payer, its charge account and the countries, in the open database.
    void ordenanteYPaises()
    {
        // A test that replaces the database can call this again to get the same basic rows. The
        // payer's id must stay the one that cuentaCargo and exportar use.
        ejecutar("INSERT INTO Ordenantes (IdOrdenante, Nombre, Plaza, Numero, Localidad, Sufijo) VALUES (?, ?, ?, ?, ?, ?)",
                 {QStringLiteral("A28000032"), QStringLiteral("ACME SA"), QStringLiteral("Calle Mayor"), QStringLiteral("12"),
                  QStringLiteral("Madrid"), QStringLiteral("000")});
        cuentaCargo(QStringLiteral("21000418450200051332"));
        ejecutar("INSERT INTO Paises (PaisSwf, Descripcion, UE) VALUES ('FR', 'FRANCIA', -1), ('ES', 'ESPAÑA', -1)");
    }

    void TearDown() override
    {
        // The clock and these globals belong to the whole process, so values left here would reach
        // the next test.
        Clock::reset();
        gstrFicheroFiltro.clear();
        gstrRutaExportacion.clear();
        gstrRutaHistorico.clear();
        gstrFormatoFecha.clear();
    }

    static void ejecutar(std::string_view sql, const QVariantList& valores = {}) { gobjConexion->Execute(sql, valores); }
    // The first column of the first row. -1 means no row, so it differs from a count of 0; a Null
    // reads as 0.
    static qlonglong entero(std::string_view sql, const QVariantList& valores = {})
    {
        platform::Recordset rs = gobjConexion->openrecordset(sql, valores);
        return rs.eof() ? -1 : rs.field(0).toLongLong();
    }
    static QString texto(std::string_view sql, const QVariantList& valores = {})
    {
        platform::Recordset rs = gobjConexion->openrecordset(sql, valores);
        return rs.eof() ? QStringLiteral("<none>") : rs.text(rs.fieldName(0).toStdString());
    }

    // All charge accounts are deleted first, so exactly one exists afterwards. cuenta follows it,
    // because exportar hands that number to the writer.
    void cuentaCargo(const QString& numero)
    {
        ejecutar("DELETE FROM Cuentas_Ordenantes");
        ejecutar("INSERT INTO Cuentas_Ordenantes (IdOrdenante, Cuenta) VALUES ('A28000032', ?)", {numero});
        cuenta = numero;
    }

    qint32 remesa(const QString& descripcion)
    {
        ejecutar("INSERT INTO Remesas (Descripcion) VALUES (?)", {descripcion});
        return static_cast<qint32>(gobjConexion->lastInsertId());
    }

    // A beneficiary in Paris with a French account.
    qint32 beneficiario(const QString& cif, const QString& nombre)
    {
        ejecutar("INSERT INTO Beneficiarios (CifBeneficiario, Nombre, Plaza, CodPostal, Localidad, Pais) VALUES (?, ?, ?, ?, ?, ?)",
                 {cif, nombre, QStringLiteral("Rue de Rivoli 5"), QStringLiteral("75001"), QStringLiteral("Paris"),
                  QStringLiteral("FR")});
        // Must be read before the account is inserted, since that insert changes lastInsertId.
        const qint32 id = static_cast<qint32>(gobjConexion->lastInsertId());
        ejecutar("INSERT INTO Cuentas_Beneficiario (IdBeneficiario, Cuenta, Swift, Pais) VALUES (?, ?, ?, ?)",
                 {id, QStringLiteral("FR7630006000011234567890189"), QStringLiteral("BNPAFRPPXXX"), QStringLiteral("FR")});
        return id;
    }

    // The beneficiary needs an account already, as beneficiario gives him; otherwise the lookup
    // yields -1 and the order refers to no account.
    qint32 orden(qint32 idRemesa, qint32 idBenef, double importe, int estado = 1, const QString& producto = QStringLiteral("1"))
    {
        const qlonglong idCuenta = entero("SELECT IdCuenta FROM Cuentas_Beneficiario WHERE IdBeneficiario = ?", {idBenef});
        ejecutar("INSERT INTO Ordenes (IdRemesa, IdBeneficiario, IdCuenta, Importe, Gastos, IndicadorEstado, "
                 "ConceptoPagoExterior, IdDivisa, IdTipoProducto, Estado) VALUES (?, ?, ?, ?, '3', '02', 'Compra', '978', ?, ?)",
                 {idRemesa, idBenef, idCuenta, importe, producto, estado});
        return static_cast<qint32>(gobjConexion->lastInsertId());
    }

    // `leidos`: what the export window read of the batches; by default, what they are now (a
    // window opened just before).
    ResultadoExportacion exportar(const QList<qint32>& remesas, qint32 activas, const QString& rutaElegida = {},
                                  bool elegida = false, const QString& oficina = QStringLiteral("0418"),
                                  const std::optional<EnviosRemesas>& leidos = std::nullopt)
    {
        // Each id is followed by "~", the last one too: batches 3 and 5 give "3~5~".
        QString lista;
        for (const qint32 id : remesas)
            lista += QString::number(id) + u'~';
        cambiarNb = elegida;
        CExportImport exportacion(sink, filtro);
        exportacion.setIntervaloEventos(0);
        // Passing leidos lets a test play a window opened earlier, whose view of the batches is
        // out of date. Without it the state is read at the moment of the call.
        const ResultadoExportacion resultado =
            exportacion.Exportacion_global({QStringLiteral("ACME SA"), QStringLiteral("A28000032"), cuenta}, lista,
                                           QStringLiteral("07/03/2008"), QStringLiteral("0"), rutaElegida, cambiarNb, activas,
                                           oficina, leidos ? *leidos : CHistoricosDB().GetEnviosRemesas());
        // Copied because exportacion ends with this function. These are the writer's own paths;
        // those it reported to the window are in the sink.
        rutaExport = exportacion.mstrFicheroExport;
        rutaHist = exportacion.mstrFicheroHistorico;
        return resultado;
    }

    // Hidden files are listed as well, so a leftover temporary file with a leading dot is noticed.
    QStringList ficheros(const QString& sub) const
    {
        return QDir(carpeta.path(sub)).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }

    // Nothing reached the disk or the database.
    void nadaEscrito()
    {
        // EXPECT rather than ASSERT, so one run shows every trace left behind. The checks cover
        // whole folders and tables, so they hold only if no earlier export of the same test
        // succeeded.
        EXPECT_TRUE(ficheros(QStringLiteral("envios")).isEmpty()) << ficheros(QStringLiteral("envios")).join(u',').toStdString();
        EXPECT_TRUE(ficheros(QStringLiteral("historico")).isEmpty());
        EXPECT_EQ(entero("SELECT COUNT(*) FROM Historicos"), 0);
        EXPECT_EQ(entero("SELECT COUNT(*) FROM Remesas_Historico"), 0);
        EXPECT_EQ(entero("SELECT COUNT(*) FROM Remesas WHERE FEmision IS NOT NULL"), 0);
    }

    // Declared first and so destroyed last: the folder is still there while the other members are
    // taken down.
    TempFolder carpeta;
    TestDatabase db;
    FiltroCaracteres filtro;
    SinkPrueba sink;
    QString cuenta;
    bool cambiarNb = false;
    QString rutaExport;
    QString rutaHist;
};
