// A generation that dies while it finishes (kill -9, a power cut) and one whose last steps fail:
// afterwards the send file, its history copy, the history entry and the issue dates all exist,
// or none of them does, and what was left is settled, and told, before the next export. The
// killed generation runs in a child process: this same test program, started with the filter of
// ExportacionInterrumpida.ProcesoHijo and the environment that names its work.

#include "ExportacionPrueba.h"

#include "bankfile/export/CExportacionesPendientesDB.h"
#include "bankfile/export/RecuperacionExportaciones.h"
#include "platform/AppError.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <csignal>
#include <sys/stat.h>

namespace {

const char* const kVariablePaso = "QUELMAR_EXPORTACION_HIJO_PASO";
const char* const kVariableBase = "QUELMAR_EXPORTACION_HIJO_BASE";
const char* const kVariableCarpeta = "QUELMAR_EXPORTACION_HIJO_CARPETA";
const char* const kVariableRemesa = "QUELMAR_EXPORTACION_HIJO_REMESA";

struct SinkCallado : ExportacionSink
{
    void TxtRutaExport(const QString&) override {}
    void TxtRutaHist(const QString&) override {}
    void txtIncidencias(const QString&) override {}
    void ProgressBar1(int) override {}
    int MsgBox(const QString&, int, const QString&) override { return Msg::Ok; }
    void DoEvents() override {}
};

// The child: the export of the parent's batch, killed at the step it is given.
TEST(ExportacionInterrumpida, ProcesoHijo)
{
    const QString paso = qEnvironmentVariable(kVariablePaso);
    if (paso.isEmpty())
        GTEST_SKIP() << "run by the interruption tests";
    gstrPasswordBD = TestDatabase::key();
    ASSERT_TRUE(gobjConexion->openConnection(qEnvironmentVariable(kVariableBase)));
    const QString carpeta = qEnvironmentVariable(kVariableCarpeta);
    gstrFicheroFiltro = carpeta + QStringLiteral("/filtro.ini");
    gstrRutaExportacion = carpeta + QStringLiteral("/envios/");
    gstrRutaHistorico = carpeta + QStringLiteral("/historico");
    gstrFormatoFecha = QStringLiteral("dd/mm/yyyy");
    Clock::set(QDateTime(QDate(2008, 3, 5), QTime(10, 0)));
    FiltroCaracteres filtro;
    ASSERT_TRUE(filtro.blnCargarFiltroCaracteres());

    const auto pasoMortal = static_cast<PasoFinalExportacion>(paso.toInt());
    CExportImport::setGanchoPasoParaPruebas([pasoMortal](PasoFinalExportacion p) {
        if (p == pasoMortal)
            ::raise(SIGKILL);
    });
    SinkCallado sink;
    CExportImport exportacion(sink, filtro);
    bool cambiarNb = false;
    exportacion.Exportacion_global({QStringLiteral("ACME SA"), QStringLiteral("A28000032"), QStringLiteral("21000418450200051332")},
                                   qEnvironmentVariable(kVariableRemesa) + u'~', QStringLiteral("07/03/2008"), QStringLiteral("0"),
                                   QString(), cambiarNb, 2, QStringLiteral("0418"));
    FAIL() << "the export was not killed";
}

class Interrumpida : public Exportacion
{
protected:
    void SetUp() override
    {
        Exportacion::SetUp();
        marzo = remesa(QStringLiteral("Marzo"));
        ejecutar("UPDATE Remesas SET FEmision = '2008-01-31' WHERE IdRemesa = ?", {marzo});
        const qint32 b1 = beneficiario(QStringLiteral("X1"), QStringLiteral("Uno"));
        orden(marzo, b1, 2.50);
        orden(marzo, b1, 7.25);
    }

    void TearDown() override
    {
        CExportImport::setGanchoPasoParaPruebas({});
        Exportacion::TearDown();
    }

    // Runs the export in a child killed at `paso`; true when it died there.
    bool exportarYMatar(PasoFinalExportacion paso)
    {
        db.close();
        QProcess hijo;
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert(QString::fromLatin1(kVariablePaso), QString::number(static_cast<int>(paso)));
        entorno.insert(QString::fromLatin1(kVariableBase), db.path());
        entorno.insert(QString::fromLatin1(kVariableCarpeta), carpeta.path());
        entorno.insert(QString::fromLatin1(kVariableRemesa), QString::number(marzo));
        hijo.setProcessEnvironment(entorno);
        hijo.setProcessChannelMode(QProcess::ForwardedChannels);
        hijo.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=ExportacionInterrumpida.ProcesoHijo")});
        const bool muerto = hijo.waitForFinished(120000) && hijo.exitStatus() == QProcess::CrashExit;
        db.reopen();
        return muerto;
    }

    // The files of a folder that are not the program's temporary files.
    QStringList visibles(const QString& sub) const
    {
        QStringList nombres = ficheros(sub);
        nombres.removeIf([](const QString& nombre) { return nombre.startsWith(FicheroBanco::prefijoTemporal()); });
        return nombres;
    }
    qsizetype temporales(const QString& sub) const { return ficheros(sub).size() - visibles(sub).size(); }

    QString envio() const { return carpeta.path(QStringLiteral("envios/ACME SA_050308.txt")); }
    QString copia() const { return carpeta.path(QStringLiteral("historico/histACME SA_050308.txt")); }

    // Everything of the first generation exists, and the batch looks sent.
    void todoExiste(const QByteArray& bytes)
    {
        EXPECT_EQ(visibles(QStringLiteral("envios")), QStringList{QStringLiteral("ACME SA_050308.txt")});
        EXPECT_EQ(visibles(QStringLiteral("historico")), QStringList{QStringLiteral("histACME SA_050308.txt")});
        EXPECT_EQ(TempFolder::read(copia()), bytes);
        EXPECT_EQ(entero("SELECT COUNT(*) FROM Historicos WHERE Descripcion = ?", {copia()}), 1);
        EXPECT_EQ(entero("SELECT COUNT(*) FROM Remesas_Historico WHERE IdRemesa = ?", {marzo}), 1);
        EXPECT_EQ(texto("SELECT FEmision FROM Remesas WHERE IdRemesa = ?", {marzo}), QStringLiteral("2008-03-07"));
        EXPECT_EQ(entero("SELECT COUNT(*) FROM ExportacionesPendientes"), 0);
        EXPECT_EQ(entero("SELECT COUNT(*) FROM ExportacionesPendientes_Remesas"), 0);
    }

    // Nothing of the first generation exists but its temporary files; the batch looks unsent.
    void nadaExiste()
    {
        EXPECT_TRUE(visibles(QStringLiteral("envios")).isEmpty());
        EXPECT_TRUE(visibles(QStringLiteral("historico")).isEmpty());
        EXPECT_EQ(entero("SELECT COUNT(*) FROM Historicos"), 0);
        EXPECT_EQ(entero("SELECT COUNT(*) FROM Remesas_Historico"), 0);
        EXPECT_EQ(texto("SELECT FEmision FROM Remesas WHERE IdRemesa = ?", {marzo}), QStringLiteral("2008-01-31"));
        EXPECT_EQ(entero("SELECT COUNT(*) FROM ExportacionesPendientes"), 0);
    }

    // The bytes of the batch's send file, from a generation in a folder of its own.
    QByteArray bytesEsperados()
    {
        const QString antes = gstrRutaExportacion;
        const QString antesHist = gstrRutaHistorico;
        QDir(carpeta.path()).mkdir(QStringLiteral("modelo"));
        gstrRutaExportacion = gstrRutaHistorico = carpeta.path(QStringLiteral("modelo"));
        {
            platform::Transaction transaccion(gobjConexion->database());
            EXPECT_EQ(exportar({marzo}, 2).estado, EstadoExportacion::Completa);
        }
        const QByteArray bytes = TempFolder::read(rutaExport);
        gstrRutaExportacion = antes;
        gstrRutaHistorico = antesHist;
        QDir(carpeta.path(QStringLiteral("modelo"))).removeRecursively();
        sink = SinkPrueba();
        return bytes;
    }

    qint32 marzo = 0;
};

struct Caso
{
    const char* nombre;
    PasoFinalExportacion paso;
    bool registrada;  // the history entry was committed before the death
};

class Matada : public Interrumpida, public ::testing::WithParamInterface<Caso>
{
};

TEST_P(Matada, LeavesAllOrNothingAndTheNextExportSettlesItFirst)
{
    const QByteArray bytes = bytesEsperados();
    ASSERT_FALSE(bytes.isEmpty());
    ASSERT_TRUE(exportarYMatar(GetParam().paso)) << "the child did not die at its step";
    EXPECT_EQ(gdbBaseDatos->integrityCheck(), QStringLiteral("ok"));

    if (GetParam().registrada) {
        // Committed with its mark: the files are in place or still under their temporary names.
        EXPECT_EQ(entero("SELECT COUNT(*) FROM ExportacionesPendientes"), 1);
        EXPECT_EQ(entero("SELECT COUNT(*) FROM Historicos"), 1);
    } else {
        nadaExiste();
        EXPECT_EQ(temporales(QStringLiteral("envios")), 1);
        EXPECT_EQ(temporales(QStringLiteral("historico")), 1);
    }

    // A file of another name in the folders is never touched.
    const QString ajeno = carpeta.write(QStringLiteral("envios/.ajeno.txt"), "no es nuestro");
    const QString ajenoHist = carpeta.write(QStringLiteral("historico/otro.txt"), "tampoco");

    // The next export settles the first before it chooses its names.
    const ResultadoExportacion segunda = exportar({marzo}, 2);
    ASSERT_EQ(segunda.estado, EstadoExportacion::Completa);
    EXPECT_EQ(TempFolder::read(ajeno), QByteArray("no es nuestro"));
    EXPECT_EQ(TempFolder::read(ajenoHist), QByteArray("tampoco"));
    EXPECT_EQ(temporales(QStringLiteral("envios")), 0);
    EXPECT_EQ(temporales(QStringLiteral("historico")), 0);
    if (GetParam().registrada) {
        // The first file stands and is known: the user was told, and the second export, which
        // the user asked for, is a file of its own.
        ASSERT_EQ(sink.mensajes.shown().size(), 1);
        EXPECT_EQ(sink.mensajes.last().title, QStringLiteral("Exportación"));
        EXPECT_EQ(sink.mensajes.last().icon(), Msg::Information);
        EXPECT_TRUE(sink.mensajes.last().text.contains(envio())) << sink.mensajes.last().text.toStdString();
        EXPECT_TRUE(sink.mensajes.last().text.contains(QStringLiteral("Se ha completado")));
        EXPECT_EQ(TempFolder::read(envio()), bytes);
        EXPECT_EQ(rutaExport, carpeta.path(QStringLiteral("envios/ACME SA_0503081.txt")));
        EXPECT_EQ(entero("SELECT COUNT(*) FROM Historicos"), 2);
    } else {
        // Nothing of the first stands: the second is the only file of these orders.
        EXPECT_TRUE(sink.mensajes.shown().isEmpty());
        EXPECT_EQ(rutaExport, envio());
        EXPECT_EQ(entero("SELECT COUNT(*) FROM Historicos"), 1);
    }
    EXPECT_EQ(TempFolder::read(rutaExport), bytes);
    EXPECT_EQ(entero("SELECT COUNT(*) FROM ExportacionesPendientes"), 0);
}

TEST_P(Matada, TheNextStartCompletesWhatWasRecorded)
{
    const QByteArray bytes = bytesEsperados();
    ASSERT_TRUE(exportarYMatar(GetParam().paso));
    const QList<ExportacionRecuperada> recuperadas = RecuperacionExportaciones().Recuperar();
    if (!GetParam().registrada) {
        EXPECT_TRUE(recuperadas.isEmpty());
        nadaExiste();
        return;
    }
    ASSERT_EQ(recuperadas.size(), 1);
    EXPECT_TRUE(recuperadas[0].Completada);
    EXPECT_EQ(recuperadas[0].FicheroExport, envio());
    EXPECT_EQ(recuperadas[0].FicheroHistorico, copia());
    EXPECT_EQ(TempFolder::read(envio()), bytes);
    todoExiste(bytes);
    EXPECT_EQ(temporales(QStringLiteral("envios")), 0);
    EXPECT_EQ(temporales(QStringLiteral("historico")), 0);
    EXPECT_TRUE(RecuperacionExportaciones().Recuperar().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Pasos, Matada,
                         ::testing::Values(Caso{"FilesWrittenNothingRecorded", PasoFinalExportacion::CopiasTerminadas, false},
                                           Caso{"RecordedNotCommitted", PasoFinalExportacion::Anotada, false},
                                           Caso{"CommittedNothingRenamed", PasoFinalExportacion::Confirmada, true},
                                           Caso{"HistoryCopyRenamed", PasoFinalExportacion::HistoricoColocado, true},
                                           Caso{"BothRenamedMarkLeft", PasoFinalExportacion::EnvioColocado, true}),
                         [](const ::testing::TestParamInfo<Caso>& info) { return std::string(info.param.nombre); });

TEST_F(Interrumpida, FilesLostAfterTheCommitAreUndoneAndTheUserIsTold)
{
    ASSERT_TRUE(exportarYMatar(PasoFinalExportacion::Confirmada));
    for (const QString& sub : {QStringLiteral("envios"), QStringLiteral("historico")})
        for (const QString& nombre : ficheros(sub))
            QFile::remove(carpeta.path(sub + u'/' + nombre));

    const QList<ExportacionRecuperada> recuperadas = RecuperacionExportaciones().Recuperar();
    ASSERT_EQ(recuperadas.size(), 1);
    EXPECT_FALSE(recuperadas[0].Completada);
    nadaExiste();
    EXPECT_EQ(entero("SELECT COUNT(*) FROM ExportacionesPendientes_Remesas"), 0);
    const QString mensaje = RecuperacionExportaciones::strMensaje(recuperadas[0]);
    EXPECT_TRUE(mensaje.contains(envio()));
    EXPECT_TRUE(mensaje.contains(QStringLiteral("Se ha deshecho")));
}

TEST_F(Interrumpida, EitherFileRebuildsTheOtherWhenOnlyOneSurvives)
{
    const QByteArray bytes = bytesEsperados();
    // The history copy was renamed; the send file's temporary file is lost.
    ASSERT_TRUE(exportarYMatar(PasoFinalExportacion::HistoricoColocado));
    for (const QString& nombre : ficheros(QStringLiteral("envios")))
        QFile::remove(carpeta.path(QStringLiteral("envios/") + nombre));
    ASSERT_EQ(RecuperacionExportaciones().Recuperar().size(), 1);
    EXPECT_EQ(TempFolder::read(envio()), bytes);
    todoExiste(bytes);

    // Now a second generation whose send file was renamed and whose history copy is lost.
    ASSERT_TRUE(exportarYMatar(PasoFinalExportacion::EnvioColocado));
    const QString copia2 = carpeta.path(QStringLiteral("historico/histACME SA_0503081.txt"));
    QFile::remove(copia2);
    const QList<ExportacionRecuperada> recuperadas = RecuperacionExportaciones().Recuperar();
    ASSERT_EQ(recuperadas.size(), 1);
    EXPECT_TRUE(recuperadas[0].Completada);
    EXPECT_EQ(TempFolder::read(copia2), bytes);
    EXPECT_EQ(entero("SELECT COUNT(*) FROM ExportacionesPendientes"), 0);
}

TEST_F(Interrumpida, ARenameThatFailsAfterTheCommitUndoesEverything)
{
    for (const PasoFinalExportacion paso : {PasoFinalExportacion::Confirmada, PasoFinalExportacion::HistoricoColocado}) {
        CExportImport::setGanchoPasoParaPruebas([paso](PasoFinalExportacion p) {
            if (p == paso)
                throw AppError(ErrorNumber::PermissionDenied, QStringLiteral("CExportImport.Cerrar_Fichero"),
                               QStringLiteral("Permiso denegado"));
        });
        sink = SinkPrueba();
        EXPECT_EQ(exportar({marzo}, 2).estado, EstadoExportacion::Fallida);
        EXPECT_EQ(sink.mensajes.last().text,
                  QStringLiteral("El fichero seleccionado para la exportación está en uso o protegido para escritura."));
        nadaExiste();
        EXPECT_EQ(temporales(QStringLiteral("envios")), 0);
        EXPECT_EQ(temporales(QStringLiteral("historico")), 0);
    }
}

TEST_F(Interrumpida, FilesFollowTheUmask)
{
    const mode_t antes = ::umask(077);
    const ResultadoExportacion resultado = exportar({marzo}, 2);
    ::umask(antes);
    ASSERT_EQ(resultado.estado, EstadoExportacion::Completa);
    for (const QString& ruta : {rutaExport, rutaHist}) {
        struct stat datos {};
        ASSERT_EQ(::stat(QFile::encodeName(ruta).constData(), &datos), 0);
        EXPECT_EQ(datos.st_mode & 0777, 0600u) << ruta.toStdString();
    }
}

} // namespace
