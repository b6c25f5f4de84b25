// A generation that dies while it finishes (kill -9, a power cut) and one whose last steps fail:
// afterwards the send file, its history copy, the history entry and the issue dates all exist,
// or none of them does, and what was left is settled, and told, before the next export. The
// killed generation runs in a child process: this same test program, started with the filter of
// ExportacionInterrumpida.ProcesoHijo and the environment that names its work.

#include "BloqueoPrueba.h"
#include "InterrumpidaPrueba.h"

#include "orders/CHistoricosCtrl.h"
#include "platform/AppError.h"

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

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
