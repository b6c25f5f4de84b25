// The five catalogue import commands of the main window's Tools menu.

#include "ImportacionTestSupport.h"
#include "VigilanteModal.h"

#include "imports/CImportacionOrdenantes.h"
#include "imports/ImportacionCatalogos.h"
#include "support/TestDatabase.h"

#include <QtTest>

#include <memory>

// Runs each import command as the menu would, with scripted answers in place of the file dialog
// and message boxes. A test queues the file to choose, calls EjecutarImportacion with the
// inactivity timer, and then looks at what VigilanteModal recorded of the modal window, at the
// messages shown and at the database. The answer must be queued before the command runs, and
// cleanup fails the test if one is left over. Global variables carry the import folder, the filter
// file and the inactivity settings, so init resets them before each test.
class TstComandosImportacion : public QObject
{
    Q_OBJECT

private:
    static QString muestra(const QString& nombre) { return QStringLiteral(QUELMAR_SOURCE_DIR "/dist/importacion/") + nombre; }

private Q_SLOTS:
    void initTestCase()
    {
        // Fixes the default locale before any test runs, so the results do not depend on the
        // regional settings of the machine.
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    }

    void init()
    {
        ResetGlobales();
        // The "users" row expects the dialog to propose this name, so it is set after the globals
        // are reset.
        gstrFicheroUsuarios = QStringLiteral("usuarios_empresa.ini");
        m_ui = std::make_unique<ScopedScriptedUi>();
        m_instalacion = std::make_unique<Instalacion>();
        m_db = std::make_unique<TestDatabase>();
        m_tmr = std::make_unique<QTimer>();
        // At 50 seconds the timer is not expected to fire during a test. It is left stopped here:
        // the tests that expect it inactive at the end rely on that.
        m_tmr->setInterval(50000);
    }

    // Holds for every test, whatever it imported: no import window stays loaded, no wait cursor
    // stays on, and each queued answer has been used.
    void cleanup()
    {
        QVERIFY(!frmImportando::cargado());
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(!m_ui->messages.hasUnanswered());
        QVERIFY(!m_ui->files.hasUnanswered());
        // Released in the reverse of the order in init, so the scripted dialogs are still in place
        // while the rest is torn down.
        m_tmr.reset();
        m_db.reset();
        m_instalacion.reset();
        m_ui.reset();
    }

    void eachCommandImportsTheChosenFile_data()
    {
        QTest::addColumn<int>("comando");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("cierre");
        QTest::addColumn<QString>("clave");
        // Whether the wait cursor is expected in the vigilante's record. It differs between
        // commands: true for currencies and offices, false for the other three.
        QTest::addColumn<bool>("esperaAlLeer");
        QTest::newRow("currencies") << int(ComandoImportacion::Divisas) << "Selección de ficheros para importar Divisas" << "Divisas.ini"
                                    << "Importando Divisas..." << "Importación de Divisas Finalizada" << "CRC Divisas" << true;
        QTest::newRow("users") << int(ComandoImportacion::Usuarios) << "Selección de ficheros para importar usuarios" << "usuarios_empresa.ini"
                               << "Importando Usuarios y Cuentas Ordenante ..." << "Importación de Usuarios y Cuentas Ordenante finalizada"
                               << "CRC" << false;
        QTest::newRow("countries") << int(ComandoImportacion::Paises) << "Selección de ficheros para importar Países" << "Paises.ini"
                                   << "Importando Países..." << "Importación de Países Finalizada" << "CRC Paises" << false;
        QTest::newRow("offices") << int(ComandoImportacion::OficinasHV) << "Selección de ficheros para importar Oficinas Halvern"
                                 << "Oficinas-HV.ini" << "Importando Oficinas HV..." << "Importación de Oficinas HV Finalizada"
                                 << "CRC OficinasHV" << true;
        QTest::newRow("favourites") << int(ComandoImportacion::Favoritos) << "Selección de ficheros para importar Favoritos" << "Favoritos.ini"
                                    << "Importando Favoritos ..." << "Importación de Favoritos Finalizada" << "CRC Favoritos" << false;
    }

    void eachCommandImportsTheChosenFile()
    {
        QFETCH(int, comando);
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
        // Three values show the effect on the inactivity control: it is enabled with 3, two
        // minutes have already been counted, and the timer is running. Afterwards the count must
        // be back at 0 and the timer running again.
        glngInactivityTimer = 3;
        glngMinutosInactivo = 2;
        m_tmr->start();
        const QString ruta = m_instalacion->escribir(nombre, TempFolder::read(muestra(nombre)));
        VigilanteModal vigilante;
        // The second pass imports the same file when its CRC is already stored. It must show the
        // window again and end like the first.
        for (int vez = 1; vez <= 2; ++vez) {
            m_ui->files.queueAnswer(ruta);
            EjecutarImportacion(static_cast<ComandoImportacion>(comando), m_tmr.get());
            QCOMPARE(vigilante.veces, vez);
        }
        const FileRequest& peticion = m_ui->files.requests().first();
        QCOMPARE(peticion.title, titulo);
        QCOMPARE(peticion.fileName, gstrRutaImportacion + nombre);
        QCOMPARE(peticion.filter, QStringLiteral("Todos los Archivos (*.*);;Archivos INI (*.ini)"));
        // The heading ends with two line breaks and the closing line begins with another, hence
        // three in a row when no incidence comes between them. The text is that of one import
        // although two were run, so the second window did not inherit the text of the first.
        QCOMPARE(vigilante.texto, caption + QStringLiteral("\r\n\r\n\r\n") + cierre + QStringLiteral("\r\n\r\n"));
        QVERIFY(vigilante.finalizadaVisible);
        QCOMPARE(vigilante.cursorEspera, esperaAlLeer);
        // The stored value must be the CRC of the very file that was chosen, under the key of its
        // own catalogue.
        QCOMPARE(m_instalacion->crc(clave), CImportacionOrdenantes::Comprobar_CRC(ruta));
        QVERIFY(m_tmr->isActive());
        QCOMPARE(glngMinutosInactivo, 0);
    }

    void cancellingTheDialogDoesNothing()
    {
        // An empty file name stands for the Cancel button. No window may open, and the timer,
        // which was not running, must not be started.
        m_ui->files.queueAnswer(QString());
        VigilanteModal vigilante;
        EjecutarImportacion(ComandoImportacion::Divisas, m_tmr.get());
        QCOMPARE(vigilante.veces, 0);
        QVERIFY(m_ui->messages.shown().isEmpty());
        QVERIFY(!m_tmr->isActive());
        QVERIFY(!frmImportando::cargado());
    }

    void aMissingFileIsReportedInTheWindow()
    {
        // With 0 the inactivity control is off, so the command must leave the timer stopped,
        // unlike the test above that sets 3.
        glngInactivityTimer = 0;
        m_ui->files.queueAnswer(gstrRutaImportacion + QStringLiteral("NoExiste.ini"));
        VigilanteModal vigilante;
        EjecutarImportacion(ComandoImportacion::OficinasHV, m_tmr.get());
        // A missing file is no failure of the command: the reason goes into the window, the
        // closing line still follows, and no message box is expected.
        QCOMPARE(vigilante.texto, QStringLiteral("Importando Oficinas HV...\r\n\r\nEl fichero elegido no existe.\r\nNo se realizará la "
                                                 "importación.\r\n\r\nImportación de Oficinas HV Finalizada\r\n\r\n"));
        QVERIFY(!m_tmr->isActive());
    }

    void aFailedImportIsToldAndItsWindowShown()
    {
        // A countries file with a blank UE field makes the import fail. The message box comes in
        // addition to the window, which is still shown once, without its finished panel and
        // without the closing line.
        m_ui->files.queueAnswer(m_instalacion->fixture(QStringLiteral("paises_ue_blanco.ini"), QStringLiteral("Paises.ini")));
        VigilanteModal vigilante;
        EjecutarImportacion(ComandoImportacion::Paises, m_tmr.get());
        QCOMPARE(m_ui->messages.last().text, QStringLiteral("Error en la importación de Paises."));
        QCOMPARE(m_ui->messages.last().title, QStringLiteral("Quelmar"));
        QCOMPARE(m_ui->messages.last().style, int(Msg::OkOnly | Msg::Information));
        QCOMPARE(vigilante.veces, 1);
        QVERIFY(!vigilante.finalizadaVisible);
        QCOMPARE(vigilante.texto, QStringLiteral("Importando Países...\r\n\r\n\r\nAviso: No coinciden los tipos\r\n"));
    }

    void withoutTheFilterFileEachCommandSaysSoAndTheExportFlagFollows()
    {
        // The content is kept before the file is deleted, because the last part of the test writes
        // it back.
        const QByteArray filtro = TempFolder::read(gstrFicheroFiltro);
        QVERIFY(QFile::remove(gstrFicheroFiltro));
        const QString ruta = m_instalacion->escribir(QStringLiteral("Divisas.ini"), TempFolder::read(muestra(QStringLiteral("Divisas.ini"))));
        VigilanteModal vigilante;
        // The warning must come with each command, not just the first, so the number of messages
        // follows vez: 1, then 2.
        for (int vez = 1; vez <= 2; ++vez) {
            m_ui->files.queueAnswer(ruta);
            EjecutarImportacion(ComandoImportacion::Divisas, m_tmr.get());
            QVERIFY(!gblnFiltroCaracteres);
            QCOMPARE(m_ui->messages.shown().size(), vez);
            QCOMPARE(m_ui->messages.last().text,
                     QStringLiteral("No se ha encontrado el fichero de filtro de caracteres, no se aplicará dicho filtro"));
        }
        // Without the filter the import still goes through and the Ñ reaches the table as it is in
        // the file.
        QCOMPARE(columna("SELECT Descripcion FROM Divisas WHERE IdDivisa = '986'"), QStringList{QStringLiteral("REAL BRASILEÑO")});

        // The name is relative to the import folder; the filter file lies one level above it.
        m_instalacion->escribir(QStringLiteral("../filtro_caracteres.ini"), filtro);
        m_ui->files.queueAnswer(ruta);
        EjecutarImportacion(ComandoImportacion::Divisas, m_tmr.get());
        QVERIFY(gblnFiltroCaracteres);
        // Still the two earlier messages: with the filter back, the third command gives no
        // warning.
        QCOMPARE(m_ui->messages.shown().size(), 2);
        // Importing the same file again rewrites the existing row, so the Ñ stored before is now
        // an N.
        QCOMPARE(columna("SELECT Descripcion FROM Divisas WHERE IdDivisa = '986'"), QStringList{QStringLiteral("REAL BRASILENO")});
    }

private:
    // Declared in the order init creates them, so the implicit destruction also ends with the
    // scripted UI.
    std::unique_ptr<ScopedScriptedUi> m_ui;
    std::unique_ptr<Instalacion> m_instalacion;
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<QTimer> m_tmr;
};

// The class has Q_OBJECT and lives in a .cpp file, so the moc output has to be included after it.
QTEST_MAIN(TstComandosImportacion)
#include "tst_comandosimportacion.moc"
