// The export window as the user meets it: what it proposes, what it refuses, the office frame,
// the payer picker, a generation from the click to the file, the send dialog and the sending
// page, Cancel.

#include "bankfile/export/CExportImport.h"
#include "bankfile/export/FrmExportacion.h"
#include "bankfile/export/RemesasExportacion.h"
#include "bankfile/export/frmEnvioHalvern.h"
#include "core/ClassRegistry.h"
#include "core/Clock.h"
#include "core/Configuracion.h"
#include "core/Globales.h"
#include "core/Globals.h"
#include "core/StringTable.h"
#include "core/cConexion.h"
#include "core/ui/SpreadGrid.h"
#include "platform/AppError.h"
#include "platform/Desktop.h"
#include "support/GestosRejilla.h"
#include "support/WindowFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>
#include <tuple>
#include <unistd.h>

namespace {

// Twenty digits whose parts the tests look for separately: the first four, 2100, are what
// txtEntidad shows, and the last ten, 0200051332, are what txtCuenta shows.
const QString kCuenta = QStringLiteral("21000418450200051332");

} // namespace

// Each test seeds rows with ordenante() and remesa(), opens the window with abrir(), queues the
// answers to the boxes it expects and then clicks. The order matters: the window reads its batches
// and accounts as it loads, and a box or dialog opened by a click has to find its answer already
// waiting. QtTest runs all the tests on one object, so init() and cleanup() put the members and
// the global hooks back around each of them.
class TstFrmExportacion : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Leaves a database with one user, one payer with an account, one beneficiary and one known
    // office, and no batches. No window is open yet, so a test can still change any of this before
    // abrir().
    void init()
    {
        m_fixture = std::make_unique<WindowFixture>();
        m_carpeta = std::make_unique<TempFolder>();
        QDir(m_carpeta->path()).mkdir(QStringLiteral("envios"));
        QDir(m_carpeta->path()).mkdir(QStringLiteral("historico"));
        // The send folder carries its closing slash and the history folder does not. Tests join
        // gstrRutaExportacion directly to a file name to get the full path, so without the slash
        // they would look for the wrong file.
        gstrRutaExportacion = m_carpeta->path(QStringLiteral("envios")) + u'/';
        gstrRutaHistorico = m_carpeta->path(QStringLiteral("historico"));
        // The character filter is switched on, so a generation needs this file: the "filter file
        // gone" case deletes it and expects the refusal.
        gstrFicheroFiltro = m_carpeta->write(QStringLiteral("filtro.ini"), "[FILTRO CARACTERES]\r\n164=n\r\n");
        gblnFiltroCaracteres = true;
        gstrFormatoFecha = QStringLiteral("dd/mm/yyyy");
        gstrURLEnvio = QStringLiteral("https://banco.example/envio?cliente=7");
        glngIdUsuario = 1;
        // The day is fixed at 5 March 2008. The dates in expected texts, such as 05/03/2008, and
        // the "yesterday" case, which enters 4 March, both depend on it.
        Clock::set(QDateTime(QDate(2008, 3, 5), QTime(10, 0)));
        // The desktop object lives as long as the test object, so addresses opened by an earlier
        // test would still be listed here and break the exact comparisons of opened.
        m_desktop.opened.clear();
        m_conectado = true;
        Desktop::install(&m_desktop);
        // The lambda reads m_conectado when the connection is tested, not now, so a test can go
        // offline after init() just by changing the member.
        setComprobadorConexion([this] { return m_conectado; });
        m_mantenimientos = 0;
        // Takes the place of the payer maintenance window: it counts the calls and runs
        // alMantener, if a test has set it, as the work the user does there before coming back.
        FrmExportacion::setMantenimientoOrdenantes([this](QWidget*) {
            ++m_mantenimientos;
            if (alMantener)
                alMantener();
        });
        // The finder answers 0418 whatever is searched for. That is the one office inserted in
        // OficinasHV below, so an office picked through it is a listed one.
        FrmExportacion::setBuscador([](QWidget*, TipoBusqueda) { return QStringLiteral("0418"); });

        sql("INSERT INTO Usuarios (IdUsuario, CodUsuario, Nombre) VALUES (1, 'ANA', 'Ana')");
        sql("INSERT INTO Paises (PaisSwf, Descripcion, UE) VALUES ('FR', 'FRANCIA', -1), ('ES', 'ESPAÑA', -1)");
        sql("INSERT INTO Divisas (IdDivisa, Descripcion) VALUES ('978', 'EURO')");
        sql("INSERT INTO OficinasHV (ClaveOficina) VALUES ('0418')");
        // The account id is kept as text, because the remembered account and the grid cells it is
        // compared with are strings.
        m_idCuenta = ordenante(QStringLiteral("A28000032"), QStringLiteral("ACME SA"), kCuenta);
        // The first beneficiary gets id 1, which the account row below and each order made by
        // remesa() refer to by that number. Another beneficiary inserted before this one would
        // shift it.
        sql("INSERT INTO Beneficiarios (CifBeneficiario, Nombre, Plaza, CodPostal, Localidad, Pais) "
            "VALUES ('FR1', 'Dupont', 'Rue 5', '75001', 'Paris', 'FR')");
        sql("INSERT INTO Cuentas_Beneficiario (IdBeneficiario, Cuenta, Swift, Pais) "
            "VALUES (1, 'FR7630006000011234567890189', 'BNPAFRPPXXX', 'FR')");
    }

    void cleanup()
    {
        // The window goes first, while the hooks, the database and the folders it works with are
        // still there.
        m_frm.reset();
        // These hooks are global and outlive the test. Several of them hold lambdas that capture
        // this object or a test's local variables, so they are emptied before the next test
        // starts.
        RemesasExportacion::setGanchoEntreLecturasParaPruebas({});
        alMantener = {};
        FrmExportacion::setMantenimientoOrdenantes({});
        FrmExportacion::setBuscador({});
        setComprobadorConexion({});
        Desktop::install(nullptr);
        Clock::reset();
        // Has to run while the fixture still exists, since the fixture holds the record of the
        // boxes shown.
        VERIFY_NO_UNANSWERED_BOX(*m_fixture);
        m_fixture.reset();
        m_carpeta.reset();
    }

    void theLoadProposesTheRememberedAccountAndSelectsTheFirstBatch()
    {
        // A second payer is needed to tell a remembered account from a default one: with ACME SA
        // alone, the same payer would be proposed either way.
        const QString otra = ordenante(QStringLiteral("B28000032"), QStringLiteral("BETA SL"), QStringLiteral("21000418450200099999"));
        // The registry value holds the account id, not the tax id or the account number. The
        // window has to find the payer from it: BETA SL, B28000032 and the last ten digits
        // 0200099999.
        ClassRegistry().CreateKeyValue(HKEY_LOCAL_MACHINE, kClaveRegistroEscritura, QStringLiteral("Ordenante"), otra);
        // Inserted in reverse, so that Alfa in row 1 shows the list is sorted by description and
        // not by order of entry.
        remesa(QStringLiteral("Beta"), 1);
        remesa(QStringLiteral("Alfa"), 1);
        abrir();
        QCOMPARE(m_frm->windowTitle(), QStringLiteral("Generar ficheros de envío"));
        QCOMPARE(remesas()->maxRows(), 2);
        QCOMPARE(remesas()->text(FrmExportacion::ColDescripcion, 1), QStringLiteral("Alfa"));
        QVERIFY(remesas()->rowSelected(1));
        QVERIFY(!remesas()->rowSelected(2));
        QCOMPARE(caja("txtOrdenante")->text(), QStringLiteral("BETA SL"));
        QCOMPARE(caja("txtCuenta")->text(), QStringLiteral("0200099999"));
        QCOMPARE(m_frm->IdOrdenante(), QStringLiteral("B28000032"));
        QCOMPARE(caja("TxtRutaExport")->text(), gstrRutaExportacion);
        QCOMPARE(caja("TxtRutaHist")->text(), gstrRutaHistorico);
        QVERIFY(boton("CmdGenera")->isEnabled());
        QVERIFY(!boton("cmdCancelar")->isVisible());
        QVERIFY(!marco("fraoficinaHv")->isVisible());
        // The user has accounts, so the load does not send them to the payer window. The next test
        // covers the opposite case.
        QCOMPARE(m_mantenimientos, 0);
        foto(QStringLiteral("exportacion"));
    }

    void aUserWithoutAccountsGetsThePayerWindowAndMustPickOne()
    {
        remesa(QStringLiteral("Alfa"), 1);
        // Removes the link that ordenante() made in init(). The account itself stays, so
        // m_idCuenta is still valid for linking it again.
        sql("DELETE FROM Cuentas_Ordenantes_Usuarios");
        // The user links an account in the payer window.
        alMantener = [this] { sql("INSERT INTO Cuentas_Ordenantes_Usuarios (IdUsuario, IdCuenta) VALUES (1, ?)", {m_idCuenta}); };
        abrir();
        // Opened once during the load. The account linked there is not adopted by itself: the
        // payer box stays empty and Generar stays disabled until the user picks.
        QCOMPARE(m_mantenimientos, 1);
        QCOMPARE(caja("txtOrdenante")->text(), QString());
        QVERIFY(!boton("CmdGenera")->isEnabled());
        // Choosing a batch is not enough to enable Generar while no payer is chosen.
        clicFila(1);
        QVERIFY(!boton("CmdGenera")->isEnabled());

        QTest::mouseClick(boton("CmdSelOrdenante"), Qt::LeftButton);
        QWidget* picker = m_frm->findChild<QWidget*>(QStringLiteral("SSTabOrdenantes"));
        QVERIFY(picker->isVisible());
        foto(QStringLiteral("exportacion-empresas"));
        // Accepts without clicking a row, so the picker must already have a current payer and
        // account when it opens.
        QTest::mouseClick(boton("cmdxAceptarEleccion"), Qt::LeftButton);
        QVERIFY(!picker->isVisible());
        QCOMPARE(caja("txtOrdenante")->text(), QStringLiteral("ACME SA"));
        QCOMPARE(caja("txtEntidad")->text(), QStringLiteral("2100"));
        QVERIFY(boton("CmdGenera")->isEnabled());
    }

    // The number in caso picks what the test spoils: 0 the date, 1 the selection, 2 the filter
    // file, 3 the orders of the batch. The titles are compared exactly, including the leading
    // space in the last one.
    void refusalsBeforeAnythingIsWritten_data()
    {
        QTest::addColumn<int>("caso");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<QString>("titulo");
        QTest::newRow("yesterday") << 0 << QStringLiteral("La Fecha de Proceso debe de ser mayor o igual a la del día.")
                                   << QStringLiteral("Generar ficheros de envío");
        QTest::newRow("no batch") << 1 << QStringLiteral("Seleccione al menos una remesa")
                                  << QStringLiteral("Generar ficheros de envío");
        QTest::newRow("filter file gone") << 2
                                          << QStringLiteral("No se puede exportar, ya que no se puede aplicar el filtro de caracteres")
                                          << QStringLiteral("Exportación");
        QTest::newRow("no active order") << 3
                                         << QStringLiteral("La remesa : Alfa no se puede exportar. \r\nNo tiene ningún documento asociado. \r\nExportación cancelada. ")
                                         << QStringLiteral(" Exportación");
    }

    void refusalsBeforeAnythingIsWritten()
    {
        QFETCH(int, caso);
        QFETCH(QString, mensaje);
        QFETCH(QString, titulo);
        // Case 3 needs a batch without orders, which remesa() makes when asked for 0. The other
        // cases get a batch that could be exported, so the refusal can come only from what they
        // spoil.
        remesa(QStringLiteral("Alfa"), caso == 3 ? 0 : 1);
        if (caso == 2)
            QFile::remove(gstrFicheroFiltro);
        // The filter file is already gone when the window opens, whereas the date and the
        // selection can be spoiled only once there is a window to change.
        abrir();
        if (caso == 0)
            m_frm->findChild<QDateEdit*>(QStringLiteral("dtpFecha"))->setDate(QDate(2008, 3, 4));
        if (caso == 1)
            remesas()->clearRowSelection();
        generar();
        QCOMPARE(m_fixture->messages.shown().size(), 1);
        QCOMPARE(m_fixture->messages.last().text, mensaje);
        QCOMPARE(m_fixture->messages.last().title, titulo);
        // Compares two booleans: the incidence box must end with this line when the batch has no
        // orders, and must not in the other three cases.
        QCOMPARE(incidencias().endsWith(QStringLiteral("\nRemesa Imposible de exportar")), caso == 3);
        nadaEscrito();
    }

    void aChequeBatchShowsTheOfficeFrame()
    {
        // The descriptions begin with A and B so that the transfers are row 1, selected by the
        // load, and the cheques row 2.
        remesa(QStringLiteral("A transferencias"), 1);
        remesa(QStringLiteral("B cheques"), 1, QStringLiteral("2"));
        abrir();
        QCOMPARE(remesas()->text(FrmExportacion::ColTipo, 2), QStringLiteral("CHEQUES"));
        QVERIFY(!marco("fraoficinaHv")->isVisible());
        // The Top values of the charge, process date and account frames, in that order, while the
        // office frame is hidden.
        QCOMPARE(tops(), (QList<int>{1263, 2150, 2619}));

        // With Ctrl the transfers stay selected, so this is a mixed selection: one cheque batch in
        // it is enough to bring up the office frame.
        clicFila(2, Qt::ControlModifier);
        QVERIFY(marco("fraoficinaHv")->isVisible());
        // To make room, the charge frame goes up by 123 (1263 to 1140), while the date frame goes
        // down by 250 (2150 to 2400) and the account frame by 126 (2619 to 2745).
        QCOMPARE(tops(), (QList<int>{1140, 2400, 2745}));
        // The Top property alone would not prove that anything moved on screen, so the real
        // positions are checked too: charge, office, process date, from top to bottom.
        QVERIFY(marco("fraoficinaHv")->y() > marco("FraCargo")->y());
        QVERIFY(marco("frmFechaProc")->y() > marco("fraoficinaHv")->y());
        QCheckBox* chk = m_frm->findChild<QCheckBox*>(QStringLiteral("chkOficina"));
        // The office can be typed only once the check box is ticked.
        QVERIFY(caja("txtOficinaHv")->isReadOnly());
        marcar(chk);
        QVERIFY(!caja("txtOficinaHv")->isReadOnly());
        QTest::mouseClick(boton("cmdSelOficina"), Qt::LeftButton);
        QCOMPARE(caja("txtOficinaHv")->text(), QStringLiteral("0418"));
        foto(QStringLiteral("exportacion-oficina"));

        // A second Ctrl click takes the cheques out of the selection. The frames return to their
        // first places, and the tick and the office are cleared, so a hidden office cannot linger
        // into a later generation.
        clicFila(2, Qt::ControlModifier);
        QVERIFY(!marco("fraoficinaHv")->isVisible());
        QCOMPARE(tops(), (QList<int>{1263, 2150, 2619}));
        QVERIFY(!chk->isChecked());
        QCOMPARE(caja("txtOficinaHv")->text(), QString());
    }

    void theOfficeIsCheckedBeforeAnythingIsWritten()
    {
        remesa(QStringLiteral("Cheques"), 1, QStringLiteral("2"));
        abrir();
        // The only batch is a cheque one and the load selects it, so the frame is shown without
        // any click.
        QVERIFY(marco("fraoficinaHv")->isVisible());
        marcar(m_frm->findChild<QCheckBox*>(QStringLiteral("chkOficina")));
        generar();
        // First stage: the box is ticked but the office is empty. This is a plain refusal, and the
        // focus goes to the field to be filled in.
        QCOMPARE(m_fixture->messages.last().text, QStringLiteral("Debe introducir una oficina Halvern."));
        QCOMPARE(m_fixture->messages.last().title, QStringLiteral("Quelmar"));
        QVERIFY(caja("txtOficinaHv")->hasFocus());

        // The field drops the letter: typing 9x9 leaves 99. That office is not in OficinasHV,
        // which holds 0418, so the next attempt gets a question instead of a refusal.
        QTest::keyClicks(caja("txtOficinaHv"), QStringLiteral("9x9"));
        QCOMPARE(caja("txtOficinaHv")->text(), QStringLiteral("99"));
        // Queued before the click because generar() does not return until the question has been
        // answered. No must stop the export with nothing written.
        m_fixture->messages.queueAnswer(Msg::No);
        generar();
        QCOMPARE(m_fixture->messages.last().text,
                 QStringLiteral("AVISO INFORMATIVO:\r\rLa oficina ( 99 ) no se encuentra disponible en el\rlistado por defecto "
                                "de Oficinas Halvern.\r\r¿Desea continuar con la exportación?"));
        QCOMPARE(m_fixture->messages.last().icon(), int(Msg::Question));
        nadaEscrito();
    }

    void aGenerationWritesTheFileRemembersTheAccountAndSendsNow()
    {
        // More than a thousand orders, so that the count shows its thousands point: 1.234.
        const qint32 id = remesa(QStringLiteral("Alfa"), 1234);
        abrir();
        QString opcionInicial;
        // Armed before generar(), which stays inside the dialog's own event loop until the dialog
        // closes; code placed after the click would come too late. A QVERIFY that fails in here
        // leaves the lambda only, not the test.
        alAbrirse([&opcionInicial](QWidget* modal) {
            auto* envio = qobject_cast<frmEnvioHalvern*>(modal);
            QVERIFY(envio);
            QCOMPARE(envio->windowTitle(), QStringLiteral("Envío de fichero a Halvern"));
            auto* ahora = envio->findChild<QRadioButton*>(QStringLiteral("OptAccion_0"));
            QCOMPARE(ahora->text(), QStringLiteral("Deseo realizar ahora el envío a Halvern."));
            opcionInicial = ahora->isChecked() ? QStringLiteral("ahora") : QStringLiteral("luego");
            envio->close();   // the close box answers as Aceptar would
        });
        generar();
        // The text is still empty if the dialog never opened, so this checks both that it did and
        // that "now" was the option chosen beforehand.
        QCOMPARE(opcionInicial, QStringLiteral("ahora"));
        const QStringList envios = ficheros(QStringLiteral("envios"));
        QCOMPARE(envios.size(), 1);
        // The file name is given by the generation, so it is read from the folder and then
        // compared with the path the window shows.
        const QString ruta = gstrRutaExportacion + envios.first();
        QCOMPARE(caja("TxtRutaExport")->text(), ruta);
        QVERIFY(caja("TxtRutaHist")->text().startsWith(gstrRutaHistorico));
        QCOMPARE(ficheros(QStringLiteral("historico")).size(), 1);
        QCOMPARE(caja("TxtOrdenes")->text(), QStringLiteral("1.234"));
        // A finished generation clears the selection, so a second click on Generar cannot send the
        // same batch by accident.
        QVERIFY(remesas()->selectedIds().isEmpty());
        // No batch is current either, also once the user is back in the list.
        remesas()->setFocus();
        QVERIFY(!remesas()->currentRecord().isValid());
        QVERIFY(remesas()->selectedIds().isEmpty());
        QCOMPARE(strGetOrdenanteRegistro(), m_idCuenta);
        // Sending now opens the configured address with the path of the file added as a further
        // parameter. The address already has its question mark, hence the ampersand before ruta.
        QCOMPARE(m_desktop.opened, QStringList{gstrURLEnvio + QStringLiteral("&ruta=") + strCodificaURL(ruta)});
        QCOMPARE(entero("SELECT COUNT(*) FROM Remesas_Historico WHERE IdRemesa = ?", {id}), 1);
        QVERIFY(boton("CmdGenera")->isEnabled());
        QVERIFY(boton("CmdSalir")->isEnabled());
        QVERIFY(!boton("cmdCancelar")->isVisible());
        QVERIFY(m_fixture->messages.shown().isEmpty());
    }

    // A database file given a second name while the window is open: Generar is refused in the box
    // every window shows that refusal in, saying that no send file was made, as the incidence box
    // says too; nothing is written. Once the other name is gone, Generar writes the file.
    void aGenerarRefusedForASecondNameOfTheFileSaysNoSendFileWasMade()
    {
        remesa(QStringLiteral("Alfa"), 2);
        abrir();
        // The refusal names the file by its canonical path, so the expected text is built from
        // that and not from gstrRutaBBDD as configured.
        const QString fichero = QFileInfo(gstrRutaBBDD).canonicalFilePath();
        const QString otro = QFileInfo(fichero).dir().filePath(QStringLiteral("duro.mcr"));
        // A hard link, not a symbolic one: both names then lead to the same file and neither is
        // the original. The call gives 0 on success, and fails if duro.mcr already exists.
        QCOMPARE(::link(QFile::encodeName(fichero).constData(), QFile::encodeName(otro).constData()), 0);
        clicFila(1);
        generar();
        QCOMPARE(m_fixture->messages.shown().size(), 1);
        const auto dicho = m_fixture->messages.last();
        QCOMPARE(dicho.title, QStringLiteral("Exportación"));
        QCOMPARE(dicho.icon(), int(Msg::Exclamation));
        QCOMPARE(dicho.text, rechazoPorOtrosNombres(fichero, QStringLiteral("No se ha generado el fichero de envío.")));
        QCOMPARE(incidencias(), QStringLiteral("No se ha generado ningún fichero de envío."));
        QVERIFY(ficheros(QStringLiteral("envios")).isEmpty());
        QVERIFY(ficheros(QStringLiteral("historico")).isEmpty());
        // The history table is checked as well as the folders, since a refusal that left a history
        // row would make the batch count as sent.
        QCOMPARE(entero("SELECT COUNT(*) FROM Historicos"), 0);
        QVERIFY(boton("CmdGenera")->isEnabled());

        QVERIFY(QFile::remove(otro));
        alAbrirse([](QWidget* modal) { modal->close(); });
        generar();
        // Still the one box of the refused attempt: the second Generar succeeds without a message.
        // The send dialog is closed by the watcher and is not counted among them.
        QCOMPARE(m_fixture->messages.shown().size(), 1);
        QCOMPARE(ficheros(QStringLiteral("envios")).size(), 1);
        QCOMPARE(entero("SELECT COUNT(*) FROM Historicos"), 1);
    }

    // A send file left pending (its files not in place, and another program held the database
    // when the export would undo it), then a second name of the database file: the recovery that
    // Generar runs first is refused in the one box, which says the send file stays pending, and no
    // other is written. Once the other name is gone, Generar settles it.
    void aRecoveryRefusedForASecondNameOfTheFileIsToldInTheOneBox()
    {
        remesa(QStringLiteral("Alfa"), 2);
        abrir();
        // Declared outside the hook because the lock has to last beyond it: the connection must
        // stay open while the export fails and tries to undo its work.
        std::unique_ptr<platform::Database> otroPrograma;
        CExportImport::setGanchoPasoParaPruebas([&otroPrograma](PasoFinalExportacion paso) {
            // The hook is called at several final steps. It acts when the history copy is in
            // place, when there is already something to undo.
            if (paso != PasoFinalExportacion::HistoricoColocado)
                return;
            otroPrograma = platform::Database::open(gstrRutaBBDD, TestDatabase::key());
            // In SQLite this takes the write lock at once, without waiting for a first write, so
            // the export cannot record its undo.
            otroPrograma->execute("BEGIN IMMEDIATE");
            // The error plays the part of a failed file operation. Together with the lock held
            // above it leaves the row in ExportacionesPendientes that the rest of the test needs.
            throw AppError(ErrorNumber::PermissionDenied, QStringLiteral("CExportImport.Cerrar_Fichero"),
                           QStringLiteral("Permiso denegado"));
        });
        clicFila(1);
        generar();
        // Removed before the next Generar, which would otherwise fail at the same step. The lock
        // is then let go, so that only the second name stands in the way of the recovery.
        CExportImport::setGanchoPasoParaPruebas({});
        otroPrograma->execute("ROLLBACK");
        otroPrograma.reset();
        QCOMPARE(entero("SELECT COUNT(*) FROM ExportacionesPendientes"), 1);
        const QString envio = valor("SELECT FicheroExport FROM ExportacionesPendientes").toString();
        // The failed generation may have shown boxes of its own. Their number is noted, so that
        // the check below counts just those of the second attempt.
        const qsizetype dichos = m_fixture->messages.shown().size();

        const QString fichero = QFileInfo(gstrRutaBBDD).canonicalFilePath();
        const QString otro = QFileInfo(fichero).dir().filePath(QStringLiteral("duro.mcr"));
        QCOMPARE(::link(QFile::encodeName(fichero).constData(), QFile::encodeName(otro).constData()), 0);
        clicFila(1);
        generar();
        QVERIFY(QFile::remove(otro));
        QCOMPARE(m_fixture->messages.shown().size(), dichos + 1);
        const auto dicho = m_fixture->messages.last();
        QCOMPARE(dicho.title, QStringLiteral("Exportación"));
        QCOMPARE(dicho.icon(), int(Msg::Exclamation));
        QCOMPARE(dicho.text, rechazoPorOtrosNombres(fichero, QStringLiteral("No se ha completado la generación del fichero de "
                                                                            "envío\r\n'")
                                                                 + envio
                                                                 + QStringLiteral("'\r\ny sigue pendiente: mientras lo esté no se "
                                                                                  "generará ningún otro fichero de envío.")));
        // Nothing has moved: the same send file is pending, and the single history row is the one
        // from the first generation, so the refused attempt did not add another.
        QCOMPARE(entero("SELECT COUNT(*) FROM ExportacionesPendientes"), 1);
        QCOMPARE(entero("SELECT COUNT(*) FROM Historicos"), 1);

        // If no dialog opens, the watcher does no harm: it belongs to the window and is destroyed
        // with it.
        alAbrirse([](QWidget* modal) { modal->close(); });
        clicFila(1);
        generar();
        QCOMPARE(entero("SELECT COUNT(*) FROM ExportacionesPendientes"), 0);
    }

    // Another program sends the batch while this window is open: Generar writes nothing, says
    // where the batch went and clears the selection. Chosen again, it is sent again on a yes to
    // the question that names that send file; and a batch this window sent itself likewise.
    void aBatchSentElsewhereSinceTheWindowReadItIsNotWrittenAgain()
    {
        const qint32 id = remesa(QStringLiteral("Alfa"), 3);
        abrir();
        // Just a name recorded in the history. No such file is created, so the window must take it
        // from the database and not from the folder.
        const QString copiaDeOtro = m_carpeta->path(QStringLiteral("historico/histOTRO_050308.txt"));
        // Done after abrir(), so the window's idea of what has been sent is out of date. Sent
        // before it, the batch would get the question instead of the refusal.
        enviada(gobjConexion->database(), id, copiaDeOtro);

        clicFila(1);
        generar();
        QVERIFY(ficheros(QStringLiteral("envios")).isEmpty());
        QCOMPARE(entero("SELECT COUNT(*) FROM Historicos"), 1);
        QCOMPARE(m_fixture->messages.shown().size(), 1);
        const auto dicho = m_fixture->messages.last();
        QCOMPARE(dicho.title, QStringLiteral("Exportación"));
        QCOMPARE(dicho.icon(), Msg::Exclamation);
        QVERIFY2(dicho.text.contains(QStringLiteral("La remesa 'Alfa' está en el fichero de envío cuya copia en el histórico "
                                                    "es\r\n'")
                                     + copiaDeOtro + u'\''),
                 qPrintable(dicho.text));
        // The selection is cleared, so sending again takes a new choice by the user. That choice
        // is what turns the refusal into a question below.
        QVERIFY(remesas()->selectedIds().isEmpty());
        QVERIFY(boton("CmdGenera")->isEnabled());

        // The copy the next question must name: first the other program's, then the one this
        // window made in the previous round.
        QString ultimaCopia = copiaDeOtro;
        // Counts for the two rounds: boxes 2 and 3, since the refusal was the first; send files 1
        // and 2; history links 2 and 3, since the other program made the first.
        for (int vez = 1; vez <= 2; ++vez) {
            clicFila(1);
            m_fixture->messages.queueAnswer(Msg::Yes);
            alAbrirse([](QWidget* modal) { modal->close(); });
            generar();
            QCOMPARE(m_fixture->messages.shown().size(), 1 + vez);
            QCOMPARE(m_fixture->messages.last().text, preguntaUna(QStringLiteral("Alfa"), ultimaCopia, QStringLiteral("05/03/2008")));
            QCOMPARE(ficheros(QStringLiteral("envios")).size(), vez);
            QCOMPARE(entero("SELECT COUNT(*) FROM Remesas_Historico WHERE IdRemesa = ?", {id}), 1 + vez);
            // After a generation this box holds the path of the new history copy, which the
            // question in the next round has to name.
            ultimaCopia = caja("TxtRutaHist")->text();
        }
    }

    // The list shows no send state: a batch in a send file is written again only after a
    // question that names the batch, that file and its day, with No as the default. No writes
    // nothing, says so and keeps the selection; several such batches are named in one question.
    // Where the selection holds a batch not sent as well, the question says that No writes no
    // file at all.
    void aBatchSentBeforeIsWrittenAgainOnlyOnYes_data()
    {
        // The rows are grid rows counted from 1, in order of description: 1 is Alfa and 2 is Beta,
        // both sent, and 3 is Gamma, not sent.
        QTest::addColumn<QList<int>>("filas");
        QTest::addColumn<int>("respuesta");
        QTest::newRow("no") << QList<int>{1} << int(Msg::No);
        QTest::newRow("yes") << QList<int>{1} << int(Msg::Yes);
        QTest::newRow("one sent, one not, no") << QList<int>{1, 3} << int(Msg::No);
        QTest::newRow("one sent, one not, yes") << QList<int>{1, 3} << int(Msg::Yes);
        QTest::newRow("two sent, one not, no") << QList<int>{1, 2, 3} << int(Msg::No);
        QTest::newRow("two sent, one not, yes") << QList<int>{1, 2, 3} << int(Msg::Yes);
    }

    void aBatchSentBeforeIsWrittenAgainOnlyOnYes()
    {
        QFETCH(QList<int>, filas);
        QFETCH(int, respuesta);
        const qint32 alfa = remesa(QStringLiteral("Alfa"), 1);
        const qint32 beta = remesa(QStringLiteral("Beta"), 1);
        remesa(QStringLiteral("Gamma"), 1);
        const QString copiaAlfa = m_carpeta->path(QStringLiteral("historico/histACME SA_010308.txt"));
        const QString copiaBeta = m_carpeta->path(QStringLiteral("historico/histACME SA_020308.txt"));
        // Two different days, neither of them today, so that the question must take each date from
        // the history entry of its own batch.
        enviada(gobjConexion->database(), alfa, copiaAlfa, QStringLiteral("2008-03-01"));
        enviada(gobjConexion->database(), beta, copiaBeta, QStringLiteral("2008-03-02"));
        abrir();
        // The first click is plain and replaces the selection the load made; the later ones use
        // Ctrl to add to it.
        for (const int fila : filas)
            clicFila(fila, fila == filas.first() ? Qt::NoModifier : Qt::ControlModifier);
        const QList<QVariant> elegidas = remesas()->selectedIds();
        QCOMPARE(elegidas.size(), filas.size());

        m_fixture->messages.queueAnswer(respuesta);
        // Needed for Yes, when the send dialog opens. After a No the watcher finds nothing to
        // close and goes with the window.
        alAbrirse([](QWidget* modal) { modal->close(); });
        generar();
        QCOMPARE(m_fixture->messages.shown().size(), 1);
        const auto preguntado = m_fixture->messages.last();
        QCOMPARE(preguntado.title, QStringLiteral("Exportación"));
        QCOMPARE(preguntado.buttons(), int(Msg::YesNo));
        QCOMPARE(preguntado.icon(), int(Msg::Question));
        // In a yes/no box the second button is No, so a hasty Enter does not send the batch twice.
        QVERIFY(preguntado.style & Msg::DefaultButton2);
        // Row 3 is the batch not sent. The warning is expected only with it, because there No also
        // holds back a batch that had no need of the question.
        const QString noGeneraNada = filas.contains(3) ? QStringLiteral(" Si responde No, no se generará ningún fichero de envío.")
                                                   : QString();
        // One batch already sent gets the sentence in the singular; with row 2 as well, both are
        // listed, each with its day and its copy, under one closing question.
        QCOMPARE(preguntado.text,
                 (!filas.contains(2)
                      ? preguntaUna(QStringLiteral("Alfa"), copiaAlfa, QStringLiteral("01/03/2008"))
                      : QStringLiteral("Estas remesas ya se enviaron:\r\n\r\n'Alfa': el 01/03/2008 en el fichero de envío cuya "
                                       "copia en el histórico es\r\n'")
                            + copiaAlfa
                            + QStringLiteral("'.\r\n\r\n'Beta': el 02/03/2008 en el fichero de envío cuya copia en el "
                                             "histórico es\r\n'")
                            + copiaBeta + QStringLiteral("'.\r\n\r\n¿Desea generarlas de nuevo?"))
                     + noGeneraNada);

        if (respuesta == Msg::No) {
            QVERIFY(ficheros(QStringLiteral("envios")).isEmpty());
            // The two rows are those made by enviada(). A No adds none, and does not remember the
            // account either.
            QCOMPARE(entero("SELECT COUNT(*) FROM Historicos"), 2);
            QCOMPARE(strGetOrdenanteRegistro(), QString());
            // Compared with the list taken before the click: unlike the refusal of a batch sent
            // meanwhile, a No leaves the user's choice as it was.
            QCOMPARE(remesas()->selectedIds(), elegidas);
            QCOMPARE(incidencias(), QStringLiteral("No se ha generado ningún fichero de envío."));
            QVERIFY(boton("CmdGenera")->isEnabled());
        } else {
            QCOMPARE(ficheros(QStringLiteral("envios")).size(), 1);
            QCOMPARE(entero("SELECT COUNT(*) FROM Historicos"), 3);
            // The two earlier sends took history ids 1 and 2, so the new file is 3. It must hold
            // each selected batch: 1, 2 or 3 links, depending on the row of data.
            QCOMPARE(entero("SELECT COUNT(*) FROM Remesas_Historico WHERE IdHistorico = 3"), filas.size());
        }
    }

    // Batches sent by another program since the window read them are refused, named with their
    // send files, in words that agree with their number.
    void batchesSentSinceTheWindowReadThemAreRefusedInWordsOfTheirNumber_data()
    {
        // Both numbers matter to the wording: 1 sent of 1 selected, 1 of 2, and 2 of 2 each have
        // their own phrase, while the closing sentence depends only on how many were sent.
        QTest::addColumn<int>("seleccionadas");
        QTest::addColumn<int>("enviadas");
        QTest::addColumn<QString>("cuales");
        QTest::addColumn<QString>("cierre");
        const QString una = QStringLiteral("Si desea enviarla de nuevo, vuelva a seleccionarla y pulse Generar.");
        QTest::newRow("the one selected") << 1 << 1 << QStringLiteral("se ha enviado la remesa seleccionada.") << una;
        QTest::newRow("one of two selected") << 2 << 1 << QStringLiteral("se ha enviado una de las remesas seleccionadas.") << una;
        QTest::newRow("two") << 2 << 2 << QStringLiteral("se han enviado remesas de las seleccionadas.")
                             << QStringLiteral("Si desea enviarlas de nuevo, vuelva a seleccionarlas y pulse Generar.");
    }

    void batchesSentSinceTheWindowReadThemAreRefusedInWordsOfTheirNumber()
    {
        QFETCH(int, seleccionadas);
        QFETCH(int, enviadas);
        QFETCH(QString, cuales);
        QFETCH(QString, cierre);
        // A braced list is evaluated from left to right, so ids[0] is Alfa and ids[1] is Beta, in
        // the same order as the grid rows.
        const QList<qint32> ids{remesa(QStringLiteral("Alfa"), 1), remesa(QStringLiteral("Beta"), 1)};
        abrir();
        QString lineas;
        // The sends are recorded after the window has opened, and the expected paragraphs are
        // gathered on the way, one for each batch sent, in list order.
        for (int i = 0; i < enviadas; ++i) {
            const QString copia = m_carpeta->path(QStringLiteral("historico/histOTRO_050308_%1.txt").arg(i + 1));
            enviada(gobjConexion->database(), ids[i], copia);
            lineas += QStringLiteral("La remesa '") + (i == 0 ? QStringLiteral("Alfa") : QStringLiteral("Beta"))
                      + QStringLiteral("' está en el fichero de envío cuya copia en el histórico es\r\n'") + copia
                      + QStringLiteral("'\r\n\r\n");
        }
        clicFila(1);
        if (seleccionadas > 1)
            clicFila(2, Qt::ControlModifier);
        generar();
        QCOMPARE(m_fixture->messages.shown().size(), 1);
        QCOMPARE(m_fixture->messages.last().text,
                 QStringLiteral("No se ha generado el fichero de envío: desde que se abrió esta ventana ") + cuales
                     + QStringLiteral("\r\n\r\n") + lineas + cierre);
        QCOMPARE(m_fixture->messages.last().title, QStringLiteral("Exportación"));
        QCOMPARE(m_fixture->messages.last().icon(), int(Msg::Exclamation));
        QCOMPARE(incidencias(), QStringLiteral("No se ha generado ningún fichero de envío."));
        QVERIFY(ficheros(QStringLiteral("envios")).isEmpty());
        // As many history rows as the other program made, so with one of two batches sent the
        // other is not exported on its own either.
        QCOMPARE(entero("SELECT COUNT(*) FROM Historicos"), enviadas);
    }

    // Another program's send committed while the window reads its list: the list and the send
    // history are one snapshot, so the batch is not taken as sent before the read and written
    // again; Generar refuses it as sent since, naming that send file.
    void aSendCommittedWhileTheWindowReadsIsRefused()
    {
        const qint32 id = remesa(QStringLiteral("Alfa"), 1);
        const QString copiaDeOtro = m_carpeta->path(QStringLiteral("historico/histOTRO_050308.txt"));
        // A connection of its own, as another program would have. Through the window's own
        // connection the two would not compete for the file.
        std::unique_ptr<platform::Database> otro = platform::Database::open(gstrRutaBBDD, TestDatabase::key());
        bool enviadaEntreLecturas = false;
        // Runs between the window's two reads, the list and the send history, which is the moment
        // at which a send could slip in unseen.
        RemesasExportacion::setGanchoEntreLecturasParaPruebas([&] {
            try {
                enviada(*otro, id, copiaDeOtro);
                enviadaEntreLecturas = true;
            } catch (const AppError& error) {
                // The window's read holds the file: the other program's commit waits for it.
                QCOMPARE(error.number(), long(ErrorNumber::DatabaseInUse));
            }
        });
        abrir();
        RemesasExportacion::setGanchoEntreLecturasParaPruebas({});
        // The send has to have failed inside the hook. Had it been committed between the reads,
        // the window could have shown the batch with a history newer than the list.
        QVERIFY(!enviadaEntreLecturas);
        // With the window's read over, the same send goes through. It is now later than all the
        // window knows.
        enviada(*otro, id, copiaDeOtro);

        QCOMPARE(remesas()->selectedIds(), QList<QVariant>{id});
        generar();
        QCOMPARE(m_fixture->messages.shown().size(), 1);
        QCOMPARE(m_fixture->messages.last().icon(), int(Msg::Exclamation));
        QVERIFY2(m_fixture->messages.last().text.contains(
                     QStringLiteral("La remesa 'Alfa' está en el fichero de envío cuya copia en el histórico es\r\n'") + copiaDeOtro),
                 qPrintable(m_fixture->messages.last().text));
        QVERIFY(ficheros(QStringLiteral("envios")).isEmpty());
        // The single link is the other program's, so this window has not written the batch again.
        QCOMPARE(entero("SELECT COUNT(*) FROM Remesas_Historico WHERE IdRemesa = ?", {id}), 1);
    }

    // A Generar that writes nothing says so in the incidence box.
    void aGenerarThatWritesNothingSaysSo_data()
    {
        QTest::addColumn<bool>("enviadaDesde");
        QTest::newRow("sent since the window read it") << true;
        QTest::newRow("refused: the chosen folder is gone") << false;
    }

    void aGenerarThatWritesNothingSaysSo()
    {
        QFETCH(bool, enviadaDesde);
        const qint32 id = remesa(QStringLiteral("Alfa"), 1);
        abrir();
        if (enviadaDesde) {
            enviada(gobjConexion->database(), id, m_carpeta->path(QStringLiteral("historico/histOTRO_050308.txt")));
        } else {
            // The folder ida is never created, so the path is accepted in the dialog but the
            // generation cannot write there.
            m_fixture->files.queueAnswer(m_carpeta->path(QStringLiteral("ida/elegido.txt")));
            QTest::mouseClick(boton("CmdBuscarFichero"), Qt::LeftButton);
        }
        generar();
        QCOMPARE(m_fixture->messages.shown().size(), 1);
        QCOMPARE(incidencias(), QStringLiteral("No se ha generado ningún fichero de envío."));
        QVERIFY(ficheros(QStringLiteral("envios")).isEmpty());
        // The one row in the first case is the send by the other program; in the second there is
        // none.
        QCOMPARE(entero("SELECT COUNT(*) FROM Historicos"), enviadaDesde ? 1 : 0);
    }

    // An empty abierta means that no page is opened, and an empty mensaje that no box is shown.
    // Two spaces count as no address, and an address of the file kind is refused with the same
    // message.
    void theSendingPage_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("conectado");
        QTest::addColumn<QString>("abierta");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<QString>("titulo");
        QTest::newRow("connected") << "https://b.example/e?x=1" << true
                                   << "https://b.example/e?x=1&ruta=%2Fhome%2Fu%2Fa%20b%2Etxt" << "" << "";
        QTest::newRow("no address") << "  " << true << "" << "Falta información, revise el fichero INI."
                                    << "Generar ficheros de envío";
        QTest::newRow("not a web address") << "file:///etc/passwd?" << true << ""
                                           << "Falta información, revise el fichero INI." << "Generar ficheros de envío";
        QTest::newRow("offline") << "https://b.example/e?x=1" << false << "" << "No se ha podido mostrar la página."
                                 << "Sin conexión";
    }

    // Calls AbrirPaginaEnvio directly, without an export window. The title handed over is used for
    // a bad address, while the offline message has its own.
    void theSendingPage()
    {
        QFETCH(QString, url);
        QFETCH(bool, conectado);
        QFETCH(QString, abierta);
        QFETCH(QString, mensaje);
        QFETCH(QString, titulo);
        gstrURLEnvio = url;
        m_conectado = conectado;
        // The encoding is checked alone first. Slashes, the space and also the point are encoded:
        // "a b.txt" becomes a%20b%2Etxt.
        QCOMPARE(strCodificaURL(QStringLiteral("/home/u/a b.txt")), QStringLiteral("%2Fhome%2Fu%2Fa%20b%2Etxt"));
        AbrirPaginaEnvio(QStringLiteral("/home/u/a b.txt"), QStringLiteral("Generar ficheros de envío"));
        QCOMPARE(m_desktop.opened, abierta.isEmpty() ? QStringList{} : QStringList{abierta});
        QCOMPARE(m_fixture->messages.shown().size(), mensaje.isEmpty() ? 0 : 1);
        if (!mensaje.isEmpty()) {
            QCOMPARE(m_fixture->messages.last().text, mensaje);
            QCOMPARE(m_fixture->messages.last().title, titulo);
        }
    }

    // A connection test that fails with an error is not an answer of "offline": the page is opened
    // all the same and no box is shown.
    void theUntestableConnectionStillOpensTheEncodedAddress()
    {
        // The return type is written out because the lambda only throws; without it the type would
        // be deduced as void, which does not convert to a function giving bool.
        setComprobadorConexion([]() -> bool { throw AppError(53, QStringLiteral("prueba"), QStringLiteral("sin red")); });
        gstrURLEnvio = QStringLiteral("https://b.example/e?x=1");
        AbrirPaginaEnvio(QStringLiteral("/e/a b.txt"), QStringLiteral("t"));
        QCOMPARE(m_desktop.opened, QStringList{QStringLiteral("https://b.example/e?x=1&ruta=%2Fe%2Fa%20b%2Etxt")});
        QVERIFY(m_fixture->messages.shown().isEmpty());
    }

    // Uses the send dialog alone. Escape accepts it instead of cancelling, so the result is
    // Accepted and the option marked decides: "0" stands for sending later.
    void sendingLaterOpensNothing()
    {
        frmEnvioHalvern envio;
        envio.show();
        marcar(envio.findChild<QRadioButton*>(QStringLiteral("OptAccion_1")));
        QVERIFY(!envio.findChild<QRadioButton*>(QStringLiteral("OptAccion_0"))->isChecked());
        QTest::keyClick(&envio, Qt::Key_Escape);
        QCOMPARE(envio.result(), int(QDialog::Accepted));
        QCOMPARE(envio.strEleccion(), QStringLiteral("0"));
    }

    void theFileCarriesTheTaxIdOfThePayerPicked()
    {
        // Same name as the payer from init() but another tax id and bank, so a lookup by name
        // could take the wrong one and the file would show it.
        ordenante(QStringLiteral("B99999999"), QStringLiteral("ACME SA"), QStringLiteral("00491500051234567892"));
        remesa(QStringLiteral("Alfa"), 1);
        abrir();
        QTest::mouseClick(boton("CmdSelOrdenante"), Qt::LeftButton);
        SpreadGrid* ordenantes = m_frm->findChild<SpreadGrid*>(QStringLiteral("sprOrdenantes"));
        QCOMPARE(ordenantes->maxRows(), 2);
        QCOMPARE(ordenantes->text(1, 2), QStringLiteral("B99999999"));
        // The model counts from 0 and the grid from 1: model row 1 is grid row 2, the payer
        // B99999999 checked just above.
        QTest::mouseClick(ordenantes->viewport(), Qt::LeftButton, {},
                          ordenantes->visualRect(ordenantes->model()->index(1, 0)).center());
        QTest::mouseClick(boton("cmdxAceptarEleccion"), Qt::LeftButton);
        QCOMPARE(m_frm->IdOrdenante(), QStringLiteral("B99999999"));
        QCOMPARE(caja("txtEntidad")->text(), QStringLiteral("0049"));
        alAbrirse([](QWidget* modal) { modal->close(); });
        generar();
        const QStringList envios = ficheros(QStringLiteral("envios"));
        QCOMPARE(envios.size(), 1);
        const QByteArray bytes = TempFolder::read(gstrRutaExportacion + envios.first());
        // Offsets in the file count from 0: the nine characters of the tax id start at 4, and the
        // account starts at 43 with the four digits of its bank.
        QCOMPARE(bytes.mid(4, 9), QByteArray("B99999999"));
        QCOMPARE(bytes.mid(43, 4), QByteArray("0049"));
    }

    // Whatever moves the user through the batches, the batch highlighted is the current one and
    // the first one the file name is proposed from; the grid picks none by itself.
    void everyGestureLeavesTheHighlightedBatchTheOneActedOn_data() { filasDeGestos({{"SprRemesas", true, false}}); }

    // The gesture helper is aimed at row 3 and gives false for the search gestures, which the test
    // carries out itself with the search box and its button.
    void everyGestureLeavesTheHighlightedBatchTheOneActedOn()
    {
        QFETCH(Gesto, gesto);
        // Entered out of order; the grid shows Alfa, Beta, Delta, Gamma. The expected batches
        // below are read from that order.
        for (const char* descripcion : {"Gamma", "Alfa", "Delta", "Beta"})
            remesa(QString::fromLatin1(descripcion), 1);
        abrir();
        if (!gestoDeRejilla(remesas(), gesto, 3, FrmExportacion::ColDescripcion)) {
            teclear(caja("txtBuscar"), gesto == Gesto::BuscarHalla ? QStringLiteral("gam") : QStringLiteral("nada"));
            QTest::mouseClick(boton("CmdBuscar"), Qt::LeftButton);
        }
        // Alfa is where the load leaves the user, and where a search that finds nothing must leave
        // them. One row down is Beta, the end of the list and the search for "gam" are Gamma, and
        // the click on row 3 is Delta.
        QString esperada = QStringLiteral("Alfa");
        if (gesto == Gesto::Abajo || gesto == Gesto::CtrlAbajo)
            esperada = QStringLiteral("Beta");
        else if (gesto == Gesto::CtrlFin || gesto == Gesto::BuscarHalla)
            esperada = QStringLiteral("Gamma");
        else if (gesto == Gesto::Clic)
            esperada = QStringLiteral("Delta");
        VERIFY_RESALTADO_ES_ACTUAL(remesas());
        QCOMPARE(remesas()->text(FrmExportacion::ColDescripcion, remesas()->activeRow()), esperada);
        if (gesto == Gesto::BuscarNoHalla)
            QCOMPARE(m_fixture->messages.last().text, LoadResString(10836));

        // An empty answer cancels the file dialog. The test needs only the name it was opened
        // with, which shows the batch the window takes as the first.
        m_fixture->files.queueAnswer(QString());
        QTest::mouseClick(m_frm->findChild<QPushButton*>(QStringLiteral("CmdBuscarFichero")), Qt::LeftButton);
        QCOMPARE(m_fixture->files.requests().last().fileName, esperada + QStringLiteral(".txt"));
    }

    // In the payer picker the highlighted payer is the current one, the accounts are its own with
    // the highlighted one current, and accepting takes both.
    void everyGestureLeavesTheHighlightedPayerAndAccountTheOnesTaken_data()
    {
        filasDeGestos({{"sprOrdenantes"}, {"sprCuenta"}});
    }

    void everyGestureLeavesTheHighlightedPayerAndAccountTheOnesTaken()
    {
        QFETCH(QString, rejilla);
        QFETCH(Gesto, gesto);
        // ACME SA (A28000032) has the account of init() and two more.
        const QStringList cuentasAcme{kCuenta, QStringLiteral("21000418450200000002"), QStringLiteral("21000418450200000003")};
        // Skips the first account, which init() has already inserted; a second insert would give
        // ACME SA four accounts in place of three.
        for (const QString& cuenta : cuentasAcme.mid(1)) {
            sql("INSERT INTO Cuentas_Ordenantes (IdOrdenante, Cuenta) VALUES ('A28000032', ?)", {cuenta});
            // The account id is read as the argument is built, before this insert runs, so it is
            // the id of the account inserted on the line above.
            sql("INSERT INTO Cuentas_Ordenantes_Usuarios (IdUsuario, IdCuenta) VALUES (1, ?)", {gobjConexion->lastInsertId()});
        }
        // The names are out of step with the tax ids on purpose of the expected order: the payers
        // are listed by tax id, A, B, C, D, whereas by name BETA SA would come before DELTA SL.
        ordenante(QStringLiteral("B28000032"), QStringLiteral("DELTA SL"), QStringLiteral("00491500051234567892"));
        ordenante(QStringLiteral("C28000032"), QStringLiteral("BETA SA"), QStringLiteral("00811500051234567893"));
        ordenante(QStringLiteral("D28000032"), QStringLiteral("GAMMA SA"), QStringLiteral("00811500051234567894"));
        remesa(QStringLiteral("Alfa"), 1);
        abrir();
        QTest::mouseClick(boton("CmdSelOrdenante"), Qt::LeftButton);
        SpreadGrid* ordenantes = m_frm->findChild<SpreadGrid*>(QStringLiteral("sprOrdenantes"));
        SpreadGrid* cuentas = m_frm->findChild<SpreadGrid*>(QStringLiteral("sprCuenta"));
        SpreadGrid* grid = rejilla == QLatin1String("sprCuenta") ? cuentas : ordenantes;
        // The click is aimed at row 2 of the accounts or row 3 of the payers. When the helper
        // gives false, the gesture is left to the test, which presses the picker's button.
        if (!gestoDeRejilla(grid, gesto, grid == cuentas ? 2 : 3, grid == cuentas ? 1 : 2))
            QTest::mouseClick(boton("CommandButtonX1"), Qt::LeftButton);

        // The payer moves with the gestures on its grid; the account with those on its own, and
        // to the payer's first one with the payer.
        QString idOrdenante = QStringLiteral("A28000032");
        // Position in cuentasAcme: 0 is the account from init(), 1 is reached by one row down or a
        // click on row 2, and 2 by going to the end.
        int cuenta = 0;
        if (grid == ordenantes && (gesto == Gesto::Abajo || gesto == Gesto::CtrlAbajo))
            idOrdenante = QStringLiteral("B28000032");
        else if (grid == ordenantes && gesto == Gesto::CtrlFin)
            idOrdenante = QStringLiteral("D28000032");
        else if (grid == ordenantes && gesto == Gesto::Clic)
            idOrdenante = QStringLiteral("C28000032");
        else if (grid == cuentas && (gesto == Gesto::Abajo || gesto == Gesto::CtrlAbajo || gesto == Gesto::Clic))
            cuenta = 1;
        else if (grid == cuentas && gesto == Gesto::CtrlFin)
            cuenta = 2;
        VERIFY_RESALTADO_ES_ACTUAL(ordenantes);
        VERIFY_RESALTADO_ES_ACTUAL(cuentas);
        QCOMPARE(ordenantes->currentRecord().toString(), idOrdenante);
        // A payer other than ACME SA has a single account, so its number can be read from the
        // table without saying which one.
        const QString numero = idOrdenante == QLatin1String("A28000032")
                                   ? cuentasAcme.at(cuenta)
                                   : valor("SELECT Cuenta FROM Cuentas_Ordenantes WHERE IdOrdenante = ?", {idOrdenante}).toString();
        QCOMPARE(cuentas->maxRows(), idOrdenante == QLatin1String("A28000032") ? 3 : 1);
        // The grid's current record is an account id; it is turned into a number by the database,
        // so that a row showing one account but holding another is noticed.
        QCOMPARE(valor("SELECT Cuenta FROM Cuentas_Ordenantes WHERE IdCuenta = ?", {cuentas->currentRecord()}).toString(), numero);

        QTest::mouseClick(boton("cmdxAceptarEleccion"), Qt::LeftButton);
        QCOMPARE(m_frm->IdOrdenante(), idOrdenante);
        QCOMPARE(caja("txtOrdenante")->text(), valor("SELECT Nombre FROM Ordenantes WHERE IdOrdenante = ?", {idOrdenante}).toString());
        // The last ten digits of the account: 00491500051234567892 is shown as 1234567892.
        QCOMPARE(caja("txtCuenta")->text(), numero.right(10));
    }

    void thePickerShowsTheAccountsOfTheRowReachedByKeys()
    {
        // The ids are kept so that each key below can be checked against the account that belongs
        // to the payer reached.
        const QString cuentaB = ordenante(QStringLiteral("B28000032"), QStringLiteral("BETA SL"), QStringLiteral("00491500051234567892"));
        const QString cuentaC = ordenante(QStringLiteral("C28000032"), QStringLiteral("GAMMA SA"), QStringLiteral("00811500051234567893"));
        remesa(QStringLiteral("Alfa"), 1);
        abrir();
        QTest::mouseClick(boton("CmdSelOrdenante"), Qt::LeftButton);
        SpreadGrid* ordenantes = m_frm->findChild<SpreadGrid*>(QStringLiteral("sprOrdenantes"));
        SpreadGrid* cuentas = m_frm->findChild<SpreadGrid*>(QStringLiteral("sprCuenta"));
        QCOMPARE(ordenantes->maxRows(), 3);
        // The second column of the accounts grid holds the account id. On opening it is the
        // account of the first payer.
        QCOMPARE(cuentas->text(2, 1), m_idCuenta);
        ordenantes->setFocus();

        // The steps follow on from each other: Down goes from A to B, Page Down to C, the last of
        // the three rows, and Up back to B. The accounts must be reloaded at each stop without a
        // click.
        for (const auto& [key, idOrdenante, idCuenta] : {std::tuple{Qt::Key_Down, QStringLiteral("B28000032"), cuentaB},
                                                         std::tuple{Qt::Key_PageDown, QStringLiteral("C28000032"), cuentaC},
                                                         std::tuple{Qt::Key_Up, QStringLiteral("B28000032"), cuentaB}}) {
            QTest::keyClick(ordenantes, key);
            QCOMPARE(ordenantes->text(1, ordenantes->activeRow()), idOrdenante);
            QCOMPARE(cuentas->maxRows(), 1);
            QCOMPARE(cuentas->text(2, 1), idCuenta);
        }

        QTest::mouseClick(boton("cmdxAceptarEleccion"), Qt::LeftButton);
        QCOMPARE(caja("txtOrdenante")->text(), QStringLiteral("BETA SL"));
        QCOMPARE(caja("txtEntidad")->text(), QStringLiteral("0049"));
        alAbrirse([](QWidget* modal) { modal->close(); });
        generar();
        // The account generated with becomes the remembered one, even though the window opened
        // with that of ACME SA.
        QCOMPARE(strGetOrdenanteRegistro(), cuentaB);
        const QStringList envios = ficheros(QStringLiteral("envios"));
        QCOMPARE(envios.size(), 1);
        const QByteArray bytes = TempFolder::read(gstrRutaExportacion + envios.first());
        QCOMPARE(bytes.mid(4, 9), QByteArray("B28000032"));
        // The whole account is compared, twenty digits from offset 43, so that a file with the
        // right payer but another payer's account fails.
        QCOMPARE(bytes.mid(43, 20), QByteArray("00491500051234567892"));
        QVERIFY(m_fixture->messages.shown().isEmpty());
    }

    void aDatabaseErrorInThePickerIsShownAndTheWindowStaysUsable()
    {
        remesa(QStringLiteral("Alfa"), 1);
        abrir();
        // Dropped after the window has loaded, so the load succeeds and the error comes when the
        // picker reads its accounts.
        sql("DROP TABLE Cuentas_Ordenantes_Usuarios");
        QTest::mouseClick(boton("CmdSelOrdenante"), Qt::LeftButton);
        QCOMPARE(m_fixture->messages.shown().size(), 1);
        QCOMPARE(m_fixture->messages.last().title, QStringLiteral("Generar ficheros de envío"));
        // Cancelling the picker keeps the payer chosen before it, so the failed read costs the
        // user neither the payer nor the use of Generar.
        QTest::mouseClick(boton("cmdxCancelarEleccion"), Qt::LeftButton);
        QVERIFY(!m_frm->findChild<QWidget*>(QStringLiteral("SSTabOrdenantes"))->isVisible());
        QCOMPARE(caja("txtOrdenante")->text(), QStringLiteral("ACME SA"));
        QVERIFY(boton("CmdGenera")->isEnabled());
    }

    // The generation runs inside the click on Generar, so the test has to act from within it, by
    // means of a timer served whenever the window processes events.
    void cancelStopsTheGenerationAndTheWindowCannotBeClosedMeanwhile()
    {
        remesa(QStringLiteral("Alfa"), 3);
        abrir();
        bool cerradaDurante = false;
        QTimer cancelar;
        cancelar.setInterval(0);
        connect(&cancelar, &QTimer::timeout, this, [&] {
            // Should a modal window come up, it is closed so that the test cannot hang waiting for
            // it.
            if (QApplication::activeModalWidget() && QApplication::activeModalWidget() != m_frm.get()) {
                QApplication::activeModalWidget()->close();
                return;
            }
            // The Cancel button is shown while a generation is running, so before that there is
            // nothing to interrupt.
            if (!boton("cmdCancelar")->isVisible())
                return;
            // Both ways of closing are tried before cancelling, and neither may hide the window
            // while its generation is still at work.
            m_frm->close();
            QTest::keyClick(m_frm.get(), Qt::Key_Escape);
            // Adds up over the ticks, so that a window hidden once and shown again would still
            // count.
            cerradaDurante = cerradaDurante || !m_frm->isVisible();
            QVERIFY(!boton("CmdSalir")->isEnabled());
            QTest::mouseClick(boton("cmdCancelar"), Qt::LeftButton);
        });
        cancelar.start();
        generar();
        cancelar.stop();
        QVERIFY(!cerradaDurante);
        QVERIFY(m_frm->isVisible());
        QVERIFY(incidencias().endsWith(QStringLiteral("Exportación Interrumpida por el Usuario.\n")));
        QCOMPARE(caja("TxtOrdenes")->text(), QString());
        QVERIFY(ficheros(QStringLiteral("envios")).isEmpty());
        QVERIFY(m_desktop.opened.isEmpty());
        // Unlike a refusal, an interrupted generation has already remembered the account.
        QCOMPARE(strGetOrdenanteRegistro(), m_idCuenta);
        QVERIFY(boton("CmdGenera")->isEnabled());
        QVERIFY(!boton("cmdCancelar")->isVisible());
    }

    // Enter on the proposed pattern gives the pattern joined to the folder: a cancel as well.
    void aCancelledFileDialogGoesBackToAutomaticNaming_data()
    {
        QTest::addColumn<QString>("cancelado");
        QTest::newRow("cancelled") << QString();
        QTest::newRow("pattern") << QStringLiteral("envios/*.txt");
    }

    void aCancelledFileDialogGoesBackToAutomaticNaming()
    {
        QFETCH(QString, cancelado);
        remesa(QStringLiteral("Alfa"), 1);
        abrir();
        m_fixture->files.queueAnswer(m_carpeta->path(QStringLiteral("envios/elegido.txt")));
        QTest::mouseClick(boton("CmdBuscarFichero"), Qt::LeftButton);
        // Until a file is chosen, the dialog proposes the description of the selected batch with
        // the .txt ending.
        QCOMPARE(m_fixture->files.requests().last().fileName, QStringLiteral("Alfa.txt"));
        // The generation asks before it replaces a chosen file: the dialog does not ask too.
        QVERIFY(!m_fixture->files.requests().last().confirmOverwrite);
        QCOMPARE(caja("TxtRutaExport")->text(), m_carpeta->path(QStringLiteral("envios/elegido.txt")));
        // The empty answer has to stay empty: joined to the folder it would be a path and no
        // longer a cancel.
        m_fixture->files.queueAnswer(cancelado.isEmpty() ? cancelado : m_carpeta->path(cancelado));
        QTest::mouseClick(boton("CmdBuscarFichero"), Qt::LeftButton);
        // The box shows the folder alone again, so the file chosen earlier is forgotten and not
        // kept as a default.
        QCOMPARE(caja("TxtRutaExport")->text(), gstrRutaExportacion);
        alAbrirse([](QWidget* modal) { modal->close(); });
        generar();
        QCOMPARE(ficheros(QStringLiteral("envios")).size(), 1);
        QVERIFY(ficheros(QStringLiteral("envios")).first() != QStringLiteral("elegido.txt"));
    }

private:
    static void sql(std::string_view sentencia, const QVariantList& valores = {}) { gobjConexion->Execute(sentencia, valores); }
    // The first field of the first row, or an invalid QVariant when the query gives no rows.
    static QVariant valor(std::string_view sentencia, const QVariantList& valores = {})
    {
        platform::Recordset rs = gobjConexion->openrecordset(sentencia, valores);
        return rs.eof() ? QVariant() : rs.field(0);
    }
    // Gives -1 when the query has no rows, which a comparison with an expected count of 0 would
    // otherwise miss.
    static qlonglong entero(std::string_view sentencia, const QVariantList& valores = {})
    {
        platform::Recordset rs = gobjConexion->openrecordset(sentencia, valores);
        return rs.eof() ? -1 : rs.field(0).toLongLong();
    }

    // A send of the batch recorded by a program on that connection: its history entry, the link
    // and the issue date, committed together.
    static void enviada(platform::Database& db, qint32 idRemesa, const QString& copia,
                        const QString& dia = QStringLiteral("2008-03-05"))
    {
        platform::Transaction tx(db);
        db.execute("INSERT INTO Historicos (FechaGeneracion, Descripcion) VALUES (?, ?)", {dia, copia});
        // The argument is built before the insert runs, so lastInsertId() is still the id of the
        // history entry just above.
        db.execute("INSERT INTO Remesas_Historico (IdRemesa, IdHistorico) VALUES (?, ?)", {idRemesa, db.lastInsertId()});
        db.execute("UPDATE Remesas SET FEmision = ? WHERE IdRemesa = ?", {dia, idRemesa});
        tx.commit();
    }

    // The day is written as the window shows it, 01/03/2008, while enviada() stores it as
    // 2008-03-01. Callers have to give the two forms separately.
    static QString preguntaUna(const QString& remesa, const QString& copia, const QString& dia)
    {
        return QStringLiteral("La remesa '") + remesa + QStringLiteral("' ya se envió el ") + dia
               + QStringLiteral(" en el fichero de envío cuya copia en el histórico es\r\n'") + copia
               + QStringLiteral("'.\r\n\r\n¿Desea generarla de nuevo?");
    }

    // A payer with one account the current user may use; gives the account's id.
    QString ordenante(const QString& id, const QString& nombre, const QString& cuenta)
    {
        sql("INSERT INTO Ordenantes (IdOrdenante, Nombre, Plaza, Numero, Localidad, Sufijo) VALUES (?, ?, 'Mayor', '1', 'Madrid', '000')",
            {id, nombre});
        sql("INSERT INTO Cuentas_Ordenantes (IdOrdenante, Cuenta) VALUES (?, ?)", {id, cuenta});
        // Read straight after the account is inserted, before the insert into the user's links
        // changes the last id.
        const qlonglong idCuenta = gobjConexion->lastInsertId();
        sql("INSERT INTO Cuentas_Ordenantes_Usuarios (IdUsuario, IdCuenta) VALUES (1, ?)", {idCuenta});
        return QString::number(idCuenta);
    }

    // A batch with that many active orders of the product ("1" transfer, "2" cheque).
    qint32 remesa(const QString& descripcion, int activas, const QString& producto = QStringLiteral("1"))
    {
        sql("INSERT INTO Remesas (Descripcion) VALUES (?)", {descripcion});
        const qint32 id = static_cast<qint32>(gobjConexion->lastInsertId());
        // One transaction for all the orders: with the 1234 of the largest test, a commit for each
        // insert would be much slower.
        platform::Transaction tx(gobjConexion->database());
        // With 0 the batch stays without orders, which the "no active order" case relies on. The
        // orders differ only in their product and all go to beneficiary 1.
        for (int i = 0; i < activas; ++i)
            sql("INSERT INTO Ordenes (IdRemesa, IdBeneficiario, IdCuenta, Importe, Gastos, IndicadorEstado, "
                "ConceptoPagoExterior, IdDivisa, IdTipoProducto, Estado) VALUES (?, 1, 1, 10.5, '3', '02', 'Compra', '978', ?, 1)",
                {id, producto});
        tx.commit();
        return id;
    }

    // Call it after the rows are in place, as the window reads them on loading. It waits until the
    // window is active, without which the focus checks and typed keys would not be reliable.
    void abrir()
    {
        m_frm = std::make_unique<FrmExportacion>();
        m_frm->show();
        QVERIFY(QTest::qWaitForWindowActive(m_frm.get()));
    }

    // Clicks near the left edge, where the mark is. A check box or radio button reacts on its mark
    // and label only, so the centre of a wide one can fall on empty space.
    static void marcar(QAbstractButton* boton)
    {
        QTest::mouseClick(boton, Qt::LeftButton, {}, QPoint(8, boton->height() / 2));
    }

    // Returns when the generation and any box or dialog it opens are over, so answers and watchers
    // have to be set up beforehand.
    void generar() { QTest::mouseClick(boton("CmdGenera"), Qt::LeftButton); }

    // Rows are counted from 1, as in the grid: clicFila(3) clicks model row 2. Without modifiers
    // the row replaces the selection; with Ctrl it is added or taken out.
    void clicFila(int fila, Qt::KeyboardModifiers mods = {})
    {
        SpreadGrid* grid = remesas();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, mods, grid->visualRect(grid->model()->index(fila - 1, 1)).center());
    }

    // Runs the action on the next modal window that opens over the export window.
    void alAbrirse(std::function<void(QWidget*)> accion)
    {
        // Owned by the window, so a watcher whose dialog never opens is destroyed with it. The
        // window must therefore be open before alAbrirse() is called.
        auto* vigia = new QTimer(m_frm.get());
        vigia->setInterval(0);
        connect(vigia, &QTimer::timeout, this, [this, vigia, accion] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || modal == m_frm.get())
                return;
            // Stopped before the action, which may run an event loop and let the timer fire again
            // on the same dialog. It is deleted later because this code is running in its own
            // signal.
            vigia->stop();
            vigia->deleteLater();
            accion(modal);
        });
        vigia->start();
    }

    // In the order charge, process date, account, which the expected lists in the tests follow.
    QList<int> tops() const
    {
        return {marco("FraCargo")->property("Top").toInt(), marco("frmFechaProc")->property("Top").toInt(),
                marco("fraCuenta")->property("Top").toInt()};
    }

    // Hidden files are included, so a working file left behind under a hidden name also counts as
    // something written.
    QStringList ficheros(const QString& sub) const
    {
        return QDir(m_carpeta->path(sub)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    // For tests that have made no send and remembered no account themselves, as it expects an
    // empty history and an empty registry value. A failed check returns from here only, and the
    // test goes on.
    void nadaEscrito()
    {
        QVERIFY(ficheros(QStringLiteral("envios")).isEmpty());
        QVERIFY(ficheros(QStringLiteral("historico")).isEmpty());
        QCOMPARE(entero("SELECT COUNT(*) FROM Historicos"), 0);
        QCOMPARE(strGetOrdenanteRegistro(), QString());
        QVERIFY(boton("CmdGenera")->isEnabled());
    }

    // Saves a picture of the window only when the variable names a folder. The folder has to
    // exist, because a picture that cannot be saved fails the test.
    void foto(const QString& nombre)
    {
        const QString carpeta = qEnvironmentVariable("QUELMAR_SCREENSHOTS");
        if (!carpeta.isEmpty())
            QVERIFY(m_frm->grab().save(carpeta + u'/' + nombre + QStringLiteral(".png")));
    }

    // These finders look the widget up by type and name at each call. They need an open window,
    // and give null for a name that belongs to another type of widget.
    SpreadGrid* remesas() const { return m_frm->findChild<SpreadGrid*>(QStringLiteral("SprRemesas")); }
    QLineEdit* caja(const char* name) const { return m_frm->findChild<QLineEdit*>(QString::fromLatin1(name)); }
    QPushButton* boton(const char* name) const { return m_frm->findChild<QPushButton*>(QString::fromLatin1(name)); }
    QGroupBox* marco(const char* name) const { return m_frm->findChild<QGroupBox*>(QString::fromLatin1(name)); }
    QString incidencias() const
    {
        return m_frm->findChild<QPlainTextEdit*>(QStringLiteral("txtIncidencias"))->toPlainText();
    }

    std::unique_ptr<WindowFixture> m_fixture;
    std::unique_ptr<TempFolder> m_carpeta;
    // Null until abrir() and again after cleanup(), so the finders, alAbrirse() and foto() cannot
    // be used before the window is opened.
    std::unique_ptr<FrmExportacion> m_frm;
    // Desktop is given a plain pointer to it, which cleanup() takes back.
    ScriptedDesktop m_desktop;
    bool m_conectado = true;
    int m_mantenimientos = 0;
    QString m_idCuenta;
    // Empty unless a test sets it, and it has to be set before abrir(), since the payer window is
    // called for during the load.
    std::function<void()> alMantener;
};

// Provides the main function with its QApplication. The moc include after it is needed because the
// class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TstFrmExportacion)
#include "tst_frmexportacion.moc"
