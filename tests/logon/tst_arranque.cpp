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
#include "mainwindow/frmQMR.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QLockFile>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

void liberarVentanas()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Runs the installation script of the source tree into `carpeta`, with the registry store given.
bool instalar(const QString& carpeta, const QString& registro)
{
    QProcess script;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("QUELMAR_REGISTRY"), registro);
    script.setProcessEnvironment(entorno);
    script.start(QStringLiteral("bash"), {QStringLiteral(QUELMAR_SOURCE_DIR "/dist/install"), carpeta,
                                          QStringLiteral(QUELMAR_BUILD_DIR)});
    if (!script.waitForFinished(120000))
        return false;
    if (script.exitCode() != 0)
        qWarning("%s", script.readAllStandardError().constData());
    return script.exitStatus() == QProcess::NormalExit && script.exitCode() == 0;
}

} // namespace

class TstArranque : public QObject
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
        ResetGlobales();
        InstalarFinPrograma([this] { ++m_fin; });
        m_fin = 0;
    }

    void cleanup()
    {
        frmQMR::Descargar();
        frmLogon::Descargar();
        frmLogon::setAbrirUsuarios({});
        QuitarGanchoRaton(1);
        liberarVentanas();
        gdbBaseDatos.reset();
        gobjConexion.reset();
        InstalarFinPrograma({});
    }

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
        qputenv("XDG_RUNTIME_DIR", antes);
        QCOMPARE(ruta, runtime.path(QStringLiteral("quelmar.lock")));
    }

    // Two real starts against one runtime folder: the second must refuse before it reads its own
    // installation, whose first-run template then stays where it is.
    void aSecondProcessLeavesItsInstallationUntouched()
    {
        TempFolder runtime;
        TempFolder primeraInstalacion;
        TempFolder segundaInstalacion;
        QVERIFY(instalar(segundaInstalacion.path(QStringLiteral("quelmar")), segundaInstalacion.path(QStringLiteral("registry.ini"))));
        const QString plantilla = segundaInstalacion.path(QStringLiteral("quelmar/datos/inicio.mcr"));
        QVERIFY(QFileInfo::exists(plantilla));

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
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(runtime.path(QStringLiteral("quelmar.lock"))), 30000);

        QProcess segundo;
        QVERIFY(arrancar(segundo, segundaInstalacion.path(QStringLiteral("registry.ini"))));
        // Given time to reach its start-up sequence, had it gone on.
        QTest::qWait(3000);
        QVERIFY(QFileInfo::exists(plantilla));
        QVERIFY(!QFileInfo::exists(segundaInstalacion.path(QStringLiteral("quelmar/datos/Quelmar.mcr"))));

        segundo.kill();
        primero.kill();
        segundo.waitForFinished();
        primero.waitForFinished();
    }

    void theDefaultInstallationReachesUserManagement()
    {
        ScopedRegistry registro;
        ScopedScriptedUi ui;
        TempFolder carpeta;
        const QString casa = carpeta.path(QStringLiteral("quelmar"));
        QVERIFY(instalar(casa, registro.filePath()));

        // The sample catalogue files are offered one by one; this administrator declines them.
        for (int i = 0; i < 5; ++i)
            ui.messages.queueAnswer(Msg::No);
        frmLogon* logon = frmLogon::Mostrar();
        QVERIFY(!gblnErrorInicio);
        QVERIFY(logon->isVisible());
        QCOMPARE(ui.messages.shown().size(), 5);
        ui.messages.clear();
        QCOMPARE(QDir::cleanPath(gstrRutaBBDD), QDir::cleanPath(casa + QStringLiteral("/datos/Quelmar.mcr")));
        QVERIFY(!QFileInfo::exists(casa + QStringLiteral("/datos/inicio.mcr")));
        auto* usuarios = logon->findChild<QComboBox*>(QStringLiteral("cboUsuario"));
        QCOMPARE(usuarios->count(), 1);
        QCOMPARE(usuarios->currentText(), QStringLiteral("ADMIN"));

        QList<qint32> gestion;
        frmLogon::setAbrirUsuarios([&gestion](QWidget*, qint32 id) { gestion.append(id); });
        const QString nueva = QStringLiteral("Otra-Clave-7");
        bool pedida = false;
        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            QCOMPARE(dialog->objectName(), QStringLiteral("frmNuevaPassword"));
            pedida = true;
            QVERIFY(gestion.isEmpty());
            QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("txtPassword")), nueva);
            QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("txtConfirmar")), nueva);
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("cmdAceptar")), Qt::LeftButton);
        });
        QTest::keyClicks(logon->findChild<QLineEdit*>(QStringLiteral("txtPassword")), strPasswordAdminConfigurada());
        QTest::mouseClick(logon->findChild<QPushButton*>(QStringLiteral("cmdAceptar")), Qt::LeftButton);
        QVERIFY(pedida);
        QCOMPARE(gestion.size(), 1);
        QVERIFY(ui.messages.shown().isEmpty());
        QVERIFY(!frmQMR::instancia());
        QVERIFY(CUsuariosDB().blnCompruebaPassword(gestion.first(), nueva));
        QVERIFY(!CUsuariosDB().blnCompruebaPassword(gestion.first(), strPasswordAdminConfigurada()));

        // Leaving compacts the database into its storage name.
        QTest::mouseClick(logon->findChild<QPushButton*>(QStringLiteral("cmdCancelar")), Qt::LeftButton);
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
        VigilanteModal incidencias;
        frmLogon* logon = frmLogon::Mostrar();
        QVERIFY(!gblnErrorInicio);
        QStringList preguntas;
        for (const ScriptedMessages::Shown& shown : ui.messages.shown())
            preguntas << shown.title;
        QCOMPARE(preguntas, (QStringList{"Importación de Divisas", "Importación de Países.", "Importación de Cuentas.",
                                         "Importación de Oficinas HV.", "Importación de Favoritos."}));
        QCOMPARE(incidencias.veces, 1);
        QVERIFY(!incidencias.texto.contains(QStringLiteral("Error")));
        QVERIFY(gblnFiltroCaracteres);
        ui.messages.clear();

        auto* usuarios = logon->findChild<QComboBox*>(QStringLiteral("cboUsuario"));
        QCOMPARE(usuarios->count(), 4);
        usuarios->setCurrentIndex(usuarios->findText(QStringLiteral("JGARCIA")));
        const QString nueva = QStringLiteral("Clave-Nueva-9");
        bool pedida = false;
        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            QCOMPARE(dialog->objectName(), QStringLiteral("frmNuevaPassword"));
            pedida = true;
            QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("txtPassword")), nueva);
            QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("txtConfirmar")), nueva);
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("cmdAceptar")), Qt::LeftButton);
        });
        QTest::mouseClick(logon->findChild<QPushButton*>(QStringLiteral("cmdAceptar")), Qt::LeftButton);
        QVERIFY(pedida);
        QVERIFY(ui.messages.shown().isEmpty());
        QVERIFY(frmQMR::instancia());
        QTRY_VERIFY(frmQMR::instancia()->isVisible());
    }

private:
    int m_fin = 0;
};

QTEST_MAIN(TstArranque)
#include "tst_arranque.moc"
