// The logon window as the user meets it: the start-up sequence and what it fills in, logging on
// (refusals, the administrator's path, a user's path, the new password), the download offer and
// the ways out.

#include "logon/EntornoArranque.h"
#include "support/WindowFixture.h"

#include "bankfile/export/FicheroBanco.h"
#include "core/Crc32.h"
#include "core/Globales.h"
#include "core/StringTable.h"
#include "core/cConexion.h"
#include "logon/frmLogon.h"
#include "mainwindow/frmQMR.h"
#include "platform/Database.h"
#include "platform/DatabaseErrors.h"
#include "platform/Desktop.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QApplication>
#include <QScopeGuard>
#include <QTimer>
#include <QtTest>

#include <memory>
#include <optional>

#include <stdio.h>
#include <unistd.h>

namespace {

QString dosLineas(int primera, int segunda)
{
    return LoadResString(primera) + QStringLiteral("\r\n") + LoadResString(segunda);
}

// Flushes the windows released with deleteLater.
void liberarVentanas()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class TstFrmLogon : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
        Desktop::install(&m_desktop);
        frmQMR::InstalarEnLogon();
    }

    void init()
    {
        m_ui = std::make_unique<WindowFixture>(WindowFixture::Database::None);
        m_fin = std::make_unique<FinRegistrado>();
        m_entorno = std::make_unique<EntornoArranque>();
        m_desktop.opened.clear();
        m_desktop.connected = true;
        m_usuarios.clear();
        frmLogon::setAbrirUsuarios([this](QWidget* parent, qint32 id) {
            QVERIFY(parent == frmLogon::instancia());
            m_usuarios.append(id);
        });
    }

    void cleanup()
    {
        VERIFY_NO_UNANSWERED_BOX(*m_ui);
        frmQMR::Descargar();
        frmLogon::Descargar();
        frmLogon::setAbrirUsuarios({});
        liberarVentanas();
        m_entorno.reset();
        m_fin.reset();
        m_ui.reset();
    }

    void theStartUpFillsTheWindow()
    {
        m_entorno->usuario(QStringLiteral("pedro"), QStringLiteral("uno"), QStringLiteral("Pedro"));
        m_entorno->usuario(QStringLiteral("ANA"), QStringLiteral("dos"), QStringLiteral("Ana"));
        m_entorno->usuario(QStringLiteral("luis"), QStringLiteral("tres"), QStringLiteral("Luis"));
        m_entorno->registro(QStringLiteral("Usuario"), QStringLiteral("LUIS"));

        frmLogon* logon = mostrar();
        QVERIFY(logon->isVisible());
        QVERIFY(!gblnErrorInicio);
        QCOMPARE(logon->windowTitle(), QStringLiteral("Acceso a Quelmar v.1.1.3"));
        QCOMPARE(texto<QLabel>("Label1"), QStringLiteral("Usuario:"));
        QCOMPARE(texto<QLabel>("Label2"), QStringLiteral("Password:"));
        QCOMPARE(texto<QPushButton>("cmdAceptar"), QStringLiteral("&Aceptar"));
        QCOMPARE(texto<QPushButton>("cmdCancelar"), QStringLiteral("&Cancelar"));
        QCOMPARE(texto<QPushButton>("cmdImportar"), QStringLiteral("&Importar Usuarios"));
        QCOMPARE(items(), (QStringList{QStringLiteral("ANA"), QStringLiteral("luis"), QStringLiteral("pedro")}));
        QCOMPARE(combo()->currentText(), QStringLiteral("luis"));
        QCOMPARE(password()->echoMode(), QLineEdit::Password);
        QCOMPARE(password()->maxLength(), 20);
        QCOMPARE(gstrPasswordBD, TestDatabase::key());
        QVERIFY(gdbBaseDatos);
        QCOMPARE(logon->HelpContextID(), 1200);
        QVERIFY(logon->strHelpFile().endsWith(QStringLiteral("/Quelmar.chm")));
        // With the limit 0 there is no idle watch at all.
        QVERIFY(!logon->findChild<QTimer*>(QStringLiteral("TmrInactividad"))->isActive());
        QVERIFY(!blnGanchoRatonInstalado());
        QVERIFY(m_ui->messages.shown().isEmpty());

        const QString shots = qEnvironmentVariable("QUELMAR_SCREENSHOTS");
        if (!shots.isEmpty())
            QVERIFY(logon->grab().save(shots + QStringLiteral("/frmLogon.png")));
    }

    // A send file whose history entry was committed by a program that died before renaming its
    // files is finished as soon as the database opens, and the user is told.
    void theStartUpCompletesASendFileLeftPending()
    {
        m_entorno->usuario(QStringLiteral("ana"), QStringLiteral("dos"), QStringLiteral("Ana"));
        const TempFolder& carpeta = m_entorno->carpeta();
        const QByteArray bytes = QByteArray(72, '0') + "\r\n";
        const QString prefijo = FicheroBanco::prefijoTemporal();
        const QString temporal = carpeta.write(prefijo + QStringLiteral("lote.txt.abcdef"), bytes);
        const QString temporalHist = carpeta.write(prefijo + QStringLiteral("histlote.txt.ghijkl"), bytes);
        const QString envio = carpeta.path(QStringLiteral("lote.txt"));
        const QString copia = carpeta.path(QStringLiteral("histlote.txt"));
        m_entorno->ejecutar("INSERT INTO Historicos (IdHistorico, FechaGeneracion, Descripcion) VALUES (7, '2008-03-05', ?)", {copia});
        m_entorno->ejecutar("INSERT INTO ExportacionesPendientes (IdHistorico, FicheroExport, TemporalExport, FicheroHistorico, "
                            "TemporalHistorico, Bytes, Crc) VALUES (7, ?, ?, ?, ?, ?, ?)",
                            {envio, temporal, copia, temporalHist, bytes.size(), strCRC32(bytes)});

        frmLogon* logon = mostrar();
        QVERIFY(logon->isVisible());
        QCOMPARE(m_ui->messages.shown().size(), 1);
        QCOMPARE(m_ui->messages.last().title, QStringLiteral("Exportación"));
        QCOMPARE(m_ui->messages.last().icon(), Msg::Information);
        QVERIFY(m_ui->messages.last().text.contains(envio));
        QCOMPARE(TempFolder::read(envio), bytes);
        QCOMPARE(TempFolder::read(copia), bytes);
        QVERIFY(!QFileInfo::exists(temporal));
        QVERIFY(!QFileInfo::exists(temporalHist));
        platform::Recordset rs = gobjConexion->openrecordset("SELECT COUNT(*) FROM ExportacionesPendientes");
        QCOMPARE(rs.field(0).toInt(), 0);
    }

    // An import killed while it wrote its incidence file left its temporary file beside the file
    // it read, in a folder that nothing else names, and the folder recorded: it goes as soon as
    // the database opens, without a word, and the folder's record with it. The user's files stay,
    // also those whose names begin as the program's temporary names do.
    void theStartUpRemovesWhatAKilledImportLeftBesideItsFile()
    {
        m_entorno->usuario(QStringLiteral("ana"), QStringLiteral("dos"), QStringLiteral("Ana"));
        const TempFolder& carpeta = m_entorno->carpeta();
        QVERIFY(QDir(carpeta.path()).mkdir(QStringLiteral("datos")));
        const QString muerto =
            carpeta.write(QStringLiteral("datos/") + FicheroBanco::prefijoTemporal() + QStringLiteral("envio.err.MuErTo"), {});
        const QString delUsuario = carpeta.write(QStringLiteral("datos/envio.txt"), "del usuario");
        const QString conPrefijo =
            carpeta.write(QStringLiteral("datos/") + FicheroBanco::prefijoTemporal() + QStringLiteral("datos.txt"), "del usuario");
        m_entorno->ejecutar("INSERT INTO IncidenciasEnCurso (Carpeta) VALUES (?)", {carpeta.path(QStringLiteral("datos"))});

        frmLogon* logon = mostrar();
        QVERIFY(logon->isVisible());
        QVERIFY(m_ui->messages.shown().isEmpty());
        QVERIFY(!QFileInfo::exists(muerto));
        QCOMPARE(TempFolder::read(delUsuario), QByteArray("del usuario"));
        QCOMPARE(TempFolder::read(conPrefijo), QByteArray("del usuario"));
        QVERIFY(!gobjConexion->blnHayFilas("SELECT 1 FROM IncidenciasEnCurso"));
    }

    // One whose files are in no folder it can vouch for stays pending, and the user is told
    // which files, where and why.
    void theStartUpNamesASendFileThatStaysPending()
    {
        m_entorno->usuario(QStringLiteral("ana"), QStringLiteral("dos"), QStringLiteral("Ana"));
        const TempFolder& carpeta = m_entorno->carpeta();
        const QString prefijo = FicheroBanco::prefijoTemporal();
        const QString envio = carpeta.path(QStringLiteral("red/lote.txt"));
        const QString copia = carpeta.path(QStringLiteral("red/histlote.txt"));
        m_entorno->ejecutar("INSERT INTO Historicos (IdHistorico, FechaGeneracion, Descripcion) VALUES (7, '2008-03-05', ?)", {copia});
        m_entorno->ejecutar("INSERT INTO ExportacionesPendientes (IdHistorico, FicheroExport, TemporalExport, FicheroHistorico, "
                            "TemporalHistorico, Bytes, Crc, CarpetaExport, CarpetaHistorico) VALUES (7, ?, ?, ?, ?, 74, "
                            "'0A0B0C0D', '1:2', '1:2')",
                            {envio, carpeta.path(QStringLiteral("red/") + prefijo + QStringLiteral("lote.txt.abcdef")), copia,
                             carpeta.path(QStringLiteral("red/") + prefijo + QStringLiteral("histlote.txt.ghijkl"))});

        frmLogon* logon = mostrar();
        QVERIFY(logon->isVisible());
        QCOMPARE(m_ui->messages.shown().size(), 1);
        QCOMPARE(m_ui->messages.last().title, QStringLiteral("Exportación"));
        QCOMPARE(m_ui->messages.last().icon(), Msg::Critical);
        const QString texto = m_ui->messages.last().text;
        QVERIFY2(texto.startsWith(QStringLiteral("No se ha podido completar la generación del fichero de envío")), qPrintable(texto));
        QVERIFY(texto.contains(envio));
        QVERIFY(texto.contains(copia));
        QVERIFY(texto.contains(QStringLiteral("no está disponible")));
        platform::Recordset rs = gobjConexion->openrecordset("SELECT COUNT(*) FROM ExportacionesPendientes");
        QCOMPARE(rs.field(0).toInt(), 1);
    }

    // A database that cannot be written opens without a word while no send file waits to be
    // settled; one that waits cannot be settled, and the lock's refusal says why.
    void aWriteProtectedDatabaseStarts_data()
    {
        QTest::addColumn<QString>("estado");
        QTest::newRow("nothing pending") << QStringLiteral("nada");
        QTest::newRow("a send file pending") << QStringLiteral("pendiente");
        // Its marks' tables lack what later versions add, which it cannot be given.
        QTest::newRow("made before the marks' last columns") << QStringLiteral("antigua");
        // An export that died before its commit left them: another start sweeps them.
        QTest::newRow("kept files that no mark names") << QStringLiteral("guardados");
        // Imports killed while they wrote their incidence files, in two folders: both are swept,
        // though the database cannot forget them.
        QTest::newRow("folders of incidence files recorded") << QStringLiteral("incidencias");
    }

    void aWriteProtectedDatabaseStarts()
    {
        QFETCH(QString, estado);
        m_entorno->usuario(QStringLiteral("ana"), QStringLiteral("dos"), QStringLiteral("Ana"));
        const QString envio = m_entorno->carpeta().path(QStringLiteral("lote.txt"));
        const QString guardado = m_entorno->carpeta().path(FicheroBanco::prefijoGuardado() + QStringLiteral("lote.txt.a1b2c3"));
        if (estado == QLatin1String("pendiente")) {
            m_entorno->ejecutar("INSERT INTO Historicos (IdHistorico, FechaGeneracion, Descripcion) VALUES (7, '2008-03-05', 'h')");
            m_entorno->ejecutar("INSERT INTO ExportacionesPendientes (IdHistorico, FicheroExport, TemporalExport, FicheroHistorico, "
                                "TemporalHistorico, Bytes, Crc) VALUES (7, ?, ?, ?, ?, 74, '0A0B0C0D')",
                                {envio, envio + QStringLiteral(".tmp"), envio + QStringLiteral(".h"), envio + QStringLiteral(".htmp")});
        } else if (estado == QLatin1String("antigua")) {
            m_entorno->ejecutar("DROP TABLE ExportacionesPendientes");
            m_entorno->ejecutar("DROP TABLE ExportacionesPendientes_Temporales");
            m_entorno->ejecutar("CREATE TABLE ExportacionesPendientes (IdHistorico INTEGER PRIMARY KEY, FicheroExport TEXT, "
                                "TemporalExport TEXT, FicheroHistorico TEXT, TemporalHistorico TEXT, Bytes INTEGER, Crc TEXT)");
        } else if (estado == QLatin1String("guardados")) {
            m_entorno->carpeta().write(QFileInfo(guardado).fileName(), QByteArray(72, '0') + "\r\n");
            m_entorno->ejecutar("INSERT INTO ExportacionesPendientes_Temporales (Ruta, Carpeta) VALUES (?, ?)",
                                {guardado, FicheroBanco::IdentidadCarpeta(m_entorno->carpeta().path())});
        }
        QStringList muertos;
        if (estado == QLatin1String("incidencias")) {
            for (const QString& sub : {QStringLiteral("datos"), QStringLiteral("otros")}) {
                QVERIFY(QDir(m_entorno->carpeta().path()).mkdir(sub));
                const QString nombre = sub + u'/' + FicheroBanco::prefijoTemporal() + QStringLiteral("envio.err.x1y2z3");
                muertos << m_entorno->carpeta().write(nombre, {});
                m_entorno->ejecutar("INSERT INTO IncidenciasEnCurso (Carpeta) VALUES (?)", {m_entorno->carpeta().path(sub)});
            }
        }
        const WriteProtectedFile protegida(m_entorno->dbPath());
        if (!protegida.active())
            QSKIP("the database file cannot be write-protected here");

        frmLogon* logon = mostrar();
        QVERIFY(logon->isVisible());
        QCOMPARE(items(), QStringList{QStringLiteral("ana")});
        if (estado != QLatin1String("pendiente")) {
            QVERIFY2(m_ui->messages.shown().isEmpty(), qPrintable(m_ui->messages.shown().value(0).text));
            QCOMPARE(QFileInfo::exists(guardado), estado == QLatin1String("guardados"));
            for (const QString& muerto : std::as_const(muertos))
                QVERIFY2(!QFileInfo::exists(muerto), qPrintable(muerto));
            return;
        }
        QCOMPARE(m_ui->messages.shown().size(), 1);
        QCOMPARE(m_ui->messages.last().text, QStringLiteral("No se puede tomar el bloqueo de la base de datos\r\n'")
                                                  + m_entorno->dbPath() + QStringLiteral("'\r\nEstá protegido contra escritura."));
    }

    // A program started while another one compacts the database (a large one takes a while) is
    // told so, and to try again when it ends.
    void aStartDuringAnotherProgramsCompactionSaysSo()
    {
        m_entorno->usuario(QStringLiteral("ana"), QStringLiteral("dos"), QStringLiteral("Ana"));
        const std::unique_ptr<platform::DatabaseFileLock> compactando = platform::DatabaseFileLock::exclusive(m_entorno->dbPath());
        const QByteArray bytes = TempFolder::read(m_entorno->dbPath());

        frmLogon* logon = frmLogon::Mostrar();

        QVERIFY(gblnErrorInicio);
        QVERIFY(!logon->isVisible());
        QCOMPARE(m_ui->messages.shown().size(), 1);
        QCOMPARE(m_ui->messages.last().text,
                 QStringLiteral("Otro programa está compactando la base de datos o haciendo una copia de seguridad de ella:\r\n'")
                     + m_entorno->dbPath() + QStringLiteral("'\r\nVuelva a intentarlo cuando termine."));
        QVERIFY(!gdbBaseDatos);
        QCOMPARE(TempFolder::read(m_entorno->dbPath()), bytes);
    }

    // A database file with a second hard link is refused at the start with the warning icon that
    // the same refusal carries from the tools menu.
    void aDatabaseWithASecondNameIsRefusedWithAWarning()
    {
        m_entorno->usuario(QStringLiteral("ana"), QStringLiteral("dos"), QStringLiteral("Ana"));
        const QString fichero = QFileInfo(m_entorno->dbPath()).canonicalFilePath();
        const QString otro = QFileInfo(fichero).dir().filePath(QStringLiteral("duro.mcr"));
        QCOMPARE(::link(QFile::encodeName(fichero).constData(), QFile::encodeName(otro).constData()), 0);

        frmLogon* logon = frmLogon::Mostrar();

        QVERIFY(gblnErrorInicio);
        QVERIFY(!logon->isVisible());
        QCOMPARE(m_ui->messages.shown().size(), 1);
        const ScriptedMessages::Shown& caja = m_ui->messages.last();
        QCOMPARE(caja.icon(), int(Msg::Exclamation));
        QCOMPARE(caja.title, QStringLiteral("Quelmar"));
        QCOMPARE(caja.text, rechazoPorOtrosNombres(fichero, QStringLiteral("No se ha abierto.")));
        QVERIFY(!gdbBaseDatos);
    }

    // A crash inside a commit, then the folder copied with hard links (cp -al W W.bak): the
    // journal has two names, as the file has. Each start by the copy's name tells the user what
    // to do; nothing is played back while the journal has another name; done as told, the start
    // undoes the cut change once, and what the user saves afterwards stays, also once the file is
    // put back under its first name.
    void aJournalWithOtherNamesIsNeverPlayedBack()
    {
        m_entorno->usuario(QStringLiteral("ana"), QStringLiteral("dos"), QStringLiteral("Ana"));
        platform::setLayeredFileSystemForTests(false);
        const auto comoEs = qScopeGuard([] { platform::setLayeredFileSystemForTests(std::nullopt); });
        const QString primero = QFileInfo(m_entorno->dbPath()).canonicalFilePath();
        const QString diario = primero + QStringLiteral("-journal");
        const auto [cortada, bytesDiario] = cambioCortadoAlConfirmar(primero);
        m_entorno->carpeta().write(primero, cortada);
        m_entorno->carpeta().write(diario, bytesDiario);
        QVERIFY(QDir().mkpath(m_entorno->carpeta().path(QStringLiteral("W.bak"))));
        const QString copia = QFileInfo(m_entorno->carpeta().path(QStringLiteral("W.bak"))).canonicalFilePath() + u'/'
                              + QFileInfo(primero).fileName();
        QCOMPARE(::link(QFile::encodeName(primero).constData(), QFile::encodeName(copia).constData()), 0);
        QCOMPARE(::link(QFile::encodeName(diario).constData(), QFile::encodeName(copia + QStringLiteral("-journal")).constData()), 0);
        m_entorno->baseEn(copia);
        const auto sinDeshacer = [&, cortada = cortada, bytesDiario = bytesDiario] {
            QCOMPARE(TempFolder::read(copia), cortada);
            QCOMPARE(TempFolder::read(copia + QStringLiteral("-journal")), bytesDiario);
        };

        QVERIFY(!iniciar());
        QCOMPARE(m_ui->messages.shown().size(), 1);
        QCOMPARE(m_ui->messages.last().icon(), int(Msg::Exclamation));
        QCOMPARE(m_ui->messages.last().text,
                 rechazoPorOtrosNombres(copia, QStringLiteral("No se ha abierto."),
                                        parrafoConservarEste(copia) + diarioConOtrosNombres(QStringLiteral(", quizá en otra carpeta")),
                                        QString()));
        sinDeshacer();

        // The file's other name removed, not yet the journal's.
        QVERIFY(QFile::remove(primero));
        QVERIFY(!iniciar());
        QCOMPARE(m_ui->messages.shown().size(), 2);
        QCOMPARE(m_ui->messages.last().icon(), int(Msg::Exclamation));
        QCOMPARE(m_ui->messages.last().text, rechazoPorDiarioConOtrosNombres(copia, QStringLiteral(", quizá en otra carpeta"),
                                                                             QStringLiteral("No se ha abierto.")));
        sinDeshacer();

        // Then the journal's: the start undoes the change, and the user works and leaves.
        QVERIFY(QFile::remove(diario));
        QVERIFY(iniciar());
        QCOMPARE(m_ui->messages.shown().size(), 2);
        QCOMPARE(items(), QStringList{QStringLiteral("ana")});
        QCOMPARE(gobjConexion->openrecordset("SELECT count(*) AS n FROM LogImportaciones").integer("n"), 0);
        QVERIFY(gobjConexion->Execute("INSERT INTO Remesas (Descripcion) VALUES ('GUARDADA DESPUES')"));
        QTest::mouseClick(boton("cmdCancelar"), Qt::LeftButton);
        QCOMPARE(m_fin->veces, 1);
        QVERIFY(!QFileInfo::exists(copia + QStringLiteral("-journal")));

        // The file put back under its first name.
        QVERIFY(QFile::rename(copia, primero));
        m_entorno->baseEn(primero);
        QVERIFY(iniciar());
        QCOMPARE(m_ui->messages.shown().size(), 2);
        QCOMPARE(gobjConexion->openrecordset("SELECT group_concat(Descripcion) AS d FROM Remesas").text("d"),
                 QStringLiteral("GUARDADA DESPUES"));
        QCOMPARE(gobjConexion->openrecordset("SELECT count(*) AS n FROM LogImportaciones").integer("n"), 0);
        QCOMPARE(gdbBaseDatos->integrityCheck(), QStringLiteral("ok"));
    }

    // On a layered file system the lower layer may hold the file's other name, out of the user's
    // reach: with no journal near, the start offers a copy in the file's place, and that copy
    // starts.
    void aSecondNameOutOfReachOffersTheCopy()
    {
        m_entorno->usuario(QStringLiteral("ana"), QStringLiteral("dos"), QStringLiteral("Ana"));
        platform::setLayeredFileSystemForTests(true);
        const auto comoEs = qScopeGuard([] { platform::setLayeredFileSystemForTests(std::nullopt); });
        const QString fichero = QFileInfo(m_entorno->dbPath()).canonicalFilePath();
        QVERIFY(QDir().mkpath(m_entorno->carpeta().path(QStringLiteral("inferior"))));
        const QString otro = m_entorno->carpeta().path(QStringLiteral("inferior/Quelmar.mcr"));
        QCOMPARE(::link(QFile::encodeName(fichero).constData(), QFile::encodeName(otro).constData()), 0);

        QVERIFY(!iniciar());
        QCOMPARE(m_ui->messages.shown().size(), 1);
        QCOMPARE(m_ui->messages.last().icon(), int(Msg::Exclamation));
        QCOMPARE(m_ui->messages.last().text, rechazoPorOtrosNombres(fichero, QStringLiteral("No se ha abierto."),
                                                                    parrafoConservarCualquiera(), avisoCopiaSinDiario()));

        // Done as it says: a copy of the file, with its name.
        const QString aparte = fichero + QStringLiteral(".copia");
        QVERIFY(QFile::copy(fichero, aparte));
        QCOMPARE(::rename(QFile::encodeName(aparte).constData(), QFile::encodeName(fichero).constData()), 0);
        QVERIFY(iniciar());
        QCOMPARE(m_ui->messages.shown().size(), 1);
        QCOMPARE(items(), QStringList{QStringLiteral("ana")});
    }

    void theLastUserPicksTheSelection_data()
    {
        QTest::addColumn<QString>("ultimo");
        QTest::addColumn<QString>("seleccionado");
        QTest::newRow("known, other case") << QStringLiteral("ZOE") << QStringLiteral("zoe");
        QTest::newRow("no longer there") << QStringLiteral("borrado") << QStringLiteral("ana");
        QTest::newRow("blank") << QStringLiteral("   ") << QStringLiteral("ana");
        QTest::newRow("with an apostrophe") << QStringLiteral("o'neil") << QStringLiteral("o'neil");
    }

    void theLastUserPicksTheSelection()
    {
        QFETCH(QString, ultimo);
        QFETCH(QString, seleccionado);
        m_entorno->usuario(QStringLiteral("zoe"), QString(), QStringLiteral("Zoe"));
        m_entorno->usuario(QStringLiteral("ana"), QString(), QStringLiteral("Ana"));
        m_entorno->usuario(QStringLiteral("o'neil"), QString(), QStringLiteral("Ó Neil"));
        m_entorno->registro(QStringLiteral("Usuario"), ultimo);
        mostrar();
        QCOMPARE(combo()->currentText(), seleccionado);
    }

    // With the last user chosen for him, the user types his password at once: the keys go to the
    // password box, never to the list, where a first letter would choose another user. With no
    // last user, he chooses one first.
    void theFocusStartsWhereTheUserTypesFirst_data()
    {
        QTest::addColumn<QString>("ultimo");
        QTest::addColumn<QString>("foco");
        QTest::newRow("last user chosen") << QStringLiteral("pedro") << QStringLiteral("txtPassword");
        QTest::newRow("no last user") << QString() << QStringLiteral("cboUsuario");
    }

    void theFocusStartsWhereTheUserTypesFirst()
    {
        QFETCH(QString, ultimo);
        QFETCH(QString, foco);
        m_entorno->usuario(QStringLiteral("ana"), QStringLiteral("uno"), QStringLiteral("Ana"));
        const qint32 pedro = m_entorno->usuario(QStringLiteral("pedro"), QStringLiteral("abc"), QStringLiteral("Pedro"));
        m_entorno->registro(QStringLiteral("Usuario"), ultimo);
        mostrar();
        QVERIFY(QTest::qWaitForWindowActive(m_logon));
        QTRY_COMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), foco);
        if (ultimo.isEmpty())
            return;
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("abc"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(m_ui->messages.shown().isEmpty());
        QCOMPARE(glngIdUsuario, pedro);
        QVERIFY(frmQMR::instancia());
    }

    void anEmptyUsersTableRefusesEveryLogon()
    {
        mostrar();
        QCOMPARE(combo()->count(), 0);
        aceptar();
        QCOMPARE(m_ui->messages.shown().size(), 1);
        QCOMPARE(m_ui->messages.last().text, dosLineas(10602, 10616));
    }

    void aWrongPasswordIsRefusedAndKept_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("wrong word") << QStringLiteral("clave2");
        QTest::newRow("other case") << QStringLiteral("CLAVE");
        QTest::newRow("empty") << QString();
    }

    void aWrongPasswordIsRefusedAndKept()
    {
        QFETCH(QString, typed);
        m_entorno->usuario(QStringLiteral("pedro"), QStringLiteral("clave"), QStringLiteral("Pedro"));
        mostrar();
        QTest::keyClicks(password(), typed);
        aceptar();
        QCOMPARE(m_ui->messages.shown().size(), 1);
        const auto& box = m_ui->messages.last();
        QCOMPARE(box.text, dosLineas(10602, 10616));
        QCOMPARE(box.title, QStringLiteral("Usuario/password incorrectos"));
        QCOMPARE(box.icon(), int(Msg::Information));
        QCOMPARE(password()->text(), typed);
        QVERIFY(frmLogon::instancia());
        QVERIFY(!frmQMR::instancia());
        QVERIFY(boton("cmdAceptar")->isEnabled());
        QCOMPARE(glngIdUsuario, 0);
    }

    void aUserDeletedMeanwhileIsUnknown()
    {
        m_entorno->usuario(QStringLiteral("pedro"), QStringLiteral("clave"), QStringLiteral("Pedro"));
        mostrar();
        gobjConexion->Execute("DELETE FROM Usuarios");
        QTest::keyClicks(password(), QStringLiteral("clave"));
        aceptar();
        QCOMPARE(m_ui->messages.last().text, dosLineas(10602, 10616));
    }

    void anInactiveUserIsRefused_data()
    {
        QTest::addColumn<QString>("permisos");
        QTest::newRow("user") << QStringLiteral("0000");
        QTest::newRow("administrator") << QStringLiteral("1111");
    }

    void anInactiveUserIsRefused()
    {
        QFETCH(QString, permisos);
        m_entorno->usuario(QStringLiteral("pedro"), QStringLiteral("clave"), QStringLiteral("Pedro"), permisos, false);
        mostrar();
        QTest::keyClicks(password(), QStringLiteral("clave"));
        aceptar();
        QCOMPARE(m_ui->messages.shown().size(), 1);
        QCOMPARE(m_ui->messages.last().text, dosLineas(10601, 10616));
        QCOMPARE(m_ui->messages.last().title, QStringLiteral("Usuario/password incorrectos"));
        QVERIFY(m_usuarios.isEmpty());
        QVERIFY(!frmQMR::instancia());
    }

    void anAdministratorReachesUserManagementOnly()
    {
        const qint32 id = m_entorno->usuario(QStringLiteral("ADMIN"), QStringLiteral("secreto"), QStringLiteral("Administrador"),
                                             QStringLiteral("1111"));
        m_entorno->registro(QStringLiteral("Usuario"), QStringLiteral("ANTERIOR"));
        mostrar();
        QTest::keyClicks(password(), QStringLiteral("secreto"));
        aceptar();
        QCOMPARE(m_usuarios, QList<qint32>{id});
        QVERIFY(m_ui->messages.shown().isEmpty());
        QCOMPARE(m_entorno->registro(QStringLiteral("Usuario")), QStringLiteral("ANTERIOR"));
        QVERIFY(!frmQMR::instancia());
        QCOMPARE(frmLogon::instancia(), m_logon.data());
        QVERIFY(m_logon->isVisible());
        QVERIFY(boton("cmdAceptar")->isEnabled());
        QVERIFY(boton("cmdImportar")->isEnabled());
    }

    void anAdministratorGetsTheUserManagementWindow()
    {
        m_entorno->usuario(QStringLiteral("ADMIN"), QStringLiteral("secreto"), QStringLiteral("Administrador"), QStringLiteral("1111"));
        frmLogon::setAbrirUsuarios(frmLogon::abrirUsuariosPorDefecto());
        mostrar();
        QTest::keyClicks(password(), QStringLiteral("secreto"));
        QString ventana;
        QTimer::singleShot(0, this, [&ventana] {
            QWidget* modal = QApplication::activeModalWidget();
            QVERIFY(modal);
            ventana = modal->objectName();
            QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("cmdCancelar")), Qt::LeftButton);
        });
        aceptar();
        QCOMPARE(ventana, QStringLiteral("frmUsuarios"));
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(!frmQMR::instancia());
        QVERIFY(m_logon->isVisible());
        // Whoever comes next must type the administrator's password again.
        QCOMPARE(password()->text(), QString());
        QCOMPARE(m_ui->messages.pendingAnswers(), 0);
        aceptar();
        QCOMPARE(m_ui->messages.last().title, QStringLiteral("Usuario/password incorrectos"));
        QVERIFY(!QApplication::activeModalWidget());
    }

    void thePasswordShowsAsStars()
    {
        m_entorno->usuario(QStringLiteral("pedro"), QStringLiteral("clave"), QStringLiteral("Pedro"));
        mostrar();
        QTest::keyClicks(password(), QStringLiteral("clave"));
        QCOMPARE(password()->displayText(), QStringLiteral("*****"));
    }

    void aUserReachesTheMainWindow()
    {
        const qint32 id = m_entorno->usuario(QStringLiteral("pedro"), QStringLiteral("clave"), QStringLiteral("Pedro Pérez"));
        mostrar();
        QTest::keyClicks(password(), QStringLiteral("  clave "));
        aceptar();
        QVERIFY(m_ui->messages.shown().isEmpty());
        QCOMPARE(glngIdUsuario, id);
        QCOMPARE(m_entorno->registro(QStringLiteral("Usuario")), QStringLiteral("pedro"));
        QVERIFY(frmQMR::instancia());
        QVERIFY(frmQMR::instancia()->isVisible());
        QCOMPARE(frmQMR::instancia()->windowTitle(), QStringLiteral("Quelmar - Pedro Pérez"));
        QVERIFY(!frmLogon::instancia());
        liberarVentanas();
        QVERIFY(m_logon.isNull());
        QVERIFY(m_usuarios.isEmpty());
    }

    void enterInThePasswordBoxLogsOn()
    {
        m_entorno->usuario(QStringLiteral("pedro"), QStringLiteral("clave"), QStringLiteral("Pedro"));
        mostrar();
        password()->setFocus();
        QTest::keyClicks(password(), QStringLiteral("clave"));
        QTest::keyClick(password(), Qt::Key_Return);
        QVERIFY(frmQMR::instancia());
    }

    void pickingAnotherUserEmptiesThePassword()
    {
        m_entorno->usuario(QStringLiteral("ana"), QStringLiteral("uno"), QStringLiteral("Ana"));
        m_entorno->usuario(QStringLiteral("pedro"), QStringLiteral("dos"), QStringLiteral("Pedro"));
        mostrar();
        QTest::keyClicks(password(), QStringLiteral("uno"));
        combo()->setFocus();
        QTest::keyClick(combo(), Qt::Key_Down);
        QCOMPARE(combo()->currentText(), QStringLiteral("pedro"));
        QVERIFY(password()->text().isEmpty());
    }

    void aUserWithoutPasswordChoosesOneFirst()
    {
        const qint32 id = m_entorno->usuario(QStringLiteral("pedro"), QString(), QStringLiteral("Pedro"));
        mostrar();
        bool driven = false;
        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            QCOMPARE(dialog->objectName(), QStringLiteral("frmNuevaPassword"));
            QVERIFY(!frmQMR::instancia());
            auto* nueva = dialog->findChild<QLineEdit*>(QStringLiteral("txtPassword"));
            auto* confirmar = dialog->findChild<QLineEdit*>(QStringLiteral("txtConfirmar"));
            auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("cmdAceptar"));
            QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("lblpassword"))->text(), QStringLiteral("Password"));
            QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("lblConfirmar"))->text(), QStringLiteral("Confirmar Password"));

            QTest::keyClicks(nueva, QStringLiteral("nueva1"));
            QTest::keyClicks(confirmar, QStringLiteral("Nueva1"));
            QTest::mouseClick(ok, Qt::LeftButton);
            QCOMPARE(m_ui->messages.last().text, LoadResString(10620));
            QCOMPARE(m_ui->messages.last().title, LoadResString(10618));

            nueva->clear();
            confirmar->clear();
            QTest::keyClicks(nueva, QStringLiteral("a|b"));
            QTest::keyClicks(confirmar, QStringLiteral("a|b"));
            QTest::mouseClick(ok, Qt::LeftButton);
            QCOMPARE(m_ui->messages.last().text, QStringLiteral("Caracter '|' Inválido. Indique la password de nuevo"));

            nueva->clear();
            confirmar->clear();
            QTest::mouseClick(ok, Qt::LeftButton);
            QCOMPARE(m_ui->messages.shown().size(), 3);
            QVERIFY(dialog->isVisible());

            nueva->clear();
            confirmar->clear();
            QTest::keyClicks(nueva, QStringLiteral("nue'va1"));
            QTest::keyClicks(confirmar, QStringLiteral("nueva1 "));
            QCOMPARE(nueva->text(), QStringLiteral("nueva1"));

            const QString shots = qEnvironmentVariable("QUELMAR_SCREENSHOTS");
            if (!shots.isEmpty())
                QVERIFY(dialog->grab().save(shots + QStringLiteral("/frmNuevaPassword.png")));
            QTest::mouseClick(ok, Qt::LeftButton);
            driven = true;
        });
        aceptar();
        QVERIFY(driven);
        QCOMPARE(m_ui->messages.shown().size(), 3);
        QVERIFY(frmQMR::instancia());
        QVERIFY(m_entorno->passwordDe(id, QStringLiteral("nueva1")));
    }

    void cancellingTheNewPasswordEndsTheLogon()
    {
        const qint32 id = m_entorno->usuario(QStringLiteral("ADMIN"), EntornoArranque::palabraInicial(), QStringLiteral("Admin"),
                                             QStringLiteral("1111"));
        mostrar();
        QTest::keyClicks(password(), EntornoArranque::palabraInicial());
        QTimer::singleShot(0, this, [] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("cmdCancelar")), Qt::LeftButton);
        });
        aceptar();
        QVERIFY(m_usuarios.isEmpty());
        QVERIFY(!frmQMR::instancia());
        QVERIFY(m_logon->isVisible());
        QVERIFY(boton("cmdAceptar")->isEnabled());
        QVERIFY(m_entorno->passwordDe(id, EntornoArranque::palabraInicial()));
    }

    void anErrorDuringTheLogonIsShown()
    {
        m_entorno->usuario(QStringLiteral("pedro"), QStringLiteral("clave"), QStringLiteral("Pedro"));
        mostrar();
        gobjConexion->closeConnection();
        QTest::keyClicks(password(), QStringLiteral("clave"));
        aceptar();
        QCOMPARE(m_ui->messages.shown().size(), 1);
        QVERIFY(m_ui->messages.last().text.startsWith(QStringLiteral("Error :\r\n")));
        QCOMPARE(m_ui->messages.last().title, QStringLiteral("Quelmar"));
        QVERIFY(boton("cmdAceptar")->isEnabled());
        QVERIFY(!frmQMR::instancia());
    }

    void aFailedStartEndsBeforeTheWindowShows()
    {
        m_entorno->sinRegistro(QStringLiteral("PathINI"));
        frmLogon* logon = frmLogon::Mostrar();
        QVERIFY(gblnErrorInicio);
        QVERIFY(!logon->isVisible());
        QCOMPARE(m_ui->messages.shown().size(), 1);
        QCOMPARE(m_ui->messages.last().text, dosLineas(11266, 11267));
        QVERIFY(!gdbBaseDatos);
    }

    void aDatabaseThatDoesNotOpenEndsTheStart()
    {
        m_entorno->registro(QStringLiteral("PasswordBD"), QStringLiteral("otra-clave"));
        frmLogon* logon = frmLogon::Mostrar();
        QVERIFY(gblnErrorInicio);
        QVERIFY(!logon->isVisible());
        QCOMPARE(m_ui->messages.shown().size(), 1);
        QCOMPARE(m_ui->messages.last().title, QStringLiteral("Quelmar"));
        QVERIFY(!m_ui->messages.last().text.isEmpty());
    }

    void theDownloadPageIsOfferedOnce_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("opened");
        QTest::newRow("opens the page") << QStringLiteral("https://www.halvern.es/ficheros") << true << QString()
                                        << QStringLiteral("https://www.halvern.es/ficheros");
        QTest::newRow("no connection") << QStringLiteral("https://www.halvern.es/ficheros") << false
                                       << dosLineas(11342, 11343) << QString();
        QTest::newRow("no address") << QStringLiteral("  ") << false << LoadResString(11345) << QString();
        QTest::newRow("not a web address") << QStringLiteral("ftp://www.halvern.es/ficheros") << true
                                           << QStringLiteral("Falta información, revise el fichero INI.") << QString();
        QTest::newRow("a file") << QStringLiteral("/usr/bin/xterm") << true
                                << QStringLiteral("Falta información, revise el fichero INI.") << QString();
    }

    void theDownloadPageIsOfferedOnce()
    {
        QFETCH(QString, url);
        QFETCH(bool, connected);
        QFETCH(QString, message);
        QFETCH(QString, opened);
        frmLogon* logon = mostrar();
        gstrURLImportacion = url;
        m_desktop.connected = connected;
        logon->MarcarFaltanFicheros();
        m_ui->messages.queueAnswer(Msg::Yes);
        activar();
        QCOMPARE(m_ui->messages.shown().first().text,
                 LoadResString(11341) + QStringLiteral("\r\n\r\n\r\n") + LoadResString(11347) + QStringLiteral("\r\n\r\n")
                     + gstrRutaImportacion);
        QCOMPARE(m_ui->messages.shown().first().title, logon->windowTitle());
        QCOMPARE(m_ui->messages.shown().first().buttons(), int(Msg::YesNo));
        QCOMPARE(m_ui->messages.shown().size(), message.isEmpty() ? 1 : 2);
        if (!message.isEmpty())
            QCOMPARE(m_ui->messages.last().text, message);
        QCOMPARE(m_desktop.opened, opened.isEmpty() ? QStringList() : QStringList{opened});
        const auto shown = m_ui->messages.shown().size();
        activar();
        QCOMPARE(m_ui->messages.shown().size(), shown);
    }

    void escapeAsksBeforeLeaving()
    {
        mostrar();
        QVERIFY(!m_entorno->compactada());
        m_ui->messages.queueAnswer(Msg::No);
        QTest::keyClick(password(), Qt::Key_Escape);
        QCOMPARE(m_ui->messages.last().text, LoadResString(10676));
        QCOMPARE(m_ui->messages.last().title, QStringLiteral("Quelmar"));
        QCOMPARE(m_ui->messages.last().icon(), int(Msg::Question));
        QVERIFY(m_logon->isVisible());
        QCOMPARE(m_fin->veces, 0);

        m_ui->messages.queueAnswer(Msg::Yes);
        m_logon->close();
        QCOMPARE(m_fin->veces, 1);
        QVERIFY(!frmLogon::instancia());
        QVERIFY(!gobjConexion.exists());
        QVERIFY(m_entorno->compactada());
    }

    void cancelLeavesWithoutAQuestion()
    {
        mostrar();
        QVERIFY(!m_entorno->compactada());
        QTest::mouseClick(boton("cmdCancelar"), Qt::LeftButton);
        QVERIFY(m_ui->messages.shown().isEmpty());
        QCOMPARE(m_fin->veces, 1);
        QVERIFY(!frmLogon::instancia());
        QVERIFY(!gobjConexion.exists());
        QVERIFY(m_entorno->compactada());
        // Unloading it once more changes nothing.
        frmLogon::Descargar();
        liberarVentanas();
        QVERIFY(m_logon.isNull());
    }

private:
    frmLogon* mostrar()
    {
        frmLogon* logon = frmLogon::Mostrar();
        m_logon = logon;
        return logon;
    }
    // The program started again, as Main starts it; whether its window shows.
    bool iniciar()
    {
        frmLogon::Descargar();
        liberarVentanas();
        m_fin.reset();
        m_fin = std::make_unique<FinRegistrado>();
        gblnErrorInicio = false;
        frmLogon* logon = mostrar();
        return logon && logon->isVisible();
    }
    template <typename T>
    QString texto(const char* name) const
    {
        auto* control = m_logon->findChild<T*>(QString::fromLatin1(name));
        return control ? control->text() : QStringLiteral("<missing %1>").arg(QString::fromLatin1(name));
    }
    QComboBox* combo() const { return m_logon->findChild<QComboBox*>(QStringLiteral("cboUsuario")); }
    QLineEdit* password() const { return m_logon->findChild<QLineEdit*>(QStringLiteral("txtPassword")); }
    QPushButton* boton(const char* name) const { return m_logon->findChild<QPushButton*>(QString::fromLatin1(name)); }
    QStringList items() const
    {
        QStringList list;
        for (int i = 0; i < combo()->count(); ++i)
            list.append(combo()->itemText(i));
        return list;
    }
    void aceptar() { QTest::mouseClick(boton("cmdAceptar"), Qt::LeftButton); }
    void activar()
    {
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(m_logon, &activate);
    }

    ScriptedDesktop m_desktop;
    std::unique_ptr<WindowFixture> m_ui;
    std::unique_ptr<FinRegistrado> m_fin;
    std::unique_ptr<EntornoArranque> m_entorno;
    QPointer<frmLogon> m_logon;
    QList<qint32> m_usuarios;
};

QTEST_MAIN(TstFrmLogon)
#include "tst_frmlogon.moc"
