// The program's entry: one instance at a time, and the default installation that the run command
// makes, from the first start to the administrator's first logon.

#include "support/TestSupport.h"

#include "imports/VigilanteModal.h"

#include "core/Configuracion.h"
#include "core/Globales.h"
#include "core/cConexion.h"
#include "users/CUsuariosDB.h"
#include "logon/Inactividad.h"
#include "logon/Main.h"
#include "logon/frmLogon.h"
#include "platform/Registry.h"
#include "mainwindow/frmQMR.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QLockFile>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

// Checks the program's start at two levels: inside the test process, by calling Main or
// frmLogon::Mostrar with scripted answers, and as child processes of the built executable that
// share a lock folder. Tests that need an installation run the install script into a temporary
// folder, and the registry file given to it is the link between the script and the program started
// afterwards. Modal windows block the call that opens them, so answers and timers are prepared
// before the click or call that needs them. Windows, connection and end hook are global to the
// process, and cleanup takes them down after each test.
void liberarVentanas()
{
    // Objects passed to deleteLater normally wait for the event loop. A null receiver delivers the
    // pending deletions of all objects now, so no window outlives the connection that cleanup
    // drops next.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Runs the installation script of the source tree into `carpeta`, with the registry store given,
// under the usual umask that lets every account read a new file.
bool instalar(const QString& carpeta, const QString& registro)
{
    QProcess script;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    // The script learns the store from this variable, the same one the child processes are given
    // later.
    entorno.insert(QStringLiteral("QUELMAR_REGISTRY"), registro);
    script.setProcessEnvironment(entorno);
    // After -c, bash takes the first extra argument as $0 and the rest as "$@", so the script path
    // and its two folders arrive whole even with spaces in them. With umask 022 a plainly created
    // file gets mode 644, so a store that its owner alone can read proves that the script
    // restricts it. The exec makes the exit code the script's own.
    script.start(QStringLiteral("bash"), {QStringLiteral("-c"), QStringLiteral("umask 022 && exec bash \"$0\" \"$@\""),
                                          QStringLiteral(QUELMAR_SOURCE_DIR "/dist/install"), carpeta,
                                          QStringLiteral(QUELMAR_BUILD_DIR)});
    // Also false when bash could not be started, not only after the two minutes.
    if (!script.waitForFinished(120000))
        return false;
    // The caller gets a plain false, so the script's error output goes to the test log to show the
    // cause.
    if (script.exitCode() != 0)
        qWarning("%s", script.readAllStandardError().constData());
    // Both are checked because the exit code means nothing after a crash.
    return script.exitStatus() == QProcess::NormalExit && script.exitCode() == 0;
}

// Whether the process has ended or waits in an event loop: with the program's start-up, only a
// message box runs one before the logon window (the kernel names the main thread's wait).
bool terminadoOEsperando(const QProcess& proceso)
{
    if (proceso.state() == QProcess::NotRunning)
        return true;
    // On Linux this file names the kernel function in which the main thread sleeps, and an event
    // loop waits in one with "poll" in its name. If the file cannot be read the answer is false,
    // and the caller tries again until its time runs out.
    QFile espera(QStringLiteral("/proc/%1/wchan").arg(proceso.processId()));
    return espera.open(QIODevice::ReadOnly) && espera.readAll().contains("poll");
}

} // namespace

// The tests call static functions of the two windows, so a window or callback left by one test
// would be met by the next. This is why cleanup belongs to the correctness of each test.
class TstArranque : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
        // Done once for the whole run, and cleanup does not undo it. The newcomer's test needs it,
        // since there the logon has to open the main window.
        frmQMR::InstalarEnLogon();
    }

    // The hook turns the end of the program into a count, so a window that closes the program does
    // not stop the test run.
    void init()
    {
        ResetGlobales();
        InstalarFinPrograma([this] { ++m_fin; });
        m_fin = 0;
    }

    // The order matters: windows first, then their pending deletions, then the database and the
    // connection they may use. The end hook goes last, so an end triggered by the unloading is
    // still counted rather than carried out.
    void cleanup()
    {
        frmQMR::Descargar();
        frmLogon::Descargar();
        // The callback may hold a reference to a local list of the test that has just finished, so
        // it must not survive it.
        frmLogon::setAbrirUsuarios({});
        QuitarGanchoRaton(1);
        liberarVentanas();
        gdbBaseDatos.reset();
        gobjConexion.reset();
        InstalarFinPrograma({});
    }

    // Two QLockFile objects on one path exclude each other even within one process, which is
    // enough to play two instances. Main receives the lock that cannot be taken and must return
    // false.
    void aSecondInstanceOnlySaysSo()
    {
        ScopedScriptedUi ui;
        TempFolder runtime;
        QLockFile primera(runtime.path(QStringLiteral("quelmar.lock")));
        QVERIFY(primera.tryLock(0));
        QLockFile segunda(runtime.path(QStringLiteral("quelmar.lock")));
        QVERIFY(!Main(segunda));
        QCOMPARE(ui.messages.shown().size(), 1);
        QCOMPARE(ui.messages.last().text, QStringLiteral("La aplicación ya está abierta"));
        QCOMPARE(ui.messages.last().title, QStringLiteral("Quelmar"));
        QCOMPARE(ui.messages.last().icon(), int(Msg::Information));
        // The refusal comes before anything else: no window, no configured database path and no
        // connection object.
        QVERIFY(!frmLogon::instancia());
        QVERIFY(gstrRutaBBDD.isEmpty());
        QVERIFY(!gobjConexion.exists());
    }

    void theLockLivesInTheRuntimeFolder()
    {
        const QByteArray antes = qgetenv("XDG_RUNTIME_DIR");
        TempFolder runtime;
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
        const QString ruta = strRutaBloqueoInstancia();
        // Restored before the comparison, since a failed check would otherwise leave the variable
        // pointing at a folder that is about to be deleted.
        qputenv("XDG_RUNTIME_DIR", antes);
        QCOMPARE(ruta, runtime.path(QStringLiteral("quelmar.lock")));
    }

    // Two real starts against one runtime folder: the second must refuse before it reads its own
    // installation, whose first-run template then stays where it is.
    void aSecondProcessLeavesItsInstallationUntouched()
    {
        // The runtime folder is shared so that both processes compete for one lock, while each has
        // its own registry. Only the second gets an installation, as only its files are examined.
        TempFolder runtime;
        TempFolder primeraInstalacion;
        TempFolder segundaInstalacion;
        QVERIFY(instalar(segundaInstalacion.path(QStringLiteral("quelmar")), segundaInstalacion.path(QStringLiteral("registry.ini"))));
        const QString plantilla = segundaInstalacion.path(QStringLiteral("quelmar/datos/inicio.mcr"));
        QVERIFY(QFileInfo::exists(plantilla));

        // The offscreen platform lets the program run without a display. The two starts differ in
        // nothing but the registry file.
        auto arrancar = [&runtime](QProcess& proceso, const QString& registro) {
            QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
            entorno.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            entorno.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
            entorno.insert(QStringLiteral("QUELMAR_REGISTRY"), registro);
            proceso.setProcessEnvironment(entorno);
            proceso.start(QStringLiteral(QUELMAR_EXECUTABLE), {});
            return proceso.waitForStarted(30000);
        };
        // The first instance finds no configuration and waits on its message, holding the lock.
        QProcess primero;
        QVERIFY(arrancar(primero, primeraInstalacion.path(QStringLiteral("registry.ini"))));
        // Waiting for the lock file fixes who comes first. Without it the second process could win
        // the lock and start normally.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(runtime.path(QStringLiteral("quelmar.lock"))), 30000);

        QProcess segundo;
        QVERIFY(arrancar(segundo, segundaInstalacion.path(QStringLiteral("registry.ini"))));
        // It refuses with its message; had it gone on, its start-up would have taken the template
        // before waiting on anything.
        QTRY_VERIFY_WITH_TIMEOUT(terminadoOEsperando(segundo), 30000);
        // A start that goes ahead turns inicio.mcr into Quelmar.mcr, so the template still present
        // and no Quelmar.mcr show that the second process stopped before that step.
        QVERIFY(QFileInfo::exists(plantilla));
        QVERIFY(!QFileInfo::exists(segundaInstalacion.path(QStringLiteral("quelmar/datos/Quelmar.mcr"))));

        // Both processes may be waiting on a message that nobody will answer, so they are killed.
        // They are waited for before the temporary folders are removed.
        segundo.kill();
        primero.kill();
        segundo.waitForFinished();
        primero.waitForFinished();
    }

    void theDefaultInstallationReachesUserManagement()
    {
        // Created before the installation because the script writes into this object's file. The
        // windows opened in this process then read the same store.
        ScopedRegistry registro;
        ScopedScriptedUi ui;
        TempFolder carpeta;
        const QString casa = carpeta.path(QStringLiteral("quelmar"));
        QVERIFY(instalar(casa, registro.filePath()));
        // The store holds the database key: only its owner reads it, whatever the umask.
        QCOMPARE(QFile::permissions(registro.filePath()), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                                                              | QFileDevice::WriteUser);
        // A leftover temporary copy would hold the database key as well.
        QVERIFY(!QFileInfo::exists(registro.filePath() + QStringLiteral(".tmp")));

        // The sample catalogue files are offered one by one; this administrator declines them.
        for (int i = 0; i < 5; ++i)
            ui.messages.queueAnswer(Msg::No);
        // The import runs inside this call, so the five answers had to be queued before it and all
        // five questions are over when it returns.
        frmLogon* logon = frmLogon::Mostrar();
        QVERIFY(!gblnErrorInicio);
        QVERIFY(logon->isVisible());
        QCOMPARE(ui.messages.shown().size(), 5);
        ui.messages.clear();
        // Both paths are normalised, so a doubled slash or a "." segment makes no difference.
        QCOMPARE(QDir::cleanPath(gstrRutaBBDD), QDir::cleanPath(casa + QStringLiteral("/datos/Quelmar.mcr")));
        QVERIFY(!QFileInfo::exists(casa + QStringLiteral("/datos/inicio.mcr")));
        auto* usuarios = logon->findChild<QComboBox*>(QStringLiteral("cboUsuario"));
        // The users file was declined, so the administrator is the sole entry. The next test
        // accepts it and finds four.
        QCOMPARE(usuarios->count(), 1);
        QCOMPARE(usuarios->currentText(), QStringLiteral("ADMIN"));

        QList<qint32> gestion;
        // Stands in for user management and records the user's id, so no further window opens.
        frmLogon::setAbrirUsuarios([&gestion](QWidget*, qint32 id) { gestion.append(id); });
        const QString nueva = QStringLiteral("Otra-Clave-7");
        bool pedida = false;
        // The click on cmdAceptar further down does not return while the password dialog is open.
        // This timer fires inside that dialog's event loop and fills it in, so it must be set
        // before the click.
        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            QCOMPARE(dialog->objectName(), QStringLiteral("frmNuevaPassword"));
            pedida = true;
            // User management must stay closed until the default password has been replaced.
            QVERIFY(gestion.isEmpty());
            QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("txtPassword")), nueva);
            QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("txtConfirmar")), nueva);
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("cmdAceptar")), Qt::LeftButton);
        });
        QTest::keyClicks(logon->findChild<QLineEdit*>(QStringLiteral("txtPassword")), strPasswordAdminConfigurada());
        QTest::mouseClick(logon->findChild<QPushButton*>(QStringLiteral("cmdAceptar")), Qt::LeftButton);
        // A failed check inside the timer's function leaves only that function. This flag shows
        // that it ran and found the expected dialog.
        QVERIFY(pedida);
        QCOMPARE(gestion.size(), 1);
        QVERIFY(ui.messages.shown().isEmpty());
        // The administrator's first logon leads to user management and does not open the main
        // window.
        QVERIFY(!frmQMR::instancia());
        // The new password must be accepted and the configured one refused, which proves a
        // replacement and not an addition.
        QVERIFY(CUsuariosDB().blnCompruebaPassword(gestion.first(), nueva));
        QVERIFY(!CUsuariosDB().blnCompruebaPassword(gestion.first(), strPasswordAdminConfigurada()));

        // Leaving compacts the database into its storage name.
        QTest::mouseClick(logon->findChild<QPushButton*>(QStringLiteral("cmdCancelar")), Qt::LeftButton);
        // Exactly one end of the program was requested; the hook from init counted it.
        QCOMPARE(m_fin, 1);
        QVERIFY(QFileInfo::exists(casa + QStringLiteral("/datos/Quelmar.mcr")));
    }

    void aNewcomerImportsTheSamplesAndWorksAsASampleUser()
    {
        ScopedRegistry registro;
        ScopedScriptedUi ui;
        TempFolder carpeta;
        const QString casa = carpeta.path(QStringLiteral("quelmar"));
        QVERIFY(instalar(casa, registro.filePath()));

        for (int i = 0; i < 5; ++i)
            ui.messages.queueAnswer(Msg::Yes);
        // Declared before Mostrar because the import's modal window opens and closes inside that
        // call.
        VigilanteModal incidencias;
        frmLogon* logon = frmLogon::Mostrar();
        QVERIFY(!gblnErrorInicio);
        QStringList preguntas;
        // Titles are taken without filtering by buttons, so an extra notice would also break the
        // comparison below.
        for (const ScriptedMessages::Shown& shown : ui.messages.shown())
            preguntas << shown.title;
        QCOMPARE(preguntas, (QStringList{"Importación de Divisas", "Importación de Países.", "Importación de Cuentas.",
                                         "Importación de Oficinas HV.", "Importación de Favoritos."}));
        QCOMPARE(incidencias.veces, 1);
        QVERIFY(!incidencias.texto.contains(QStringLiteral("Error")));
        QVERIFY(gblnFiltroCaracteres);
        ui.messages.clear();

        auto* usuarios = logon->findChild<QComboBox*>(QStringLiteral("cboUsuario"));
        // The administrator plus the three users of the sample file.
        QCOMPARE(usuarios->count(), 4);
        usuarios->setCurrentIndex(usuarios->findText(QStringLiteral("JGARCIA")));
        const QString nueva = QStringLiteral("Clave-Nueva-9");
        bool pedida = false;
        // Set before the click for the same reason as in the administrator's test: the dialog
        // blocks the click that opens it.
        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            QCOMPARE(dialog->objectName(), QStringLiteral("frmNuevaPassword"));
            pedida = true;
            QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("txtPassword")), nueva);
            QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("txtConfirmar")), nueva);
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("cmdAceptar")), Qt::LeftButton);
        });
        // No password is typed, as the imported user has none yet. The logon must answer with the
        // dialog for a new one, not with an error message.
        QTest::mouseClick(logon->findChild<QPushButton*>(QStringLiteral("cmdAceptar")), Qt::LeftButton);
        QVERIFY(pedida);
        QVERIFY(ui.messages.shown().isEmpty());
        QVERIFY(frmQMR::instancia());
        // The window object exists once the click returns, but it may become visible a little
        // later, so this check keeps processing events and retries.
        QTRY_VERIFY(frmQMR::instancia()->isVisible());
    }

    // The real program left alone at its first start: nobody answers the start-up import's first
    // question, the idle time of one minute runs out, and the program ends by itself, leaving the
    // next start free to run.
    void anUnansweredFirstStartEndsByItselfAndFreesTheNextStart()
    {
        TempFolder carpeta;
        TempFolder runtime;
        const QString registro = carpeta.path(QStringLiteral("registry.ini"));
        QVERIFY(instalar(carpeta.path(QStringLiteral("quelmar")), registro));
        Registry store(registro);
        // Written after the installation and before the start, so the program reads a limit of one
        // minute.
        QVERIFY(store.setValue(QStringLiteral("SOFTWARE\\QMR"), QStringLiteral("InactivityTimer"), QStringLiteral("1")));
        // No user is remembered yet, which confirms that this is a true first start.
        QVERIFY(!store.value(QStringLiteral("SOFTWARE\\QMR"), QStringLiteral("Usuario")).isValid());

        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        entorno.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        entorno.insert(QStringLiteral("QUELMAR_REGISTRY"), registro);
        const QString cerrojo = runtime.path(QStringLiteral("quelmar.lock"));

        QProcess primero;
        primero.setProcessEnvironment(entorno);
        primero.start(QStringLiteral(QUELMAR_EXECUTABLE), {});
        QVERIFY(primero.waitForStarted(30000));
        // One idle minute, then the 30-second countdown, then the compaction.
        const bool terminado = primero.waitForFinished(180000);
        // The process is stopped before the check, because a failed check leaves the function at
        // once. Of the 180 seconds allowed, 60 idle and 30 of countdown leave 90 for starting and
        // compacting.
        if (!terminado) {
            primero.kill();
            primero.waitForFinished();
        }
        QVERIFY2(terminado, "the program went on running with nobody answering");
        // A crash would also end the process, so a normal exit with code 0 is required.
        QCOMPARE(primero.exitStatus(), QProcess::NormalExit);
        QCOMPARE(primero.exitCode(), 0);
        // QLockFile deletes its file when it is released, so its absence shows that the program
        // let go of the lock in good order.
        QVERIFY(!QFileInfo::exists(cerrojo));
        QVERIFY(QFileInfo::exists(carpeta.path(QStringLiteral("quelmar/datos/Quelmar.mcr"))));

        // The next start takes the lock: it runs, where a refused one would only say so.
        QProcess segundo;
        segundo.setProcessEnvironment(entorno);
        segundo.start(QStringLiteral(QUELMAR_EXECUTABLE), {});
        QVERIFY(segundo.waitForStarted(30000));
        qint64 titular = 0;
        QString maquina;
        QString programa;
        // This object never takes the lock; it only reads who holds it.
        QLockFile lectura(cerrojo);
        // getLockInfo fails while the file is missing or incomplete, so the check is repeated
        // until the holder's process id is that of the second start.
        QTRY_VERIFY_WITH_TIMEOUT(lectura.getLockInfo(&titular, &maquina, &programa) && titular == segundo.processId(), 30000);
        QCOMPARE(segundo.state(), QProcess::Running);
        // The second start would also wait for an answer, and it has already shown what the test
        // needs.
        segundo.kill();
        segundo.waitForFinished();
    }

private:
    // How many times the end of the program was requested in the current test; init sets it back
    // to 0.
    int m_fin = 0;
};

QTEST_MAIN(TstArranque)
#include "tst_arranque.moc"
