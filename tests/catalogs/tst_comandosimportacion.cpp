// The five catalogue import commands of the main window's Tools menu.

#include "ImportacionTestSupport.h"
#include "VigilanteModal.h"

#include "catalogs/CImportacionOrdenantes.h"
#include "catalogs/ImportacionCatalogos.h"
#include "support/TestDatabase.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>

#include <memory>

// Triggers the import actions of a real menu and checks what the user would meet: the file dialog,
// the import window, the message boxes and the effects on the globals and the database. Answers
// for the file dialog are queued beforehand, because an action runs its whole import before
// trigger() returns. A VigilanteModal alive during that call records the import window: how often
// it appeared, its text and its state. init and cleanup build and drop the installation, the
// database and the window around each test.
class TstComandosImportacion : public QObject
{
    Q_OBJECT

private:
    QAction* accion(const char* nombre) { return m_ventana->findChild<QAction*>(QString::fromLatin1(nombre)); }

    // Path of a sample in the source tree. The macro has to expand to a string literal, as it is
    // joined to the rest at compile time.
    static QString muestra(const QString& nombre) { return QStringLiteral(QUELMAR_SOURCE_DIR "/dist/importacion/") + nombre; }

private Q_SLOTS:
    void initTestCase()
    {
        // Fixes the locale so that results do not depend on the settings of the machine.
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    }

    void init()
    {
        ResetGlobales();
        // Set after ResetGlobales so that the reset cannot undo it. It is the same name the users
        // row expects the dialog to propose.
        gstrFicheroUsuarios = QStringLiteral("usuarios_empresa.ini");
        m_ui = std::make_unique<ScopedScriptedUi>();
        m_instalacion = std::make_unique<Instalacion>();
        m_db = std::make_unique<TestDatabase>();
        m_ventana = std::make_unique<QMainWindow>();
        // The window owns the timer, so m_tmr is valid just until m_ventana is reset.
        m_tmr = new QTimer(m_ventana.get());
        // Fifty seconds is far longer than a test should take, so the timer can be seen running
        // without firing.
        m_tmr->setInterval(50000);
        QMenu* mnuHerram = m_ventana->menuBar()->addMenu(QStringLiteral("&Herramientas"));
        CrearMenuImportacionFicheros(mnuHerram, m_ventana.get(), m_tmr);
    }

    // Checks that nothing outlives the command: no import window, no wait cursor and no box or
    // file dialog left without an answer. The objects then go in the reverse of the order init
    // made them, the window before the database and the installation it works with.
    void cleanup()
    {
        QVERIFY(!frmImportando::cargado());
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(!m_ui->messages.hasUnanswered());
        QVERIFY(!m_ui->files.hasUnanswered());
        m_ventana.reset();
        m_db.reset();
        m_instalacion.reset();
        m_ui.reset();
    }

    void theSubmenuHoldsTheFiveCommands()
    {
        auto* submenu = m_ventana->findChild<QMenu*>(QStringLiteral("mnuHerram_ImpFile"));
        QVERIFY(submenu);
        QCOMPARE(submenu->title(), QStringLiteral("Importación de &Ficheros"));
        QStringList nombres;
        QStringList textos;
        // Gathers names and texts in menu order, so a command moved or added fails the comparison
        // as well as one renamed.
        for (QAction* a : submenu->actions()) {
            nombres << a->objectName();
            textos << a->text();
            QVERIFY(a->isEnabled());
        }
        QCOMPARE(nombres, (QStringList{"mnuHerram_ImpDiv", "mnuHerram_ImpUser", "mnuHerram_ImpPaises", "mnuHerram_ImpOficinasHV",
                                       "mnuHerram_ImpFavoritos"}));
        QCOMPARE(textos, (QStringList{"de &Divisas", "de &Usuarios", "de &Países", "de &Oficinas HV", "de &Favoritos"}));
    }

    // caption and cierre are the first and last lines of the import window, clave is the key the
    // file's CRC is stored under, and esperaAlLeer tells whether the wait cursor was on when the
    // window was observed.
    void eachCommandImportsTheChosenFile_data()
    {
        QTest::addColumn<QString>("nombreAccion");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("cierre");
        QTest::addColumn<QString>("clave");
        QTest::addColumn<bool>("esperaAlLeer");
        QTest::newRow("currencies") << "mnuHerram_ImpDiv" << "Selección de ficheros para importar Divisas" << "Divisas.ini"
                                    << "Importando Divisas..." << "Importación de Divisas Finalizada" << "CRC Divisas" << true;
        QTest::newRow("users") << "mnuHerram_ImpUser" << "Selección de ficheros para importar usuarios" << "usuarios_empresa.ini"
                               << "Importando Usuarios y Cuentas Ordenante ..." << "Importación de Usuarios y Cuentas Ordenante finalizada"
                               << "CRC" << false;
        QTest::newRow("countries") << "mnuHerram_ImpPaises" << "Selección de ficheros para importar Países" << "Paises.ini"
                                   << "Importando Países..." << "Importación de Países Finalizada" << "CRC Paises" << false;
        QTest::newRow("offices") << "mnuHerram_ImpOficinasHV" << "Selección de ficheros para importar Oficinas Halvern"
                                 << "Oficinas-HV.ini" << "Importando Oficinas HV..." << "Importación de Oficinas HV Finalizada"
                                 << "CRC OficinasHV" << true;
        QTest::newRow("favourites") << "mnuHerram_ImpFavoritos" << "Selección de ficheros para importar Favoritos" << "Favoritos.ini"
                                    << "Importando Favoritos ..." << "Importación de Favoritos Finalizada" << "CRC Favoritos" << false;
    }

    // Imports the same file twice. The second run must show the window again and finish like the
    // first, even though the CRC of that file is already stored.
    void eachCommandImportsTheChosenFile()
    {
        QFETCH(QString, nombreAccion);
        QFETCH(QString, titulo);
        QFETCH(QString, nombre);
        QFETCH(QString, caption);
        QFETCH(QString, cierre);
        QFETCH(QString, clave);
        QFETCH(bool, esperaAlLeer);
        // The favourites need the countries and offices they name.
        FakeSink sink;
        CImportacionOrdenantes(sink).Importacion_Paises(muestra(QStringLiteral("Paises.ini")));
        CImportacionOrdenantes(sink).Importacion_OficinasHV(muestra(QStringLiteral("Oficinas-HV.ini")));
        glngInactivityTimer = 3;
        // Starts at 2 so that the 0 found at the end proves the import reset the count.
        glngMinutosInactivo = 2;
        m_tmr->start();
        // The import works on a copy of the sample inside the installation of this test, and ruta
        // is the path of that copy.
        const QString ruta = m_instalacion->escribir(nombre, TempFolder::read(muestra(nombre)));
        VigilanteModal vigilante;
        for (int vez = 1; vez <= 2; ++vez) {
            // Has to be queued before trigger(), which opens the file dialog and returns when the
            // import is over.
            m_ui->files.queueAnswer(ruta);
            accion(nombreAccion.toLatin1().constData())->trigger();
            QCOMPARE(vigilante.veces, vez);
        }
        const FileRequest& peticion = m_ui->files.requests().first();
        QCOMPARE(peticion.title, titulo);
        QCOMPARE(peticion.fileName, gstrRutaImportacion + nombre);
        QCOMPARE(peticion.filter, QStringLiteral("Todos los Archivos (*.*);;Archivos INI (*.ini)"));
        // Nothing but blank lines may stand between the opening and the closing line: a notice
        // from the import would break this exact match.
        QCOMPARE(vigilante.texto, caption + QStringLiteral("\r\n\r\n\r\n") + cierre + QStringLiteral("\r\n\r\n"));
        QVERIFY(vigilante.finalizadaVisible);
        QCOMPARE(vigilante.cursorEspera, esperaAlLeer);
        // The stored CRC must equal the one worked out afresh from the file just imported.
        QCOMPARE(m_instalacion->crc(clave), CImportacionOrdenantes::Comprobar_CRC(ruta));
        QVERIFY(m_tmr->isActive());
        QCOMPARE(glngMinutosInactivo, 0);
    }

    // An empty path stands for a cancelled dialog. The command must then stop before the import
    // window, the messages and the timer.
    void cancellingTheDialogDoesNothing()
    {
        m_ui->files.queueAnswer(QString());
        VigilanteModal vigilante;
        accion("mnuHerram_ImpDiv")->trigger();
        QCOMPARE(vigilante.veces, 0);
        QVERIFY(m_ui->messages.shown().isEmpty());
        QVERIFY(!m_tmr->isActive());
        QVERIFY(!frmImportando::cargado());
    }

    // The missing file is told inside the import window, with no message box, and the closing line
    // still appears. With glngInactivityTimer at 0 the timer must not be running afterwards.
    void aMissingFileIsReportedInTheWindow()
    {
        glngInactivityTimer = 0;
        m_ui->files.queueAnswer(gstrRutaImportacion + QStringLiteral("NoExiste.ini"));
        VigilanteModal vigilante;
        accion("mnuHerram_ImpOficinasHV")->trigger();
        QCOMPARE(vigilante.texto, QStringLiteral("Importando Oficinas HV...\r\n\r\nEl fichero elegido no existe.\r\nNo se realizará la "
                                                 "importación.\r\n\r\nImportación de Oficinas HV Finalizada\r\n\r\n"));
        QVERIFY(!m_tmr->isActive());
    }

    // A failed import is told twice: in a message box and in the import window, which shows the
    // notice but neither the closing line nor its finished mark.
    void aFailedImportIsToldAndItsWindowShown()
    {
        m_ui->files.queueAnswer(m_instalacion->fixture(QStringLiteral("paises_ue_blanco.ini"), QStringLiteral("Paises.ini")));
        VigilanteModal vigilante;
        accion("mnuHerram_ImpPaises")->trigger();
        QCOMPARE(m_ui->messages.last().text, QStringLiteral("Error en la importación de Paises."));
        QCOMPARE(m_ui->messages.last().title, QStringLiteral("Quelmar"));
        QCOMPARE(m_ui->messages.last().style, int(Msg::OkOnly | Msg::Information));
        QCOMPARE(vigilante.veces, 1);
        QVERIFY(!vigilante.finalizadaVisible);
        QCOMPARE(vigilante.texto, QStringLiteral("Importando Países...\r\n\r\n\r\nAviso: No coinciden los tipos\r\n"));
    }

    // A missing filter file does not stop the import. The notice comes up on each run, not just
    // the first, and gblnFiltroCaracteres follows the state of the file at each import.
    void withoutTheFilterFileEachCommandSaysSoAndTheExportFlagFollows()
    {
        // Kept in memory so that the same content can be put back further down.
        const QByteArray filtro = TempFolder::read(gstrFicheroFiltro);
        QVERIFY(QFile::remove(gstrFicheroFiltro));
        const QString ruta = m_instalacion->escribir(QStringLiteral("Divisas.ini"), TempFolder::read(muestra(QStringLiteral("Divisas.ini"))));
        VigilanteModal vigilante;
        for (int vez = 1; vez <= 2; ++vez) {
            m_ui->files.queueAnswer(ruta);
            accion("mnuHerram_ImpDiv")->trigger();
            QVERIFY(!gblnFiltroCaracteres);
            QCOMPARE(m_ui->messages.shown().size(), vez);
            QCOMPARE(m_ui->messages.last().text,
                     QStringLiteral("No se ha encontrado el fichero de filtro de caracteres, no se aplicará dicho filtro"));
        }
        // Unfiltered, the Ñ reaches the table as it is; after the file is back the same row reads
        // BRASILENO, which also shows that a repeated import overwrites it.
        QCOMPARE(columna("SELECT Descripcion FROM Divisas WHERE IdDivisa = '986'"), QStringList{QStringLiteral("REAL BRASILEÑO")});

        // The filter file sits one folder above the one escribir writes to, hence the step up.
        m_instalacion->escribir(QStringLiteral("../filtro_caracteres.ini"), filtro);
        m_ui->files.queueAnswer(ruta);
        accion("mnuHerram_ImpDiv")->trigger();
        QVERIFY(gblnFiltroCaracteres);
        // Still the two notices of the loop: the third import, with the file back, adds none.
        QCOMPARE(m_ui->messages.shown().size(), 2);
        QCOMPARE(columna("SELECT Descripcion FROM Divisas WHERE IdDivisa = '986'"), QStringList{QStringLiteral("REAL BRASILENO")});
    }

private:
    std::unique_ptr<ScopedScriptedUi> m_ui;
    std::unique_ptr<Instalacion> m_instalacion;
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<QMainWindow> m_ventana;
    // Not owned here: init makes it a child of m_ventana.
    QTimer* m_tmr = nullptr;
};

QTEST_MAIN(TstComandosImportacion)
#include "tst_comandosimportacion.moc"
