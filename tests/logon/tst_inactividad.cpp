// The idle watch of the logon window and the countdown: the ticks and their intervals, what
// counts as activity, the countdown's seconds and its Cancel and Esc, and the close-down that
// follows when nobody answers, also with windows open.

#include "logon/EntornoArranque.h"
#include "support/WindowFixture.h"

#include "core/Globales.h"
#include "core/cConexion.h"
#include "logon/FrmCerrarApp.h"
#include "logon/Inactividad.h"
#include "logon/Main.h"
#include "logon/frmLogon.h"
#include "mainwindow/frmQMR.h"

#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// Deferred deletions normally wait for the event loop. Running them here, for all receivers, lets
// a test check straight afterwards that a window is really gone.
void liberarVentanas()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Runs the countdown shown next to its end, second by second, as its timer would.
void agotarCuentaAtras()
{
    // Must be queued before the call that shows the countdown. That call blocks in the countdown's
    // own event loop, and this lambda first gets its turn there.
    QTimer::singleShot(0, [] {
        FrmCerrarApp* cuenta = FrmCerrarApp::instancia();
        QVERIFY(cuenta);
        QVERIFY(cuenta->isModal());
        // The thirtieth tick is the one that ends the countdown. Comparing the instance before
        // each tick stops the loop if the window is gone or replaced earlier.
        for (int i = 0; i < 30 && FrmCerrarApp::instancia() == cuenta; ++i)
            cuenta->TmrFin_Timer();
    });
}

// Like agotarCuentaAtras, call it before the countdown opens. The two ticks move the seconds off
// their start, so a later countdown that begins at zero is shown to be a fresh one.
void cancelarCuentaAtras()
{
    QTimer::singleShot(0, [] {
        FrmCerrarApp* cuenta = FrmCerrarApp::instancia();
        QVERIFY(cuenta);
        cuenta->TmrFin_Timer();
        cuenta->TmrFin_Timer();
        QTest::mouseClick(cuenta->findChild<QPushButton*>(QStringLiteral("cmdCancelar")), Qt::LeftButton);
    });
}

} // namespace

// The tests call the timer slots by hand instead of waiting, so minutes of idle time pass at once
// and each tick's effect can be checked separately.
class TstInactividad : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
        frmQMR::InstalarEnLogon();
    }

    void init()
    {
        m_ui = std::make_unique<WindowFixture>(WindowFixture::Database::None);
        m_fin = std::make_unique<FinRegistrado>();
    }

    void cleanup()
    {
        // Checked before anything is torn down, while the fixture still holds the messages of this
        // test.
        VERIFY_NO_UNANSWERED_BOX(*m_ui);
        frmQMR::Descargar();
        frmLogon::Descargar();
        FrmCerrarApp::Descargar();
        // One test installs a callback that captures its own local variables by reference, so it
        // must not outlive that test.
        frmLogon::setAbrirUsuarios({});
        // The argument is a limit, and a limit of 0 would leave the watch installed, so a non-zero
        // one is passed.
        QuitarGanchoRaton(1);
        // Windows waiting for deletion go first, while the environment and fixture they were used
        // with still exist.
        liberarVentanas();
        m_entorno.reset();
        m_fin.reset();
        m_ui.reset();
    }

    void limitZeroStartsNoWatch()
    {
        frmLogon* logon = cargar(0);
        QVERIFY(!timer(logon)->isActive());
        QVERIFY(!blnGanchoRatonInstalado());
    }

    // With a limit of 3, the first tick leaves two to go and the interval stays at 60000 ms. The
    // second leaves only one, so the interval drops to 32700 ms. No countdown appears before the
    // limit is reached.
    void limitThreeTicksAtSixtyThenShortens()
    {
        frmLogon* logon = cargar(3);
        QTimer* tmr = timer(logon);
        QVERIFY(tmr->isActive());
        QVERIFY(blnGanchoRatonInstalado());
        QCOMPARE(tmr->interval(), 60000);
        logon->TmrInactividad_Timer();
        QCOMPARE(glngMinutosInactivo, 1);
        QCOMPARE(tmr->interval(), 60000);
        logon->TmrInactividad_Timer();
        QCOMPARE(glngMinutosInactivo, 2);
        QCOMPARE(tmr->interval(), 32700);
        QVERIFY(!FrmCerrarApp::instancia());
        QVERIFY(m_ui->messages.shown().isEmpty());
    }

    // The tick after some activity sets the count from 1 back to 0 instead of raising it to 2, and
    // uses up the mark so that the following tick counts again.
    void activityResetsTheCountAtTheNextTick()
    {
        frmLogon* logon = cargar(3);
        logon->TmrInactividad_Timer();
        gblnActividad = true;
        logon->TmrInactividad_Timer();
        QCOMPARE(glngMinutosInactivo, 0);
        QVERIFY(!gblnActividad);
        QCOMPARE(timer(logon)->interval(), 60000);
    }

    void mouseAndKeysCountAsActivity()
    {
        frmLogon* logon = cargar(5);
        logon->show();
        QVERIFY(QTest::qWaitForWindowExposed(logon));
        // A count of 4 makes the two paths distinguishable: the mouse clears it at once and sets
        // the mark, while a key sets only the mark.
        glngMinutosInactivo = 4;
        gblnActividad = false;
        QTest::mouseMove(logon->findChild<QLineEdit*>(QStringLiteral("txtPassword")));
        QCOMPARE(glngMinutosInactivo, 0);
        QVERIFY(gblnActividad);

        glngMinutosInactivo = 4;
        gblnActividad = false;
        QTest::keyClick(logon->findChild<QLineEdit*>(QStringLiteral("txtPassword")), Qt::Key_A);
        QVERIFY(gblnActividad);
        QCOMPARE(glngMinutosInactivo, 4); // a key counts at the next tick
    }

    // A limit of 0 neither installs nor removes the watch. Repeating an install or a removal does
    // no harm, which cleanup relies on when it removes a watch that may not be there.
    void theWatchComesAndGoesWithTheLimit()
    {
        InstalarGanchoRaton(0);
        QVERIFY(!blnGanchoRatonInstalado());
        InstalarGanchoRaton(2);
        InstalarGanchoRaton(2);
        QVERIFY(blnGanchoRatonInstalado());
        QuitarGanchoRaton(0);
        QVERIFY(blnGanchoRatonInstalado());
        QuitarGanchoRaton(2);
        QuitarGanchoRaton(2);
        QVERIFY(!blnGanchoRatonInstalado());
    }

    void theCountdownShowsItsSecondsAndRunsOut()
    {
        // Lives on the stack and is shown without running an event loop, so its own timer adds no
        // ticks to those made by hand.
        FrmCerrarApp cuenta;
        auto* label = cuenta.findChild<QLabel*>(QStringLiteral("Label3"));
        QCOMPARE(cuenta.windowTitle(), QStringLiteral("Quelmar"));
        QCOMPARE(cuenta.findChild<QLabel*>(QStringLiteral("Label1"))->text(), QStringLiteral("La aplicación se cerrará en "));
        QCOMPARE(cuenta.findChild<QLabel*>(QStringLiteral("Label2"))->text(), QStringLiteral("segundos."));
        QCOMPARE(cuenta.findChild<QPushButton*>(QStringLiteral("cmdCancelar"))->text(), QStringLiteral("   &Cancelar"));
        QCOMPARE(cuenta.findChild<QTimer*>(QStringLiteral("TmrFin"))->interval(), 1000);
        cuenta.show();
        // Optional: when the variable names a folder, a picture of the window is saved there. A
        // failed save fails the test.
        const QString shots = qEnvironmentVariable("QUELMAR_SCREENSHOTS");
        if (!shots.isEmpty())
            QVERIFY(cuenta.grab().save(shots + QStringLiteral("/FrmCerrarApp.png")));

        // Collects the starting text plus one per tick, 30 in all. The first tick still shows
        // 00:30, the second 00:29, and the twenty-ninth 00:02.
        QStringList vistos{label->text()};
        for (int segundo = 1; segundo <= 29; ++segundo) {
            cuenta.TmrFin_Timer();
            vistos.append(label->text());
        }
        QStringList esperados{QStringLiteral("00:30"), QStringLiteral("00:30")};
        for (int quedan = 29; quedan >= 2; --quedan)
            esperados.append(QStringLiteral("00:%1").arg(quedan, 2, 10, QLatin1Char('0')));
        QCOMPARE(vistos, esperados);
        QVERIFY(cuenta.isVisible());
        QCOMPARE(glngMinutosInactivo, 0);

        // The thirtieth tick runs out the time: it closes the window and leaves -1 in the count,
        // which is how an unanswered countdown differs from a cancelled one.
        cuenta.TmrFin_Timer();
        QCOMPARE(glngMinutosInactivo, -1);
        QVERIFY(!cuenta.isVisible());
    }

    void cancelKeepsTheProgramAndStartsAfresh()
    {
        glngMinutosInactivo = 3;
        gblnActividad = true;
        cancelarCuentaAtras();
        // Blocks until the queued Cancel closes the window, then returns the idle count, which
        // Cancel has set from 3 to 0.
        QCOMPARE(FrmCerrarApp::Mostrar(nullptr), 0);
        QVERIFY(!gblnActividad);
        liberarVentanas();
        QVERIFY(!FrmCerrarApp::instancia());

        QTimer::singleShot(0, [] {
            FrmCerrarApp* cuenta = FrmCerrarApp::instancia();
            QCOMPARE(cuenta->findChild<QLabel*>(QStringLiteral("Label3"))->text(), QStringLiteral("00:30"));
            // The earlier countdown had been ticked twice, so zero here shows that nothing was
            // carried over. The cast gives QCOMPARE the same type on both sides.
            QCOMPARE(cuenta->mintSegundos(), qint16(0));
            QTest::keyClick(cuenta, Qt::Key_Escape);
        });
        glngMinutosInactivo = 3;
        gblnActividad = false;
        QCOMPARE(FrmCerrarApp::Mostrar(nullptr), 3); // Esc: the count stays, activity is marked
        QVERIFY(gblnActividad);
    }

    // With a limit of 1 the very first tick opens the countdown. After Cancel the count is 0 with
    // one tick left to the limit, hence the short interval of 32700 ms, and the database stays
    // open.
    void cancelOnTheLogonWindowRestartsItsTimer()
    {
        frmLogon* logon = cargar(1);
        cancelarCuentaAtras();
        logon->TmrInactividad_Timer();
        QCOMPARE(glngMinutosInactivo, 0);
        QVERIFY(timer(logon)->isActive());
        QCOMPARE(timer(logon)->interval(), 32700);
        QCOMPARE(m_fin->veces, 0);
        QVERIFY(gdbBaseDatos);
    }

    void noAnswerClosesEverythingAndCompacts()
    {
        frmLogon* logon = cargar(2);
        QPointer<frmLogon> guarda(logon);
        QVERIFY(!m_entorno->compactada());
        logon->TmrInactividad_Timer();
        // Queued between the two ticks because the limit is 2: the first only counts, and the
        // second opens the countdown and returns once the close-down is done.
        agotarCuentaAtras();
        logon->TmrInactividad_Timer();
        QCOMPARE(m_fin->veces, 1);
        QCOMPARE(glngMinutosInactivo, -1);
        QVERIFY(!frmLogon::instancia());
        QVERIFY(!gobjConexion.exists());
        QVERIFY(!gdbBaseDatos);
        QVERIFY(m_entorno->compactada());
        QVERIFY(!blnGanchoRatonInstalado());
        QVERIFY(m_ui->messages.shown().isEmpty());
        // The close-down ran from inside a method of the logon window, so the object itself is
        // checked only after pending deletions have run.
        liberarVentanas();
        QVERIFY(guarda.isNull());
    }

    // Three loops are nested here: the logon click opens a modal dialog, and a tick inside that
    // dialog's loop opens the countdown. The close-down has to make the dialog's exec() return, or
    // the click would never come back.
    void theCloseDownEndsOpenModalWindowsToo()
    {
        frmLogon* logon = cargar(1);
        m_entorno->usuario(QStringLiteral("ADMIN"), QStringLiteral("clave"), QStringLiteral("Admin"), QStringLiteral("1111"));
        // The user was added after the window had loaded, so the users are read again.
        logon->CargarUsuarios();
        logon->findChild<QLineEdit*>(QStringLiteral("txtPassword"))->setText(QStringLiteral("clave"));
        QPointer<QDialog> gestion;
        bool volvio = false;
        frmLogon::setAbrirUsuarios([&](QWidget* parent, qint32) {
            gestion = new QDialog(parent);
            // Queued before exec() so that it runs inside the dialog's loop. Using the parent as
            // context drops the call if that window dies first.
            QTimer::singleShot(0, parent, [] {
                // Nobody touched anything since the click that logged on.
                gblnActividad = false;
                glngMinutosInactivo = 0;
                agotarCuentaAtras();
                frmLogon::instancia()->TmrInactividad_Timer();
            });
            gestion->exec();
            volvio = true;
        });
        QTest::mouseClick(logon->findChild<QPushButton*>(QStringLiteral("cmdAceptar")), Qt::LeftButton);
        QVERIFY(volvio);
        QCOMPARE(m_fin->veces, 1);
        // The dialog may be already deleted or merely hidden; both count as closed.
        QVERIFY(gestion.isNull() || !gestion->isVisible());
        QVERIFY(!frmLogon::instancia());
        QVERIFY(!gobjConexion.exists());
        QVERIFY(!frmQMR::instancia());
        QVERIFY(m_ui->messages.shown().isEmpty());
    }

    // Nobody answers the first question of the start-up import: the idle time runs out while it
    // waits. The program ends from there, releases its lock and shows nothing more.
    void theCloseDownDuringTheStartUpEndsTheProgram()
    {
        // Built directly instead of through cargar, because Main does the loading itself. The
        // limit of 1 lets a single tick during the question reach the countdown.
        m_entorno = std::make_unique<EntornoArranque>(1);
        m_entorno->carpeta().write(QStringLiteral("Divisas.ini"), TempFolder::read(QStringLiteral(QUELMAR_FIXTURES_DIR "/catalogs/divisas.ini")));
        QVERIFY(!m_entorno->compactada());
        PreguntaSinRespuesta pregunta;
        Messages::install(&pregunta);
        TempFolder runtime;
        QLockFile bloqueo(runtime.path(QStringLiteral("quelmar.lock")));

        const bool sigue = Main(bloqueo);
        // The fixture's messages go back before the first check, since a failing QVERIFY returns
        // at once and would leave a pointer to the local object installed.
        Messages::install(&m_ui->messages);

        QVERIFY(!sigue);
        QVERIFY(!bloqueo.isLocked());
        QCOMPARE(pregunta.titulos, QStringList{QStringLiteral("Importación de Divisas")});
        QCOMPARE(m_fin->veces, 1);
        QVERIFY(!frmLogon::instancia());
        QVERIFY(!gobjConexion.exists());
        QVERIFY(m_entorno->compactada());
        liberarVentanas();
        QVERIFY(pregunta.logon.isNull());
        // A second lock object on the same path, trying without waiting, shows that the lock is
        // free for another holder and not just reported as released.
        QLockFile otro(runtime.path(QStringLiteral("quelmar.lock")));
        QVERIFY(otro.tryLock(0));
    }

private:
    // Message boxes whose first question nobody answers: the idle close-down runs while it is
    // shown, and the box then closes as one closed without an answer.
    class PreguntaSinRespuesta : public Messages
    {
    public:
        int show(const QString&, int, const QString& title) override
        {
            titulos << title;
            // Only the first box runs the idle close-down. Later ones would just add their title,
            // so the test can tell from the list that none followed.
            if (titulos.size() == 1) {
                logon = frmLogon::instancia();
                gblnActividad = false;
                agotarCuentaAtras();
                if (logon)
                    logon->TmrInactividad_Timer();
            }
            return Msg::No;
        }
        QStringList titulos;
        QPointer<frmLogon> logon;
    };

    // Replaces the environment with one using the given idle limit in ticks, then loads the logon
    // window against it. cleanup unloads the window before releasing the environment.
    frmLogon* cargar(qint32 limite)
    {
        m_entorno = std::make_unique<EntornoArranque>(limite);
        frmLogon* logon = frmLogon::Cargar();
        // QVERIFY contains a plain return, which does not compile in a function that returns a
        // value, hence the lambda. A failure is recorded, but the window is still returned.
        [&] { QVERIFY(!gblnErrorInicio); }();
        return logon;
    }
    static QTimer* timer(QWidget* window) { return window->findChild<QTimer*>(QStringLiteral("TmrInactividad")); }

    std::unique_ptr<WindowFixture> m_ui;
    std::unique_ptr<FinRegistrado> m_fin;
    // Stays null in tests that need no logon window; otherwise it is set by cargar or by the test
    // itself.
    std::unique_ptr<EntornoArranque> m_entorno;
};

QTEST_MAIN(TstInactividad)
#include "tst_inactividad.moc"
