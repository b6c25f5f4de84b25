// The report choice windows: what they offer, what they refuse, and the report they ask for.

#include "InformesTestSupport.h"

#include "core/Globales.h"
#include "core/ui/SpreadGrid.h"
#include "reports/FrmInfBeneficiarios.h"
#include "reports/FrmInfOrdenes.h"
#include "reports/frmElegirInforme.h"
#include "support/DispositivoGrabador.h"
#include "support/TestDatabase.h"
#include "support/TestSupport.h"

#include <QCheckBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The texts a page draws on the line of the caption `desde`, from the caption to the right, as
// painted at `dpi`: on the screen or on the preview's printer. For the line "Página: X de Y", the
// caption "Página:".
QStringList lineaDesde(const ReportDocument& documento, int pagina, int dpi, const QString& desde = QStringLiteral("Página:"))
{
    // Nothing is shown here: the device keeps the texts the painter draws, with their place and
    // font ascent, and the rest of the function works on that record.
    DispositivoGrabador dispositivo(dpi);
    QPainter pintor(&dispositivo);
    // The scale follows the resolution, so 96 dpi gives 96 / 1440 = 0.0667 and 1200 dpi gives
    // 0.8333. Text measured at either one is rounded differently, which is why callers try both.
    documento.paintPage(pintor, pagina, dpi / 1440.0);
    pintor.end();
    const std::vector<TrazoTexto>& trazos = dispositivo.trazos();
    // The match is on the whole text of one stroke, and the first one painted wins. Without a
    // match the result is an empty list, which makes the caller's comparison fail instead of
    // crashing here.
    const auto etiqueta = std::find_if(trazos.begin(), trazos.end(), [&desde](const TrazoTexto& t) { return t.texto == desde; });
    if (etiqueta == trazos.end())
        return {};
    std::vector<TrazoTexto> linea;
    // Two strokes share a line when their origins differ by less than half the caption's ascent:
    // with an ascent of 12, a text 5 lower belongs and one 6 lower does not. The caption passes
    // its own test, so it heads the result.
    std::copy_if(trazos.begin(), trazos.end(), std::back_inserter(linea), [&](const TrazoTexto& t) {
        return qAbs(t.origen.y() - etiqueta->origen.y()) < etiqueta->ascenso / 2 && t.origen.x() >= etiqueta->origen.x();
    });
    // Strokes come in painting order, which need not run from left to right; sorting by x makes
    // the list read as the line does.
    std::sort(linea.begin(), linea.end(), [](const TrazoTexto& a, const TrazoTexto& b) { return a.origen.x() < b.origen.x(); });
    QStringList textos;
    for (const TrazoTexto& t : linea)
        textos << t.texto;
    return textos;
}

} // namespace

// Drives the real windows through mouse and key events, on a database made anew for each test. A
// test inserts its rows with the fixtures, opens a window with abrirOrdenes or abrirBeneficiarios,
// and clicks children found by object name. It then reads the outcome from two recorders: m_previa
// for the reports asked for and m_ui for the messages. The helpers at the end hold the grid's
// numbering and the lookups, so a renamed control is mended in one place, or in the test that
// names it.
class TstFrmInformes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The default locale belongs to the whole process, so setting it once before the first test is
    // enough and frees the expected texts from the machine's own language.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain)); }

    void init()
    {
        // The language and date format are assigned after the reset, so they hold whatever values
        // the reset leaves. The message recorder, database and preview recorder are in place
        // before a test opens a window.
        ResetGlobales();
        gintIdioma = 1;
        gstrFormatoFecha = QStringLiteral("dd/mm/yyyy");
        m_ui = std::make_unique<ScopedScriptedUi>();
        m_base = std::make_unique<TestDatabase>();
        m_previa = std::make_unique<PreviaGrabada>();
    }

    void cleanup()
    {
        // A scripted message left without an answer fails the test here, even if the test body
        // passed.
        QVERIFY(!m_ui->messages.hasUnanswered());
        // The windows go first and the services they were opened with afterwards, so no window
        // outlives the database or the recorders.
        m_ordenes.reset();
        m_beneficiarios.reset();
        m_previa.reset();
        m_base.reset();
        m_ui.reset();
    }

    // -----------------------------------------------------------------------------------------
    // FrmInfOrdenes

    void ordenesOpensWithTheBatchesByDescriptionAndActiveDocumentsTicked()
    {
        const qint64 b = remesa(QStringLiteral("Beta"));
        const qint64 a = remesa(QStringLiteral("L''Alfa"));
        // Only Beta gets an order, with product "2"; the other batch stays empty. The grid's first
        // column is checked for both cases below.
        fixture::Orden cheque{b};
        cheque.producto = QStringLiteral("2");
        fixture::orden(db(), cheque);
        abrirOrdenes();

        QCOMPARE(m_ordenes->windowTitle(), QStringLiteral("Remesas"));
        QVERIFY(casilla("ChkActivos")->isChecked());
        QVERIFY(!casilla("ChkRemesas")->isChecked());
        QVERIFY(!casilla("chkDesactivados")->isChecked());
        QVERIFY(!casilla("chkErroneos")->isChecked());
        QCOMPARE(casilla("ChkRemesas")->text(), QStringLiteral("Todas las Remesas"));
        QCOMPARE(casilla("chkErroneos")->text(), QStringLiteral("Documentos Erróneos"));
        // SpreadGrid counts columns and rows from 1 and takes the column first, so text(2, 1) is
        // the description in the first row.
        SpreadGrid* grid = rejilla();
        QCOMPARE(grid->maxRows(), 2);
        QCOMPARE(grid->headerText(2), QStringLiteral("Remesas"));
        QVERIFY(grid->colHidden(1));
        QVERIFY(grid->colHidden(3));
        QVERIFY(!grid->colHidden(2));
        // The pick list shows a stored description as it was typed.
        QCOMPARE(grid->text(2, 1), QStringLiteral("Beta"));
        QCOMPARE(grid->text(2, 2), QStringLiteral("L'Alfa"));
        // The hidden first column holds the kind of batch: the one with the product "2" order
        // reads CHEQUES, and the one without orders reads TRANSFERENCIAS.
        QCOMPARE(grid->text(1, 1), QStringLiteral("CHEQUES"));
        QCOMPARE(grid->text(1, 2), QStringLiteral("TRANSFERENCIAS"));
        // The hidden third column carries the batch id.
        QCOMPARE(grid->text(3, 1), QString::number(b));
        QCOMPARE(grid->text(3, 2), QString::number(a));
    }

    // The one column shown fills the grid, however long the descriptions are.
    void ordenesBatchColumnFillsTheGrid()
    {
        remesa(QStringLiteral("Una"));
        abrirOrdenes();
        SpreadGrid* grid = rejilla();
        // The view itself counts columns from 0, so column 1 here is the grid's column 2, the
        // visible one.
        QCOMPARE(grid->columnWidth(1), grid->viewport()->width());
    }

    void ordenesEnterInTheGridAsksForTheReport()
    {
        fixture::orden(db(), fixture::Orden{remesa(QStringLiteral("Una"))});
        abrirOrdenes();
        // The row has to be selected first, as the window refuses a report without a selection;
        // Enter then does what the accept button does.
        clicFila(1);
        QTest::keyClick(rejilla(), Qt::Key_Return);
        QCOMPARE(m_previa->documentos.size(), std::size_t{1});
    }

    void ordenesRefusesWithoutBatchesOrWithoutSelection()
    {
        abrirOrdenes();
        QTest::mouseClick(boton(m_ordenes.get(), "CmdAceptar"), Qt::LeftButton);
        esperaMensaje(QStringLiteral("Debe seleccionar alguna remesa para elaborar el informe."), Msg::Information);

        // The old window is destroyed before the batch is added, and a new one opened to load it.
        // The first case has an empty grid, the second a row that nobody selected: opening the
        // window selects nothing.
        m_ordenes.reset();
        remesa(QStringLiteral("Una"));
        abrirOrdenes();
        QTest::mouseClick(boton(m_ordenes.get(), "CmdAceptar"), Qt::LeftButton);
        esperaMensaje(QStringLiteral("Debe seleccionar alguna remesa para elaborar el informe."), Msg::Information);
        // The recorder gathers documents over the whole test, so this one check covers both
        // refusals.
        QVERIFY(m_previa->documentos.empty());
        QVERIFY(m_ordenes->isVisible());
    }

    void ordenesRefusesWithoutAState()
    {
        remesa(QStringLiteral("Una"));
        abrirOrdenes();
        // With a row selected, the missing state is the one reason left for the refusal.
        // ChkActivos starts ticked, so a single click leaves all three states off.
        clicFila(1);
        QTest::mouseClick(casilla("ChkActivos"), Qt::LeftButton);
        QVERIFY(!casilla("ChkActivos")->isChecked());
        QTest::mouseClick(boton(m_ordenes.get(), "CmdAceptar"), Qt::LeftButton);
        esperaMensaje(QStringLiteral("Debe seleccionar el tipo de documento que aparecerá en el informe."), Msg::Information);
        QVERIFY(m_previa->documentos.empty());
    }

    void todasLasRemesasSelectsEveryRowAndARowClickUndoesIt()
    {
        remesa(QStringLiteral("A"));
        remesa(QStringLiteral("B"));
        remesa(QStringLiteral("C"));
        abrirOrdenes();
        QTest::mouseClick(casilla("ChkRemesas"), Qt::LeftButton);
        QVERIFY(casilla("ChkRemesas")->isChecked());
        for (int row = 1; row <= 3; ++row)
            QVERIFY(rejilla()->rowSelected(row));
        // The click on a row clears the whole selection, row 2 included, and unticks the box, so
        // box and grid cannot disagree.
        clicFila(2);
        QVERIFY(!casilla("ChkRemesas")->isChecked());
        for (int row = 1; row <= 3; ++row)
            QVERIFY(!rejilla()->rowSelected(row));
    }

    void theReportHasTheSelectedBatchesInTheTickedStatesAndTheWindowStaysOpen()
    {
        const qint64 a = remesa(QStringLiteral("Alfa"));
        const qint64 b = remesa(QStringLiteral("Beta"));
        fixture::orden(db(), {a});
        // Beta gets one order in state 2, deactivated, and one in the fixture's default state,
        // which counts as active. Alfa's order must stay out of the report because its row is not
        // selected.
        fixture::Orden desactivada{b};
        desactivada.estado = 2;
        fixture::orden(db(), desactivada);
        fixture::orden(db(), {b});
        abrirOrdenes();
        clicFila(2);
        // This adds the deactivated orders to the active ones ticked at opening, so Beta counts 2.
        // Unticking it further down leaves 1.
        QTest::mouseClick(casilla("chkDesactivados"), Qt::LeftButton);
        QTest::mouseClick(boton(m_ordenes.get(), "CmdAceptar"), Qt::LeftButton);

        QCOMPARE(m_previa->documentos.size(), size_t(1));
        QCOMPARE(m_previa->ultimo().pageCount(), 1);
        const QList<QStringList> lineas = m_previa->lineas();
        QVERIFY(lineas.contains(QStringList{QStringLiteral("Remesa"), QStringLiteral("Beta")}));
        QVERIFY(lineas.contains(QStringList{QStringLiteral("Nº de Documentos de la remesa:"), QStringLiteral("2")}));
        QVERIFY(m_ordenes->isVisible());
        // The wait cursor must be gone after a report; an override left in place would cover the
        // whole application.
        QVERIFY(!QApplication::overrideCursor());

        // Only the active ones now; a second report from the same window.
        QTest::mouseClick(casilla("chkDesactivados"), Qt::LeftButton);
        QTest::mouseClick(boton(m_ordenes.get(), "CmdAceptar"), Qt::LeftButton);
        QCOMPARE(m_previa->documentos.size(), size_t(2));
        QVERIFY(m_previa->lineas().contains(QStringList{QStringLiteral("Nº de Documentos de la remesa:"), QStringLiteral("1")}));
    }

    void aHeaderClickSortsAndEachRowKeepsItsBatch()
    {
        const qint64 a = remesa(QStringLiteral("Alfa"));
        const qint64 z = remesa(QStringLiteral("Zeta"));
        fixture::orden(db(), {a});
        fixture::orden(db(), {z});
        abrirOrdenes();
        QHeaderView* cabecera = rejilla()->horizontalHeader();
        // Header section 1, counted from 0, is the visible column. The hidden first column has no
        // width to click on.
        const QPoint centro(cabecera->sectionViewportPosition(1) + cabecera->sectionSize(1) / 2, cabecera->height() / 2);
        QTest::mouseClick(cabecera->viewport(), Qt::LeftButton, {}, centro);
        // The first click sorts ascending and the second turns it to descending, putting Zeta
        // above Alfa.
        QTest::mouseClick(cabecera->viewport(), Qt::LeftButton, {}, centro);
        QCOMPARE(rejilla()->headerText(2), QStringLiteral("Remesas - DESC"));
        QCOMPARE(rejilla()->text(2, 1), QStringLiteral("Zeta"));
        QCOMPARE(rejilla()->text(3, 1), QString::number(z));
        QCOMPARE(rejilla()->text(3, 2), QString::number(a));
        // Row 1 held Alfa before the sort. Had the ids stayed behind while the descriptions moved,
        // this would print Alfa's batch.
        clicFila(1);
        QTest::mouseClick(boton(m_ordenes.get(), "CmdAceptar"), Qt::LeftButton);
        QVERIFY(m_previa->lineas().contains(QStringList{QStringLiteral("Remesa"), QStringLiteral("Zeta")}));
        QVERIFY(!m_previa->lineas().contains(QStringList{QStringLiteral("Remesa"), QStringLiteral("Alfa")}));
    }

    // The batches come in the order a sort by their header gives, accented capitals beside their
    // plain letters; the export window lists them from the same loader.
    void theBatchesComeInTheOrderTheHeaderSortsThem()
    {
        // The escaped bytes are the UTF-8 of "Á". Inserted as zona, Ágata, Beta, the batches tell
        // the orders apart: by plain character code the result would be Beta, zona, Ágata.
        for (const char* descripcion : {"zona", "\xc3\x81gata", "Beta"})
            remesa(QString::fromUtf8(descripcion));
        abrirOrdenes();
        const auto descripciones = [this] {
            QStringList textos;
            for (int fila = 1; fila <= rejilla()->maxRows(); ++fila)
                textos << rejilla()->text(2, fila);
            return textos;
        };
        const QStringList cargadas = descripciones();
        QCOMPARE(cargadas, (QStringList{QStringLiteral("Ágata"), QStringLiteral("Beta"), QStringLiteral("zona")}));
        QHeaderView* cabecera = rejilla()->horizontalHeader();
        QTest::mouseClick(cabecera->viewport(), Qt::LeftButton, {},
                          QPoint(cabecera->sectionViewportPosition(1) + 20, cabecera->height() / 2));
        QCOMPARE(rejilla()->headerText(2), QStringLiteral("Remesas - ASC"));
        // One ascending sort must move nothing, which shows that the loader and the header compare
        // texts alike.
        QCOMPARE(descripciones(), cargadas);
    }

    void aFailingReportIsShownAndTheWindowStaysOpen()
    {
        fixture::orden(db(), {remesa(QStringLiteral("Una"))});
        abrirOrdenes();
        clicFila(1);
        // The table is dropped once the window is open and a row chosen, so the failure falls in
        // the making of the report and not in loading the list.
        db().execute("DROP TABLE Divisas");
        QTest::mouseClick(boton(m_ordenes.get(), "CmdAceptar"), Qt::LeftButton);
        QCOMPARE(m_ui->messages.shown().size(), 1);
        const auto& mensaje = m_ui->messages.last();
        QVERIFY2(mensaje.text.startsWith(QStringLiteral("Error de Impresión.\r\nNº: ")), qPrintable(mensaje.text));
        QVERIFY(mensaje.text.contains(QStringLiteral("Divisas")));
        // This window's message leaves out the source of the error, while the beneficiaries window
        // ends its message with it.
        QVERIFY(!mensaje.text.contains(QStringLiteral("CInforme")));
        QCOMPARE(mensaje.icon(), int(Msg::Critical));
        QCOMPARE(mensaje.title, QStringLiteral("Remesas"));
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(m_ordenes->isVisible());
    }

    void cancelarAndEscClose()
    {
        abrirOrdenes();
        QTest::mouseClick(boton(m_ordenes.get(), "CmdCancelar"), Qt::LeftButton);
        QVERIFY(!m_ordenes->isVisible());
        abrirBeneficiarios();
        QTest::keyClick(m_beneficiarios.get(), Qt::Key_Escape);
        QVERIFY(!m_beneficiarios->isVisible());
    }

    // -----------------------------------------------------------------------------------------
    // FrmInfBeneficiarios

    void beneficiariosOpensOnPorClaveAndPrintsInTheChosenOrder()
    {
        // Keys and names run in opposite directions: by key A1 comes before B2, by name Alfa (B2)
        // comes before Zeta (A1). A report that ignored the choice would fail one of the two
        // checks.
        fixture::beneficiario(db(), QStringLiteral("B2"), QStringLiteral("Alfa"));
        fixture::beneficiario(db(), QStringLiteral("A1"), QStringLiteral("Zeta"));
        abrirBeneficiarios();
        QCOMPARE(m_beneficiarios->windowTitle(), QStringLiteral("Beneficiarios"));
        auto* porClave = m_beneficiarios->findChild<QRadioButton*>(QStringLiteral("OptOrdenacion_0"));
        auto* porNombre = m_beneficiarios->findChild<QRadioButton*>(QStringLiteral("OptOrdenacion_1"));
        QVERIFY(porClave && porNombre);
        QVERIFY(porClave->isChecked());
        QCOMPARE(porClave->text(), QStringLiteral("Por Clave"));
        QCOMPARE(porNombre->text(), QStringLiteral("Por Nombre"));

        QTest::mouseClick(boton(m_beneficiarios.get(), "CmdAceptar"), Qt::LeftButton);
        QCOMPARE(codigos(), (QStringList{QStringLiteral("A1"), QStringLiteral("B2")}));
        QTest::mouseClick(porNombre, Qt::LeftButton);
        QTest::mouseClick(boton(m_beneficiarios.get(), "CmdAceptar"), Qt::LeftButton);
        QCOMPARE(codigos(), (QStringList{QStringLiteral("B2"), QStringLiteral("A1")}));
        QCOMPARE(m_previa->titulos.last(), QStringLiteral("Quelmar: Informe de Beneficiarios"));
        QVERIFY(m_beneficiarios->isVisible());
    }

    void beneficiariosShowsAFailureWithItsSource()
    {
        db().execute("DROP TABLE Cuentas_Beneficiario");
        abrirBeneficiarios();
        QTest::mouseClick(boton(m_beneficiarios.get(), "CmdAceptar"), Qt::LeftButton);
        // The count covers the opening as well: the table is already missing then, and a message
        // shown at that point would make it 2.
        QCOMPARE(m_ui->messages.shown().size(), 1);
        const auto& mensaje = m_ui->messages.last();
        QVERIFY2(mensaje.text.startsWith(QStringLiteral("Error de Impresión.\r\nNº: ")), qPrintable(mensaje.text));
        QVERIFY(mensaje.text.endsWith(QStringLiteral(".  CInformes.InfBeneficiariosActRpt ")));
        QCOMPARE(mensaje.icon(), int(Msg::Critical));
        QCOMPARE(mensaje.title, QStringLiteral("Beneficiarios"));
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(m_beneficiarios->isVisible());
    }

    // -----------------------------------------------------------------------------------------
    // frmElegirInforme

    void elegirInformeOpensEachReportWindowModallyAndStaysOpen()
    {
        frmElegirInforme elegir;
        elegir.show();
        QCOMPARE(elegir.windowTitle(), QStringLiteral("Informes"));
        QCOMPARE(boton(&elegir, "cmdInformeOrdenes")->text(), QStringLiteral("Ver informe de Documentos"));
        QCOMPARE(boton(&elegir, "cmdInformeBene")->text(), QStringLiteral("Ver informe de Beneficiarios"));

        for (const char* nombre : {"cmdInformeOrdenes", "cmdInformeBene"}) {
            QString abierta;
            // The click below does not return until the modal window closes, so the timer is set
            // beforehand and fires inside that window's event loop. It notes the window's name and
            // rejects it; without the reject the test would hang. If no window is modal, the name
            // stays empty and the comparison fails.
            QTimer::singleShot(0, this, [&abierta] {
                QWidget* modal = QApplication::activeModalWidget();
                abierta = modal ? modal->objectName() : QString();
                if (auto* dialogo = qobject_cast<QDialog*>(modal))
                    dialogo->reject();
            });
            QTest::mouseClick(boton(&elegir, nombre), Qt::LeftButton);
            QCOMPARE(abierta, QString::fromLatin1(nombre) == QLatin1String("cmdInformeOrdenes") ? QStringLiteral("FrmInfOrdenes")
                                                                                            : QStringLiteral("FrmInfBeneficiarios"));
            QVERIFY(elegir.isVisible());
        }
        QTest::mouseClick(boton(&elegir, "CmdCancelar"), Qt::LeftButton);
        QVERIFY(!elegir.isVisible());
    }

    // The bold title and the description at the top of both windows show whole: every label is
    // as wide as its text asks, or, when it wraps, as high as its lines need at its width, and it
    // lies inside its window.
    void theHeadersShowWhole()
    {
        abrirOrdenes();
        abrirBeneficiarios();
        for (QWidget* ventana : std::initializer_list<QWidget*>{m_ordenes.get(), m_beneficiarios.get()}) {
            auto* cabecera = ventana->findChild<QFrame*>(QStringLiteral("Frame1"));
            QVERIFY(cabecera);
            for (QLabel* etiqueta : cabecera->findChildren<QLabel*>()) {
                if (etiqueta->text().isEmpty())
                    continue;
                const QString nombre = ventana->objectName() + u'.' + etiqueta->objectName();
                if (etiqueta->wordWrap())
                    QVERIFY2(etiqueta->height() >= etiqueta->heightForWidth(etiqueta->width()), qPrintable(nombre));
                else
                    QVERIFY2(etiqueta->width() >= etiqueta->sizeHint().width(), qPrintable(nombre));
                // A label's position is relative to its parent, so it is mapped to window
                // coordinates before being compared with the window's rectangle.
                const QRect enVentana(etiqueta->mapTo(ventana, QPoint(0, 0)), etiqueta->size());
                QVERIFY2(ventana->rect().contains(enVentana), qPrintable(nombre));
                QVERIFY2(cabecera->contentsRect().contains(QRect(etiqueta->pos(), etiqueta->size())), qPrintable(nombre));
            }
        }
    }

    // A report of a thousand pages and more, asked for in its window: every page's header shows
    // its number and the page count whole, on the screen and on the printer.
    void aLongReportShowsItsPageNumbersWhole_data()
    {
        // Each row runs as a test of its own, with init and cleanup around it, so the two reports
        // never share a database.
        QTest::addColumn<bool>("beneficiarios");
        QTest::newRow("beneficiaries") << true;
        QTest::newRow("documents") << false;
    }

    void aLongReportShowsItsPageNumbersWhole()
    {
        QFETCH(bool, beneficiarios);
        constexpr int kPaginas = 1000;
        {
            // The inserts share one transaction, committed before the window opens and reads them;
            // the braces end it there.
            platform::Transaction tx(db());
            // Padding to four digits, B0000 to B0999, makes text order the same as number order.
            // The number goes into the name before it is repeated: for i = 7 that is 19
            // characters, 90 times, or 1710.
            for (int i = 0; i < kPaginas; ++i) {
                // A name that fills a page, and a batch, each print on a page of their own.
                if (beneficiarios)
                    fixture::beneficiario(db(), QStringLiteral("B%1").arg(i, 4, 10, QLatin1Char('0')),
                                          QStringLiteral("NOMBRE MUY LARGO %1 ").arg(i).repeated(90));
                else
                    fixture::orden(db(), fixture::Orden{remesa(QStringLiteral("R%1").arg(i, 4, 10, QLatin1Char('0')))});
            }
            tx.commit();
        }
        if (beneficiarios) {
            abrirBeneficiarios();
            QTest::mouseClick(boton(m_beneficiarios.get(), "CmdAceptar"), Qt::LeftButton);
        } else {
            abrirOrdenes();
            // The batches need selecting, unlike the beneficiaries; the box takes all thousand at
            // once.
            QTest::mouseClick(casilla("ChkRemesas"), Qt::LeftButton);
            QTest::mouseClick(boton(m_ordenes.get(), "CmdAceptar"), Qt::LeftButton);
        }
        QCOMPARE(m_previa->documentos.size(), size_t(1));
        const ReportDocument& documento = m_previa->ultimo();
        const int paginas = documento.pageCount();
        // A lower bound is enough, since a long name may spill onto a further page. The expected
        // total is then read from the document itself.
        QVERIFY2(paginas >= kPaginas, qPrintable(QString::number(paginas)));
        const QString total = QString::number(paginas);
        for (const int dpi : {96, 1200}) {
            // Pages are indexed from 0 but printed from 1. With 1000 pages the first reads "1 de
            // 1000" and the last "1000 de 1000", the widest text the line has to hold.
            QCOMPARE(lineaDesde(documento, 0, dpi), (QStringList{QStringLiteral("Página:"), QStringLiteral("1"), QStringLiteral("de"), total}));
            QCOMPARE(lineaDesde(documento, paginas - 1, dpi), (QStringList{QStringLiteral("Página:"), total, QStringLiteral("de"), total}));
        }
    }

    // A batch of a hundred thousand orders, asked for in its window: the line under its orders
    // shows their count whole, on the screen and on the printer.
    void aLargeBatchShowsItsCountWhole()
    {
        // Six digits test the width of the count. All the orders go in a single batch, so the full
        // number stands on one line.
        constexpr int kOrdenes = 100000;
        {
            platform::Transaction tx(db());
            const qint64 id = remesa(QStringLiteral("GRANDE"));
            for (int i = 0; i < kOrdenes; ++i)
                fixture::orden(db(), fixture::Orden{id});
            tx.commit();
        }
        abrirOrdenes();
        QTest::mouseClick(casilla("ChkRemesas"), Qt::LeftButton);
        QTest::mouseClick(boton(m_ordenes.get(), "CmdAceptar"), Qt::LeftButton);
        QCOMPARE(m_previa->documentos.size(), size_t(1));
        const ReportDocument& documento = m_previa->ultimo();
        // The count follows the batch's orders, so it is looked for on the last page.
        for (const int dpi : {96, 1200})
            QCOMPARE(lineaDesde(documento, documento.pageCount() - 1, dpi, QStringLiteral("Nº de Documentos de la remesa:")),
                     (QStringList{QStringLiteral("Nº de Documentos de la remesa:"), QString::number(kOrdenes)}));
    }

private:
    // The reference belongs to m_base and holds from init until cleanup resets it.
    platform::Database& db() { return m_base->db(); }
    qint64 remesa(const QString& descripcion) { return fixture::remesa(db(), descripcion); }

    // Waits until the window is exposed, because the clicks aim at places that exist only once it
    // is laid out. Rows the grid should list are inserted before this call.
    void abrirOrdenes()
    {
        m_ordenes = std::make_unique<FrmInfOrdenes>();
        m_ordenes->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_ordenes.get()));
    }

    void abrirBeneficiarios()
    {
        m_beneficiarios = std::make_unique<FrmInfBeneficiarios>();
        m_beneficiarios->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_beneficiarios.get()));
    }

    // Needs abrirOrdenes first. The lookup goes by object name, and the assertion stops a debug
    // run at a wrong name instead of at a later null pointer.
    SpreadGrid* rejilla() const
    {
        auto* grid = m_ordenes->findChild<SpreadGrid*>(QStringLiteral("SprRemesas"));
        Q_ASSERT(grid);
        return grid;
    }

    QCheckBox* casilla(const char* nombre) const
    {
        auto* box = m_ordenes->findChild<QCheckBox*>(QString::fromLatin1(nombre));
        Q_ASSERT(box);
        return box;
    }

    // Takes the window as an argument because the tests press buttons in three different ones, one
    // of them local to its test.
    static QPushButton* boton(QWidget* ventana, const char* nombre)
    {
        auto* button = ventana->findChild<QPushButton*>(QString::fromLatin1(nombre));
        Q_ASSERT(button);
        return button;
    }

    void clicFila(int row)
    {
        SpreadGrid* grid = rejilla();
        // Rows are given as the grid counts them, from 1, while the model counts from 0:
        // clicFila(2) clicks index (1, 1). Column 1 is the visible one; a hidden cell would give
        // no rectangle to hit.
        const QRect celda = grid->visualRect(grid->model()->index(row - 1, 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, celda.center());
    }

    void esperaMensaje(const QString& texto, int icono)
    {
        QVERIFY(!m_ui->messages.shown().isEmpty());
        QCOMPARE(m_ui->messages.last().text, texto);
        QCOMPARE(m_ui->messages.last().icon(), icono);
        QCOMPARE(m_ui->messages.last().title, QStringLiteral("Remesas"));
        // Clearing the record lets a test expect the same text twice: the second call cannot be
        // met by the first message.
        m_ui->messages.clear();
    }

    QStringList codigos() const
    {
        QStringList resultado;
        bool detalle = false;
        for (const QStringList& linea : m_previa->lineas()) {
            // The flag is tested before it is updated, so the heading line itself is not taken as
            // a code. It then stays on to the end, so this suits a report with nothing but
            // beneficiaries after its heading.
            if (detalle)
                resultado.append(linea.first());
            detalle = detalle || linea.first() == QStringLiteral("Clave/C.I.F");
        }
        return resultado;
    }

    // Members are destroyed in reverse order, so declaring the windows last makes them go before
    // the recorders and the database, as in cleanup.
    std::unique_ptr<ScopedScriptedUi> m_ui;
    std::unique_ptr<TestDatabase> m_base;
    std::unique_ptr<PreviaGrabada> m_previa;
    std::unique_ptr<FrmInfOrdenes> m_ordenes;
    std::unique_ptr<FrmInfBeneficiarios> m_beneficiarios;
};

// Supplies a main with a QApplication, which the widgets need, and runs the private slots as
// tests.
QTEST_MAIN(TstFrmInformes)
#include "tst_frminformes.moc"
