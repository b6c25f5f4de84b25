// The import of the favourites file, run without a window.

#include "ImportacionTestSupport.h"

#include "imports/CImportacionOrdenantes.h"
#include "catalogs/COficinasHVDB.h"
#include "catalogs/CPaisesDb.h"
#include "core/LoteImportacion.h"
#include "core/Crc32.h"
#include "core/Globales.h"
#include "platform/AppError.h"
#include "support/TestDatabase.h"
#include "support/SegundoNombreAlDeshacer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <gtest/gtest.h>


namespace {

// The favourites tests start from a small known catalogue, because the import checks countries and
// offices against the tables. What the fixture's records are told depends on these rows as much as
// on the file, so adding a country or an office here can change the expected incidences.
class Favoritos : public ImportacionTest
{
protected:
    void SetUp() override
    {
        ImportacionTest::SetUp();
        cargarFiltro();
        CPaisesDb paises;
        // ZZ and QQ are left out of the list: the accounts with the Swift codes ABCDZZ22XXX and
        // ABCDQQ22XXX then have a country that is not found. The code also serves as the
        // description.
        for (const auto& [codigo, ue] : QList<QPair<const char*, int>>{{"DE", -1}, {"ES", -1}, {"FR", -1}, {"CH", 0}, {"MA", 0}, {"US", 0}})
            paises.blnInsert_Paises({QStringLiteral("001"), QString::fromLatin1(codigo), QString::fromLatin1(codigo), ue});
        // The single known office. Office 7777, in digits 9 to 12 of the account
        // ES7599127777000200034567, is therefore not in the list and gives the warning for record
        // 3.
        COficinasHVDB().blnInsert_OficinasHV({QStringLiteral("0001"), QStringLiteral("CL ALCALA 45"), QStringLiteral("MADRID"), QStringLiteral("MADRID")});
    }

    QString fixture() { return m_instalacion->fixture(QStringLiteral("favoritos.ini"), QStringLiteral("Favoritos.ini")); }

};

const QString kNoSeImporta = QStringLiteral("  El registro de Favoritos no se importará.\r\n");

// Gives an incidence line with the number right after the word: error(2, t) starts with "Error en
// la línea2 : ". The number is put in before the text is appended, so a percent sign in the text
// is never taken for a place marker.
QString error(int linea, const QString& texto)
{
    return QStringLiteral("Error en la línea%1 : ").arg(linea) + texto + QStringLiteral("\r\n");
}

} // namespace

TEST_F(Favoritos, EachRecordIsCheckedInOrderAndTheAcceptedOnesWritten)
{
    const QString ruta = fixture();
    m_importacion.Importacion_Favoritos(ruta);

    const QString cuentaErronea = QStringLiteral("Cuenta Beneficario errónea.");
    const QString paisErroneo = QStringLiteral("País de Cuenta Beneficario errónea. Revise las cuentas de Beneficiarios.");
    const QString swiftErroneo = QStringLiteral("Dirección Swift de cuenta Beneficario errónea.");
    EXPECT_EQ(m_sink.incidencias,
              error(2, cuentaErronea) + kNoSeImporta
                  + QStringLiteral("Aviso en el favorito nº 3 - La oficina 7777 no se encuentra disponible en el listado por "
                                   "defecto de Oficinas Halvern.\r\n")
                  + error(4, paisErroneo) + error(5, paisErroneo) + error(6, swiftErroneo) + kNoSeImporta
                  + QStringLiteral("Pago: 7 : Dirección Swift inactiva.\r\n")
                  + error(8, QStringLiteral("La clave  de la Oficina  debe de ser numérica.")) + kNoSeImporta
                  + error(10, QStringLiteral("Fala Tipo producto"))
                  + kNoSeImporta + error(12, QStringLiteral("Divisa de Pagos no puede ser Euro ")) + kNoSeImporta
                  + error(12, cuentaErronea) + kNoSeImporta
                  + error(14, QStringLiteral("es demasiado corta."))
                  + QStringLiteral("  El registro de Favoritos no se importará. Faltan datos obligatorios.\r\n")
                  + error(17, QStringLiteral("La divisa de cargo debe de ser distinta de Euro")) + kNoSeImporta);

    // The order of the ids is the order of writing, so this also checks the sequence of the file.
    // MASCHINENBAU KRAUSE GMBH has two accounts further down but a single row here: its second
    // record reuses the beneficiary.
    EXPECT_EQ(columna("SELECT Nombre FROM Beneficiarios ORDER BY IdBeneficiario"),
              (QStringList{"MASCHINENBAU KRAUSE GMBH", "LOGISTICA PENINSULAR", "ZETA TRADING", "QUU LIMITED", "INAKTIV AG",
                           "JOHN SMITH", "MINUSCULAS SL", "COMPANIA INTERNACIONAL DE TRANSPORTE"}));
    // The eight beneficiaries get their own id, as text, in CifBeneficiario.
    EXPECT_EQ(cuenta("SELECT count(*) FROM Beneficiarios WHERE TipoPersona = 'O' AND CifBeneficiario = CAST(IdBeneficiario AS TEXT)"), 8);
    // In SQL a NULL joined with || makes the whole text NULL, so COALESCE is needed to see the two
    // accounts stored without a country. JOHN SMITH has no row here: his record makes a
    // beneficiary without an account. The 1 in COBADEF1XXX, the eighth character of the Swift
    // code, marks the inactive address reported for record 7.
    EXPECT_EQ(columna("SELECT B.Nombre || ':' || C.Cuenta || ':' || C.Swift || ':' || COALESCE(C.Pais, 'NULL') FROM Cuentas_Beneficiario C "
                      "JOIN Beneficiarios B ON B.IdBeneficiario = C.IdBeneficiario ORDER BY C.IdCuenta"),
              (QStringList{"MASCHINENBAU KRAUSE GMBH:DE89370400440532013000:COBADEFFXXX:DE",
                           "LOGISTICA PENINSULAR:ES7599127777000200034567:HLVNESMMXXX:ES", "ZETA TRADING:12345678:ABCDZZ22XXX:NULL",
                           "QUU LIMITED:87654321:ABCDQQ22XXX:NULL", "INAKTIV AG:DE89370400440532013000:COBADEF1XXX:DE",
                           "MINUSCULAS SL:ES9121000418450200051332:CAIXESBBXXX:ES",
                           "MASCHINENBAU KRAUSE GMBH:DE44500105175407324931:DEUTDEFFXXX:DE",
                           "COMPANIA INTERNACIONAL DE TRANSPORTE:CH9300762011623852957:UBSWCHZH80A:CH"}));
    // Here the address ends up split into street, town, postal code and country, while the next
    // check finds a street, code and town together in Plaza.
    EXPECT_EQ(columna("SELECT Plaza || ':' || Localidad || ':' || CodPostal || ':' || Pais FROM Beneficiarios WHERE Nombre = 'JOHN SMITH'"),
              QStringList{"1600 AMPHITHEATRE PARKWAY:MOUNTAIN VIEW:94043:US"});
    EXPECT_EQ(columna("SELECT Plaza FROM Beneficiarios WHERE Nombre LIKE 'COMPANIA%'"), QStringList{"BAHNHOFSTRASSE 45, 8001 ZURICH"});

    // Two accounts lack a country, but the user gets a single notice for the whole import. The
    // assertion stops the test before avisos[0] would be read from an empty list.
    ASSERT_EQ(m_sink.avisos.size(), 1);
    EXPECT_EQ(m_sink.avisos[0].texto, QStringLiteral("Se han importado Cuenta de Beneficiario sin País. Revise las cuentas de Beneficiarios."));
    EXPECT_EQ(m_sink.avisos[0].estilo, int(Msg::OkOnly | Msg::Exclamation));
    EXPECT_EQ(m_sink.avisos[0].titulo, QStringLiteral("Favoritos"));
    EXPECT_EQ(m_instalacion->crc(QStringLiteral("CRC Favoritos")), strCRC32Fichero(ruta));
}

TEST_F(Favoritos, ASecondImportOfTheSameFileAddsNothing)
{
    const QString ruta = fixture();
    m_importacion.Importacion_Favoritos(ruta);
    const QStringList beneficiarios = columna("SELECT IdBeneficiario || Nombre || Plaza FROM Beneficiarios ORDER BY 1");
    const QStringList cuentas = columna("SELECT IdCuenta || Cuenta FROM Cuentas_Beneficiario ORDER BY 1");
    // The ids are part of both lists, so the comparison would also notice rows that were deleted
    // and written again under new ids.
    m_importacion.Importacion_Favoritos(ruta);
    EXPECT_EQ(columna("SELECT IdBeneficiario || Nombre || Plaza FROM Beneficiarios ORDER BY 1"), beneficiarios);
    EXPECT_EQ(columna("SELECT IdCuenta || Cuenta FROM Cuentas_Beneficiario ORDER BY 1"), cuentas);
    // The notice about accounts without a country is given again, once per import, even though the
    // second run adds no rows.
    EXPECT_EQ(m_sink.avisos.size(), 2);
}

TEST_F(Favoritos, AMissingFileIsReportedAndAShortOnlyFileStillStoresItsCrc)
{
    m_importacion.Importacion_Favoritos(m_instalacion->carpeta().path(QStringLiteral("importacion/no.ini")));
    // Here both sentences stand on one line, unlike in the catalogue imports, where a line end
    // separates them.
    EXPECT_EQ(m_sink.incidencias, QStringLiteral("El fichero elegido no existe. No se realizará la importación.\r\n"));
    EXPECT_EQ(m_instalacion->crc(QStringLiteral("CRC Favoritos")), QString());

    m_sink.incidencias.clear();
    // Both records are too short. The file was still read to its end, so its CRC is stored
    // although nothing was written.
    const QString cortos = m_instalacion->escribir(QStringLiteral("Favoritos.ini"), "TRF corto\r\nCHE\r\n");
    m_importacion.Importacion_Favoritos(cortos);
    EXPECT_EQ(m_sink.incidencias.count(QStringLiteral("es demasiado corta.")), 2);
    EXPECT_EQ(m_instalacion->crc(QStringLiteral("CRC Favoritos")), strCRC32Fichero(cortos));
    EXPECT_EQ(cuenta("SELECT count(*) FROM Beneficiarios"), 0);
}

TEST_F(Favoritos, AFailureKeepsTheFinishedRecordsAndStoresNoCrc)
{
    const QString ruta = fixture();
    // The account of line 4 is refused after its beneficiary was written.
    gobjConexion->Execute("CREATE TRIGGER falla BEFORE INSERT ON Cuentas_Beneficiario WHEN NEW.Cuenta = '12345678' "
                          "BEGIN SELECT RAISE(ABORT, 'cuenta rechazada'); END");
    try {
        m_importacion.Importacion_Favoritos(ruta);
        ADD_FAILURE() << "no error raised";
    } catch (const AppError& error) {
        EXPECT_EQ(error.source(), QStringLiteral("CImportacionOrdenantes.Importacion_Favoritos"));
        EXPECT_TRUE(error.description().contains(QStringLiteral("cuenta rechazada")));
    }
    EXPECT_EQ(columna("SELECT Nombre FROM Beneficiarios ORDER BY IdBeneficiario"),
              (QStringList{"MASCHINENBAU KRAUSE GMBH", "LOGISTICA PENINSULAR"}));
    EXPECT_EQ(cuenta("SELECT count(*) FROM Cuentas_Beneficiario"), 2);
    EXPECT_EQ(m_instalacion->crc(QStringLiteral("CRC Favoritos")), QString());
    // Record 4 lacks a country, but the notice belongs to an import that reaches its end, so a
    // failed one gives none.
    EXPECT_TRUE(m_sink.avisos.isEmpty());
}

// The database file gains a second name while the group of a failing record is undone to be run
// again: the refusal that follows stops the import as its own failure, told once.
TEST_F(Favoritos, ARefusalOfTheFileWhileAGroupIsRunAgainStopsTheImport)
{
    const QString ruta = fixture();
    gobjConexion->Execute("CREATE TRIGGER falla BEFORE INSERT ON Cuentas_Beneficiario WHEN NEW.Cuenta = '12345678' "
                          "BEGIN SELECT RAISE(ABORT, 'cuenta rechazada'); END");
    // The object must live through the import, since it acts while a group is being undone. The
    // second name is placed in the folder of the database because a hard link cannot cross to
    // another volume.
    const SegundoNombreAlDeshacer segundoNombre(QFileInfo(gstrRutaBBDD).dir().filePath(QStringLiteral("duro.mcr")), 2);
    try {
        m_importacion.Importacion_Favoritos(ruta);
        ADD_FAILURE() << "no error raised";
    } catch (const AppError& error) {
        // The error must be the refusal of the file, not the "cuenta rechazada" of the trigger
        // that caused the group to be undone.
        EXPECT_EQ(error.number(), ErrorNumber::DatabaseHasOtherNames) << error.description().toStdString();
    }
    // Confirms that the second name really came into being during the import.
    EXPECT_TRUE(segundoNombre.enlazado());
    EXPECT_EQ(m_instalacion->crc(QStringLiteral("CRC Favoritos")), QString());
    EXPECT_TRUE(m_sink.avisos.isEmpty());
}

// Records are written in groups without a savepoint each; the group of a failing record is read
// again from its first record, a savepoint per record. What the user reads and what stays are
// those of a savepoint per record.
TEST_F(Favoritos, AReplayedGroupEndsAsASavepointPerRecordDoes)
{
    const QString ruta = fixture();
    gobjConexion->Execute("CREATE TRIGGER falla BEFORE INSERT ON Cuentas_Beneficiario WHEN NEW.Cuenta = '12345678' "
                          "BEGIN SELECT RAISE(ABORT, 'cuenta rechazada'); END");
    // The mode and the group size are static and outlive the test. The guard puts them back even
    // when an ASSERT leaves the test early, so that later tests do not run with the savepoint mode
    // or a tiny group.
    const auto restaurar = qScopeGuard([] {
        LoteImportacion::setModo(LoteImportacion::Modo::Repeticion);
        LoteImportacion::setDocumentosPorGrupo(0);
    });
    // What one run leaves for the comparison: the incidences told, the rows that stayed and the
    // description of the error.
    struct Final
    {
        QString incidencias;
        QStringList filas;
        QString error;
    };
    // Runs the import from the same start each time: tables emptied, accounts before the
    // beneficiaries they refer to, and incidences cleared. The trigger stays in place, since it
    // acts on inserts and not on these deletes.
    const auto importar = [&](LoteImportacion::Modo modo, int porGrupo) {
        LoteImportacion::setModo(modo);
        LoteImportacion::setDocumentosPorGrupo(porGrupo);
        gobjConexion->Execute("DELETE FROM Cuentas_Beneficiario");
        gobjConexion->Execute("DELETE FROM Beneficiarios");
        m_sink.incidencias.clear();
        Final final;
        try {
            m_importacion.Importacion_Favoritos(ruta);
        } catch (const AppError& error) {
            // The failure is part of the result, so it is kept as text and not let out. A run
            // without an error would leave this empty and differ from the reference.
            final.error = error.description();
        }
        final.incidencias = m_sink.incidencias;
        // The LEFT JOIN keeps beneficiaries without an account. A half-undone record 4 would show
        // up as "ZETA TRADING:", which an inner join would hide.
        final.filas = columna("SELECT B.Nombre || ':' || COALESCE(C.Cuenta, '') FROM Beneficiarios B "
                              "LEFT JOIN Cuentas_Beneficiario C ON C.IdBeneficiario = B.IdBeneficiario ORDER BY B.IdBeneficiario");
        return final;
    };
    const Final referencia = importar(LoteImportacion::Modo::SavepointPorDocumento, 0);
    // The reference must really have failed and have told something; otherwise two empty results
    // would count as equal.
    ASSERT_TRUE(referencia.error.contains(QStringLiteral("cuenta rechazada")));
    ASSERT_FALSE(referencia.incidencias.isEmpty());
    // The different sizes move the borders of the groups around the failing record. With 1 it is
    // alone in its group; larger groups can hold finished records before it, which are then read
    // twice but must be told once.
    for (const int porGrupo : {0, 1, 2, 3}) {
        const Final repetido = importar(LoteImportacion::Modo::Repeticion, porGrupo);
        EXPECT_EQ(repetido.incidencias, referencia.incidencias) << porGrupo;
        EXPECT_EQ(repetido.filas, referencia.filas) << porGrupo;
        EXPECT_EQ(repetido.error, referencia.error) << porGrupo;
    }
}
