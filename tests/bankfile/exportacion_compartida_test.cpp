// Interrupted exports among other programs and other databases: the folders away (a disk or a
// share not mounted yet) or shared with another database, names another program took meanwhile,
// a second program on the same database, a lock that cannot be taken, and files placed by hard
// links where the file system cannot rename without replacing.

#include "InterrumpidaPrueba.h"

#include "orders/CHistoricosCtrl.h"
#include "platform/AppError.h"

#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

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
    // Undone because another file took its name, which stays: told so, not as data not found.
    EXPECT_EQ(mensaje.toStdString(),
              (QStringLiteral("La generación del fichero de envío\r\n'") + envio()
               + QStringLiteral("'\r\nse interrumpió antes de colocar sus ficheros, y entretanto otro fichero ha tomado ese "
                                "nombre. Ese fichero no es el que se generó y no se ha tocado. Se ha deshecho la generación: "
                                "el histórico no la recoge y sus remesas vuelven a estar pendientes de envío."))
                  .toStdString());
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
    const ResultadoExportacion deB = exportarDesdeOtraBase(elegido, caso.mismoDia ? QDate(2008, 3, 5) : QDate(2008, 3, 6));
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
        // Nothing of it was placed: the batch is unsent again, and can be sent. B's files took
        // both its names, as the message says.
        EXPECT_EQ(RecuperacionExportaciones::strMensaje(recuperadas[0]).toStdString(),
                  (QStringLiteral("La generación del fichero de envío\r\n'") + envio()
                   + QStringLiteral("'\r\nse interrumpió antes de colocar sus ficheros, y entretanto otros ficheros han "
                                    "tomado ese nombre y el de su copia en el histórico:\r\n'")
                   + copia()
                   + QStringLiteral("'\r\nEsos ficheros no son los que se generaron y no se han tocado. Se ha deshecho la "
                                    "generación: el histórico no la recoge y sus remesas vuelven a estar pendientes de envío."))
                      .toStdString());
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

} // namespace
