// A generation that dies while it finishes (kill -9, a power cut) and one whose last steps fail:
// afterwards the send file, its history copy, the history entry and the issue dates all exist,
// or none of them does, and what was left is settled, and told, before the next export. The
// killed generation runs in a child process: this same test program, started with the filter of
// ExportacionInterrumpida.ProcesoHijo and the environment that names its work.

#include "BloqueoPrueba.h"
#include "ExportacionPrueba.h"

#include "bankfile/export/RecuperacionExportaciones.h"
#include "core/BloqueoExportaciones.h"
#include "orders/CExportacionesPendientesDB.h"
#include "orders/CHistoricosCtrl.h"
#include "orders/CRemesasCtrl.h"
#include "platform/AppError.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

const char* const kVariablePaso = "QUELMAR_EXPORTACION_HIJO_PASO";
const char* const kVariableBase = "QUELMAR_EXPORTACION_HIJO_BASE";
const char* const kVariableCarpeta = "QUELMAR_EXPORTACION_HIJO_CARPETA";
const char* const kVariableRemesa = "QUELMAR_EXPORTACION_HIJO_REMESA";
// "pausa": the child stops at its step until the parent lets it go on, and then finishes.
const char* const kVariableModo = "QUELMAR_EXPORTACION_HIJO_MODO";
// The send file's name the user chose; empty: automatic names.
const char* const kVariableElegido = "QUELMAR_EXPORTACION_HIJO_ELEGIDO";
// "1": files are placed by a hard link, as where the file system cannot rename without
// replacing, and the child dies between the link of a send file and the removal of its kept name.
const char* const kVariableEnlace = "QUELMAR_EXPORTACION_HIJO_ENLACE";

// Waits for a file to appear (another process makes it); false after a minute.
bool esperarFichero(const QString& ruta)
{
    QElapsedTimer reloj;
    reloj.start();
    while (!QFileInfo::exists(ruta)) {
        if (reloj.elapsed() > 60000)
            return false;
        QThread::msleep(10);
    }
    return true;
}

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
    if (qEnvironmentVariable(kVariableEnlace) == QLatin1String("1"))
        FicheroBanco::setColocarPorEnlaceParaPruebas([](const QString& destino) {
            const QFileInfo info(destino);
            if (info.dir().dirName() == QLatin1String("envios") && !info.fileName().startsWith(FicheroBanco::prefijoGuardado()))
                ::raise(SIGKILL);
        });

    if (qEnvironmentVariable(kVariableModo) == QLatin1String("recuperar")) {
        // A recovery killed before its step.
        const auto pasoRecuperacion = static_cast<PasoRecuperacion>(paso.toInt());
        RecuperacionExportaciones::setGanchoPasoParaPruebas([=](PasoRecuperacion p) {
            if (p == pasoRecuperacion)
                ::raise(SIGKILL);
        });
        RecuperacionExportaciones().Recuperar();
        FAIL() << "the recovery was not killed";
    }
    const auto pasoElegido = static_cast<PasoFinalExportacion>(paso.toInt());
    const bool pausa = qEnvironmentVariable(kVariableModo) == QLatin1String("pausa");
    CExportImport::setGanchoPasoParaPruebas([=](PasoFinalExportacion p) {
        if (p != pasoElegido)
            return;
        if (!pausa)
            ::raise(SIGKILL);
        QFile listo(carpeta + QStringLiteral("/pausa.listo"));
        if (!listo.open(QIODevice::WriteOnly))
            ::raise(SIGKILL);
        listo.close();
        if (!esperarFichero(carpeta + QStringLiteral("/pausa.sigue")))
            ::raise(SIGKILL);
    });
    SinkCallado sink;
    CExportImport exportacion(sink, filtro);
    const QString elegido = qEnvironmentVariable(kVariableElegido);
    bool cambiarNb = !elegido.isEmpty();
    const ResultadoExportacion resultado = exportacion.Exportacion_global(
        {QStringLiteral("ACME SA"), QStringLiteral("A28000032"), QStringLiteral("21000418450200051332")},
        qEnvironmentVariable(kVariableRemesa) + u'~', QStringLiteral("07/03/2008"), QStringLiteral("0"), elegido, cambiarNb, 2,
        QStringLiteral("0418"), CHistoricosDB().GetEnviosRemesas());
    if (!pausa)
        FAIL() << "the export was not killed";
    EXPECT_EQ(resultado.estado, EstadoExportacion::Completa);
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
        remesasHijo = {marzo};
    }

    void TearDown() override
    {
        CExportImport::setGanchoPasoParaPruebas({});
        FicheroBanco::setColocarPorEnlaceParaPruebas({});
        Exportacion::TearDown();
    }

    // Starts the export of the batch in another program, which stops at `paso`: killed there,
    // or paused until continuar() lets it go on ("pausa").
    void iniciarHijo(QProcess& hijo, PasoFinalExportacion paso, const QString& modo = {})
    {
        iniciarHijo(hijo, static_cast<int>(paso), modo);
    }
    void iniciarHijo(QProcess& hijo, int paso, const QString& modo)
    {
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert(QString::fromLatin1(kVariablePaso), QString::number(paso));
        entorno.insert(QString::fromLatin1(kVariableBase), db.path());
        entorno.insert(QString::fromLatin1(kVariableCarpeta), carpeta.path());
        QStringList lista;
        for (const qint32 id : remesasHijo)
            lista << QString::number(id);
        entorno.insert(QString::fromLatin1(kVariableRemesa), lista.join(u'~'));
        entorno.insert(QString::fromLatin1(kVariableModo), modo);
        entorno.insert(QString::fromLatin1(kVariableElegido), elegidoHijo);
        entorno.insert(QString::fromLatin1(kVariableEnlace), enlaceHijo ? QStringLiteral("1") : QString());
        hijo.setProcessEnvironment(entorno);
        hijo.setProcessChannelMode(QProcess::ForwardedChannels);
        hijo.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=ExportacionInterrumpida.ProcesoHijo")});
    }

    // Runs the export in a child killed at `paso`; true when it died there.
    bool exportarYMatar(PasoFinalExportacion paso) { return matarHijo(static_cast<int>(paso), {}); }
    // Runs the recovery in a child killed before its step `paso`; true when it died there.
    bool recuperarYMatar(PasoRecuperacion paso) { return matarHijo(static_cast<int>(paso), QStringLiteral("recuperar")); }

    bool matarHijo(int paso, const QString& modo)
    {
        db.close();
        QProcess hijo;
        iniciarHijo(hijo, paso, modo);
        const bool muerto = hijo.waitForFinished(120000) && hijo.exitStatus() == QProcess::CrashExit;
        db.reopen();
        return muerto;
    }

    // Lets a paused child go on.
    void continuar() const { carpeta.write(QStringLiteral("pausa.sigue"), {}); }

    // Moves a folder away, as a disk that is not mounted yet: an empty folder stands at its path
    // (a mount point), or nothing at all.
    void esconder(const QString& sub, bool carpetaVacia)
    {
        ASSERT_TRUE(QDir(carpeta.path()).rename(sub, sub + QStringLiteral(".fuera")));
        if (carpetaVacia) {
            ASSERT_TRUE(QDir(carpeta.path()).mkdir(sub));
        }
    }
    void devolver(const QString& sub)
    {
        QDir(carpeta.path(sub)).removeRecursively();
        ASSERT_TRUE(QDir(carpeta.path()).rename(sub + QStringLiteral(".fuera"), sub));
    }

    // Every file of both folders goes: sent and moved away, or lost.
    void borrarFicheros() const
    {
        for (const QString& sub : {QStringLiteral("envios"), QStringLiteral("historico")})
            for (const QString& nombre : ficheros(sub))
                QFile::remove(carpeta.path(sub + u'/' + nombre));
    }

    // Twice over, the recovery leaves the send file pending, and its message names both files
    // and says each of `dichos`.
    void quedaPendiente(const QStringList& dichos)
    {
        for (int vez = 0; vez < 2; ++vez) {
            const QList<ExportacionRecuperada> recuperadas = RecuperacionExportaciones().Recuperar();
            ASSERT_EQ(recuperadas.size(), 1);
            EXPECT_EQ(recuperadas[0].Desenlace, DesenlaceRecuperacion::Pendiente);
            EXPECT_EQ(RecuperacionExportaciones::intIcono(recuperadas[0]), Msg::Critical);
            const QString mensaje = RecuperacionExportaciones::strMensaje(recuperadas[0]);
            for (const QString& dicho : QStringList{envio(), copia()} + dichos)
                EXPECT_TRUE(mensaje.contains(dicho)) << mensaje.toStdString();
            sigueRegistrada();
        }
    }

    // The history entry, its mark and the batch's issue date of a pending send file are kept.
    void sigueRegistrada()
    {
        EXPECT_EQ(entero("SELECT COUNT(*) FROM ExportacionesPendientes"), 1);
        EXPECT_EQ(entero("SELECT COUNT(*) FROM Historicos WHERE Descripcion = ?", {copia()}), 1);
        EXPECT_EQ(entero("SELECT COUNT(*) FROM Remesas_Historico WHERE IdRemesa = ?", {marzo}), 1);
        EXPECT_EQ(texto("SELECT FEmision FROM Remesas WHERE IdRemesa = ?", {marzo}), QStringLiteral("2008-03-07"));
    }

    // The files of a folder that are not the program's temporary files, kept or not.
    QStringList visibles(const QString& sub) const
    {
        QStringList nombres = ficheros(sub);
        nombres.removeIf([](const QString& nombre) {
            return nombre.startsWith(FicheroBanco::prefijoTemporal()) || nombre.startsWith(FicheroBanco::prefijoGuardado());
        });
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
    QList<qint32> remesasHijo;  // the batches the child exports
    QString elegidoHijo;        // the send file's name its user chose; empty: automatic names
    bool enlaceHijo = false;    // the child places by hard links and dies between a send file's link and unlink
};

struct Caso
{
    const char* nombre;
    PasoFinalExportacion paso;
    bool registrada;  // the history entry was committed before the death
    DesenlaceRecuperacion desenlace;
    const char* dicho;  // what the message says of it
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

    // Generar again, with the same batch: it settles the first before anything else.
    const ResultadoExportacion segunda = exportar({marzo}, 2);
    EXPECT_EQ(TempFolder::read(ajeno), QByteArray("no es nuestro"));
    EXPECT_EQ(TempFolder::read(ajenoHist), QByteArray("tampoco"));
    EXPECT_EQ(temporales(QStringLiteral("envios")), 0);
    EXPECT_EQ(temporales(QStringLiteral("historico")), 0);
    EXPECT_EQ(entero("SELECT COUNT(*) FROM ExportacionesPendientes"), 0);
    if (!GetParam().registrada) {
        // Nothing of the first stands: the second is the only file of these orders.
        ASSERT_EQ(segunda.estado, EstadoExportacion::Completa);
        EXPECT_TRUE(sink.mensajes.shown().isEmpty());
        EXPECT_EQ(rutaExport, envio());
        EXPECT_EQ(TempFolder::read(rutaExport), bytes);
        EXPECT_EQ(entero("SELECT COUNT(*) FROM Historicos"), 1);
        return;
    }
    // The first file stands and holds the batch: the user is told so, and no second file of the
    // same orders is written.
    ASSERT_EQ(segunda.estado, EstadoExportacion::YaEnviadas);
    QFile::remove(ajeno);
    QFile::remove(ajenoHist);
    todoExiste(bytes);
    EXPECT_EQ(entero("SELECT COUNT(*) FROM Historicos"), 1);
    ASSERT_EQ(sink.mensajes.shown().size(), 2);
    const auto recuperada = sink.mensajes.shown().first();
    EXPECT_EQ(recuperada.title, QStringLiteral("Exportación"));
    EXPECT_EQ(recuperada.icon(), Msg::Information);
    EXPECT_TRUE(recuperada.text.contains(envio())) << recuperada.text.toStdString();
    EXPECT_TRUE(recuperada.text.contains(QString::fromUtf8(GetParam().dicho)));
    const QString dicho = sink.mensajes.last().text;
    EXPECT_TRUE(dicho.startsWith(QStringLiteral("No se ha generado ningún fichero de envío nuevo"))) << dicho.toStdString();
    EXPECT_TRUE(dicho.contains(QStringLiteral("La remesa 'Marzo' está en el fichero de envío\r\n'") + envio() + u'\''))
        << dicho.toStdString();
    EXPECT_EQ(segunda.Envios.value(marzo).Historicos.size(), 1);

    // Asked again, with what the window was told, the batch is sent again, as the user asks.
    sink = SinkPrueba();
    const ResultadoExportacion tercera = exportar({marzo}, 2, {}, false, QStringLiteral("0418"), segunda.Envios);
    ASSERT_EQ(tercera.estado, EstadoExportacion::Completa);
    EXPECT_TRUE(sink.mensajes.shown().isEmpty());
    EXPECT_EQ(rutaExport, carpeta.path(QStringLiteral("envios/ACME SA_0503081.txt")));
    EXPECT_EQ(TempFolder::read(rutaExport), bytes);
    EXPECT_EQ(entero("SELECT COUNT(*) FROM Historicos"), 2);
}

TEST_P(Matada, TheNextStartCompletesWhatWasRecorded)
{
    const QByteArray bytes = bytesEsperados();
    ASSERT_TRUE(exportarYMatar(GetParam().paso));
    const QList<ExportacionRecuperada> recuperadas = RecuperacionExportaciones().Recuperar();
    if (!GetParam().registrada) {
        // Nothing to settle, and nothing of it is left behind: no complete send file stays
        // hidden in the send folder, under a temporary name or a kept one.
        EXPECT_TRUE(recuperadas.isEmpty());
        nadaExiste();
        EXPECT_TRUE(ficheros(QStringLiteral("envios")).isEmpty()) << ficheros(QStringLiteral("envios")).join(u' ').toStdString();
        EXPECT_TRUE(ficheros(QStringLiteral("historico")).isEmpty());
        return;
    }
    ASSERT_EQ(recuperadas.size(), 1);
    EXPECT_EQ(recuperadas[0].Desenlace, GetParam().desenlace);
    EXPECT_EQ(recuperadas[0].FicheroExport, envio());
    EXPECT_EQ(recuperadas[0].FicheroHistorico, copia());
    EXPECT_EQ(TempFolder::read(envio()), bytes);
    todoExiste(bytes);
    EXPECT_EQ(temporales(QStringLiteral("envios")), 0);
    EXPECT_EQ(temporales(QStringLiteral("historico")), 0);
    EXPECT_TRUE(RecuperacionExportaciones().Recuperar().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Pasos, Matada,
                         ::testing::Values(Caso{"FilesWrittenNothingRecorded", PasoFinalExportacion::CopiasTerminadas, false,
                                                DesenlaceRecuperacion::InterrumpidaYDeshecha, ""},
                                           Caso{"KeptNamesRecordedNotTaken", PasoFinalExportacion::TemporalesReservados, false,
                                                DesenlaceRecuperacion::InterrumpidaYDeshecha, ""},
                                           Caso{"KeptNamesTakenEntryNotRecorded", PasoFinalExportacion::TemporalesGuardados,
                                                false, DesenlaceRecuperacion::InterrumpidaYDeshecha, ""},
                                           Caso{"RecordedNotCommitted", PasoFinalExportacion::Anotada, false,
                                                DesenlaceRecuperacion::InterrumpidaYDeshecha, ""},
                                           Caso{"CommittedNothingRenamed", PasoFinalExportacion::Confirmada, true,
                                                DesenlaceRecuperacion::InterrumpidaYCompletada, "Se ha completado ahora"},
                                           Caso{"PlacingBegunNothingRenamed", PasoFinalExportacion::ColocacionIniciada, true,
                                                DesenlaceRecuperacion::InterrumpidaYCompletada, "Se ha completado ahora"},
                                           Caso{"HistoryCopyRenamed", PasoFinalExportacion::HistoricoColocado, true,
                                                DesenlaceRecuperacion::InterrumpidaYCompletada, "Se ha completado ahora"},
                                           // Its export may have reported success: it is not told as interrupted.
                                           Caso{"BothRenamedMarkLeft", PasoFinalExportacion::EnvioColocado, true,
                                                DesenlaceRecuperacion::HabiaTerminado, "terminó completa"}),
                         [](const ::testing::TestParamInfo<Caso>& info) { return std::string(info.param.nombre); });

TEST_F(Interrumpida, FilesLostAfterTheCommitAreUndoneAndTheUserIsTold)
{
    ASSERT_TRUE(exportarYMatar(PasoFinalExportacion::Confirmada));
    borrarFicheros();

    const QList<ExportacionRecuperada> recuperadas = RecuperacionExportaciones().Recuperar();
    ASSERT_EQ(recuperadas.size(), 1);
    EXPECT_EQ(recuperadas[0].Desenlace, DesenlaceRecuperacion::InterrumpidaYDeshecha);
    nadaExiste();
    EXPECT_EQ(entero("SELECT COUNT(*) FROM ExportacionesPendientes_Remesas"), 0);
    const QString mensaje = RecuperacionExportaciones::strMensaje(recuperadas[0]);
    EXPECT_TRUE(mensaje.contains(envio()));
    EXPECT_TRUE(mensaje.contains(QStringLiteral("Se ha deshecho")));
}

TEST_F(Interrumpida, AMissingHistoryCopyIsWrittenAgainFromThePlacedSendFile)
{
    const QByteArray bytes = bytesEsperados();
    ASSERT_TRUE(exportarYMatar(PasoFinalExportacion::EnvioColocado));
    QFile::remove(copia());
    const QList<ExportacionRecuperada> recuperadas = RecuperacionExportaciones().Recuperar();
    ASSERT_EQ(recuperadas.size(), 1);
    EXPECT_EQ(recuperadas[0].Desenlace, DesenlaceRecuperacion::HabiaTerminado);
    EXPECT_EQ(TempFolder::read(envio()), bytes);
    todoExiste(bytes);
    EXPECT_EQ(temporales(QStringLiteral("historico")), 0);
}

// The history copy goes in place before the send file: while the copy is still temporary the
// send file was never placed, and it is written again from the copy, which is read where it
// is when the send file is written.
TEST_F(Interrumpida, ASendFileNeverPlacedIsWrittenAgainFromTheTemporaryCopy)
{
    const QByteArray bytes = bytesEsperados();
    ASSERT_TRUE(exportarYMatar(PasoFinalExportacion::Confirmada));
    for (const QString& nombre : ficheros(QStringLiteral("envios")))
        QFile::remove(carpeta.path(QStringLiteral("envios/") + nombre));

    const QList<ExportacionRecuperada> recuperadas = RecuperacionExportaciones().Recuperar();
    ASSERT_EQ(recuperadas.size(), 1);
    EXPECT_EQ(recuperadas[0].Desenlace, DesenlaceRecuperacion::InterrumpidaYCompletada) << recuperadas[0].Motivo.toStdString();
    EXPECT_EQ(TempFolder::read(envio()), bytes);
    todoExiste(bytes);
    EXPECT_EQ(temporales(QStringLiteral("envios")), 0);
    EXPECT_EQ(temporales(QStringLiteral("historico")), 0);
}

// A placed history copy beside a missing send file: the send file was placed and taken away
// (sent, most likely). It is never written again, and the user is told where its copy is.
TEST_F(Interrumpida, ASendFileTakenAwayAfterItWasPlacedIsNotWrittenAgain)
{
    const QByteArray bytes = bytesEsperados();
    for (const PasoFinalExportacion paso : {PasoFinalExportacion::HistoricoColocado, PasoFinalExportacion::EnvioColocado}) {
        SCOPED_TRACE(static_cast<int>(paso));
        ASSERT_TRUE(exportarYMatar(paso));
        for (const QString& nombre : ficheros(QStringLiteral("envios")))
            QFile::remove(carpeta.path(QStringLiteral("envios/") + nombre));

        const QList<ExportacionRecuperada> recuperadas = RecuperacionExportaciones().Recuperar();
        ASSERT_EQ(recuperadas.size(), 1);
        EXPECT_EQ(recuperadas[0].Desenlace, DesenlaceRecuperacion::RetiradaTrasColocarse);
        EXPECT_TRUE(ficheros(QStringLiteral("envios")).isEmpty());
        const QString mensaje = RecuperacionExportaciones::strMensaje(recuperadas[0]);
        EXPECT_TRUE(mensaje.contains(envio()));
        EXPECT_TRUE(mensaje.contains(QStringLiteral("ya no está en su carpeta")));
        EXPECT_TRUE(mensaje.contains(copia()));
        EXPECT_EQ(RecuperacionExportaciones::intIcono(recuperadas[0]), Msg::Information);
        EXPECT_EQ(TempFolder::read(copia()), bytes);
        EXPECT_EQ(entero("SELECT COUNT(*) FROM Historicos WHERE Descripcion = ?", {copia()}), 1);
        EXPECT_EQ(texto("SELECT FEmision FROM Remesas WHERE IdRemesa = ?", {marzo}), QStringLiteral("2008-03-07"));
        EXPECT_EQ(entero("SELECT COUNT(*) FROM ExportacionesPendientes"), 0);
        EXPECT_TRUE(RecuperacionExportaciones().Recuperar().isEmpty());
        // The next round starts afresh.
        ejecutar("DELETE FROM Remesas_Historico");
        ejecutar("DELETE FROM Historicos");
        QFile::remove(copia());
    }
}

// Folders that are not the ones written into, as a disk or share not mounted yet: nothing is
// undone, completed or written while they are away, and all is completed once they are back.
struct Ausencia
{
    const char* nombre;
    PasoFinalExportacion paso;
    QStringList escondidas;
    bool carpetaVacia;  // an empty folder stands at the path, as an unmounted mount point
    DesenlaceRecuperacion alVolver;
};

class CarpetasAusentes : public Interrumpida, public ::testing::WithParamInterface<Ausencia>
{
};

TEST_P(CarpetasAusentes, StayPendingAndBlockEveryExportUntilTheyAreBack)
{
    const QByteArray bytes = bytesEsperados();
    ASSERT_TRUE(exportarYMatar(GetParam().paso));
    for (const QString& sub : GetParam().escondidas)
        esconder(sub, GetParam().carpetaVacia);

    quedaPendiente({QStringLiteral("no está disponible")});

    // Generar says why and writes nothing anywhere.
    EXPECT_EQ(exportar({marzo}, 2).estado, EstadoExportacion::Rechazada);
    ASSERT_EQ(sink.mensajes.shown().size(), 1);
    EXPECT_EQ(sink.mensajes.last().title, QStringLiteral("Exportación"));
    EXPECT_TRUE(sink.mensajes.last().text.contains(envio()));
    EXPECT_TRUE(sink.mensajes.last().text.contains(QStringLiteral("no se generará ningún otro fichero de envío")));
    for (const QString& sub : GetParam().escondidas) {
        if (GetParam().carpetaVacia) {
            EXPECT_TRUE(ficheros(sub).isEmpty()) << sub.toStdString();
        }
    }
    sigueRegistrada();

    for (const QString& sub : GetParam().escondidas)
        devolver(sub);
    const QList<ExportacionRecuperada> recuperadas = RecuperacionExportaciones().Recuperar();
    ASSERT_EQ(recuperadas.size(), 1);
    EXPECT_EQ(recuperadas[0].Desenlace, GetParam().alVolver);
    EXPECT_EQ(TempFolder::read(envio()), bytes);
    todoExiste(bytes);
    EXPECT_EQ(temporales(QStringLiteral("envios")), 0);
    EXPECT_EQ(temporales(QStringLiteral("historico")), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, CarpetasAusentes,
    ::testing::Values(Ausencia{"BothFoldersOfTemporaryFilesUnmounted", PasoFinalExportacion::Confirmada,
                               {QStringLiteral("envios"), QStringLiteral("historico")}, true, DesenlaceRecuperacion::InterrumpidaYCompletada},
                      Ausencia{"TheSendFoldersTemporaryFileUnmounted", PasoFinalExportacion::HistoricoColocado,
                               {QStringLiteral("envios")}, true, DesenlaceRecuperacion::InterrumpidaYCompletada},
                      Ausencia{"PlacedFilesInFoldersMovedAway", PasoFinalExportacion::EnvioColocado,
                               {QStringLiteral("envios"), QStringLiteral("historico")}, false, DesenlaceRecuperacion::HabiaTerminado}),
    [](const ::testing::TestParamInfo<Ausencia>& info) { return std::string(info.param.nombre); });

// Another file where the send file goes is never replaced. When nothing of the send file was
// placed, nothing of it can have been sent, and it is undone; once its history copy was placed,
// an automatic name gives way to the next free one, as the export's own would have, while the
// user's own name stays pending and says why.
struct OtroEnSuLugar
{
    const char* nombre;
    PasoFinalExportacion paso;
    const char* elegido;  // the send file's name the user chose; nullptr: automatic names
    DesenlaceRecuperacion desenlace;
    const char* envioFinal;  // where the send file is at the end, when it was placed
};

class OtroFicheroDondeVa : public Interrumpida, public ::testing::WithParamInterface<OtroEnSuLugar>
{
};

TEST_P(OtroFicheroDondeVa, AnotherFileWhereAFileGoesIsNeverReplaced)
{
    const OtroEnSuLugar& caso = GetParam();
    const QByteArray bytes = bytesEsperados();
    if (caso.elegido)
        elegidoHijo = carpeta.path(QString::fromUtf8(caso.elegido));
    ASSERT_TRUE(exportarYMatar(caso.paso));
    carpeta.write(QStringLiteral("envios/ACME SA_050308.txt"), "de otro");

    const QList<ExportacionRecuperada> recuperadas = RecuperacionExportaciones().Recuperar();
    ASSERT_EQ(recuperadas.size(), 1);
    EXPECT_EQ(recuperadas[0].Desenlace, caso.desenlace) << recuperadas[0].Motivo.toStdString();
    EXPECT_EQ(TempFolder::read(envio()), QByteArray("de otro"));
    const QString mensaje = RecuperacionExportaciones::strMensaje(recuperadas[0]);
    switch (caso.desenlace) {
    case DesenlaceRecuperacion::Pendiente:
        EXPECT_TRUE(recuperadas[0].Motivo.contains(QStringLiteral("otro fichero con el mismo nombre")));
        EXPECT_EQ(temporales(QStringLiteral("envios")), 1);
        EXPECT_EQ(visibles(QStringLiteral("envios")), QStringList{QStringLiteral("ACME SA_050308.txt")});
        EXPECT_EQ(entero("SELECT COUNT(*) FROM ExportacionesPendientes"), 1);
        EXPECT_EQ(entero("SELECT COUNT(*) FROM Historicos"), 1);
        EXPECT_EQ(texto("SELECT FEmision FROM Remesas WHERE IdRemesa = ?", {marzo}), QStringLiteral("2008-03-07"));
        EXPECT_EQ(RecuperacionExportaciones().Recuperar().value(0).Desenlace, DesenlaceRecuperacion::Pendiente);
        return;
    case DesenlaceRecuperacion::InterrumpidaYCompletada:
        // Under the next free name, which the message gives beside the name given up.
        EXPECT_EQ(recuperadas[0].FicheroExport, carpeta.path(QString::fromUtf8(caso.envioFinal)));
        EXPECT_EQ(TempFolder::read(recuperadas[0].FicheroExport), bytes);
        EXPECT_TRUE(mensaje.contains(u'\'' + recuperadas[0].FicheroExport + u'\'')) << mensaje.toStdString();
        EXPECT_TRUE(mensaje.contains(u'\'' + envio() + u'\'')) << mensaje.toStdString();
        EXPECT_TRUE(mensaje.contains(QStringLiteral("nombre siguiente libre"))) << mensaje.toStdString();
        EXPECT_EQ(visibles(QStringLiteral("envios")).size(), 2);
        EXPECT_EQ(TempFolder::read(copia()), bytes);
        EXPECT_EQ(texto("SELECT Descripcion FROM Historicos"), copia());
        EXPECT_EQ(temporales(QStringLiteral("envios")), 0);
        EXPECT_EQ(entero("SELECT COUNT(*) FROM ExportacionesPendientes"), 0);
        EXPECT_TRUE(RecuperacionExportaciones().Recuperar().isEmpty());
        return;
    default:
        break;
    }
    EXPECT_EQ(visibles(QStringLiteral("envios")), QStringList{QStringLiteral("ACME SA_050308.txt")});
    EXPECT_TRUE(ficheros(QStringLiteral("historico")).isEmpty());
    EXPECT_EQ(temporales(QStringLiteral("envios")), 0);
    EXPECT_EQ(entero("SELECT COUNT(*) FROM Historicos"), 0);
    EXPECT_EQ(texto("SELECT FEmision FROM Remesas WHERE IdRemesa = ?", {marzo}), QStringLiteral("2008-01-31"));
    EXPECT_EQ(entero("SELECT COUNT(*) FROM ExportacionesPendientes"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, OtroFicheroDondeVa,
    ::testing::Values(OtroEnSuLugar{"NothingPlaced", PasoFinalExportacion::Confirmada, nullptr,
                                    DesenlaceRecuperacion::InterrumpidaYDeshecha, nullptr},
                      OtroEnSuLugar{"HistoryCopyPlacedAutomaticName", PasoFinalExportacion::HistoricoColocado, nullptr,
                                    DesenlaceRecuperacion::InterrumpidaYCompletada, "envios/ACME SA_0503081.txt"},
                      OtroEnSuLugar{"HistoryCopyPlacedTheUsersOwnName", PasoFinalExportacion::HistoricoColocado,
                                    "envios/ACME SA_050308.txt", DesenlaceRecuperacion::Pendiente, nullptr}),
    [](const ::testing::TestParamInfo<OtroEnSuLugar>& info) { return std::string(info.param.nombre); });

// Clearing the mark of a send file in place waits for another program's write, as long as a
// few seconds, instead of leaving the mark for the next recovery.
TEST_F(Interrumpida, TheMarkIsClearedWhileAnotherProgramWrites)
{
    std::unique_ptr<platform::Database> otro;
    std::thread libera;
    CExportImport::setGanchoPasoParaPruebas([&](PasoFinalExportacion p) {
        if (p != PasoFinalExportacion::EnvioColocado)
            return;
        otro = platform::Database::open(db.path(), TestDatabase::key());
        otro->execute("BEGIN IMMEDIATE");
        otro->execute("INSERT INTO Remesas (Descripcion) VALUES ('de otro programa')");
        libera = std::thread([&otro] {
            std::this_thread::sleep_for(std::chrono::milliseconds(700));
            otro->execute("COMMIT");
        });
    });
    EXPECT_EQ(exportar({marzo}, 2).estado, EstadoExportacion::Completa);
    libera.join();
    EXPECT_EQ(entero("SELECT COUNT(*) FROM ExportacionesPendientes"), 0);
    EXPECT_EQ(entero("SELECT COUNT(*) FROM Remesas WHERE Descripcion = 'de otro programa'"), 1);
    EXPECT_TRUE(RecuperacionExportaciones().Recuperar().isEmpty());
}

// Two programs on one database, the second one opening it by the same path or through a
// symbolic link: its start and its Generar never touch the send file the first one is finishing,
// and nothing is doubled. Through a second hard link the second one cannot open it at all.
struct OtraRuta
{
    const char* nombre;
    std::function<QString(const QString& base, const QString& carpeta)> hacer;
    bool rechazada = false;
};

class OtroPrograma : public Interrumpida, public ::testing::WithParamInterface<OtraRuta>
{
};

TEST_P(OtroPrograma, NeverSettlesOrSweepsALiveExport)
{
    const QByteArray bytes = bytesEsperados();
    QProcess hijo;
    iniciarHijo(hijo, PasoFinalExportacion::Confirmada, QStringLiteral("pausa"));
    ASSERT_TRUE(esperarFichero(carpeta.path(QStringLiteral("pausa.listo"))));
    EXPECT_EQ(entero("SELECT COUNT(*) FROM ExportacionesPendientes"), 1);

    // This program opens the database by its own path.
    QDir(carpeta.path()).mkdir(QStringLiteral("otra"));
    const QString ruta = GetParam().hacer(db.path(), carpeta.path(QStringLiteral("otra")));
    db.close();
    if (GetParam().rechazada) {
        EXPECT_EQ(errorOf([&] { gobjConexion->openConnection(ruta); }).number(), ErrorNumber::DatabaseHasOtherNames);
        ASSERT_TRUE(QFile::remove(ruta));
        db.reopen();
    } else {
        ASSERT_TRUE(gobjConexion->openConnection(ruta));
        EXPECT_TRUE(RecuperacionExportaciones().Recuperar().isEmpty());
        EXPECT_EQ(exportar({marzo}, 2).estado, EstadoExportacion::Rechazada);
        ASSERT_EQ(sink.mensajes.shown().size(), 1);
        EXPECT_TRUE(sink.mensajes.last().text.startsWith(QStringLiteral("Otro programa está generando un fichero de envío")));
    }
    EXPECT_EQ(temporales(QStringLiteral("envios")), 1);
    EXPECT_EQ(temporales(QStringLiteral("historico")), 1);
    sigueRegistrada();

    continuar();
    ASSERT_TRUE(hijo.waitForFinished(120000));
    EXPECT_EQ(hijo.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(hijo.exitCode(), 0);
    todoExiste(bytes);
    EXPECT_EQ(temporales(QStringLiteral("envios")), 0);
    EXPECT_TRUE(RecuperacionExportaciones().Recuperar().isEmpty());
    db.close();
    db.reopen();
}

INSTANTIATE_TEST_SUITE_P(
    Rutas, OtroPrograma,
    ::testing::Values(OtraRuta{"SamePath", [](const QString& base, const QString&) { return base; }},
                      OtraRuta{"SymbolicLink",
                               [](const QString& base, const QString& otra) {
                                   const QString enlace = otra + QStringLiteral("/enlace.mcr");
                                   EXPECT_TRUE(QFile::link(base, enlace));
                                   return enlace;
                               }},
                      OtraRuta{"HardLink",
                               [](const QString& base, const QString& otra) {
                                   const QString enlace = otra + QStringLiteral("/duro.mcr");
                                   EXPECT_EQ(::link(QFile::encodeName(base).constData(), QFile::encodeName(enlace).constData()), 0);
                                   return enlace;
                               },
                               true}),
    [](const ::testing::TestParamInfo<OtraRuta>& info) { return std::string(info.param.nombre); });

// Two programs press Generar on the same unsent batch, both windows having read it unsent: the
// second waits for the first, then finds the batch sent and writes nothing, saying where it is.
TEST_F(Interrumpida, ASecondProgramNeverWritesWhatTheFirstHasJustSent)
{
    const QByteArray bytes = bytesEsperados();
    const EnviosRemesas leidos = CHistoricosDB().GetEnviosRemesas();
    QProcess hijo;
    iniciarHijo(hijo, PasoFinalExportacion::Confirmada, QStringLiteral("pausa"));
    ASSERT_TRUE(esperarFichero(carpeta.path(QStringLiteral("pausa.listo"))));

    // The first goes on while the second waits for it.
    std::thread sigue([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        continuar();
    });
    const ResultadoExportacion segunda = exportar({marzo}, 2, {}, false, QStringLiteral("0418"), leidos);
    sigue.join();
    ASSERT_TRUE(hijo.waitForFinished(120000));
    EXPECT_EQ(hijo.exitCode(), 0);

    EXPECT_EQ(segunda.estado, EstadoExportacion::YaEnviadas);
    todoExiste(bytes);
    EXPECT_EQ(entero("SELECT COUNT(*) FROM Historicos"), 1);
    ASSERT_EQ(sink.mensajes.shown().size(), 1);
    EXPECT_EQ(sink.mensajes.last().title, QStringLiteral("Exportación"));
    EXPECT_TRUE(sink.mensajes.last().text.contains(QStringLiteral("La remesa 'Marzo' está en el fichero de envío cuya copia "
                                                                  "en el histórico es\r\n'")
                                                   + copia() + u'\''))
        << sink.mensajes.last().text.toStdString();

    // The window now knows; sending it again is the user's own new choice.
    sink = SinkPrueba();
    EXPECT_EQ(exportar({marzo}, 2, {}, false, QStringLiteral("0418"), segunda.Envios).estado, EstadoExportacion::Completa);
    EXPECT_EQ(rutaExport, carpeta.path(QStringLiteral("envios/ACME SA_0503081.txt")));
}

// The database's file cannot be locked (something else stands at its path): Generar, the
// settling at start and the delete of a pending history entry refuse, saying why, and nothing is
// written.
TEST_F(Interrumpida, ALockThatCannotBeTakenStopsEveryExportWork)
{
    ASSERT_TRUE(exportarYMatar(PasoFinalExportacion::Confirmada));
    const qint32 idHistorico = static_cast<qint32>(entero("SELECT IdHistorico FROM Historicos"));
    const QString movida = carpeta.path(QStringLiteral("movida.mcr"));
    // The connection stays on the file, which is away from its path.
    ASSERT_TRUE(QFile::rename(db.path(), movida));
    struct Caso
    {
        const char* nombre;
        std::function<void(const QString&)> poner;
    };
    const std::vector<Caso> casos = {
        {"folder", [](const QString& ruta) { QDir().mkdir(ruta); }},
        {"fifo", [](const QString& ruta) { ::mkfifo(QFile::encodeName(ruta).constData(), 0666); }},
        {"dangling symlink", [this](const QString& ruta) { QFile::link(carpeta.path(QStringLiteral("falta.mcr")), ruta); }},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        caso.poner(db.path());
        sink = SinkPrueba();
        EXPECT_EQ(exportar({marzo}, 2).estado, EstadoExportacion::Rechazada);
        ASSERT_EQ(sink.mensajes.shown().size(), 1);
        EXPECT_EQ(sink.mensajes.last().title, QStringLiteral("Exportación"));
        EXPECT_EQ(sink.mensajes.last().icon(), Msg::Critical);
        EXPECT_TRUE(sink.mensajes.last().text.contains(QStringLiteral("No se puede tomar el bloqueo de la base de datos\r\n'")
                                                       + db.path() + u'\''))
            << sink.mensajes.last().text.toStdString();
        EXPECT_EQ(errorOf([] { RecuperacionExportaciones().Recuperar(); }).number(), ErrorNumber::LockUnavailable);
        EXPECT_EQ(errorOf([&] { CHistoricosCtrl().DeleteHistoricoRemesa(idHistorico, marzo); }).number(),
                  ErrorNumber::LockUnavailable);
        sigueRegistrada();
        EXPECT_EQ(temporales(QStringLiteral("envios")), 1);
        EXPECT_EQ(temporales(QStringLiteral("historico")), 1);
        EXPECT_TRUE(visibles(QStringLiteral("envios")).isEmpty());
        QFileInfo(db.path()).isDir() ? QDir().rmdir(db.path()) : QFile::remove(db.path());
    }
    ASSERT_TRUE(QFile::rename(movida, db.path()));
    ASSERT_EQ(RecuperacionExportaciones().Recuperar().size(), 1);
}

// A pending send file's batches and history entry are not deleted behind its recovery; deleting
// the entry itself settles its mark and its temporary files, which is the user's way out when
// the files are lost for good.
TEST_F(Interrumpida, APendingSendFileIsDeletedOnlyWithItsEntry)
{
    ASSERT_TRUE(exportarYMatar(PasoFinalExportacion::Confirmada));
    const qint32 idHistorico = static_cast<qint32>(entero("SELECT IdHistorico FROM Historicos"));

    const AppError batchError = errorOf([&] { CRemesasCtrl().DeleteRemesas({marzo}); });
    EXPECT_EQ(batchError.number(), ErrorNumber::PendingExport);
    EXPECT_TRUE(batchError.description().contains(envio()));
    EXPECT_EQ(entero("SELECT COUNT(*) FROM Ordenes WHERE IdRemesa = ?", {marzo}), 2);
    sigueRegistrada();

    EXPECT_EQ(CHistoricosCtrl().strEnvioPendiente(idHistorico), envio());
    {
        // Another program finishing it holds the lock: nothing goes.
        const std::optional<BloqueoExportaciones> otro = BloqueoExportaciones::Tomar();
        ASSERT_TRUE(otro);
        EXPECT_EQ(errorOf([&] { CHistoricosCtrl().DeleteHistoricoRemesa(idHistorico, marzo); }).number(),
                  ErrorNumber::PendingExport);
        sigueRegistrada();
        EXPECT_EQ(temporales(QStringLiteral("envios")), 1);
    }

    EXPECT_TRUE(CHistoricosCtrl().DeleteHistoricoRemesa(idHistorico, marzo));
    EXPECT_EQ(entero("SELECT COUNT(*) FROM Historicos"), 0);
    EXPECT_EQ(entero("SELECT COUNT(*) FROM ExportacionesPendientes"), 0);
    EXPECT_EQ(entero("SELECT COUNT(*) FROM ExportacionesPendientes_Remesas"), 0);
    EXPECT_EQ(temporales(QStringLiteral("envios")), 0);
    EXPECT_EQ(temporales(QStringLiteral("historico")), 0);
    EXPECT_TRUE(CHistoricosCtrl().strEnvioPendiente(idHistorico).isEmpty());
    EXPECT_TRUE(RecuperacionExportaciones().Recuperar().isEmpty());
    EXPECT_TRUE(ficheros(QStringLiteral("envios")).isEmpty());

    EXPECT_TRUE(CRemesasCtrl().DeleteRemesas({marzo}).isEmpty());
    EXPECT_EQ(entero("SELECT COUNT(*) FROM Remesas WHERE IdRemesa = ?", {marzo}), 0);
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

// A rename that fails when the entry cannot be undone either (another program holds the
// database) leaves the temporary files its mark names: recovery finishes the send file from
// them instead of taking it for one placed and taken away.
TEST_F(Interrumpida, AFailedRenameThatCannotBeUndoneLeavesItsFilesForRecovery)
{
    const QByteArray bytes = bytesEsperados();
    std::unique_ptr<platform::Database> otro;
    CExportImport::setGanchoPasoParaPruebas([&](PasoFinalExportacion p) {
        if (p != PasoFinalExportacion::HistoricoColocado)
            return;
        otro = platform::Database::open(db.path(), TestDatabase::key());
        otro->execute("BEGIN IMMEDIATE");
        throw AppError(ErrorNumber::PermissionDenied, QStringLiteral("CExportImport.Cerrar_Fichero"),
                       QStringLiteral("Permiso denegado"));
    });
    EXPECT_EQ(exportar({marzo}, 2).estado, EstadoExportacion::Fallida);
    otro->execute("ROLLBACK");
    otro.reset();
    sigueRegistrada();
    EXPECT_EQ(temporales(QStringLiteral("envios")), 1);

    const QList<ExportacionRecuperada> recuperadas = RecuperacionExportaciones().Recuperar();
    ASSERT_EQ(recuperadas.size(), 1);
    EXPECT_EQ(recuperadas[0].Desenlace, DesenlaceRecuperacion::InterrumpidaYCompletada);
    EXPECT_EQ(TempFolder::read(envio()), bytes);
    todoExiste(bytes);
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

namespace {

// A recovery that dies after writing the history copy again from the send file in place, the
// send file then sent and moved away: the next recovery places the copy and never writes the
// send file again.
TEST_F(Interrumpida, ARecoveryThatDiesRebuildingTheCopyNeverWritesTheSendFileAgain)
{
    const QByteArray bytes = bytesEsperados();
    ASSERT_TRUE(exportarYMatar(PasoFinalExportacion::EnvioColocado));
    ASSERT_TRUE(QFile::remove(copia()));
    ASSERT_TRUE(recuperarYMatar(PasoRecuperacion::ColocarHistorico));
    EXPECT_EQ(temporales(QStringLiteral("historico")), 1);
    // Sent to the bank and moved away.
    ASSERT_TRUE(QFile::rename(envio(), carpeta.path(QStringLiteral("enviado.txt"))));

    const QList<ExportacionRecuperada> recuperadas = RecuperacionExportaciones().Recuperar();
    ASSERT_EQ(recuperadas.size(), 1);
    EXPECT_EQ(recuperadas[0].Desenlace, DesenlaceRecuperacion::RetiradaTrasColocarse);
    EXPECT_TRUE(ficheros(QStringLiteral("envios")).isEmpty());
    EXPECT_EQ(TempFolder::read(copia()), bytes);
    EXPECT_EQ(entero("SELECT COUNT(*) FROM ExportacionesPendientes"), 0);
    EXPECT_EQ(texto("SELECT FEmision FROM Remesas WHERE IdRemesa = ?", {marzo}), QStringLiteral("2008-03-07"));
}

// A send file changed in its folder after it was placed is told as such, and left as it is.
TEST_F(Interrumpida, ASendFileChangedInPlaceIsToldAndNotWrittenAgain)
{
    ASSERT_TRUE(exportarYMatar(PasoFinalExportacion::EnvioColocado));
    carpeta.write(QStringLiteral("envios/ACME SA_050308.txt"), "cambiado a mano");
    const QList<ExportacionRecuperada> recuperadas = RecuperacionExportaciones().Recuperar();
    ASSERT_EQ(recuperadas.size(), 1);
    EXPECT_EQ(recuperadas[0].Desenlace, DesenlaceRecuperacion::CambiadaTrasColocarse);
    const QString mensaje = RecuperacionExportaciones::strMensaje(recuperadas[0]);
    EXPECT_TRUE(mensaje.contains(QStringLiteral("hay un fichero con su nombre en su carpeta, pero su contenido ya no es el "
                                                "que se generó")))
        << mensaje.toStdString();
    EXPECT_FALSE(mensaje.contains(QStringLiteral("ya no está en su carpeta")));
    EXPECT_EQ(TempFolder::read(envio()), QByteArray("cambiado a mano"));
    EXPECT_EQ(entero("SELECT COUNT(*) FROM ExportacionesPendientes"), 0);
}

// A step of the recovery that fails names the step and its folder.
TEST_F(Interrumpida, AFailedRecoveryStepNamesTheStepAndTheFolder)
{
    ASSERT_TRUE(exportarYMatar(PasoFinalExportacion::HistoricoColocado));
    RecuperacionExportaciones::setGanchoPasoParaPruebas([](PasoRecuperacion p) {
        if (p == PasoRecuperacion::ColocarEnvio)
            throw AppError(ErrorNumber::PermissionDenied, QStringLiteral("CExportImport.Cerrar_Fichero"),
                           QStringLiteral("Permiso denegado"));
    });
    const QList<ExportacionRecuperada> recuperadas = RecuperacionExportaciones().Recuperar();
    RecuperacionExportaciones::setGanchoPasoParaPruebas({});
    ASSERT_EQ(recuperadas.size(), 1);
    EXPECT_EQ(recuperadas[0].Desenlace, DesenlaceRecuperacion::Pendiente);
    EXPECT_EQ(recuperadas[0].Motivo, QStringLiteral("No se ha podido colocar el fichero de envío en la carpeta\r\n'")
                                         + carpeta.path(QStringLiteral("envios")) + QStringLiteral("'\r\nPermiso denegado"));
    sigueRegistrada();
    EXPECT_EQ(RecuperacionExportaciones().Recuperar()[0].Desenlace, DesenlaceRecuperacion::InterrumpidaYCompletada);
}

// Another program took the names between their choice and their placement: the files take the
// next free names, which the history records; the other program's files are left as they are.
TEST_F(Interrumpida, NamesTakenMeanwhileGiveWayToTheNextFreeOnes)
{
    const QByteArray bytes = bytesEsperados();
    CExportImport::setGanchoPasoParaPruebas([this](PasoFinalExportacion p) {
        if (p != PasoFinalExportacion::Confirmada)
            return;
        carpeta.write(QStringLiteral("envios/ACME SA_050308.txt"), "de otro programa");
        carpeta.write(QStringLiteral("historico/histACME SA_050308.txt"), "copia de otro programa");
    });
    ASSERT_EQ(exportar({marzo}, 2).estado, EstadoExportacion::Completa);
    EXPECT_EQ(TempFolder::read(envio()), QByteArray("de otro programa"));
    EXPECT_EQ(TempFolder::read(copia()), QByteArray("copia de otro programa"));
    EXPECT_EQ(rutaExport, carpeta.path(QStringLiteral("envios/ACME SA_0503081.txt")));
    EXPECT_EQ(rutaHist, carpeta.path(QStringLiteral("historico/histACME SA_0503081.txt")));
    EXPECT_EQ(sink.rutaExport, rutaExport);
    EXPECT_EQ(TempFolder::read(rutaExport), bytes);
    EXPECT_EQ(TempFolder::read(rutaHist), bytes);
    EXPECT_EQ(texto("SELECT Descripcion FROM Historicos"), rutaHist);
    EXPECT_EQ(entero("SELECT COUNT(*) FROM ExportacionesPendientes"), 0);
    EXPECT_EQ(temporales(QStringLiteral("envios")), 0);
}

// The user's own name taken meanwhile is neither replaced nor changed: nothing is generated.
TEST_F(Interrumpida, TheUsersOwnNameTakenMeanwhileIsNotReplaced)
{
    const QString elegido = carpeta.path(QStringLiteral("envios/mio.txt"));
    CExportImport::setGanchoPasoParaPruebas([&](PasoFinalExportacion p) {
        if (p == PasoFinalExportacion::HistoricoColocado)
            carpeta.write(QStringLiteral("envios/mio.txt"), "de otro programa");
    });
    EXPECT_EQ(exportar({marzo}, 2, elegido, true).estado, EstadoExportacion::Fallida);
    EXPECT_EQ(TempFolder::read(elegido), QByteArray("de otro programa"));
    ASSERT_FALSE(sink.mensajes.shown().isEmpty());
    EXPECT_TRUE(sink.mensajes.last().text.contains(QStringLiteral("otro programa ha creado un fichero con el nombre elegido")));
    EXPECT_EQ(visibles(QStringLiteral("envios")), QStringList{QStringLiteral("mio.txt")});
    EXPECT_TRUE(visibles(QStringLiteral("historico")).isEmpty());
    EXPECT_EQ(entero("SELECT COUNT(*) FROM Historicos"), 0);
    EXPECT_EQ(texto("SELECT FEmision FROM Remesas WHERE IdRemesa = ?", {marzo}), QStringLiteral("2008-01-31"));
    EXPECT_EQ(entero("SELECT COUNT(*) FROM ExportacionesPendientes"), 0);
}

// A pending send file of three batches is forgotten by one delete, from any of its batches; the
// other batches keep their links and exports no longer wait for it.
TEST_F(Interrumpida, OneDeleteFromAnyBatchForgetsAPendingSendFileOfThreeBatches)
{
    const qint32 b2 = beneficiario(QStringLiteral("X2"), QStringLiteral("Dos"));
    const qint32 abril = remesa(QStringLiteral("Abril"));
    const qint32 mayo = remesa(QStringLiteral("Mayo"));
    orden(abril, b2, 1.00);
    orden(mayo, b2, 2.00);
    remesasHijo = {marzo, abril, mayo};
    ASSERT_TRUE(exportarYMatar(PasoFinalExportacion::Confirmada));
    const qint32 idHistorico = static_cast<qint32>(entero("SELECT IdHistorico FROM Historicos"));
    EXPECT_EQ(CHistoricosCtrl().strOtrasRemesas(idHistorico, abril), QStringList({QStringLiteral("Marzo"), QStringLiteral("Mayo")}));

    EXPECT_TRUE(CHistoricosCtrl().DeleteHistoricoRemesa(idHistorico, abril));
    EXPECT_EQ(entero("SELECT COUNT(*) FROM ExportacionesPendientes"), 0);
    EXPECT_EQ(entero("SELECT COUNT(*) FROM ExportacionesPendientes_Remesas"), 0);
    EXPECT_EQ(temporales(QStringLiteral("envios")), 0);
    EXPECT_EQ(temporales(QStringLiteral("historico")), 0);
    EXPECT_EQ(entero("SELECT COUNT(*) FROM Historicos"), 1);
    EXPECT_EQ(entero("SELECT COUNT(*) FROM Remesas_Historico WHERE IdHistorico = ?", {idHistorico}), 2);
    EXPECT_EQ(entero("SELECT COUNT(*) FROM Remesas_Historico WHERE IdRemesa = ?", {abril}), 0);
    EXPECT_TRUE(RecuperacionExportaciones().Recuperar().isEmpty());
    EXPECT_TRUE(CHistoricosCtrl().strEnvioPendiente(idHistorico).isEmpty());
    EXPECT_EQ(exportar({abril}, 1).estado, EstadoExportacion::Completa);
}

} // namespace

namespace {

// The mark of the one send file left pending.
ExportacionPendiente laPendiente()
{
    const QList<ExportacionPendiente> pendientes = CExportacionesPendientesDB().Pendientes();
    EXPECT_EQ(pendientes.size(), 1);
    return pendientes.value(0);
}

// Two databases deliver into the same folders. A dies while it finishes its send file; B, another
// database, then generates its own, sweeping the folders before it writes; A starts again. What
// A's committed entry names is A's alone: its send file is placed once, under the next free name
// when B's file took its automatic one, or undone when nothing of it was placed, or it stays
// pending and says why when B's file took the name A's user chose; its orders are never in two
// send files, nor stamped as sent while in none, and B's files are never touched.
struct Compartida
{
    const char* nombre;
    PasoFinalExportacion paso;        // where A dies
    const char* elegido;              // the send file's name both users chose; nullptr: automatic names
    bool mismoDia;                    // B's automatic names are the ones A chose (same payer, same day)
    bool copiaPerdida;                // A's history copy is lost before B generates
    DesenlaceRecuperacion desenlace;  // A's when it starts again
    const char* envioDeA;             // where A's send file is at the end, when it was placed
    const char* copiaDeA;             // where its history copy is, as its history entry names it
};

class CarpetasCompartidas : public Interrumpida, public ::testing::WithParamInterface<Compartida>
{
protected:
    // How many files of a folder, the program's temporary files aside, hold these bytes.
    qsizetype conBytes(const QString& sub, const QByteArray& bytes) const
    {
        qsizetype n = 0;
        for (const QString& nombre : visibles(sub))
            n += TempFolder::read(carpeta.path(sub + u'/' + nombre)) == bytes ? 1 : 0;
        return n;
    }
};

TEST_P(CarpetasCompartidas, AnotherDatabasesSweepNeverTakesWhatACommittedEntryNeeds)
{
    const Compartida& caso = GetParam();
    const QByteArray bytes = bytesEsperados();
    const QString elegido = caso.elegido ? carpeta.path(QString::fromUtf8(caso.elegido)) : QString();
    elegidoHijo = elegido;
    ASSERT_TRUE(exportarYMatar(caso.paso));
    const qint32 idHistorico = static_cast<qint32>(entero("SELECT IdHistorico FROM Historicos"));
    if (caso.copiaPerdida) {
        ASSERT_TRUE(QFile::remove(copia()));
    }

    // B: a database of its own, with a batch of its own, delivering into the same folders.
    const QString baseB = carpeta.path(QStringLiteral("otra.mcr"));
    TestDatabase::createFile(baseB);
    db.close();
    ASSERT_TRUE(gobjConexion->openConnection(baseB));
    ordenanteYPaises();
    const qint32 abril = remesa(QStringLiteral("Abril"));
    orden(abril, beneficiario(QStringLiteral("X9"), QStringLiteral("Nueve")), 40.00);
    if (!caso.mismoDia)
        Clock::set(QDateTime(QDate(2008, 3, 6), QTime(10, 0)));
    const ResultadoExportacion deB = exportar({abril}, 1, elegido, caso.elegido != nullptr);
    Clock::set(QDateTime(QDate(2008, 3, 5), QTime(10, 0)));
    db.close();
    db.reopen();
    ASSERT_EQ(deB.estado, EstadoExportacion::Completa);
    const QString envioDeB = rutaExport;
    const QByteArray bytesB = TempFolder::read(envioDeB);
    EXPECT_EQ(envioDeB == envio(), caso.mismoDia && !caso.elegido);

    // A starts again.
    sink = SinkPrueba();
    const QList<ExportacionRecuperada> recuperadas = RecuperacionExportaciones().Recuperar();
    ASSERT_EQ(recuperadas.size(), 1);
    EXPECT_EQ(recuperadas[0].Desenlace, caso.desenlace) << RecuperacionExportaciones::strMensaje(recuperadas[0]).toStdString();
    EXPECT_EQ(TempFolder::read(envioDeB), bytesB);
    if (caso.desenlace == DesenlaceRecuperacion::Pendiente) {
        // B's send file stands where A's goes, under the name A's user chose: A's is kept, never
        // placed over it nor under another name.
        EXPECT_TRUE(recuperadas[0].Motivo.contains(QStringLiteral("otro fichero con el mismo nombre")));
        EXPECT_EQ(entero("SELECT COUNT(*) FROM ExportacionesPendientes"), 1);
        EXPECT_EQ(entero("SELECT COUNT(*) FROM Historicos"), 1);
        EXPECT_EQ(texto("SELECT FEmision FROM Remesas WHERE IdRemesa = ?", {marzo}), QStringLiteral("2008-03-07"));
        EXPECT_EQ(temporales(QStringLiteral("envios")), 1);
        EXPECT_EQ(conBytes(QStringLiteral("envios"), bytes), 0);
        EXPECT_EQ(conBytes(QStringLiteral("envios"), bytesB), 1);
        return;
    }
    if (caso.desenlace == DesenlaceRecuperacion::InterrumpidaYDeshecha) {
        // Nothing of it was placed: the batch is unsent again, and can be sent.
        EXPECT_EQ(entero("SELECT COUNT(*) FROM Historicos"), 0);
        EXPECT_EQ(texto("SELECT FEmision FROM Remesas WHERE IdRemesa = ?", {marzo}), QStringLiteral("2008-01-31"));
        ASSERT_EQ(exportar({marzo}, 2).estado, EstadoExportacion::Completa);
        EXPECT_EQ(rutaExport, carpeta.path(QStringLiteral("envios/ACME SA_0503081.txt")));
    } else {
        // Once, where the message says, and the history entry names its copy.
        const QString envioDeA = carpeta.path(QString::fromUtf8(caso.envioDeA));
        const QString copiaDeA = carpeta.path(QString::fromUtf8(caso.copiaDeA));
        EXPECT_EQ(recuperadas[0].FicheroExport, envioDeA);
        EXPECT_EQ(recuperadas[0].FicheroHistorico, copiaDeA);
        EXPECT_EQ(TempFolder::read(envioDeA), bytes);
        EXPECT_EQ(TempFolder::read(copiaDeA), bytes);
        EXPECT_EQ(texto("SELECT Descripcion FROM Historicos WHERE IdHistorico = ?", {idHistorico}), copiaDeA);
        const QString mensaje = RecuperacionExportaciones::strMensaje(recuperadas[0]);
        EXPECT_TRUE(mensaje.contains(u'\'' + envioDeA + u'\'')) << mensaje.toStdString();
        EXPECT_TRUE(mensaje.contains(u'\'' + copiaDeA + u'\'')) << mensaje.toStdString();
        EXPECT_EQ(conBytes(QStringLiteral("historico"), bytes), 1);
    }
    EXPECT_EQ(conBytes(QStringLiteral("envios"), bytes), 1);
    EXPECT_EQ(conBytes(QStringLiteral("envios"), bytesB), 1);
    EXPECT_EQ(visibles(QStringLiteral("envios")).size(), 2);
    EXPECT_EQ(temporales(QStringLiteral("envios")), 0);
    EXPECT_EQ(temporales(QStringLiteral("historico")), 0);
    EXPECT_EQ(entero("SELECT COUNT(*) FROM ExportacionesPendientes"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, CarpetasCompartidas,
    ::testing::Values(Compartida{"ADiesBeforeEitherPlacement", PasoFinalExportacion::Confirmada, nullptr, false, false,
                                 DesenlaceRecuperacion::InterrumpidaYCompletada, "envios/ACME SA_050308.txt",
                                 "historico/histACME SA_050308.txt"},
                      Compartida{"ADiesBetweenItsTwoPlacements", PasoFinalExportacion::HistoricoColocado, nullptr, false, false,
                                 DesenlaceRecuperacion::InterrumpidaYCompletada, "envios/ACME SA_050308.txt",
                                 "historico/histACME SA_050308.txt"},
                      Compartida{"ADiesBeforeEitherPlacementAndBTakesItsNames", PasoFinalExportacion::Confirmada, nullptr, true,
                                 false, DesenlaceRecuperacion::InterrumpidaYDeshecha, nullptr, nullptr},
                      Compartida{"ADiesBetweenItsTwoPlacementsAndBTakesTheSendName", PasoFinalExportacion::HistoricoColocado,
                                 nullptr, true, false, DesenlaceRecuperacion::InterrumpidaYCompletada,
                                 "envios/ACME SA_0503081.txt", "historico/histACME SA_050308.txt"},
                      Compartida{"ADiesBetweenItsTwoPlacementsLosesItsCopyAndBTakesBothNames",
                                 PasoFinalExportacion::HistoricoColocado, nullptr, true, true,
                                 DesenlaceRecuperacion::InterrumpidaYCompletada, "envios/ACME SA_0503081.txt",
                                 "historico/histACME SA_0503081.txt"},
                      Compartida{"ADiesBetweenItsTwoPlacementsAndBTakesTheNameItsUserChose",
                                 PasoFinalExportacion::HistoricoColocado, "envios/elegido.txt", true, false,
                                 DesenlaceRecuperacion::Pendiente, nullptr, nullptr}),
    [](const ::testing::TestParamInfo<Compartida>& info) { return std::string(info.param.nombre); });

// Placing had begun, and now neither file is anywhere: the send file may have been placed and
// sent, and the copy lost since. It is neither undone (its orders would be written again) nor
// written again; it stays pending, and the message says that it may have been sent and how to
// forget it, which is the way out.
TEST_F(Interrumpida, BothFilesGoneAfterTheirPlacingBeganStayPendingAsPerhapsSent)
{
    for (const PasoFinalExportacion paso : {PasoFinalExportacion::HistoricoColocado, PasoFinalExportacion::EnvioColocado}) {
        SCOPED_TRACE(static_cast<int>(paso));
        sink = SinkPrueba();
        ASSERT_TRUE(exportarYMatar(paso));
        borrarFicheros();

        quedaPendiente({QStringLiteral("puede haberse enviado ya al banco"), QStringLiteral("elimine su entrada del histórico")});
        EXPECT_EQ(exportar({marzo}, 2).estado, EstadoExportacion::Rechazada);
        sigueRegistrada();

        // The way out: its entry deleted, it is forgotten, and the batch keeps that issue date.
        const qint32 idHistorico = static_cast<qint32>(entero("SELECT IdHistorico FROM Historicos"));
        EXPECT_TRUE(CHistoricosCtrl().DeleteHistoricoRemesa(idHistorico, marzo));
        EXPECT_TRUE(RecuperacionExportaciones().Recuperar().isEmpty());
        EXPECT_EQ(texto("SELECT FEmision FROM Remesas WHERE IdRemesa = ?", {marzo}), QStringLiteral("2008-03-07"));
        EXPECT_TRUE(ficheros(QStringLiteral("envios")).isEmpty());
    }
}

// The kept files of an export that died before its commit are swept at the next start also
// where their folder is another one now, as a network share mounted again is: they stand at
// their own kept names, which no mark names. Not seen there, they are remembered, as a disk not
// mounted yet may hold them still.
TEST_F(Interrumpida, KeptFilesOfAnUncommittedExportGoEvenWhereTheirFolderWasMountedAgain)
{
    ASSERT_TRUE(exportarYMatar(PasoFinalExportacion::TemporalesGuardados));
    ASSERT_EQ(temporales(QStringLiteral("envios")), 1);
    // The share is away: its file is not seen, and not forgotten; the history copy's goes.
    esconder(QStringLiteral("envios"), true);
    EXPECT_TRUE(RecuperacionExportaciones().Recuperar().isEmpty());
    EXPECT_TRUE(ficheros(QStringLiteral("historico")).isEmpty());
    EXPECT_EQ(entero("SELECT COUNT(*) FROM ExportacionesPendientes_Temporales"), 1);
    // Mounted again: the same files in a folder the system tells apart from the one they were
    // written into.
    ASSERT_TRUE(QDir(carpeta.path()).rename(QStringLiteral("envios"), QStringLiteral("vacia")));
    ASSERT_TRUE(QDir(carpeta.path()).mkdir(QStringLiteral("envios")));
    for (const QString& nombre : QDir(carpeta.path(QStringLiteral("envios.fuera"))).entryList(QDir::Files | QDir::Hidden))
        ASSERT_TRUE(QFile::copy(carpeta.path(QStringLiteral("envios.fuera/") + nombre), carpeta.path(QStringLiteral("envios/") + nombre)));
    ASSERT_EQ(temporales(QStringLiteral("envios")), 1);

    EXPECT_TRUE(RecuperacionExportaciones().Recuperar().isEmpty());

    EXPECT_TRUE(ficheros(QStringLiteral("envios")).isEmpty());
    EXPECT_TRUE(ficheros(QStringLiteral("historico")).isEmpty());
    EXPECT_EQ(entero("SELECT COUNT(*) FROM ExportacionesPendientes_Temporales"), 0);
    nadaExiste();
}

// The way out of an entry left pending, its delete from the batch's history, removes a file at
// the entry's names only when it holds the bytes the entry's mark recorded: another database
// sharing the folders may have put its own file at a name that this entry's file left free (its
// history copy lost, say). That file stays, and the user is told; the entry's own files, its mark
// and its links go.
// How the entry was left pending.
enum class Dejada {
    // Both placed, then the send file sent and the copy lost; another database's copy then takes
    // the copy's automatic name.
    EnviadaYCopiaPerdida,
    // Nothing placed, and the history folder is another one now (a share mounted again), with a
    // file of the copy's name.
    CarpetaDeCopiaSustituida,
    // The send file was being linked when the export died, and was taken away (sent) since: its
    // kept name and its history copy are the entry's own.
    EnlazadaYRetirada,
};

struct BorradoPendiente
{
    const char* nombre;
    Dejada dejada;
    MotivoPendiente causa;  // why the recovery leaves it pending
    bool ajenaEnLaCopia;    // another file stands at its history copy's name
};

void PrintTo(const BorradoPendiente& caso, std::ostream* os)
{
    *os << caso.nombre;
}

class BorradoDePendiente : public Interrumpida, public ::testing::WithParamInterface<BorradoPendiente>
{
protected:
    void dejar(Dejada dejada)
    {
        switch (dejada) {
        case Dejada::EnviadaYCopiaPerdida:
            ASSERT_TRUE(exportarYMatar(PasoFinalExportacion::EnvioColocado));
            ASSERT_TRUE(QFile::remove(envio()));
            ASSERT_TRUE(QFile::remove(copia()));
            break;
        case Dejada::CarpetaDeCopiaSustituida:
            ASSERT_TRUE(exportarYMatar(PasoFinalExportacion::Confirmada));
            esconder(QStringLiteral("historico"), true);
            break;
        case Dejada::EnlazadaYRetirada:
            enlaceHijo = true;
            ASSERT_TRUE(matarHijo(-1, {})); // only the link kills it
            ASSERT_TRUE(QFile::remove(envio()));
            break;
        }
    }
};

TEST_P(BorradoDePendiente, RemovesOnlyTheEntrysOwnFiles)
{
    const BorradoPendiente& caso = GetParam();
    ASSERT_NO_FATAL_FAILURE(dejar(caso.dejada));
    const QByteArray ajena = "la copia de otra base de datos\r\n";
    if (caso.ajenaEnLaCopia)
        carpeta.write(QStringLiteral("historico/histACME SA_050308.txt"), ajena);
    const ExportacionPendiente p = CExportacionesPendientesDB().Pendientes().value(0);
    const QList<ExportacionRecuperada> recuperadas = RecuperacionExportaciones().Recuperar();
    ASSERT_EQ(recuperadas.size(), 1);
    ASSERT_EQ(recuperadas[0].Desenlace, DesenlaceRecuperacion::Pendiente);
    ASSERT_EQ(recuperadas[0].Causa, caso.causa) << RecuperacionExportaciones::strMensaje(recuperadas[0]).toStdString();

    QStringList noBorrados;
    QStringList conservados;
    EXPECT_TRUE(CHistoricosCtrl().DeleteHistoricoRemesa(p.IdHistorico, marzo, &noBorrados, &conservados));

    EXPECT_TRUE(noBorrados.isEmpty());
    if (caso.ajenaEnLaCopia) {
        EXPECT_EQ(conservados, QStringList{copia()});
        EXPECT_EQ(TempFolder::read(copia()), ajena);
    } else {
        EXPECT_TRUE(conservados.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(copia()));
    }
    // Nothing of the entry's own is left in the folders it can see, and nothing of it is recorded.
    EXPECT_EQ(temporales(QStringLiteral("envios")), 0);
    EXPECT_EQ(temporales(QStringLiteral("historico")), 0);
    EXPECT_TRUE(visibles(QStringLiteral("envios")).isEmpty());
    EXPECT_EQ(entero("SELECT COUNT(*) FROM Historicos"), 0);
    EXPECT_EQ(entero("SELECT COUNT(*) FROM Remesas_Historico"), 0);
    EXPECT_EQ(entero("SELECT COUNT(*) FROM ExportacionesPendientes"), 0);
    EXPECT_EQ(entero("SELECT COUNT(*) FROM ExportacionesPendientes_Remesas"), 0);
    EXPECT_TRUE(RecuperacionExportaciones().Recuperar().isEmpty());
    if (caso.ajenaEnLaCopia) {
        EXPECT_EQ(TempFolder::read(copia()), ajena);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Casos, BorradoDePendiente,
    ::testing::Values(BorradoPendiente{"PerhapsSentWithAnotherDatabasesCopyAtTheName", Dejada::EnviadaYCopiaPerdida,
                                       MotivoPendiente::QuizaEnviado, true},
                      BorradoPendiente{"HistoryFolderReplacedWithAnotherFileOfTheName", Dejada::CarpetaDeCopiaSustituida,
                                       MotivoPendiente::CarpetaHistorico, true},
                      BorradoPendiente{"PerhapsPlacedWithItsOwnCopyInPlace", Dejada::EnlazadaYRetirada,
                                       MotivoPendiente::QuizaColocado, false}),
    [](const ::testing::TestParamInfo<BorradoPendiente>& info) { return std::string(info.param.nombre); });

// A database made before the marks said whether placing had begun: its marks get the column as
// begun, since their send files may have been placed, and are never undone for files missing.
TEST_F(Interrumpida, AMarkFromBeforePlacingWasRecordedCountsAsBegun)
{
    ASSERT_TRUE(exportarYMatar(PasoFinalExportacion::Confirmada));
    ejecutar("CREATE TABLE Anteriores AS SELECT IdHistorico, FicheroExport, TemporalExport, FicheroHistorico, "
             "TemporalHistorico, Bytes, Crc, CarpetaExport, CarpetaHistorico, EnvioColocado FROM ExportacionesPendientes");
    ejecutar("DROP TABLE ExportacionesPendientes");
    ejecutar("ALTER TABLE Anteriores RENAME TO ExportacionesPendientes");
    ejecutar("DROP TABLE ExportacionesPendientes_Temporales");
    borrarFicheros();

    quedaPendiente({QStringLiteral("puede haberse enviado ya al banco")});
    EXPECT_EQ(entero("SELECT COUNT(*) FROM ExportacionesPendientes_Temporales"), 0);
}

// A mark from before the automatic names were recorded cannot say whether the send file's name
// was the user's own: another file at it leaves the send file pending, as it always did.
TEST_F(Interrumpida, AMarkFromBeforeNamesWereRecordedKeepsItsSendFilesName)
{
    ASSERT_TRUE(exportarYMatar(PasoFinalExportacion::HistoricoColocado));
    ejecutar("CREATE TABLE Anteriores AS SELECT IdHistorico, FicheroExport, TemporalExport, FicheroHistorico, "
             "TemporalHistorico, Bytes, Crc, CarpetaExport, CarpetaHistorico, EnvioColocado, ColocacionIniciada "
             "FROM ExportacionesPendientes");
    ejecutar("DROP TABLE ExportacionesPendientes");
    ejecutar("ALTER TABLE Anteriores RENAME TO ExportacionesPendientes");
    carpeta.write(QStringLiteral("envios/ACME SA_050308.txt"), "de otro");

    quedaPendiente({QStringLiteral("otro fichero con el mismo nombre")});
    EXPECT_EQ(TempFolder::read(envio()), QByteArray("de otro"));
    EXPECT_EQ(visibles(QStringLiteral("envios")), QStringList{QStringLiteral("ACME SA_050308.txt")});
}

// Where the file system cannot rename without replacing, a file is linked at its target and its
// kept name removed after. A death between the two leaves the send file under both names; if the
// send file is then taken from its folder (sent), its kept name alone must not pass for a send
// file never placed: it may have been sent, and is neither placed again nor undone. The mark
// records that the send file is being linked, in a commit of its own just before the link.
struct Enlace
{
    const char* nombre;
    bool enLaRecuperacion;  // the recovery dies so, placing the send file of an export killed between its placements
    bool retirado;          // the send file is then taken away from its folder
    DesenlaceRecuperacion desenlace;
};

class EnlaceInterrumpido : public Interrumpida, public ::testing::WithParamInterface<Enlace>
{
};

TEST_P(EnlaceInterrumpido, ASendFileThatMayHaveBeenLinkedIsNeverPlacedAgain)
{
    const Enlace& caso = GetParam();
    const QByteArray bytes = bytesEsperados();
    // No step of its own kills the child: only the link does.
    constexpr int kNingunPaso = -1;
    if (caso.enLaRecuperacion) {
        ASSERT_TRUE(exportarYMatar(PasoFinalExportacion::HistoricoColocado));
        enlaceHijo = true;
        ASSERT_TRUE(matarHijo(kNingunPaso, QStringLiteral("recuperar")));
    } else {
        enlaceHijo = true;
        ASSERT_TRUE(matarHijo(kNingunPaso, {}));
    }
    const ExportacionPendiente p = CExportacionesPendientesDB().Pendientes().value(0);
    EXPECT_TRUE(p.EnlaceEnvio);
    EXPECT_TRUE(FicheroBanco::MismoFichero(envio(), p.TemporalExport));
    if (caso.retirado) {
        ASSERT_TRUE(QFile::remove(envio()));
    }

    if (caso.desenlace == DesenlaceRecuperacion::Pendiente) {
        quedaPendiente({QStringLiteral("puede haberse colocado y enviado ya al banco"),
                        QStringLiteral("elimine su entrada del histórico")});
        EXPECT_TRUE(visibles(QStringLiteral("envios")).isEmpty());
        EXPECT_EQ(exportar({marzo}, 2).estado, EstadoExportacion::Rechazada);
        EXPECT_TRUE(visibles(QStringLiteral("envios")).isEmpty());
        // The way out: its entry deleted, it is forgotten, and the batch keeps that issue date.
        EXPECT_TRUE(CHistoricosCtrl().DeleteHistoricoRemesa(p.IdHistorico, marzo));
        EXPECT_TRUE(RecuperacionExportaciones().Recuperar().isEmpty());
        EXPECT_TRUE(ficheros(QStringLiteral("envios")).isEmpty());
        EXPECT_EQ(texto("SELECT FEmision FROM Remesas WHERE IdRemesa = ?", {marzo}), QStringLiteral("2008-03-07"));
        return;
    }
    const QList<ExportacionRecuperada> recuperadas = RecuperacionExportaciones().Recuperar();
    ASSERT_EQ(recuperadas.size(), 1);
    EXPECT_EQ(recuperadas[0].Desenlace, caso.desenlace);
    EXPECT_EQ(ficheros(QStringLiteral("envios")), QStringList{QStringLiteral("ACME SA_050308.txt")});
    todoExiste(bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, EnlaceInterrumpido,
    ::testing::Values(Enlace{"TheExportDiesBetweenLinkAndUnlink", false, false, DesenlaceRecuperacion::HabiaTerminado},
                      Enlace{"TheExportDiesBetweenLinkAndUnlinkThenTheSendFileIsTaken", false, true,
                             DesenlaceRecuperacion::Pendiente},
                      Enlace{"TheRecoveryDiesBetweenLinkAndUnlinkThenTheSendFileIsTaken", true, true,
                             DesenlaceRecuperacion::Pendiente}),
    [](const ::testing::TestParamInfo<Enlace>& info) { return std::string(info.param.nombre); });

// Placed by links, an export that ends well leaves no mark; the mark said that the send file was
// being linked before its link was made, and said nothing of it while the history copy was linked.
TEST_F(Interrumpida, ASendFilePlacedByALinkIsRecordedAsBeingLinkedFirst)
{
    const QByteArray bytes = bytesEsperados();
    QStringList vistos;
    FicheroBanco::setColocarPorEnlaceParaPruebas([&](const QString& destino) {
        const std::optional<ExportacionPendiente> p = CExportacionesPendientesDB().Pendiente(
            static_cast<qint32>(entero("SELECT MAX(IdHistorico) FROM Historicos")));
        if (p && !QFileInfo(destino).fileName().startsWith(FicheroBanco::prefijoGuardado()))
            vistos << QFileInfo(destino).fileName() + (p->EnlaceEnvio ? QStringLiteral(" enlazando") : QString());
    });
    ASSERT_EQ(exportar({marzo}, 2).estado, EstadoExportacion::Completa);
    EXPECT_EQ(vistos, QStringList({QStringLiteral("histACME SA_050308.txt"), QStringLiteral("ACME SA_050308.txt enlazando")}));
    todoExiste(bytes);
    EXPECT_EQ(temporales(QStringLiteral("envios")), 0);
    EXPECT_EQ(temporales(QStringLiteral("historico")), 0);
}

// A placement by link that died before it removed the temporary name leaves the file under two
// names in its folder, and a bank client that sends every file of the folder would send it
// twice: the recovery removes the temporary name of a file that stands at its target, when the
// name holds that very file or its very bytes.
TEST_F(Interrumpida, APlacedFileLeftUnderASecondNameKeepsOnlyItsOwnName)
{
    const QByteArray bytes = bytesEsperados();
    struct Forma
    {
        const char* nombre;
        std::function<bool(const QString& de, const QString& a)> hacer;
    };
    const std::vector<Forma> formas = {
        {"the same file", [](const QString& de, const QString& a) {
             return ::link(QFile::encodeName(de).constData(), QFile::encodeName(a).constData()) == 0;
         }},
        {"a copy of its bytes", [](const QString& de, const QString& a) { return QFile::copy(de, a); }},
    };
    for (const Forma& forma : formas) {
        SCOPED_TRACE(forma.nombre);
        ASSERT_TRUE(exportarYMatar(PasoFinalExportacion::EnvioColocado));
        const ExportacionPendiente p = laPendiente();
        ASSERT_TRUE(forma.hacer(envio(), p.TemporalExport));
        ASSERT_TRUE(forma.hacer(copia(), p.TemporalHistorico));

        const QList<ExportacionRecuperada> recuperadas = RecuperacionExportaciones().Recuperar();
        ASSERT_EQ(recuperadas.size(), 1);
        EXPECT_EQ(recuperadas[0].Desenlace, DesenlaceRecuperacion::HabiaTerminado);
        EXPECT_EQ(ficheros(QStringLiteral("envios")), QStringList{QStringLiteral("ACME SA_050308.txt")});
        EXPECT_EQ(ficheros(QStringLiteral("historico")), QStringList{QStringLiteral("histACME SA_050308.txt")});
        todoExiste(bytes);
        // The next round starts afresh.
        ejecutar("DELETE FROM Remesas_Historico");
        ejecutar("DELETE FROM Historicos");
        QFile::remove(envio());
        QFile::remove(copia());
    }
}

// The recovery holds the lock of each temporary file it places, found or written again, until
// the file is in place, so that no other program's sweep takes it meanwhile; one that another
// program holds is not its to place, and the send file stays pending until it is free.
TEST_F(Interrumpida, TheRecoveryHoldsEveryTemporaryFileItPlaces)
{
    const QByteArray bytes = bytesEsperados();
    ASSERT_TRUE(exportarYMatar(PasoFinalExportacion::Confirmada));
    const ExportacionPendiente p = laPendiente();

    const int otro = ::open(QFile::encodeName(p.TemporalExport).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(otro, 0);
    ASSERT_EQ(::flock(otro, LOCK_EX | LOCK_NB), 0);
    QList<ExportacionRecuperada> recuperadas = RecuperacionExportaciones().Recuperar();
    ::close(otro);
    ASSERT_EQ(recuperadas.size(), 1);
    EXPECT_EQ(recuperadas[0].Desenlace, DesenlaceRecuperacion::Pendiente);
    EXPECT_TRUE(recuperadas[0].Motivo.contains(p.TemporalExport)) << recuperadas[0].Motivo.toStdString();
    EXPECT_TRUE(recuperadas[0].Motivo.contains(QStringLiteral("otro programa"))) << recuperadas[0].Motivo.toStdString();
    sigueRegistrada();
    EXPECT_EQ(TempFolder::read(p.TemporalExport), bytes);

    // The copy's temporary file is lost, and written again from the send file's.
    ASSERT_TRUE(QFile::remove(p.TemporalHistorico));
    QList<PasoRecuperacion> pasos;
    QStringList sueltos;
    RecuperacionExportaciones::setGanchoPasoParaPruebas([&](PasoRecuperacion paso) {
        pasos << paso;
        QStringList retenidos{p.TemporalExport};
        if (paso == PasoRecuperacion::ColocarHistorico)
            retenidos << p.TemporalHistorico;
        for (const QString& temporal : retenidos)
            if (!bloqueado(temporal))
                sueltos << QString::number(static_cast<int>(paso)) + u' ' + temporal;
    });
    recuperadas = RecuperacionExportaciones().Recuperar();
    RecuperacionExportaciones::setGanchoPasoParaPruebas({});
    ASSERT_EQ(recuperadas.size(), 1);
    EXPECT_EQ(recuperadas[0].Desenlace, DesenlaceRecuperacion::InterrumpidaYCompletada);
    EXPECT_EQ(pasos, QList<PasoRecuperacion>({PasoRecuperacion::ReescribirHistorico, PasoRecuperacion::ColocarHistorico,
                                              PasoRecuperacion::ColocarEnvio}));
    EXPECT_TRUE(sueltos.isEmpty()) << sueltos.join(u',').toStdString();
    todoExiste(bytes);
}

} // namespace
