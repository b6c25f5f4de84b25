// The configuration window as the user meets it: what it shows, typing the inactivity limit,
// Accept, and the ways out with and without the question.

#include "core/ClassRegistry.h"
#include "core/ui/FrmConfiguracion.h"
#include "core/Globales.h"
#include "core/StringTable.h"
#include "support/TestSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

// init() sets the globals to known values and opens a new window on them; the tests then type a
// limit and leave by Accept, Esc or close. What happened is read from three places: the globals,
// the stored registry value and the recorded messages. cleanup() checks that questions asked and
// answers queued came out even.
class TstFrmConfiguracion : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    }

    void init()
    {
        ResetGlobales();
        gintIdioma = 1;
        // The paths and limits must be in place before the window is built, because it shows them.
        // The import path stays empty on purpose, to check that its label is then empty too.
        gstrRutaExportacion = QStringLiteral("/datos/quelmar/envios");
        gstrRutaHistorico = QStringLiteral("/datos/quelmar/historico");
        gstrRutaCopiaBBDD = QStringLiteral("/copias/Quelmar.mcr");
        gstrRutaImportacion = QString();
        gstrFicheroCuentasValidas = QStringLiteral("/datos/quelmar/cuentas.ini");
        glngInactivityTimer = 15;
        // Starts away from 0 so the tests can tell a restarted idle count (0) from one that was
        // left alone (7).
        glngMinutosInactivo = 7;
        m_registry = std::make_unique<ScopedRegistry>();
        m_ui = std::make_unique<ScopedScriptedUi>();
        m_window = std::make_unique<FrmConfiguracion>();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_box = m_window->findChild<QLineEdit*>(QStringLiteral("txtInactividad"));
        QVERIFY(m_box);
        m_accept = m_window->findChild<QPushButton*>(QStringLiteral("cmdAceptar"));
        QVERIFY(m_accept);
    }

    void cleanup()
    {
        QVERIFY2(!m_ui->messages.hasUnanswered(), "a question was left without an answer");
        // An answer still in the queue means a question the test expected was never asked.
        QCOMPARE(m_ui->messages.pendingAnswers(), 0);
        m_window.reset();
        m_ui.reset();
        m_registry.reset();
    }

    void showsTranslatedCaptionsAndTheConfiguredFolders()
    {
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Configuración"));
        // Returns "<missing name>" when a label isn't found, so the comparison fails showing which
        // one, instead of crashing on a null pointer.
        auto label = [this](const char* name) {
            auto* found = m_window->findChild<QLabel*>(QString::fromLatin1(name));
            return found ? found->text() : QStringLiteral("<missing %1>").arg(QString::fromLatin1(name));
        };
        QCOMPARE(label("LblConfiguracion"), QStringLiteral("\u00A0Configuración"));
        QCOMPARE(label("Texto"), QStringLiteral("En esta pantalla puede ver la configuración de directorios"));
        QCOMPARE(label("LblExport"), QStringLiteral("Directorio por defecto para Exportación"));
        QCOMPARE(label("lblRutaExport"), QStringLiteral("/datos/quelmar/envios"));
        QCOMPARE(label("LblHist"), QStringLiteral("Directorio por defecto Históricos"));
        QCOMPARE(label("lblRutaHist"), QStringLiteral("/datos/quelmar/historico"));
        QCOMPARE(label("LblBackup"), QStringLiteral("Directorio de copia de Seguridad de la Base de Datos"));
        QCOMPARE(label("LblDirBackup"), QStringLiteral("/copias/Quelmar.mcr"));
        QCOMPARE(label("LblFileImport"), QStringLiteral("Directorio de ubicación de Ficheros a importar"));
        QCOMPARE(label("LblDirFileImport"), QString());
        QCOMPARE(label("Label4"), QStringLiteral("Fichero de Cuentas válidas"));
        QCOMPARE(label("LblFileCuentasValidas"), QStringLiteral("/datos/quelmar/cuentas.ini"));
        QCOMPARE(label("Label1"), QStringLiteral("Control de Inactividad"));
        QCOMPARE(label("Label2"), QStringLiteral("Minutos"));
        QCOMPARE(m_accept->text(), QStringLiteral("&Aceptar"));
        QCOMPARE(m_box->text(), QStringLiteral("15"));
        // Focus is demanded only if the window is active, because some platforms don't activate a
        // window when it is shown.
        QVERIFY(m_box->hasFocus() || !m_window->isActiveWindow());

        const QString shots = qEnvironmentVariable("QUELMAR_SCREENSHOTS");
        if (!shots.isEmpty())
            QVERIFY(m_window->grab().save(shots + QStringLiteral("/FrmConfiguracion.png")));
    }

    // The letter and the dash are dropped, then 9, 8 and 7 fill the three places, so the final 6
    // finds no room: "987". Typing also counts as activity.
    void theBoxTakesThreeDigitsOnly()
    {
        m_box->selectAll();
        QTest::keyClicks(m_box, QStringLiteral("9a8-76"));
        QCOMPARE(m_box->text(), QStringLiteral("987"));
        QVERIFY(gblnActividad);
    }

    void acceptStoresANewLimit()
    {
        // Selecting first makes the typing replace the 15 already shown; otherwise the new digits
        // would be added to it.
        m_box->selectAll();
        QTest::keyClicks(m_box, QStringLiteral("30"));
        QTest::mouseClick(m_accept, Qt::LeftButton);
        QVERIFY(!m_window->isVisible());
        QCOMPARE(m_window->result(), int(QDialog::Accepted));
        // A changed limit must reach both the registry, as text, and the running program's global,
        // and the idle count starts again from 0.
        QCOMPARE(storedLimit(), QStringLiteral("30"));
        QCOMPARE(glngInactivityTimer, 30);
        QCOMPARE(glngMinutosInactivo, 0);
        QVERIFY(m_ui->messages.shown().isEmpty());
    }

    // Zero is a valid limit: it is stored and applied like any other and not mistaken for an empty
    // box. Accept is pressed with the space bar here, to cover the keyboard way.
    void acceptStoresZero()
    {
        m_box->selectAll();
        QTest::keyClicks(m_box, QStringLiteral("0"));
        QTest::keyClick(m_accept, Qt::Key_Space);
        QVERIFY(!m_window->isVisible());
        QCOMPARE(storedLimit(), QStringLiteral("0"));
        QCOMPARE(glngInactivityTimer, 0);
        QCOMPARE(glngMinutosInactivo, 0);
    }

    // Typing 15 over 15 counts as no change. The window closes, but the registry key isn't even
    // created and the idle count keeps its 7 instead of starting again.
    void acceptWithTheSameLimitWritesNothing()
    {
        m_box->selectAll();
        QTest::keyClicks(m_box, QStringLiteral("15"));
        QTest::mouseClick(m_accept, Qt::LeftButton);
        QVERIFY(!m_window->isVisible());
        QVERIFY(!ClassRegistry().ExistKey(HKEY_LOCAL_MACHINE, kClaveRegistroLectura));
        QCOMPARE(glngMinutosInactivo, 7);
        QVERIFY(m_ui->messages.shown().isEmpty());
    }

    // An empty box is refused with a notice. The window stays open, and neither the global nor the
    // registry changes.
    void anEmptyBoxIsRefused()
    {
        m_box->selectAll();
        QTest::keyClick(m_box, Qt::Key_Backspace);
        QTest::mouseClick(m_accept, Qt::LeftButton);
        QVERIFY(m_window->isVisible());
        QCOMPARE(m_ui->messages.shown().size(), 1);
        QCOMPARE(m_ui->messages.last().text, QStringLiteral("El valor del control de inactividad debe ser numérico"));
        QCOMPARE(m_ui->messages.last().title, QStringLiteral("Error"));
        QCOMPARE(m_ui->messages.last().icon(), int(Msg::Information));
        QCOMPARE(glngInactivityTimer, 15);
        QVERIFY(!ClassRegistry().ExistKey(HKEY_LOCAL_MACHINE, kClaveRegistroLectura));
    }

    void escAfterTypingAsksAndNoKeepsTheWindow()
    {
        // The letter is dropped, but the user did type in the box.
        QTest::keyClicks(m_box, QStringLiteral("x"));
        QCOMPARE(m_box->text(), QStringLiteral("15"));
        // The answer has to be queued before the key is sent, because the question is asked and
        // answered while keyClick() is still running.
        m_ui->messages.queueAnswer(Msg::No);
        QTest::keyClick(m_box, Qt::Key_Escape);
        QVERIFY(m_window->isVisible());
        QCOMPARE(m_ui->messages.shown().size(), 1);
        QCOMPARE(m_ui->messages.last().text, LoadResString(11142));
        QCOMPARE(m_ui->messages.last().title, QStringLiteral("Configuración"));
        QCOMPARE(m_ui->messages.last().icon(), int(Msg::Question));
        QCOMPARE(m_ui->messages.last().buttons(), int(Msg::YesNo));

        // Answering No doesn't clear the edited state: the second Esc asks again, and Yes then
        // closes without saving.
        m_ui->messages.queueAnswer(Msg::Yes);
        QTest::keyClick(m_box, Qt::Key_Escape);
        QVERIFY(!m_window->isVisible());
        QCOMPARE(m_ui->messages.shown().size(), 2);
        QCOMPARE(glngInactivityTimer, 15);
        QVERIFY(!ClassRegistry().ExistKey(HKEY_LOCAL_MACHINE, kClaveRegistroLectura));
    }

    // Closing the window goes through the same question as Esc. Yes lets close() return true, and
    // the typed 45 is thrown away.
    void closeBoxAfterTypingAsksToo()
    {
        m_box->selectAll();
        QTest::keyClicks(m_box, QStringLiteral("45"));
        m_ui->messages.queueAnswer(Msg::Yes);
        QVERIFY(m_window->close());
        QCOMPARE(m_ui->messages.shown().size(), 1);
        QCOMPARE(glngInactivityTimer, 15);
    }

    void leavingWithoutTypingAsksNothing()
    {
        QTest::keyClick(m_window.get(), Qt::Key_Escape);
        QVERIFY(!m_window->isVisible());
        QVERIFY(m_ui->messages.shown().isEmpty());
        QVERIFY(gblnActividad);
    }

    void theIdleCloseDownClosesWithoutTheQuestion()
    {
        m_box->selectAll();
        QTest::keyClicks(m_box, QStringLiteral("45"));
        // A count of -1 stands for the idle close-down. The box has been edited, so an ordinary
        // close would ask; with this value the window closes silently and the 45 is still
        // discarded.
        glngMinutosInactivo = -1;
        QVERIFY(m_window->close());
        QVERIFY(m_ui->messages.shown().isEmpty());
        QCOMPARE(glngInactivityTimer, 15);
    }

private:
    // Reads the limit through a new ClassRegistry object, not from the global, so a match shows
    // that the value was really written.
    QString storedLimit() const
    {
        return ClassRegistry().QueryKey(HKEY_LOCAL_MACHINE, kClaveRegistroLectura, QStringLiteral("InactivityTimer")).toString();
    }

    // Members are destroyed in reverse order, so the window goes before the messages and the
    // registry it was created after, just as in cleanup().
    std::unique_ptr<ScopedRegistry> m_registry;
    std::unique_ptr<ScopedScriptedUi> m_ui;
    std::unique_ptr<FrmConfiguracion> m_window;
    // Both pointers belong to the window. init() looks them up afresh for each test, and they must
    // not be used once m_window has been reset.
    QLineEdit* m_box = nullptr;
    QPushButton* m_accept = nullptr;
};

QTEST_MAIN(TstFrmConfiguracion)
#include "tst_frmconfiguracion.moc"
