// The start-up import of the catalogue files and the users import button of the logon window.

#include "ImportacionTestSupport.h"
#include "VigilanteModal.h"

#include "imports/CImportacionOrdenantes.h"
#include "imports/ImportacionCatalogos.h"
#include "catalogs/cDivisasDB.h"
#include "core/StringTable.h"
#include "support/TestDatabase.h"

#include <QtTest>

#include <memory>

// Runs ImportarFicherosInicio and ImportarUsuarios against a temporary installation and checks
// what the user is asked, what the import window shows and what reaches the tables. Each test
// first puts files in the import folder, queues the answers its questions will use up, and
// declares a VigilanteModal before the call, so that the modal window opened inside the import is
// recorded. The scripted messages, the files and the database are built anew by init. Cleanup then
// compares the queue with what was asked, so one question too many or too few fails the test even
// when its own checks pass.
class TstImportacionInicio : public QObject
{
    Q_OBJECT

private:
    // QUELMAR_SOURCE_DIR has to be a string literal, since it is joined to the folder name at
    // compile time. The result points into the source tree, so tests must treat these files as
    // read-only.
    QString muestra(const char* nombre) const
    {
        return QStringLiteral(QUELMAR_SOURCE_DIR "/dist/importacion/") + QString::fromLatin1(nombre);
    }

    // Writes copies into the installation that init made, so a test can append to or delete a file
    // without touching the source tree.
    void copiarMuestras()
    {
        for (const char* nombre : {"Divisas.ini", "Paises.ini", "usuarios_empresa.ini", "Oficinas-HV.ini", "Favoritos.ini"})
            m_instalacion->escribir(QString::fromLatin1(nombre), TempFolder::read(muestra(nombre)));
    }

    // Keeps the titles of the Yes/No messages in the order shown. Notices with an OK button are
    // left out, which is why a failed import can show three messages and still count two
    // questions.
    QStringList titulosPreguntas() const
    {
        QStringList titulos;
        for (const ScriptedMessages::Shown& shown : m_ui->messages.shown()) {
            if (shown.buttons() == Msg::YesNo)
                titulos << shown.title;
        }
        return titulos;
    }

    // Must run before the import, which takes its answers from the queue while it runs. The count
    // has to match the questions expected, because cleanup rejects leftovers.
    void responder(int respuesta, int veces)
    {
        for (int i = 0; i < veces; ++i)
            m_ui->messages.queueAnswer(respuesta);
    }

    // What the next start's configuration load would remember.
    void leerCrcs()
    {
        gstrCRCDivisas = m_instalacion->crc(QStringLiteral("CRC Divisas"));
        gstrCRCPaises = m_instalacion->crc(QStringLiteral("CRC Paises"));
        // The users file keeps its CRC under the plain name "CRC"; the other four names carry a
        // suffix.
        gstrCRCUsuarios = m_instalacion->crc(QStringLiteral("CRC"));
        gstrCRCOficinasHV = m_instalacion->crc(QStringLiteral("CRC OficinasHV"));
        gstrCRCFavoritos = m_instalacion->crc(QStringLiteral("CRC Favoritos"));
    }

private Q_SLOTS:
    // A fixed default locale keeps conversions that depend on it from following the machine that
    // runs the tests.
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    }

    // ResetGlobales goes first, so that it cannot wipe the users file name set next or whatever
    // the helper objects set up after it.
    void init()
    {
        ResetGlobales();
        gstrFicheroUsuarios = QStringLiteral("usuarios_empresa.ini");
        m_ui = std::make_unique<ScopedScriptedUi>();
        m_instalacion = std::make_unique<Instalacion>();
        m_db = std::make_unique<TestDatabase>();
        m_tmr = std::make_unique<QTimer>();
        // One minute is far longer than a test should take, so the timer is not expected to fire.
        // The tests look only at whether it is running.
        m_tmr->setInterval(60000);
    }

    // The message checks read m_ui, so they come before the resets. The objects are then released
    // in the reverse of the order in which init built them.
    void cleanup()
    {
        QVERIFY(!frmImportando::cargado());
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(m_ui->messages.pendingAnswers(), 0);
        QVERIFY(!m_ui->messages.hasUnanswered());
        m_tmr.reset();
        m_db.reset();
        m_instalacion.reset();
        m_ui.reset();
    }

    // Takes one installation through four starts: all files new, nothing changed, one remembered
    // CRC altered, and one file altered.
    void aFirstStartOffersTheFiveFilesInOrderAndImportsThem()
    {
        copiarMuestras();
        // With a limit above zero the import must leave the timer running, and the 3 idle minutes
        // already counted must be back at 0. Both are checked further down.
        glngInactivityTimer = 5;
        glngMinutosInactivo = 3;
        responder(Msg::Yes, 5);
        VigilanteModal vigilante;
        bool faltan = false;
        ImportarFicherosInicio(m_tmr.get(), faltan);

        QCOMPARE(titulosPreguntas(), (QStringList{"Importación de Divisas", "Importación de Países.", "Importación de Cuentas.",
                                                  "Importación de Oficinas HV.", "Importación de Favoritos."}));
        QCOMPARE(m_ui->messages.shown().first().text,
                 QStringLiteral("Se ha encontrado un nuevo fichero de Divisas.\n¿Desea procesarlo en este momento?"));
        QCOMPARE(m_ui->messages.shown().first().style, int(Msg::YesNo | Msg::Question));
        QVERIFY(!faltan);
        QVERIFY(gblnFiltroCaracteres);

        // One window serves all five files, so the count is 1 and its text holds the five reports
        // one after another.
        QCOMPARE(vigilante.veces, 1);
        QVERIFY(vigilante.finalizadaVisible);
        QVERIFY(!vigilante.importandoVisible);
        QVERIFY(!vigilante.cursorEspera);
        QCOMPARE(vigilante.texto,
                 QStringLiteral("Importando Divisas...\r\n\r\n\r\nImportación de Divisas Finalizada\r\n\r\n"
                                "Importando Países...\r\n\r\n\r\nImportación de Países Finalizada\r\n\r\n"
                                "Importando Usuarios y Cuentas Ordenante ...\r\n\r\n\r\nImportación de Usuarios y Cuentas Ordenante Finalizada\r\n\r\n"
                                "Importando Oficinas HV...\r\n\r\n\r\nImportación de Oficinas HV Finalizada\r\n\r\n"
                                "Importando Favoritos...\r\n\r\n\r\nImportación de Favoritos Finalizada\r\n\r\n"));
        QVERIFY(cuenta("SELECT count(*) FROM Divisas") > 0);
        QVERIFY(cuenta("SELECT count(*) FROM Cuentas_Ordenantes_Usuarios") > 0);
        QVERIFY(cuenta("SELECT count(*) FROM Beneficiarios") > 0);
        // The stored CRC must equal one computed afresh from the file, or the next start would
        // offer the same file again.
        QCOMPARE(m_instalacion->crc(QStringLiteral("CRC Favoritos")),
                 CImportacionOrdenantes::Comprobar_CRC(gstrRutaImportacion + QStringLiteral("Favoritos.ini")));
        QVERIFY(m_tmr->isActive());
        QCOMPARE(glngMinutosInactivo, 0);

        // The next start finds every file as it was imported: nothing is asked.
        leerCrcs();
        // Without clearing, the questions of the first start would be counted again in the checks
        // that follow.
        m_ui->messages.clear();
        ImportarFicherosInicio(m_tmr.get(), faltan);
        QVERIFY(m_ui->messages.shown().isEmpty());
        QCOMPARE(vigilante.veces, 1);

        // A remembered CRC written in upper case never equals the file's.
        gstrCRCOficinasHV = gstrCRCOficinasHV.toUpper();
        // A single answer is queued: if more than the offices file were offered, the extra
        // question would go unanswered and cleanup would fail.
        responder(Msg::No, 1);
        ImportarFicherosInicio(m_tmr.get(), faltan);
        QCOMPARE(titulosPreguntas(), QStringList{"Importación de Oficinas HV."});
        // Reading the stored values again undoes the upper-case change, so the next start asks
        // about countries alone.
        leerCrcs();
        m_ui->messages.clear();

        // A changed countries file is offered with its second caption.
        QFile paises(gstrRutaImportacion + QStringLiteral("Paises.ini"));
        QVERIFY(paises.open(QIODevice::Append));
        paises.write(ansi(QStringLiteral("XXPAÍS DE PRUEBA").leftJustified(38) + QStringLiteral("9990\n")));
        // Closing writes out the buffered line, so the import sees the changed file.
        paises.close();
        responder(Msg::Yes, 1);
        ImportarFicherosInicio(m_tmr.get(), faltan);
        QCOMPARE(titulosPreguntas(), QStringList{"Importación de Países."});
        // This caption has "Paises" without the accent, where the first import had "Países". The
        // match at the start also shows that the window's text begins afresh on each run.
        QVERIFY(vigilante.texto.startsWith(QStringLiteral("Importando Paises...\r\n\r\n\r\nImportación de Países Finalizada")));
    }

    void answeringNoImportsNothingAndShowsNothing()
    {
        copiarMuestras();
        responder(Msg::No, 5);
        VigilanteModal vigilante;
        bool faltan = false;
        // Started by hand to show that a run in which everything is declined leaves the timer
        // running.
        m_tmr->start();
        ImportarFicherosInicio(m_tmr.get(), faltan);
        QCOMPARE(titulosPreguntas().size(), 5);
        QCOMPARE(vigilante.veces, 0);
        // The flag is set although all five files were declined, so it does not depend on an
        // import.
        QVERIFY(gblnFiltroCaracteres);
        QCOMPARE(cuenta("SELECT count(*) FROM Divisas"), 0);
        // Declining stores no CRC, so the file does not pass for an imported one at the next
        // start.
        QCOMPARE(m_instalacion->crc(QStringLiteral("CRC Divisas")), QString());
        QVERIFY(m_tmr->isActive());

        // The favourites file is offered again at the next start, the others because their
        // tables are still empty.
        m_ui->messages.clear();
        responder(Msg::No, 5);
        ImportarFicherosInicio(m_tmr.get(), faltan);
        QCOMPARE(titulosPreguntas().size(), 5);
    }

    // Three files are removed but only the currencies are reported: the whole text is compared, so
    // a line about the users or the favourites would fail. Two questions remain, for countries and
    // offices.
    void aMissingFileWithAnEmptyTableIsReported()
    {
        copiarMuestras();
        QVERIFY(QFile::remove(gstrRutaImportacion + QStringLiteral("Divisas.ini")));
        QVERIFY(QFile::remove(gstrRutaImportacion + QStringLiteral("usuarios_empresa.ini")));
        QVERIFY(QFile::remove(gstrRutaImportacion + QStringLiteral("Favoritos.ini")));
        responder(Msg::No, 2);
        VigilanteModal vigilante;
        bool faltan = false;
        ImportarFicherosInicio(m_tmr.get(), faltan);
        QVERIFY(faltan);
        QCOMPARE(titulosPreguntas(), (QStringList{"Importación de Países.", "Importación de Oficinas HV."}));
        // The window opens although nothing was imported, because the missing file has to be
        // reported.
        QCOMPARE(vigilante.veces, 1);
        QVERIFY(vigilante.finalizadaVisible);
        QCOMPARE(vigilante.texto, QStringLiteral("No existen Divisas en la base de datos y no se ha encontrado el fichero : \r\n")
                                      + gstrRutaImportacion + QStringLiteral("Divisas.ini\r\n"));

        // With currencies stored, the same missing file is passed over.
        cDivisasDB().blnInsert_Divisas({QStringLiteral("840"), QStringLiteral("USD"), QStringLiteral("DOLAR"), QStringLiteral("1")});
        m_ui->messages.clear();
        responder(Msg::No, 2);
        // Set back by hand so that the check below speaks of this run alone.
        faltan = false;
        ImportarFicherosInicio(m_tmr.get(), faltan);
        QVERIFY(!faltan);
        // The count carries over from the first run, so 1 means that no second window opened.
        QCOMPARE(vigilante.veces, 1);
    }

    void theUsersFileIsAlsoFoundBesideTheProgram()
    {
        const QString junto = QCoreApplication::applicationDirPath() + QStringLiteral("/usuarios_empresa.ini");
        // QFile::copy does not overwrite, so a copy left by an interrupted run makes the test fail
        // here. The import folder is left empty, which leaves this copy as the one to be found.
        QVERIFY(QFile::copy(muestra("usuarios_empresa.ini"), junto));
        responder(Msg::Yes, 1);
        VigilanteModal vigilante;
        bool faltan = false;
        ImportarFicherosInicio(m_tmr.get(), faltan);
        // Removed before the first check, because a failed check leaves the function at once and
        // the copy would then be found by other tests.
        QFile::remove(junto);
        QCOMPARE(titulosPreguntas(), QStringList{"Importación de Cuentas."});
        QCOMPARE(cuenta("SELECT count(*) FROM Usuarios"), 3);
        QVERIFY(faltan); // currencies, countries and offices are missing with their tables empty
        // The import and the reports of missing files share one window.
        QCOMPARE(vigilante.veces, 1);
    }

    // Currencies import normally and the replaced countries file fails. Two answers are enough
    // because accounts, offices and favourites must not be offered after the failure.
    void aFailureStopsTheStartUpImportThere()
    {
        copiarMuestras();
        m_instalacion->fixture(QStringLiteral("paises_ue_blanco.ini"), QStringLiteral("Paises.ini"));
        // With a limit of 0 the timer must stay stopped after the import, the opposite of the
        // first test.
        glngInactivityTimer = 0;
        responder(Msg::Yes, 2);
        VigilanteModal vigilante;
        bool faltan = false;
        ImportarFicherosInicio(m_tmr.get(), faltan);
        QCOMPARE(titulosPreguntas().size(), 2);
        const ScriptedMessages::Shown& aviso = m_ui->messages.last();
        QCOMPARE(aviso.text, QStringLiteral("Error en la importación de ficheros."));
        QCOMPARE(aviso.title, QStringLiteral("Quelmar"));
        QCOMPARE(aviso.style, int(Msg::OkOnly | Msg::Information));
        QCOMPARE(vigilante.veces, 1);
        QVERIFY(vigilante.texto.endsWith(QStringLiteral("Importando Países...\r\n\r\n\r\nAviso: No coinciden los tipos\r\n")));
        // The two rows stored before the error remain, so a failed import is not undone as a
        // whole.
        QCOMPARE(columna("SELECT PaisSwf FROM Paises ORDER BY PaisSwf"), (QStringList{"DE", "ES"}));
        QVERIFY(!m_tmr->isActive());
    }

    void theUsersButtonImportsTheChosenFile()
    {
        glngInactivityTimer = 2;
        // An empty path is what a cancelled file dialog returns. The first round must open no
        // window and leave the timer stopped, although the limit is 2.
        m_ui->files.queueAnswer(QString());
        VigilanteModal vigilante;
        ImportarUsuarios(m_tmr.get());
        QCOMPARE(m_ui->files.requests().size(), 1);
        QCOMPARE(m_ui->files.requests()[0].title, QStringLiteral("Selección de ficheros para importar usuarios"));
        QCOMPARE(m_ui->files.requests()[0].fileName, QStringLiteral("usuarios_empresa.ini"));
        QCOMPARE(m_ui->files.requests()[0].filter, QStringLiteral("Todos los Archivos (*.*);;Archivos INI (*.ini)"));
        QCOMPARE(vigilante.veces, 0);
        QVERIFY(!m_tmr->isActive());

        m_ui->files.queueAnswer(muestra("usuarios_empresa.ini"));
        ImportarUsuarios(m_tmr.get());
        QCOMPARE(vigilante.veces, 1);
        QVERIFY(vigilante.finalizadaVisible);
        QVERIFY(!vigilante.cursorEspera);
        // The button's closing line has "finalizada" in lower case, unlike the start-up import's
        // "Finalizada", so the two texts cannot share one constant.
        QCOMPARE(vigilante.texto, QStringLiteral("Importando Usuarios y Cuentas Ordenante ...\r\n\r\n\r\n"
                                                 "Importación de Usuarios y Cuentas Ordenante finalizada\r\n\r\n"));
        QCOMPARE(cuenta("SELECT count(*) FROM Usuarios"), 3);
        QVERIFY(m_tmr->isActive());
    }

    void aUsersImportFailureIsToldWithItsNumber()
    {
        m_ui->files.queueAnswer(muestra("usuarios_empresa.ini"));
        // Dropping a table that the import fills makes it fail midway with a database error. The
        // file itself is the valid sample.
        gobjConexion->Execute("DROP TABLE Cuentas_Ordenantes_Usuarios");
        VigilanteModal vigilante;
        ImportarUsuarios(m_tmr.get());
        QCOMPARE(vigilante.veces, 1);
        QVERIFY(!vigilante.finalizadaVisible);
        // Only the fixed beginnings of the texts are compared, which leaves the wording of the
        // database error open.
        QVERIFY(vigilante.texto.contains(QStringLiteral("\r\nAviso: ")));
        const ScriptedMessages::Shown& aviso = m_ui->messages.last();
        QVERIFY(aviso.text.startsWith(QStringLiteral("Error importando usuarios.")));
        QCOMPARE(aviso.title, QStringLiteral("Importación de usuarios"));
        QCOMPARE(aviso.style, int(Msg::OkOnly | Msg::Exclamation));
    }

private:
    // Declared in the order init creates them. Members are destroyed in reverse, so the class's
    // own destructor follows the same order as cleanup.
    std::unique_ptr<ScopedScriptedUi> m_ui;
    std::unique_ptr<Instalacion> m_instalacion;
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<QTimer> m_tmr;
};

// In a widgets build this macro creates a QApplication, which the windows and the override cursor
// need.
QTEST_MAIN(TstImportacionInicio)
#include "tst_importacioninicio.moc"
