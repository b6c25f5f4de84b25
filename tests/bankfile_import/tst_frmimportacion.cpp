// The import window: the inputs that enable its buttons, the refusals before a run, an orders
// import with its counters, log and cancel, the beneficiaries mode, the preview and the ways it
// closes.

#include "ImportacionBancoSupport.h"

#include "bankfile/export/FrmDetalleHistorico.h"
#include "bankfile/import/FrmConsultaLog.h"
#include "bankfile/import/FrmElecRemImport.h"
#include "bankfile/import/FrmImportacion.h"
#include "core/ParadaImportacion.h"
#include "core/StringTable.h"
#include "core/ui/SpreadGrid.h"
#include "platform/AppError.h"
#include "support/CuandoSeMuestre.h"
#include "support/FakeVentanaPrincipal.h"
#include "support/WindowFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// The window's nine counter labels, by object name. Tests go through them all with contador() to
// check that each shows "0", either after the path changes or while a new run asks its first
// question.
const QStringList kContadores = {
    QStringLiteral("LblOrdenanteImp"),     QStringLiteral("LblOrdenanteRepetido"),      QStringLiteral("LblOrdenanteError"),
    QStringLiteral("LblBeneficiariosImp"), QStringLiteral("LblBeneficiariosRepetidos"), QStringLiteral("LblBeneficiariosErroneos"),
    QStringLiteral("LblOrdenesImp"),       QStringLiteral("LblOrdenesRepe"),            QStringLiteral("LblOrdenesErroneas"),
};

// One payer and its batches of `ordenes` orders each, to beneficiaries B1, B2… in the file's order.
QByteArray ficheroDeOrdenes(int ordenes, int remesas = 1)
{
    FicheroEnvio f;
    f.ordenante();
    for (int r = 0; r < remesas; ++r) {
        f.remesa();
        for (int i = 1; i <= ordenes; ++i) {
            OrdenFichero o;
            // Numbering goes on from batch to batch, so each order has its own beneficiary: with
            // ordenes = 2 and remesas = 2 the batches hold B1, B2 and B3, B4. Tests rely on this
            // to find an order near the end of the file by its text and alter it.
            o.cif = QStringLiteral("B%1").arg(r * ordenes + i);
            f.orden(o);
        }
        f.pie();
    }
    f.pieGlobal();
    return f.bytes();
}

} // namespace

// Drives the real window by mouse and keyboard against a fresh environment for each test, then
// compares what the window shows with what the database and the incidence file hold. A dialog that
// opens during a click has to be answered from a callback registered with cuandoSeMuestre() before
// that click, and an answer to a message box has to be queued before it too, because the click
// comes back only when the whole action is over.
class TstFrmImportacion : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<WindowFixture> m_ui;
    std::unique_ptr<EntornoImportacion> m_entorno;
    std::unique_ptr<FakeVentanaPrincipal> m_principal;
    // A QPointer becomes null when the window is destroyed, so cleanup() can delete it
    // unconditionally, also after a test that never calls abrir().
    QPointer<FrmImportacion> m_frm;

    // Finds a child of the open window by type and object name, so abrir() must have run first. An
    // unknown name ends the whole program through qFatal and prints the name, so callers use the
    // result without a null check.
    template <typename T>
    T* control(const char* nombre) const
    {
        T* encontrado = m_frm->findChild<T*>(QString::fromLatin1(nombre));
        if (!encontrado)
            qFatal("no control %s", nombre);
        return encontrado;
    }
    QPushButton* boton(const char* nombre) const { return control<QPushButton>(nombre); }
    QString contador(const QString& nombre) const { return m_frm->findChild<QLabel*>(nombre)->text(); }

    // Opens the window under test and keeps it in m_frm, which cleanup() deletes. The mode is set
    // before show(), so the window is first seen already in that mode. Anything that loading
    // depends on, such as gstrFicheroFiltro, must be in place before this call.
    FrmImportacion* abrir(FrmImportacion::Modo modo)
    {
        m_frm = new FrmImportacion;
        m_frm->setModo(modo);
        m_frm->show();
        return m_frm;
    }
    // Types the path and, if one is given, the batch name. An empty name leaves txtRemesa
    // untouched, which suits the beneficiaries mode and the tests that type the name later. Tests
    // that put a new name or path over an old one to run again clear the field first.
    void rellenar(const QString& ruta, const QString& remesa = {})
    {
        teclear(control<QLineEdit>("TxtFichero"), ruta);
        if (!remesa.isEmpty())
            teclear(control<QLineEdit>("txtRemesa"), remesa);
    }
    // The import runs inside this click, so on return the counters, the box and the tables already
    // hold the result of the run. Timers and dialog callbacks set up beforehand act while it is in
    // progress.
    void importar() { QTest::mouseClick(boton("cmdAceptar"), Qt::LeftButton); }
    // The text comes with plain \n line ends, whereas the incidence file and the message boxes use
    // \r\n. Expected texts are therefore joined differently depending on where they are compared.
    QString caja() const { return control<QPlainTextEdit>("txtIncidencias")->toPlainText(); }
    // Reads one integer of any kind, not only counts: tests also use it for SELECT IdRemesa and
    // SELECT max(IdOrden).
    qlonglong contar(const char* sql, const QVariantList& params = {}) const { return m_entorno->contar(sql, params); }

    // Spares the tests from passing the test object. The :: is needed because this member hides
    // the free function of the same name.
    template <typename T>
    void cuandoSeMuestre(const std::function<void(T*)>& accion)
    {
        ::cuandoSeMuestre<T>(this, accion);
    }

    // The lines of the log window that the Log button opens, on the run it preselects.
    QStringList lineasDelLog()
    {
        // Filled by the callback while the click on cmdLog is still in progress, so it is complete
        // when the click returns. Closing the log window is what lets that click return.
        QStringList lineas;
        cuandoSeMuestre<FrmConsultaLog>([&lineas](FrmConsultaLog* log) {
            const SpreadGrid* rejilla = log->findChild<SpreadGrid*>(QStringLiteral("sprImporLog"));
            // Grid rows are counted from 1, so the last one is maxRows() itself. The text of each
            // log line is in column 7.
            for (int fila = 1; fila <= rejilla->maxRows(); ++fila)
                lineas << rejilla->text(7, fila);
            log->close();
        });
        QTest::mouseClick(boton("cmdLog"), Qt::LeftButton);
        return lineas;
    }


private Q_SLOTS:
    void init()
    {
        // The window fixture brings no database of its own; the tests query the one that m_entorno
        // holds.
        m_ui = std::make_unique<WindowFixture>(WindowFixture::Database::None);
        m_entorno = std::make_unique<EntornoImportacion>();
        gintIdioma = 1;
        // The only rule in the filter gives character 36, the dollar sign, an empty replacement.
        // That is what leaves the batch name "$ $" blank in aBatchNameTheFilterBlanksOutIsRefused.
        // The global is set again for each test because one of them points it at a path with no
        // file.
        gstrFicheroFiltro = m_entorno->fichero(QStringLiteral("filtro.ini"), "[FILTRO CARACTERES]\r\n036=\r\n");
        m_principal = std::make_unique<FakeVentanaPrincipal>();
        // The viewer opener is static and outlives each window, so it is emptied before a test
        // that may not set its own.
        FrmImportacion::setAbridorVisor({});
    }

    void cleanup()
    {
        // The window goes first, while the main window, the database and the message fixture it
        // may use still exist. The rest is then released in the reverse order of init().
        delete m_frm;
        // Openers set by tests capture local variables of the test by reference; one kept after
        // the test has returned would refer to variables that are gone.
        FrmImportacion::setAbridorVisor({});
        VERIFY_NO_UNANSWERED_BOX(*m_ui);
        m_principal.reset();
        m_entorno.reset();
        m_ui.reset();
    }

    // The buttons depend on both fields having text: the path alone leaves Preview and Import
    // disabled, and typing the name enables them. Whether the file exists is only looked at when a
    // button is pressed, as aMissingFileIsRefusedByImportAndIgnoredByPreview shows.
    void ordersModeNeedsAPathAndABatchName()
    {
        abrir(FrmImportacion::Global);
        QCOMPARE(m_frm->windowTitle(), QStringLiteral("Importar AEB"));
        QVERIFY(!boton("cmdPreview")->isEnabled());
        QVERIFY(!boton("cmdAceptar")->isEnabled());
        QVERIFY(!boton("cmdLog")->isEnabled());
        QVERIFY(!boton("cmdCancelar")->isVisible());

        rellenar(m_entorno->fichero(QStringLiteral("envio.txt"), ficheroDeOrdenes(2)));
        QVERIFY(!boton("cmdPreview")->isEnabled());
        QVERIFY(!boton("cmdAceptar")->isEnabled());
        teclear(control<QLineEdit>("txtRemesa"), QStringLiteral("ENERO"));
        QVERIFY(boton("cmdPreview")->isEnabled());
        QVERIFY(boton("cmdAceptar")->isEnabled());
    }

    void anOrdersImportShowsTheEnginesCountersAndAChangeOfPathClearsThem()
    {
        abrir(FrmImportacion::Global);
        rellenar(m_entorno->fichero(QStringLiteral("envio.txt"), ficheroDeOrdenes(2)), QStringLiteral("ENERO"));
        importar();

        // The file has one payer and two orders, each to a beneficiary of its own, hence 1, 2 and
        // 2.
        QCOMPARE(contador(QStringLiteral("LblOrdenanteImp")), QStringLiteral("1"));
        QCOMPARE(contador(QStringLiteral("LblBeneficiariosImp")), QStringLiteral("2"));
        QCOMPARE(contador(QStringLiteral("LblOrdenesImp")), QStringLiteral("2"));
        QCOMPARE(contar("SELECT count(*) FROM Ordenes"), 2);
        QCOMPARE(m_entorno->texto("SELECT Descripcion FROM Remesas"), QStringLiteral("ENERO"));
        QVERIFY(caja().startsWith(QStringLiteral("** COMENZANDO LA IMPORTACIÓN **\n\n")));
        QVERIFY(caja().endsWith(QStringLiteral("\n\n** IMPORTACIÓN FINALIZADA **\n")));
        QVERIFY(caja().contains(QStringLiteral("Se ha creado la remesa ENERO")));
        // The bar ends at 1000 after a run of just two orders, so its value is not a count of
        // orders.
        QCOMPARE(control<QProgressBar>("prbProgreso")->value(), 1000);
        QVERIFY(boton("cmdLog")->isEnabled());
        QVERIFY(!boton("cmdCancelar")->isVisible());
        // The first run in a fresh database is number 1. The cast is there because QCOMPARE wants
        // both sides of the same type.
        QCOMPARE(m_frm->intOrdenLog(), qint16(1));
        QVERIFY(m_principal->inactividadActiva);

        // One more character in the path is enough to drop everything the last run left: the box
        // goes back to its initial word, the nine counters and the bar to zero, and Log is
        // disabled, since the results no longer belong to the path shown.
        teclear(control<QLineEdit>("TxtFichero"), QStringLiteral("x"));
        QCOMPARE(caja(), QStringLiteral("Incidencias"));
        for (const QString& nombre : kContadores)
            QCOMPARE(contador(nombre), QStringLiteral("0"));
        QVERIFY(!boton("cmdLog")->isEnabled());
        QCOMPARE(control<QProgressBar>("prbProgreso")->value(), 0);
    }

    void aBatchNameTheFilterBlanksOutIsRefused()
    {
        abrir(FrmImportacion::Global);
        // The text typed is not blank, so the buttons are enabled and the name is refused only on
        // import: the filter removes both dollar signs and just the space between them remains,
        // which counts as empty.
        rellenar(m_entorno->fichero(QStringLiteral("envio.txt"), ficheroDeOrdenes(1)), QStringLiteral("$ $"));
        // Focus is put on the button first, so that finding it on txtRemesa afterwards shows that
        // the refusal moved it there.
        boton("cmdAceptar")->setFocus();
        importar();
        QCOMPARE(m_ui->messages.shown().size(), 1);
        QCOMPARE(m_ui->messages.last().text,
                 QStringLiteral("La descripción de la remesa no es válida, al pasarle el filtro de caracteres, sería vacía."));
        QCOMPARE(m_ui->messages.last().title, QStringLiteral("Importación"));
        QCOMPARE(m_ui->messages.last().icon(), int(Msg::Information));
        // The window's own focusWidget() gives the child that holds its focus even if the window
        // is not the active one, so the check does not depend on the desktop.
        QCOMPARE(m_frm->focusWidget(), control<QLineEdit>("txtRemesa"));
        // The refusal comes before anything is stored; beneficiaries are checked as well as
        // batches because an import writes to both tables.
        QCOMPARE(contar("SELECT count(*) FROM Remesas"), 0);
        QCOMPARE(contar("SELECT count(*) FROM Beneficiarios"), 0);
    }

    void aMissingFileIsRefusedByImportAndIgnoredByPreview()
    {
        int vistas = 0;
        // This opener only counts its calls, so that a preview of a path with no file can be shown
        // to stop before the viewer.
        FrmImportacion::setAbridorVisor([&](QWidget*, const QString&, const QString&, bool) { ++vistas; });
        abrir(FrmImportacion::Global);
        rellenar(m_entorno->ruta(QStringLiteral("no_existe.txt")), QStringLiteral("ENERO"));
        QTest::mouseClick(boton("cmdPreview"), Qt::LeftButton);
        QCOMPARE(m_ui->messages.shown().size(), 0);
        QCOMPARE(vistas, 0);

        importar();
        QCOMPARE(m_ui->messages.shown().size(), 1);
        QCOMPARE(m_ui->messages.last().text,
                 QStringLiteral("No se importará porque el fichero no se ha encontrado en la ubicación indicada"));
        QCOMPARE(m_ui->messages.last().title, QStringLiteral("Importación"));
        // The refused import does not leave an incidence file either. Its name would be that of
        // the data file with the extension .err.
        QVERIFY(!QFileInfo::exists(m_entorno->ruta(QStringLiteral("no_existe.err"))));
    }

    void aMissingFilterFileIsToldAtLoad()
    {
        // Set before the window opens, because the filter file is looked for as the window loads.
        // The box therefore has the window's title, "Importar AEB", and not the "Importación" used
        // for a run.
        gstrFicheroFiltro = m_entorno->ruta(QStringLiteral("no_hay_filtro.ini"));
        abrir(FrmImportacion::Global);
        QCOMPARE(m_ui->messages.shown().size(), 1);
        QCOMPARE(m_ui->messages.last().text,
                 QStringLiteral("No se ha encontrado el fichero de filtro de caracteres, no se aplicará dicho filtro"));
        QCOMPARE(m_ui->messages.last().title, QStringLiteral("Importar AEB"));
    }

    void cancelEndsTheRunAsACancelledRunAndTheWindowCannotCloseMeanwhile()
    {
        abrir(FrmImportacion::Global);
        // Twenty orders give the run enough work for the cancel to reach it before the last one,
        // which the check for fewer than 20 stored orders needs.
        const QString ruta = m_entorno->fichero(QStringLiteral("envio.txt"), ficheroDeOrdenes(20));
        rellenar(ruta, QStringLiteral("ENERO"));
        bool enCurso = false;
        bool seguiaAbierta = false;
        // With a zero delay, the timer fires the first time the run lets events through, so the
        // lambda acts in the middle of the import. It stores what it sees in variables and the
        // test checks them later, because a QVERIFY that fails inside a lambda returns from the
        // lambda alone.
        QTimer::singleShot(0, this, [&] {
            enCurso = m_frm->blnEnCurso() && boton("cmdCancelar")->isVisible() && !boton("CmdSalir")->isEnabled()
                && !control<QLineEdit>("txtRemesa")->isEnabled();
            // Both ways of closing are tried while the run is going on, and visibility is read
            // after the two. Cancel must be pressed last, since it ends the state under test.
            QTest::keyClick(control<QPlainTextEdit>("txtIncidencias"), Qt::Key_Escape);
            m_frm->close();
            seguiaAbierta = m_frm->isVisible();
            QTest::mouseClick(boton("cmdCancelar"), Qt::LeftButton);
        });
        importar();

        QVERIFY(enCurso);
        QVERIFY(seguiaAbierta);
        QVERIFY(m_frm->isVisible());
        // Closing the window by its close box reloads the tree, so zero reloads shows that the
        // refused close had no side effect.
        QCOMPARE(m_principal->recargasArbol, 0);
        const QString texto = caja();
        QVERIFY2(texto.endsWith(QStringLiteral("La importación ha sido interrumpida por el usuario\n\n\n** IMPORTACIÓN FINALIZADA **\n")),
                 qPrintable(texto));
        QVERIFY(QFileInfo::exists(m_entorno->ruta(QStringLiteral("envio.err"))));
        QVERIFY(contar("SELECT count(*) FROM Ordenes") < 20);
        // How many orders were stored before the cancel is not fixed, so the counter is compared
        // with the table: the window has to report just what was kept, whether none or several.
        QCOMPARE(contador(QStringLiteral("LblOrdenesImp")), QString::number(contar("SELECT count(*) FROM Ordenes")));
        QVERIFY(!boton("cmdCancelar")->isVisible());
        // Everything disabled during the run has to be usable again, or the user could neither
        // retry nor leave.
        for (const char* nombre : {"cmdAceptar", "cmdPreview", "CmdSalir"})
            QVERIFY2(boton(nombre)->isEnabled(), nombre);
        QVERIFY(control<QLineEdit>("txtRemesa")->isEnabled());
        QVERIFY(!m_frm->blnEnCurso());
    }

    void logOpensTheLogWindowOnTodaysRun()
    {
        abrir(FrmImportacion::Global);
        rellenar(m_entorno->fichero(QStringLiteral("envio.txt"), ficheroDeOrdenes(1)), QStringLiteral("ENERO"));
        importar();
        QString fecha;
        QString orden;
        bool botones = false;
        // The values are copied out while the log window is open, because it is closed before the
        // checks are made.
        cuandoSeMuestre<FrmConsultaLog>([&](FrmConsultaLog* log) {
            fecha = log->findChild<QComboBox*>(QStringLiteral("cboFecha"))->currentText();
            orden = log->findChild<QComboBox*>(QStringLiteral("cboOrden"))->currentText();
            botones = log->findChild<QPushButton*>(QStringLiteral("CmdEliminar"))->isEnabled()
                && log->findChild<QPushButton*>(QStringLiteral("cmdImprimir"))->isEnabled();
            log->close();
        });
        QTest::mouseClick(boton("cmdLog"), Qt::LeftButton);
        // This is the day of the run in the test environment. It differs from the batch's date,
        // 15/03/2024, which the question about an existing batch shows, so mixing the two up would
        // be noticed.
        QCOMPARE(fecha, QStringLiteral("20/03/2024"));
        QCOMPARE(orden, QStringLiteral("1"));
        QVERIFY(botones);
    }

    void anExistingBatchIsAskedAbout()
    {
        abrir(FrmImportacion::Global);
        rellenar(m_entorno->fichero(QStringLiteral("envio.txt"), ficheroDeOrdenes(1)), QStringLiteral("ENERO"));
        // The first run finds no batch called ENERO and asks nothing; it creates the one that the
        // second run then asks about.
        importar();
        QString pregunta;
        cuandoSeMuestre<FrmElecRemImport>([&](FrmElecRemImport* dialogo) {
            pregunta = dialogo->LblRemesa()->text();
            // The three options are OptAccion_0 to overwrite the batch, OptAccion_1 to add to it
            // and OptAccion_2 to make another.
            QTest::mouseClick(dialogo->findChild<QRadioButton*>(QStringLiteral("OptAccion_2")), Qt::LeftButton);
            QTest::mouseClick(dialogo->findChild<QPushButton*>(QStringLiteral("CmdAceptar")), Qt::LeftButton);
        });
        importar();
        QCOMPARE(pregunta, QStringLiteral("La remesa ENERO, del 15/03/2024, ya existe."));
        // Two batches may share a description, so tests that go on to tell them apart use
        // IdRemesa.
        QCOMPARE(contar("SELECT count(*) FROM Remesas WHERE Descripcion = 'ENERO'"), 2);
    }

    // A name typed with its apostrophes doubled finds the batch of single ones: the question
    // names the batch it found as the grid shows it, with its date, so that the user sees what
    // overwriting would empty.
    void theExistingBatchQuestionNamesTheBatchFound()
    {
        abrir(FrmImportacion::Global);
        rellenar(m_entorno->fichero(QStringLiteral("envio.txt"), ficheroDeOrdenes(1)), QStringLiteral("L'ABRIL"));
        importar();
        // The field still holds the first name, so it is emptied before the second is typed.
        control<QLineEdit>("txtRemesa")->clear();
        teclear(control<QLineEdit>("txtRemesa"), QStringLiteral("L''ABRIL"));
        QString pregunta;
        cuandoSeMuestre<FrmElecRemImport>([&](FrmElecRemImport* dialogo) {
            pregunta = dialogo->LblRemesa()->text();
            QTest::mouseClick(dialogo->findChild<QRadioButton*>(QStringLiteral("OptAccion_1")), Qt::LeftButton);
            QTest::mouseClick(dialogo->findChild<QPushButton*>(QStringLiteral("CmdAceptar")), Qt::LeftButton);
        });
        importar();
        QCOMPARE(pregunta, QStringLiteral("La remesa L'ABRIL, del 15/03/2024, ya existe."));
        // Adding leaves the single batch with both runs' orders, 1 + 1 = 2. A second batch here
        // would mean that the doubled apostrophe had been taken as another name.
        QCOMPARE(contar("SELECT count(*) FROM Remesas"), 1);
        QCOMPARE(contar("SELECT count(*) FROM Ordenes"), 2);
    }

    // Run again over the same inputs, the window shows none of the last run's counters while
    // the new run asks its first question.
    void aRunStartsWithItsCountersAtZero()
    {
        abrir(FrmImportacion::Global);
        rellenar(m_entorno->fichero(QStringLiteral("envio.txt"), ficheroDeOrdenes(2)), QStringLiteral("ENERO"));
        importar();
        QCOMPARE(contador(QStringLiteral("LblOrdenesImp")), QStringLiteral("2"));
        QStringList contadores;
        // The counters are read while the question is up, before the new run has stored anything,
        // so a figure other than 0 could only be left over from the first run.
        cuandoSeMuestre<FrmElecRemImport>([&](FrmElecRemImport* dialogo) {
            for (const QString& nombre : kContadores)
                contadores << contador(nombre);
            // The close box accepts the preselected option, which overwrites. The run therefore
            // goes on to its end and the orders counter reaches 2 again.
            cerrar(dialogo, Cierre::Cruz);
        });
        importar();
        QCOMPARE(contadores, QStringList(kContadores.size(), QStringLiteral("0")));
        QCOMPARE(contador(QStringLiteral("LblOrdenesImp")), QStringLiteral("2"));
    }

    // The user's own close box answers as Aceptar does, with the option shown: the first one,
    // preselected, overwrites the batch; the others add to it or make another.
    void closingTheExistingBatchQuestionAnswersWithTheOptionShown_data()
    {
        QTest::addColumn<int>("opcionElegida");
        QTest::addColumn<bool>("aceptar");
        QTest::addColumn<int>("remesas");
        QTest::addColumn<int>("ordenesEnLaExistente");
        QTest::addColumn<bool>("conservada");
        QTest::addColumn<QString>("aviso");
        // In opcionElegida, -1 means that no option is clicked. Both runs bring 2 orders:
        // overwriting leaves 2 in the batch, adding leaves 2 + 2 = 4, and making another leaves 2
        // in the old one and a total of 2 batches. The flag conservada tells whether the first
        // run's orders and its history survive.
        QTest::newRow("close box, first option") << -1 << false << 1 << 2 << false << QStringLiteral("Se ha sobreescrito la remesa ENERO");
        QTest::newRow("close box, second option") << 1 << false << 1 << 4 << true
                                                  << QStringLiteral("Se van a añadir ordenes a la remesa ENERO");
        QTest::newRow("close box, third option") << 2 << false << 2 << 2 << true << QStringLiteral("Se ha creado la remesa ENERO");
        QTest::newRow("Aceptar untouched overwrites") << -1 << true << 1 << 2 << false << QStringLiteral("Se ha sobreescrito la remesa ENERO");
    }

    void closingTheExistingBatchQuestionAnswersWithTheOptionShown()
    {
        QFETCH(int, opcionElegida);
        QFETCH(bool, aceptar);
        QFETCH(int, remesas);
        QFETCH(int, ordenesEnLaExistente);
        QFETCH(bool, conservada);
        QFETCH(QString, aviso);
        abrir(FrmImportacion::Global);
        rellenar(m_entorno->fichero(QStringLiteral("envio.txt"), ficheroDeOrdenes(2)), QStringLiteral("ENERO"));
        importar();
        const qlonglong id = contar("SELECT IdRemesa FROM Remesas");
        // An overwritten batch ends with 2 orders, just as an untouched one does, so the count
        // cannot tell them apart. This id can: orders up to it come from the first run and later
        // ones from the second.
        const qlonglong ultimaOrden = contar("SELECT max(IdOrden) FROM Ordenes");
        // Gives the batch a history: a row whose Descripcion is the path of a real file, linked to
        // the batch. The test can then see whether the row and the file on disk disappear
        // together.
        const QString copia = m_entorno->fichero(QStringLiteral("histENERO.txt"), "copia\r\n");
        m_entorno->db().execute("INSERT INTO Historicos (IdHistorico, FechaGeneracion, Descripcion) VALUES (5, '2024-03-15', ?)", {copia});
        m_entorno->db().execute("INSERT INTO Remesas_Historico (IdRemesa, IdHistorico) VALUES (?, 5)", {id});

        cuandoSeMuestre<FrmElecRemImport>([&](FrmElecRemImport* dialogo) {
            if (opcionElegida >= 0)
                QTest::mouseClick(dialogo->findChild<QRadioButton*>(QStringLiteral("OptAccion_%1").arg(opcionElegida)), Qt::LeftButton);
            if (aceptar)
                QTest::mouseClick(dialogo->findChild<QPushButton*>(QStringLiteral("CmdAceptar")), Qt::LeftButton);
            else
                cerrar(dialogo, Cierre::Cruz);
        });
        importar();

        QCOMPARE(contar("SELECT count(*) FROM Remesas"), remesas);
        // The lowest id is still the first one, even after overwriting: the batch row stays and
        // only its contents are replaced.
        QCOMPARE(contar("SELECT min(IdRemesa) FROM Remesas"), id);
        QCOMPARE(contar("SELECT count(*) FROM Ordenes WHERE IdRemesa = ?", {id}), ordenesEnLaExistente);
        QCOMPARE(contar("SELECT count(*) FROM Ordenes WHERE IdOrden <= ?", {ultimaOrden}), conservada ? 2 : 0);
        // Overwriting also drops the history row and deletes the copy on disk, since they describe
        // orders that are gone; the other two options leave both alone.
        QCOMPARE(contar("SELECT count(*) FROM Historicos WHERE IdHistorico = 5"), conservada ? 1 : 0);
        QCOMPARE(QFileInfo::exists(copia), conservada);
        QVERIFY2(caja().contains(aviso), qPrintable(caja()));
        QCOMPARE(m_ui->messages.shown().size(), 0);
    }

    // Esc on the question is no answer, nor is a close by the program or the system (close() from
    // code, a quit of the application): the run stops before that batch and stores nothing more;
    // the batch keeps its orders and its history. One box says so in its own words, with the
    // warning icon, as do the incidences and the run's log.
    void aQuestionClosedWithoutAnAnswerStopsTheRunAndSaysSo_data()
    {
        // The rows, one for each way of closing without an answer, come from the shared support
        // code and fill the column cierre.
        filasCierresSinRespuesta();
    }

    void aQuestionClosedWithoutAnAnswerStopsTheRunAndSaysSo()
    {
        QFETCH(Cierre, cierre);
        abrir(FrmImportacion::Global);
        rellenar(m_entorno->fichero(QStringLiteral("envio.txt"), ficheroDeOrdenes(2)), QStringLiteral("ENERO"));
        importar();
        const qlonglong id = contar("SELECT IdRemesa FROM Remesas");
        const QString copia = m_entorno->fichero(QStringLiteral("histENERO.txt"), "copia\r\n");
        m_entorno->db().execute("INSERT INTO Historicos (IdHistorico, FechaGeneracion, Descripcion) VALUES (5, '2024-03-15', ?)", {copia});
        m_entorno->db().execute("INSERT INTO Remesas_Historico (IdRemesa, IdHistorico) VALUES (?, 5)", {id});

        cuandoSeMuestre<FrmElecRemImport>([cierre](FrmElecRemImport* dialogo) { cerrar(dialogo, cierre); });
        // Queued before the run because the box appears inside it.
        m_ui->messages.queueAnswer(Msg::Ok);
        // A test slot does not run inside the application's main event loop, and a quit only has
        // meaning for a loop that is running, so the import is started from within one.
        enElBuclePrincipal([this] { importar(); });

        const QString motivo = QStringLiteral("La pregunta sobre la remesa ENERO, que ya existe, se ha cerrado sin respuesta: la "
                                              "remesa se ha dejado como estaba.");
        const QString detenida = QStringLiteral("La importación se ha detenido sin guardar ningún documento.");
        QCOMPARE(m_ui->messages.shown().size(), 1);
        // The same two sentences are expected in three forms: joined by \r\n in the message box,
        // by \n in the incidences box and as separate rows in the log.
        QCOMPARE(m_ui->messages.last().text, motivo + QStringLiteral("\r\n") + detenida);
        QCOMPARE(m_ui->messages.last().icon(), int(Msg::Exclamation));
        QCOMPARE(m_ui->messages.last().title, QStringLiteral("Importación"));
        QCOMPARE(contar("SELECT count(*) FROM Remesas"), 1);
        QCOMPARE(contar("SELECT count(*) FROM Ordenes WHERE IdRemesa = ?", {id}), 2);
        QCOMPARE(contar("SELECT count(*) FROM Ordenes"), 2);
        // The link to the history and the copy on disk must both survive: an unanswered question
        // is not permission to overwrite.
        QCOMPARE(contar("SELECT count(*) FROM Remesas_Historico WHERE IdRemesa = ?", {id}), 1);
        QVERIFY(QFileInfo::exists(copia));
        QVERIFY2(caja().endsWith(motivo + QStringLiteral("\n") + detenida + QStringLiteral("\n\n\n** IMPORTACIÓN FINALIZADA **\n")),
                 qPrintable(caja()));
        QCOMPARE(contador(QStringLiteral("LblOrdenesImp")), QStringLiteral("0"));
        // The log window preselects the latest run, so its lines are exactly these two and hold
        // nothing from the first import.
        QCOMPARE(lineasDelLog(), (QStringList{motivo, detenida}));
    }

    // The file rewritten while it is read (here while the question about the existing batch is
    // up): the run stops before any line of the changed file is used, with one box in its own
    // words and the warning icon, that says how many documents it stored; the incidences and the
    // run's log say the same.
    void aFileChangedWhileItIsReadStopsTheRunWithOneBoxThatCountsWhatWasStored()
    {
        abrir(FrmImportacion::Global);
        rellenar(m_entorno->fichero(QStringLiteral("envio.txt"), ficheroDeOrdenes(1)), QStringLiteral("ENERO"));
        importar();
        const QByteArray bytes = ficheroDeOrdenes(600);
        // The file has to span more than two blocks of 65536 bytes, so that the order altered near
        // its end lies well beyond the start, where the run stands when it asks about the batch.
        QVERIFY(bytes.size() > 2 * 65536);
        QByteArray cambiado = bytes;
        // Only one byte changes, B599 to X599, and the size stays the same. A beneficiary
        // beginning with X in the table would prove that a line of the changed file had been used.
        cambiado[cambiado.lastIndexOf("B599")] = 'X';
        const QString ruta = m_entorno->fichero(QStringLiteral("envio.txt"), bytes);
        cuandoSeMuestre<FrmElecRemImport>([&](FrmElecRemImport* dialogo) {
            // Rewritten while the run waits for the answer. The last argument is how many seconds
            // later the file is dated, here one.
            reescribirFechado(ruta, cambiado, 1);
            QTest::mouseClick(dialogo->findChild<QRadioButton*>(QStringLiteral("OptAccion_2")), Qt::LeftButton);
            QTest::mouseClick(dialogo->findChild<QPushButton*>(QStringLiteral("CmdAceptar")), Qt::LeftButton);
        });
        m_ui->messages.queueAnswer(Msg::Ok);
        importar();

        // The order stored by the first import is taken away, which leaves those of the stopped
        // run. How many were committed before the change was noticed is not fixed, so the expected
        // texts are built from this number.
        const qlonglong guardadas = contar("SELECT count(*) FROM Ordenes") - 1;
        QVERIFY(guardadas < 600);
        QCOMPARE(contar("SELECT count(*) FROM Beneficiarios WHERE CifBeneficiario LIKE 'X%'"), 0);
        const QString cambio = QStringLiteral("El fichero de datos ") + ruta
                               + QStringLiteral(" ha cambiado mientras se importaba: no se ha guardado nada leído después del cambio.");
        const QString detenida = strDetenidaTrasGuardar(guardadas);
        QCOMPARE(m_ui->messages.shown().size(), 1);
        QCOMPARE(m_ui->messages.last().text, cambio + QStringLiteral("\r\n") + detenida);
        QCOMPARE(m_ui->messages.last().icon(), int(Msg::Exclamation));
        QCOMPARE(m_ui->messages.last().title, QStringLiteral("Importación"));
        QCOMPARE(contador(QStringLiteral("LblOrdenesImp")), QString::number(guardadas));
        QVERIFY2(caja().endsWith(cambio + QStringLiteral("\n") + detenida + QStringLiteral("\n\n\n** IMPORTACIÓN FINALIZADA **\n")),
                 qPrintable(caja()));
        // The incidence file is in Windows-1252, so the accented text has to be converted before
        // its bytes can be searched for.
        QVERIFY(TempFolder::read(m_entorno->ruta(QStringLiteral("envio.err"))).contains(CodePage::toWindows1252(detenida)));
        const QStringList log = lineasDelLog();
        QVERIFY(log.size() >= 2);
        // Lines about earlier steps of the run may come first, so only the last two are compared.
        // The size check before it keeps the start given to mid() from being negative.
        QCOMPARE(log.mid(log.size() - 2), (QStringList{cambio, detenida}));
    }

    // "Sobreescribir" is answered while another program rewrites the file where it is, its size
    // and modification time kept to the nanosecond: the box says the file changed, and the
    // batch keeps its orders. A new batch read before it keeps its orders too, committed with
    // their group, and the box counts them.
    void anAnswerGivenWhileTheFileChangedDoesNotOverwriteTheBatch_data()
    {
        QTest::addColumn<int>("remesasDelante");
        QTest::newRow("the batch asked about first") << 0;
        QTest::newRow("a new batch and its orders before it") << 1;
    }

    void anAnswerGivenWhileTheFileChangedDoesNotOverwriteTheBatch()
    {
        QFETCH(int, remesasDelante);
        abrir(FrmImportacion::Global);
        // In a file with several batches the first takes the typed name and the next gets a number
        // after it. With one batch in front, the second import's first batch is therefore ENERO,
        // which is new, and its second is ENERO1, which the run made here has already created, so
        // the question is about that one.
        rellenar(m_entorno->fichero(QStringLiteral("envio.txt"), ficheroDeOrdenes(2)),
                 remesasDelante > 0 ? QStringLiteral("ENERO1") : QStringLiteral("ENERO"));
        importar();
        const qlonglong id = contar("SELECT IdRemesa FROM Remesas");
        const QByteArray bytes = ficheroDeOrdenes(2, remesasDelante + 1);
        const QString ruta = m_entorno->fichero(QStringLiteral("envio.txt"), bytes);
        control<QLineEdit>("txtRemesa")->clear();
        teclear(control<QLineEdit>("txtRemesa"), QStringLiteral("ENERO"));

        cuandoSeMuestre<FrmElecRemImport>([&](FrmElecRemImport* dialogo) {
            // The beneficiary of the last order, B2 with one batch and B4 with two, which belongs
            // to the batch being asked about. Only its first letter is replaced, so the size does
            // not change.
            const QByteArray ultimo = "B" + QByteArray::number(2 * (remesasDelante + 1));
            // With 0 seconds the file keeps its old date. Size and date are then both as before,
            // and only the contents can show that it changed.
            reescribirFechado(ruta, QByteArray(bytes).replace(bytes.lastIndexOf(ultimo), 1, "X"), 0);
            QTest::mouseClick(dialogo->findChild<QRadioButton*>(QStringLiteral("OptAccion_0")), Qt::LeftButton);
            QTest::mouseClick(dialogo->findChild<QPushButton*>(QStringLiteral("CmdAceptar")), Qt::LeftButton);
        });
        m_ui->messages.queueAnswer(Msg::Ok);
        importar();

        // The batch in front brings 2 orders, so the stopped run stores 0 or 2 and the table ends
        // with 2 or 4.
        const int guardadas = 2 * remesasDelante;
        QCOMPARE(m_ui->messages.shown().size(), 1);
        const QString cambio = QStringLiteral("El fichero de datos ") + ruta
                               + QStringLiteral(" ha cambiado mientras se importaba: no se ha guardado nada leído después del cambio.");
        QCOMPARE(m_ui->messages.last().text, cambio + QStringLiteral("\r\n") + strDetenidaTrasGuardar(guardadas));
        QCOMPARE(contar("SELECT count(*) FROM Ordenes WHERE IdRemesa = ?", {id}), 2);
        QCOMPARE(contar("SELECT count(*) FROM Ordenes"), 2 + guardadas);
        // Orders in a batch called ENERO other than the one from the first import: those of the
        // new batch in front, or none where there is no such batch and ENERO is the existing one.
        QCOMPARE(contar("SELECT count(*) FROM Ordenes o JOIN Remesas r ON r.IdRemesa = o.IdRemesa WHERE r.Descripcion = 'ENERO' "
                        "AND r.IdRemesa <> ?",
                        {id}),
                 guardadas);
        QCOMPARE(contador(QStringLiteral("LblOrdenesImp")), QString::number(guardadas));
        // Although the user chose to overwrite, the incidences must not claim that it was done.
        QVERIFY(!caja().contains(QStringLiteral("Se ha sobreescrito")));
        QVERIFY(caja().contains(cambio));
        QVERIFY(boton("cmdAceptar")->isEnabled());
    }

    // A file that cannot be opened (no permission), read to its end (the process's own memory,
    // read where nothing is mapped), or whose fingerprint cannot be taken, is not read: one box
    // names the file, gives the reason in Spanish and says that nothing was stored; the incidence
    // file beside it says the same.
    void aFileThatCannotBeWatchedOrReadIsNamedAndNotRead()
    {
        abrir(FrmImportacion::Global);
        const QString legible = m_entorno->fichero(QStringLiteral("envio.txt"), ficheroDeOrdenes(2));
        for (const FicheroIlegible& caso : ficherosIlegibles(legible)) {
            // The same window serves all the cases, so both fields are emptied before the next
            // path and name are typed.
            control<QLineEdit>("TxtFichero")->clear();
            control<QLineEdit>("txtRemesa")->clear();
            rellenar(caso.fichero, QStringLiteral("ENERO"));
            // Keeps this case's failure in force until the end of the loop's turn, so it must be
            // created before the import starts and outlive it.
            const LecturaQueFalla fallo(caso);
            // Forgets the box of the previous case, so that the count of 1 below refers to this
            // one alone.
            m_ui->messages.clear();
            m_ui->messages.queueAnswer(Msg::Ok);
            importar();
            QCOMPARE(m_ui->messages.shown().size(), 1);
            QVERIFY2(m_ui->messages.last().text.endsWith(caso.texto() + QStringLiteral("\r\n") + strDetenidaTrasGuardar(0)),
                     qPrintable(m_ui->messages.last().text));
            // Only this path is known to have envio.err as its incidence file in the test folder;
            // the other cases name files elsewhere.
            if (caso.fichero == legible)
                QVERIFY(TempFolder::read(m_entorno->ruta(QStringLiteral("envio.err")))
                            .contains(CodePage::toWindows1252(caso.texto() + QStringLiteral("\r\n") + strDetenidaTrasGuardar(0))));
            QCOMPARE(contar("SELECT count(*) FROM Ordenes"), 0);
            QCOMPARE(contar("SELECT count(*) FROM Remesas"), 0);
            QVERIFY(boton("cmdAceptar")->isEnabled());
        }
    }

    // The file rewritten while it is first looked at, before any of its lines is read, its first
    // order (behind what the look has read) changed before the look reads its second block, the
    // same size, dated a second later or as it was to the nanosecond: one box in its own words,
    // with the warning icon, says so and that nothing was stored; the incidences and the
    // incidence file say the same.
    void aFileChangedAtItsFirstLookSaysThatNothingWasStored_data()
    {
        QTest::addColumn<int>("segundos");
        QTest::newRow("dated a second later") << 1;
        QTest::newRow("dated as before") << 0;
    }

    void aFileChangedAtItsFirstLookSaysThatNothingWasStored()
    {
        QFETCH(int, segundos);
        abrir(FrmImportacion::Global);
        const QByteArray bytes = ficheroDeOrdenes(200);
        // 1 << 16 is 65536, the size of a block. The file must be longer than that for there to be
        // a second block, at whose start the hook below acts.
        QVERIFY(bytes.size() > 1 << 16);
        const QString ruta = m_entorno->fichero(QStringLiteral("envio.txt"), bytes);
        rellenar(ruta, QStringLiteral("ENERO"));
        // The hook is called with the offset of each block about to be looked at. It waits for
        // offset 65536, by which time the first block, with B1 in it, has already been seen; the
        // change is thus made behind the reader. The object has to live until the import is over.
        const AntesDeMirar cambio([&](qint64 inicio) {
            if (inicio == 1 << 16)
                reescribirFechado(ruta, QByteArray(bytes).replace(bytes.indexOf("B1"), 1, "X"), segundos);
        });
        m_ui->messages.queueAnswer(Msg::Ok);
        importar();

        // No line had been used yet, so the sentence ends at the change itself, without the words
        // about what was read after it that a later stop adds.
        const QString texto = QStringLiteral("El fichero de datos ") + ruta + QStringLiteral(" ha cambiado mientras se importaba.\r\n")
                              + strDetenidaTrasGuardar(0);
        QCOMPARE(m_ui->messages.shown().size(), 1);
        QCOMPARE(m_ui->messages.last().text, texto);
        QCOMPARE(m_ui->messages.last().icon(), int(Msg::Exclamation));
        QCOMPARE(m_ui->messages.last().title, QStringLiteral("Importación"));
        QCOMPARE(contar("SELECT count(*) FROM Remesas"), 0);
        QCOMPARE(contar("SELECT count(*) FROM Beneficiarios"), 0);
        // The box shows \n where the message and the incidence file have \r\n, so the expected
        // text is converted before it is compared.
        QVERIFY2(caja().endsWith(QString(texto).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                                 + QStringLiteral("\n\n\n** IMPORTACIÓN FINALIZADA **\n")),
                 qPrintable(caja()));
        QVERIFY(TempFolder::read(m_entorno->ruta(QStringLiteral("envio.err"))).contains(CodePage::toWindows1252(texto)));
        QVERIFY(boton("cmdAceptar")->isEnabled());
    }

    // An import killed while it wrote its incidence file left its temporary file, empty and
    // hidden, beside the file it read: the next import there removes it.
    void anImportRemovesWhatAKilledImportLeftBesideItsFile()
    {
        abrir(FrmImportacion::Global);
        // The name is made of the temporary prefix, the incidence file's name and an ending, which
        // is how the import recognises a leftover; the contents are empty.
        const QString muerto = m_entorno->fichero(FicheroBanco::prefijoTemporal() + QStringLiteral("envio.err.MuErTo"), {});
        const QString ruta = m_entorno->fichero(QStringLiteral("envio.txt"), ficheroDeOrdenes(1));
        rellenar(ruta, QStringLiteral("ENERO"));
        importar();
        QCOMPARE(contar("SELECT count(*) FROM Ordenes"), 1);
        QVERIFY(!QFileInfo::exists(muerto));
        // Checks the whole folder, so it covers the temporary file of this import as well as the
        // old one.
        QVERIFY(FicheroBanco::Temporales(QFileInfo(ruta).absolutePath()).isEmpty());
        QVERIFY(QFileInfo::exists(m_entorno->ruta(QStringLiteral("envio.err"))));
    }

    void aFailureDuringTheRunIsShownAndTheWindowRestored()
    {
        // The trigger makes any insert into Ordenes fail with this message, so the failure strikes
        // in the middle of a run whose file and inputs are all valid.
        m_entorno->db().execute("CREATE TRIGGER fallo BEFORE INSERT ON Ordenes BEGIN SELECT RAISE(ABORT, 'disco averiado'); END");
        abrir(FrmImportacion::Global);
        rellenar(m_entorno->fichero(QStringLiteral("envio.txt"), ficheroDeOrdenes(1)), QStringLiteral("ENERO"));
        importar();
        QCOMPARE(m_ui->messages.shown().size(), 1);
        // The error number that comes between is left out of the comparison; only the start and
        // the end of the text are fixed.
        QVERIFY(m_ui->messages.last().text.startsWith(QStringLiteral("Error ")));
        QVERIFY(m_ui->messages.last().text.endsWith(
            QStringLiteral(": disco averiado\r\nLa importación se ha detenido sin guardar ningún documento.")));
        QVERIFY(caja().endsWith(QStringLiteral("** IMPORTACIÓN FINALIZADA **\n")));
        QVERIFY(boton("cmdAceptar")->isEnabled());
        QVERIFY(!boton("cmdCancelar")->isVisible());
        // An override cursor belongs to the whole application, so one left behind by the failed
        // run would also stay for the windows opened after it.
        QVERIFY(QGuiApplication::overrideCursor() == nullptr);
    }

    // The same kind of file serves both modes; here only its beneficiaries are taken. No batch
    // name is asked for, so the path alone enables the buttons.
    void beneficiariesModeHidesTheOrdersPartsAndLeavesLogDisabled()
    {
        abrir(FrmImportacion::Beneficiarios);
        QCOMPARE(m_frm->HelpContextID(), 6000);
        QVERIFY(!control<QGroupBox>("FraRemesa")->isVisible());
        for (const char* nombre : {"LblOrdenantes", "LblOrdenanteImp", "LblOrdenanteRepetido", "LblOrdenanteError", "LblOrdenes",
                                   "LblOrdenesImp", "LblOrdenesRepe", "LblOrdenesErroneas"})
            QVERIFY2(!control<QLabel>(nombre)->isVisible(), nombre);
        // isVisible() is false for every child of a hidden window. This label being visible proves
        // that the window is shown and that the others are hidden on purpose.
        QVERIFY(control<QLabel>("LblBeneficiariosImp")->isVisible());

        rellenar(m_entorno->fichero(QStringLiteral("benef.txt"), ficheroDeOrdenes(2)));
        QVERIFY(boton("cmdPreview")->isEnabled());
        QVERIFY(boton("cmdAceptar")->isEnabled());
        importar();
        QCOMPARE(contador(QStringLiteral("LblBeneficiariosImp")), QStringLiteral("2"));
        QCOMPARE(contar("SELECT count(*) FROM Beneficiarios"), 2);
        QCOMPARE(contar("SELECT count(*) FROM Ordenes"), 0);
        // This mode leaves no run to look up in the log window, so the button stays disabled even
        // after an import; the incidence file is written all the same.
        QVERIFY(!boton("cmdLog")->isEnabled());
        QVERIFY(QFileInfo::exists(m_entorno->ruta(QStringLiteral("benef.err"))));
    }

    void previewHandsTheFileToTheViewer_data()
    {
        QTest::addColumn<int>("modo");
        QTest::addColumn<bool>("soloBeneficiarios");
        QTest::newRow("orders") << int(FrmImportacion::Global) << false;
        QTest::newRow("beneficiaries") << int(FrmImportacion::Beneficiarios) << true;
    }

    void previewHandsTheFileToTheViewer()
    {
        QFETCH(int, modo);
        QFETCH(bool, soloBeneficiarios);
        QString ruta;
        QString tecleada;
        // Starts as the opposite of what is expected, so the test cannot pass if the opener is
        // never called.
        bool benef = !soloBeneficiarios;
        FrmImportacion::setAbridorVisor([&](QWidget*, const QString& r, const QString& t, bool b) {
            ruta = r;
            tecleada = t;
            benef = b;
            // The error goes through the opener back to the window, which must answer with its own
            // "not found" box and not let the exception out of the click.
            throw AppError(52, QStringLiteral("FrmDetalleHistorico"), QStringLiteral("Bad file name or number"));
        });
        abrir(static_cast<FrmImportacion::Modo>(modo));
        const QString fichero = m_entorno->fichero(QStringLiteral("envio.txt"), ficheroDeOrdenes(1));
        // The blanks on both sides tell the opener's two texts apart: the first is the trimmed
        // path, used to read the file, and the second is the text just as typed.
        rellenar(QStringLiteral(" ") + fichero + QStringLiteral(" "), QStringLiteral("ENERO"));
        QTest::mouseClick(boton("cmdPreview"), Qt::LeftButton);
        QCOMPARE(ruta, fichero);
        QCOMPARE(tecleada, QStringLiteral(" ") + fichero + QStringLiteral(" "));
        QCOMPARE(benef, soloBeneficiarios);
        QCOMPARE(m_ui->messages.last().text, QStringLiteral("El fichero no se ha encontrado en la ubicación indicada."));
        QCOMPARE(m_ui->messages.last().title, QStringLiteral("Importación"));
    }

    void theProgramsOpenerShowsTheFileInTheViewer()
    {
        FrmImportacion::setAbridorVisor(MostrarVisorImportacion);
        abrir(FrmImportacion::Global);
        const QString fichero = m_entorno->fichero(QStringLiteral("envio.txt"), ficheroDeOrdenes(2));
        rellenar(fichero + QStringLiteral(" "), QStringLiteral("ENERO"));
        QString archivo;
        // Starts at -1, a count that no tree gives, so a viewer that never appeared would be
        // noticed.
        int nodos = -1;
        cuandoSeMuestre<FrmDetalleHistorico>([&](FrmDetalleHistorico* visor) {
            archivo = visor->txtArchivo()->text();
            nodos = visor->findChild<QTreeWidget*>(QStringLiteral("trwRemesas"))->topLevelItemCount();
            visor->close();
        });
        QTest::mouseClick(boton("cmdPreview"), Qt::LeftButton);
        // The viewer shows the path as typed, trailing blank included, and still fills its tree
        // because it reads the file by the trimmed path.
        QCOMPARE(archivo, fichero + QStringLiteral(" "));
        QCOMPARE(nodos, 1);
        QCOMPARE(m_ui->messages.shown().size(), 0);
    }

    void theProgramsOpenerShowsTheViewerWhateverThePreviewAnswered()
    {
        // A folder: the preview cannot read it and says so; the viewer is shown, empty.
        const QString carpeta = m_entorno->ruta(QString());
        m_ui->messages.queueAnswer(Msg::Ok);
        bool mostrado = false;
        cuandoSeMuestre<FrmDetalleHistorico>([&](FrmDetalleHistorico* visor) {
            mostrado = visor->findChild<QTreeWidget*>(QStringLiteral("trwRemesas"))->topLevelItemCount() == 0;
            visor->close();
        });
        // Called directly, with no import window and no parent. The box is answered first and the
        // viewer still opens afterwards, so a preview that fails does not stop it from being
        // shown.
        MostrarVisorImportacion(nullptr, carpeta, carpeta, false);
        QVERIFY(mostrado);
        QCOMPARE(m_ui->messages.shown().size(), 1);
        QCOMPARE(m_ui->messages.last().text, QStringLiteral("La ruta del Archivo Histórico no es correcta.\r\nNo se puede mostrar el fichero."));
    }

    void aFileGoneBeforeThePreviewIsNotFound()
    {
        // The file is there when Preview is pressed and gone when the viewer reads it.
        FrmImportacion::setAbridorVisor([](QWidget* parent, const QString& r, const QString& t, bool b) {
            // The window has already checked that the file exists when it calls the opener, so
            // deleting it here falls between that check and the viewer's reading.
            QFile::remove(r);
            MostrarVisorImportacion(parent, r, t, b);
        });
        abrir(FrmImportacion::Global);
        rellenar(m_entorno->fichero(QStringLiteral("envio.txt"), ficheroDeOrdenes(1)), QStringLiteral("ENERO"));
        QTest::mouseClick(boton("cmdPreview"), Qt::LeftButton);
        QCOMPARE(m_ui->messages.shown().size(), 1);
        QCOMPARE(m_ui->messages.last().text, QStringLiteral("El fichero no se ha encontrado en la ubicación indicada."));
        QCOMPARE(m_ui->messages.last().title, QStringLiteral("Importación"));
    }

    void theIncidenceBoxKeepsTheLastLinesAndNamesTheFileWithAllOfThem_data()
    {
        QTest::addColumn<int>("limite");
        QTest::addColumn<int>("desconocidas");
        // The limit counts lines of the box, not records. Six bad records make 12 lines, counting
        // the opening, the closing, the totals line and the blank ones, and the box keeps 5 of
        // them.
        QTest::newRow("one line too many") << 5 << 6;
        QTest::newRow("half as many again") << 20 << 30;
    }

    void theIncidenceBoxKeepsTheLastLinesAndNamesTheFileWithAllOfThem()
    {
        QFETCH(int, limite);
        QFETCH(int, desconocidas);
        FrmImportacion::setMaximoLineasIncidencias(limite);
        // The limit is static and would carry over to the other tests. The guard restores it even
        // when a failed check returns early.
        const auto restaurar = qScopeGuard([] { FrmImportacion::setMaximoLineasIncidencias(100000); });
        QByteArray bytes;
        // Each of these records is rejected and yields one numbered error line, so the size of the
        // list is known exactly.
        for (int i = 0; i < desconocidas; ++i)
            bytes += ansi(registro({{1, QStringLiteral("0562")}, {29, QStringLiteral("005")}})) + "\r\n";
        const QString ruta = m_entorno->fichero(QStringLiteral("envio.txt"), bytes);
        abrir(FrmImportacion::Global);
        rellenar(ruta, QStringLiteral("ENERO"));
        importar();

        const QString incidencias = m_entorno->ruta(QStringLiteral("envio.err"));
        QString todas = QStringLiteral("** COMENZANDO LA IMPORTACIÓN **\r\n\r\n");
        for (int i = 1; i <= desconocidas; ++i)
            todas += QStringLiteral("Error en Linea Nº : %1 Error en la línea\r\n").arg(i);
        todas += QStringLiteral(" Falta Linea de Totales \r\n\r\n\r\n** IMPORTACIÓN FINALIZADA **\r\n\r\n");
        QCOMPARE(TempFolder::read(incidencias), ansi(todas));
        // The log has one row for each rejected record and one for the totals line that is not
        // there, 6 + 1 = 7 in the first case; the opening and closing lines of the run are not
        // logged.
        QCOMPARE(contar("SELECT count(*) FROM LogImportaciones"), desconocidas + 1);
        // The box: the note, then exactly the last lines of the run (the file alone gets the last
        // line end).
        QStringList lineas = todas.chopped(2).split(QStringLiteral("\r\n"));
        lineas.removeLast();
        QString esperada = QStringLiteral("Se muestran solo las últimas %1 líneas; la lista completa está en el fichero de incidencias ")
                               .arg(limite)
            + incidencias + QLatin1Char('\n');
        // With limit 5 and 6 records there are 12 lines, so mid(7) keeps the sixth error, the
        // totals line, two blank lines and the closing line. With limit 20 and 30 records, mid(16)
        // of 36 lines begins at the fifteenth error.
        for (const QString& linea : lineas.mid(lineas.size() - limite))
            esperada += linea + QLatin1Char('\n');
        QCOMPARE(caja(), esperada);

        // A new run starts a full box again.
        importar();
        // The text is the same as after one run, with a single note at the top, so lines of the
        // earlier run neither remain nor count towards the limit.
        QCOMPARE(caja(), esperada);
    }

    void theBrowseButtonPutsTheChosenPath_data()
    {
        QTest::addColumn<QString>("elegida");
        QTest::addColumn<QString>("queda");
        QTest::newRow("chosen") << QStringLiteral("/datos/envio.txt") << QStringLiteral("/datos/envio.txt");
        // A cancelled file dialog gives back an empty string, and the path already in the field
        // must stay.
        QTest::newRow("cancelled") << QString() << QStringLiteral("/antes.txt");
    }

    void theBrowseButtonPutsTheChosenPath()
    {
        QFETCH(QString, elegida);
        QFETCH(QString, queda);
        abrir(FrmImportacion::Global);
        rellenar(QStringLiteral("/antes.txt"));
        // The answer has to be waiting before the click, which asks for the file and uses the
        // reply at once.
        m_ui->files.queueAnswer(elegida);
        QTest::mouseClick(boton("CmdBuscarFichero"), Qt::LeftButton);
        QCOMPARE(control<QLineEdit>("TxtFichero")->text(), queda);
        QCOMPARE(m_ui->files.requests().last().title, QStringLiteral("Seleccione el fichero a importar"));
    }

    void closingReloadsTheTreeExceptWithEsc_data()
    {
        QTest::addColumn<QString>("como");
        QTest::addColumn<int>("recargas");
        QTest::newRow("Salir") << QStringLiteral("salir") << 1;
        QTest::newRow("close box") << QStringLiteral("cierre") << 1;
        QTest::newRow("Esc") << QStringLiteral("esc") << 0;
    }

    // The main window is told to reload its tree once when the user leaves by Salir or the close
    // box, and not at all with Esc. The key is sent to the path field and not to the window, as it
    // would be while typing.
    void closingReloadsTheTreeExceptWithEsc()
    {
        QFETCH(QString, como);
        QFETCH(int, recargas);
        abrir(FrmImportacion::Global);
        if (como == u"salir")
            QTest::mouseClick(boton("CmdSalir"), Qt::LeftButton);
        else if (como == u"cierre")
            m_frm->close();
        else
            QTest::keyClick(control<QLineEdit>("TxtFichero"), Qt::Key_Escape);
        QVERIFY(!m_frm->isVisible());
        // init() makes a new fake main window for each row, so the count begins at zero every
        // time.
        QCOMPARE(m_principal->recargasArbol, recargas);
    }
};

// The test class is declared in this source file, so the code that moc generates for it has to be
// included here, after the class.
QTEST_MAIN(TstFrmImportacion)
#include "tst_frmimportacion.moc"
