// The import progress window: its load and the character filter, the incidence box, the ways it
// closes, and an import that writes into it.

#include "ImportacionTestSupport.h"

#include "imports/CImportacionOrdenantes.h"
#include "imports/frmImportando.h"
#include "support/TestDatabase.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMovie>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

#include <memory>

// Exercises the import window by itself, mostly without an import. There is one window at a time:
// instancia() loads it or returns the loaded one, cargado() returns it or null, and Descargar() or
// closing it unloads it. Loading reads the filter file and sets gblnFiltroCaracteres, so a test
// that needs a fresh load must unload first. Incidences go in through AnadirIncidencia and are
// checked both in strIncidencias and in the text box. The last test passes the window to an
// importer as its sink.
class TstFrmImportando : public QObject
{
    Q_OBJECT

private:
    // Finds a control by its object name and type. It returns null when either does not match, so
    // renaming a control in the window breaks the tests that look it up here.
    template<typename T>
    T* control(frmImportando* frm, const char* nombre)
    {
        return frm->findChild<T*>(QString::fromLatin1(nombre));
    }

    // The state that each new load must start from, also after a window that was used and closed.
    // isVisibleTo asks whether a control would appear if the window were shown, so the check works
    // on a window that is still hidden.
    void comprobarComoRecienCargada(frmImportando* frm)
    {
        QCOMPARE(frm->strIncidencias(), QString());
        QCOMPARE(control<QPlainTextEdit>(frm, "txtIncidencias")->toPlainText(), QString());
        QCOMPARE(control<QLabel>(frm, "Label1")->text(), QStringLiteral("Importando Datos ..."));
        QVERIFY(control<QGroupBox>(frm, "fraImportando")->isVisibleTo(frm));
        QVERIFY(!control<QGroupBox>(frm, "fraImpFinalizada")->isVisibleTo(frm));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    }

    void init()
    {
        ResetGlobales();
        m_ui = std::make_unique<ScopedScriptedUi>();
        m_instalacion = std::make_unique<Instalacion>();
    }

    void cleanup()
    {
        // A test may end with the window still loaded. It is unloaded here, or the next test would
        // get the same window with its old text.
        if (frmImportando* frm = frmImportando::cargado())
            frm->Descargar();
        // Deferred deletions are carried out now, while the installation and the scripted UI still
        // exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!m_ui->messages.hasUnanswered());
        m_instalacion.reset();
        m_ui.reset();
    }

    void loadingReadsTheFilterAndSetsTheFlag()
    {
        QVERIFY(!frmImportando::cargado());
        frmImportando* frm = frmImportando::instancia();
        QCOMPARE(frmImportando::cargado(), frm);
        // A second call must not load another window: it returns the one already there.
        QCOMPARE(frmImportando::instancia(), frm);
        QVERIFY(gblnFiltroCaracteres);
        QVERIFY(m_ui->messages.shown().isEmpty());
        QCOMPARE(frm->windowTitle(), QStringLiteral("Importación de ficheros"));
        comprobarComoRecienCargada(frm);
        // This label holds data for the program, not text for the user: it must be filled and yet
        // stay hidden.
        QVERIFY(control<QLabel>(frm, "lblConversion")->text().startsWith(QStringLiteral("/160/130/")));
        QVERIFY(!control<QLabel>(frm, "lblConversion")->isVisibleTo(frm));
        QVERIFY(control<QComboBox>(frm, "cboCaracteres")->count() > 20);
        QCOMPARE(frm->FiltrarCaracteres(QStringLiteral("Peña Álvarez")), QStringLiteral("Pena Alvarez"));

        auto* gif = control<QLabel>(frm, "Gif89a1");
        // The pointers are checked before use; more than one frame means that the image is really
        // animated.
        QVERIFY(gif && gif->movie());
        QVERIFY(gif->movie()->isValid());
        QVERIFY(gif->movie()->frameCount() > 1);
        frm->show();
        // The animation is checked once the window is on screen, since it has to be running there.
        QVERIFY(QTest::qWaitForWindowExposed(frm));
        QCOMPARE(gif->movie()->state(), QMovie::Running);
    }

    void aMissingFilterIsToldAtEveryLoadUntilItIsBack()
    {
        const QByteArray filtro = TempFolder::read(gstrFicheroFiltro);
        QVERIFY(QFile::remove(gstrFicheroFiltro));
        // Each pass is a separate load: the filter is looked for again, the warning comes again,
        // and text passes through unchanged.
        for (int carga = 1; carga <= 2; ++carga) {
            frmImportando* frm = frmImportando::instancia();
            QVERIFY(!gblnFiltroCaracteres);
            QCOMPARE(m_ui->messages.shown().size(), carga);
            QCOMPARE(m_ui->messages.last().text,
                     QStringLiteral("No se ha encontrado el fichero de filtro de caracteres, no se aplicará dicho filtro"));
            QCOMPARE(m_ui->messages.last().title, QStringLiteral("Importación de ficheros"));
            QCOMPARE(m_ui->messages.last().style, int(Msg::OkOnly | Msg::Information));
            QCOMPARE(frm->FiltrarCaracteres(QStringLiteral("Peña")), QStringLiteral("Peña"));
            // Without this, the second pass would get the window already loaded, no warning would
            // follow and the count would stay at 1.
            frm->Descargar();
        }
        QFile restaurado(gstrFicheroFiltro);
        QVERIFY(restaurado.open(QIODevice::WriteOnly));
        restaurado.write(filtro);
        // Closed before the next load, so that the whole content is on disk when the window reads
        // it.
        restaurado.close();
        frmImportando::instancia();
        QVERIFY(gblnFiltroCaracteres);
        // The count stays at the two warnings given while the file was missing.
        QCOMPARE(m_ui->messages.shown().size(), 2);
    }

    void incidencesAreAppendedAsTheyCome()
    {
        frmImportando* frm = frmImportando::instancia();
        auto* box = control<QPlainTextEdit>(frm, "txtIncidencias");
        QVERIFY(box->isReadOnly());
        frm->AnadirIncidencia(QStringLiteral("Importando Divisas...\r\n\r\n"));
        // Remembered to check that later texts are added to this same document and do not replace
        // it.
        const QTextDocument* documento = box->document();
        // A line break split between two calls: "uno\r" and then "\ndos" must give one break in
        // the box, not two.
        frm->AnadirIncidencia(QStringLiteral("uno\r"));
        frm->AnadirIncidencia(QStringLiteral("\ndos"));
        frm->AnadirIncidencia(QStringLiteral(" y tres\n"));
        // The window keeps the text exactly as received, with its \r\n, while the box gives each
        // break back as a single \n.
        QCOMPARE(frm->strIncidencias(), QStringLiteral("Importando Divisas...\r\n\r\nuno\r\ndos y tres\n"));
        QCOMPARE(box->toPlainText(), QStringLiteral("Importando Divisas...\n\nuno\ndos y tres\n"));
        QCOMPARE(box->document(), documento);

        // Enough lines to overflow the box, so that the scroll bar has a range and the check below
        // means something.
        for (int i = 0; i < 200; ++i)
            frm->AnadirIncidencia(QStringLiteral("Error en la línea%1 : …\r\n").arg(i));
        frm->show();
        QVERIFY(QTest::qWaitForWindowExposed(frm));
        // The view has followed the text: the last incidence is the one in sight.
        QCOMPARE(box->verticalScrollBar()->value(), box->verticalScrollBar()->maximum());
    }

    void everyWayOfClosingUnloads_data()
    {
        QTest::addColumn<QString>("como");
        QTest::newRow("Aceptar") << QStringLiteral("cmdAceptar");
        QTest::newRow("Esc") << QStringLiteral("esc");
        QTest::newRow("Enter") << QStringLiteral("enter");
        QTest::newRow("close box") << QStringLiteral("close");
    }

    void everyWayOfClosingUnloads()
    {
        QFETCH(QString, como);
        frmImportando* frm = frmImportando::instancia();
        // Leaves the window as a finished import would, with label, text and panels changed.
        // Otherwise the check of the next load could not tell a new window from the old one.
        frm->Label1()->setText(QStringLiteral("Importando Países..."));
        frm->AnadirIncidencia(QStringLiteral("Importando Países...\r\n\r\n"));
        frm->fraImpFinalizada()->setVisible(true);
        frm->fraImportando()->setVisible(false);
        frm->show();
        QVERIFY(QTest::qWaitForWindowExposed(frm));
        // Becomes null when the window is destroyed, which a plain pointer could not show.
        QPointer<frmImportando> ventana(frm);

        // Esc and Enter are sent to the text box and not to the window, so they must close it even
        // when the box has the focus.
        if (como == u"cmdAceptar")
            QTest::mouseClick(control<QPushButton>(frm, "cmdAceptar"), Qt::LeftButton);
        else if (como == u"esc")
            QTest::keyClick(control<QPlainTextEdit>(frm, "txtIncidencias"), Qt::Key_Escape);
        else if (como == u"enter")
            QTest::keyClick(control<QPlainTextEdit>(frm, "txtIncidencias"), Qt::Key_Return);
        else
            frm->close();

        // The window counts as unloaded at once, but the object itself may be destroyed later by
        // the event loop, so that is waited for.
        QVERIFY(!frmImportando::cargado());
        QTRY_VERIFY(!ventana);
        comprobarComoRecienCargada(frmImportando::instancia());
    }

    void theModalShowReturnsWhenTheUserCloses()
    {
        frmImportando* frm = frmImportando::instancia();
        frm->show();
        // Queued before the modal call, because MostrarModal does not return until the window
        // closes. The click runs inside its event loop; queued afterwards, it would never get its
        // turn.
        QTimer::singleShot(0, this, [] {
            if (frmImportando* abierta = frmImportando::cargado())
                QTest::mouseClick(abierta->findChild<QPushButton*>(QStringLiteral("cmdAceptar")), Qt::LeftButton);
        });
        frm->MostrarModal();
        QVERIFY(!frmImportando::cargado());
    }

    void anImportWritesIntoTheBoxThroughTheFilter()
    {
        // Local to this test, the only one here that writes to a database.
        TestDatabase database;
        frmImportando* frm = frmImportando::instancia();
        frm->Label1()->setText(QStringLiteral("Importando Oficinas HV..."));
        // The test plays the part of the menu command: it writes the heading and the closing line
        // itself, and the importer adds only what lies between.
        frm->AnadirIncidencia(QStringLiteral("Importando Oficinas HV...\r\n\r\n"));
        frm->show();
        QCoreApplication::processEvents();

        const QString ruta = m_instalacion->fixture(QStringLiteral("oficinas.ini"), QStringLiteral("Oficinas-HV.ini"));
        // The window is the importer's sink, so incidences are written into its box and texts pass
        // through its filter.
        CImportacionOrdenantes(*frm).Importacion_OficinasHV(ruta);
        frm->AnadirIncidencia(QStringLiteral("\r\nImportación de Oficinas HV Finalizada\r\n\r\n"));
        frm->fraImpFinalizada()->setVisible(true);

        const QString texto = control<QPlainTextEdit>(frm, "txtIncidencias")->toPlainText();
        // Record 3 has an empty office key, which leaves two spaces in the message where the key
        // would be.
        QVERIFY(texto.startsWith(QStringLiteral("Importando Oficinas HV...\n\nError en la línea 3 : La clave  de la Oficina")));
        QVERIFY(texto.endsWith(QStringLiteral("\nImportación de Oficinas HV Finalizada\n\n")));
        // The row was stored without the Ñ, which shows that the text went through the window's
        // filter.
        QCOMPARE(columna("SELECT Plaza FROM OficinasHV WHERE ClaveOficina = '0215'"), QStringList{"A CORUNA"});

        // Pictures are taken only when this variable names a folder, which must already exist or
        // saving fails the test. The finished panel is hidden for the first picture and shown
        // again for the second.
        const QString fotos = qEnvironmentVariable("QUELMAR_SCREENSHOTS");
        if (!fotos.isEmpty()) {
            frm->fraImpFinalizada()->setVisible(false);
            QVERIFY(frm->grab().save(fotos + QStringLiteral("/frmImportando.png")));
            frm->fraImpFinalizada()->setVisible(true);
            QVERIFY(frm->grab().save(fotos + QStringLiteral("/frmImportando_finalizada.png")));
        }
    }

private:
    std::unique_ptr<ScopedScriptedUi> m_ui;
    std::unique_ptr<Instalacion> m_instalacion;
};

QTEST_MAIN(TstFrmImportando)
#include "tst_frmimportando.moc"
