// An import killed in the middle (kill -9): the database passes its integrity check and holds
// only whole records of committed groups; a table that an import replaces keeps either its old
// rows or the file's. The import runs in a child process: this same test program, started with
// the filter of ImportacionInterrumpida.ProcesoHijo and the environment that names its work.

#include "ImportacionTestSupport.h"

#include "imports/CImportacionOrdenantes.h"
#include "core/Globales.h"
#include "core/cConexion.h"
#include "platform/AppError.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

const char* const kVariableTrabajo = "QUELMAR_IMPORTACION_HIJO";
const char* const kVariableBase = "QUELMAR_IMPORTACION_HIJO_BASE";
const char* const kVariableFichero = "QUELMAR_IMPORTACION_HIJO_FICHERO";

// Tells the parent each time the import lets its window repaint (every 50 ms).
struct SinkHijo : ImportacionSink
{
    void AnadirIncidencia(const QString&) override {}
    QString FiltrarCaracteres(const QString& texto) override { return texto; }
    void Refrescar() override
    {
        std::fputs("refresco\n", stdout);
        std::fflush(stdout);
    }
    void Avisar(const QString&, int, const QString&) override {}
};

TEST(ImportacionInterrumpida, ProcesoHijo)
{
    const QString trabajo = qEnvironmentVariable(kVariableTrabajo);
    if (trabajo.isEmpty())
        GTEST_SKIP() << "run by the interruption tests";
    gstrPasswordBD = TestDatabase::key();
    ASSERT_TRUE(gobjConexion->openConnection(qEnvironmentVariable(kVariableBase)));
    SinkHijo sink;
    CImportacionOrdenantes importacion(sink);
    const QString fichero = qEnvironmentVariable(kVariableFichero);
    if (trabajo == u"favoritos")
        importacion.Importacion_Favoritos(fichero);
    else
        importacion.Importacion_OficinasHV(fichero);
    std::fputs("fin\n", stdout);
    std::fflush(stdout);
}

class Interrupcion : public ImportacionTest
{
protected:
    // Runs the import in a child and kills it once it has repainted `refrescos` times. False when
    // the import ended first.
    bool importarYMatar(const char* trabajo, const QString& fichero, int refrescos)
    {
        m_db->close();
        QProcess hijo;
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert(QString::fromLatin1(kVariableTrabajo), QString::fromLatin1(trabajo));
        entorno.insert(QString::fromLatin1(kVariableBase), m_db->path());
        entorno.insert(QString::fromLatin1(kVariableFichero), fichero);
        hijo.setProcessEnvironment(entorno);
        hijo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        hijo.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=ImportacionInterrumpida.ProcesoHijo")});
        if (!hijo.waitForStarted())
            return false;
        int vistos = 0;
        bool terminado = false;
        while (vistos < refrescos && !terminado) {
            if (!hijo.canReadLine() && !hijo.waitForReadyRead(30000))
                break;
            while (hijo.canReadLine()) {
                const QByteArray linea = hijo.readLine().trimmed();
                vistos += linea == "refresco";
                terminado = terminado || linea == "fin";
            }
        }
        hijo.kill();
        hijo.waitForFinished();
        m_db->reopen();
        return !terminado && vistos >= refrescos;
    }
};

TEST_F(Interrupcion, AKilledFavouritesImportLeavesWholeRecordsOfCommittedGroups)
{
    gobjConexion->Execute("INSERT INTO Paises (PaisSwf, Descripcion, PaisDGA, UE) VALUES ('DE', 'ALEMANIA', '004', -1)");
    constexpr int kRegistros = 100000;
    QString texto;
    texto.reserve(kRegistros * 313);
    for (int i = 0; i < kRegistros; ++i)
        texto += (QStringLiteral("TRF") + QString(57, u' ') + QStringLiteral("840") + QString(16, u' ') + QStringLiteral("840")
                  + QStringLiteral("PROVEEDOR %1").arg(i).leftJustified(50) + QStringLiteral("COBADEFFXXX")
                  + QStringLiteral("DE89370400440532013000").leftJustified(34) + QString(16, u' ')
                  + QStringLiteral("HAUPTSTRASSE %1").arg(i).leftJustified(50))
                     .leftJustified(309)
            + QStringLiteral("000\r\n");
    const QString fichero = m_instalacion->escribir(QStringLiteral("Favoritos.ini"), ansi(texto));

    // The first repaint comes with the first record and a group commits once it has run 250 ms:
    // twelve repaints (550 ms and more) leave at least one committed group, however slow the machine.
    ASSERT_TRUE(importarYMatar("favoritos", fichero, 12)) << "the import ended before it could be killed";

    EXPECT_EQ(gdbBaseDatos->integrityCheck(), QStringLiteral("ok"));
    const qlonglong escritos = cuenta("SELECT count(*) FROM Beneficiarios");
    EXPECT_GT(escritos, 0);
    EXPECT_LT(escritos, kRegistros);
    // The first records of the file, each with its one account.
    EXPECT_EQ(cuenta("SELECT max(CAST(substr(Nombre, 11) AS INTEGER)) FROM Beneficiarios"), escritos - 1);
    EXPECT_EQ(cuenta("SELECT count(*) FROM Beneficiarios B JOIN Cuentas_Beneficiario C ON C.IdBeneficiario = B.IdBeneficiario "
                     "WHERE C.Cuenta = 'DE89370400440532013000' AND B.CifBeneficiario = CAST(B.IdBeneficiario AS TEXT)"),
              escritos);
    EXPECT_EQ(cuenta("SELECT count(*) FROM Cuentas_Beneficiario"), escritos);
    EXPECT_EQ(m_instalacion->crc(QStringLiteral("CRC Favoritos")), QString());
}

TEST_F(Interrupcion, AKilledOfficesImportKeepsTheOldTableOrTheNewOne)
{
    const QString muestra = m_instalacion->escribir(QStringLiteral("Muestra.ini"),
                                                    TempFolder::read(QStringLiteral(QUELMAR_SOURCE_DIR "/dist/importacion/Oficinas-HV.ini")));
    m_importacion.Importacion_OficinasHV(muestra);
    const char* const filas = "SELECT ClaveOficina || Domicilio || Plaza || Provincia FROM OficinasHV ORDER BY ClaveOficina";
    const QStringList antes = columna(filas);
    ASSERT_GT(antes.size(), 3);

    constexpr int kRegistros = 100000;
    QString texto;
    texto.reserve(kRegistros * 84);
    for (int i = 0; i < kRegistros; ++i)
        texto += QStringLiteral("%1").arg(i % 10000, 4, 10, QLatin1Char('0')) + QStringLiteral("MADRID").leftJustified(11)
            + QStringLiteral("MADRID").leftJustified(27) + QStringLiteral("CL NUEVA %1").arg(i).leftJustified(40) + QStringLiteral("\r\n");
    const QString fichero = m_instalacion->escribir(QStringLiteral("Oficinas-HV.ini"), ansi(texto));

    ASSERT_TRUE(importarYMatar("oficinas", fichero, 1)) << "the import ended before it could be killed";

    EXPECT_EQ(gdbBaseDatos->integrityCheck(), QStringLiteral("ok"));
    const QStringList despues = columna(filas);
    if (despues != antes) {
        EXPECT_EQ(despues.size(), 10000);
        EXPECT_EQ(cuenta("SELECT count(*) FROM OficinasHV WHERE Domicilio LIKE 'CL NUEVA %'"), 10000);
    }
}

} // namespace
