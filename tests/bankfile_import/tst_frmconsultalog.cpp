// The import log window: days and runs, the lines of a run, sorting, deleting, printing, the
// preselection of today's run and the messages of database failures.

#include "bankfile/import/FrmConsultaLog.h"
#include "core/Clock.h"
#include "core/Globales.h"
#include "core/ui/SpreadGrid.h"
#include "support/WindowFixture.h"

#include <QComboBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QRegularExpression>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTextDocument>
#include <QToolTip>
#include <QtTest>

#include <algorithm>
#include <memory>

// Each test gets its own fixture in init and fills the log before it opens the window, then acts
// on the widgets, which it finds by object name.
class TstFrmConsultaLog : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<WindowFixture> m_ui;
    // A QPointer turns null if the window is destroyed on its own, so the delete in cleanup cannot
    // hit it twice.
    QPointer<FrmConsultaLog> m_frm;
    // The day and run of each print request, recorded by the callback that init installs.
    QList<QPair<QString, qint16>> m_impresiones;

    // Usable between init and cleanup, while the fixture exists.
    platform::Database& db() const { return m_ui->database()->db(); }
    // Gives null if no child has that name and type, so the object names in the form are part of
    // what these tests rely on.
    QComboBox* combo(const char* nombre) const { return m_frm->findChild<QComboBox*>(QString::fromLatin1(nombre)); }
    QPushButton* boton(const char* nombre) const { return m_frm->findChild<QPushButton*>(QString::fromLatin1(nombre)); }
    SpreadGrid* rejilla() const { return m_frm->findChild<SpreadGrid*>(QStringLiteral("sprImporLog")); }

    // The day is written as ISO text. Batch and order default to an empty QVariant, which is
    // stored as NULL.
    void linea(const char* dia, int orden, int posicion, const QString& texto, const QVariant& remesa = {}, const QVariant& idOrden = {})
    {
        db().execute("INSERT INTO LogImportaciones (FechaImportacion, Orden, Posicion, IdRemesa, IdOrden, Descripcion) "
                     "VALUES (?, ?, ?, ?, ?, ?)",
                     {QString::fromLatin1(dia), orden, posicion, remesa, idOrden, texto});
    }
    // Reads the first field of the first row, so it suits queries that return a row whatever the
    // data, such as count(*).
    qlonglong contar(const char* sql) const
    {
        platform::Recordset rs = db().query(sql);
        return rs.field(0).toLongLong();
    }
    // The run to preselect is set before show(). With 0 the window opens with no day chosen. The
    // window has no parent, and cleanup deletes it.
    FrmConsultaLog* abrir(qint16 intOrdenLog = 0)
    {
        m_frm = new FrmConsultaLog;
        m_frm->setIntOrdenLog(intOrdenLog);
        m_frm->show();
        return m_frm;
    }
    // Chooses an item of a list as the user does: opens it and clicks the row.
    void elegir(QComboBox* lista, int indice)
    {
        lista->setFocus();
        lista->setCurrentIndex(indice);
        // QComboBox emits activated for a choice by the user but not for setCurrentIndex, so the
        // signal is sent by hand.
        Q_EMIT lista->activated(indice);
    }
    QStringList columna(int col) const
    {
        QStringList textos;
        // Grid rows count from 1 up to and including maxRows(), so an empty grid gives an empty
        // list.
        for (int fila = 1; fila <= rejilla()->maxRows(); ++fila)
            textos << rejilla()->text(col, fila);
        return textos;
    }
    // The tooltip on the screen, while one shows.
    static QLabel* etiquetaDeAyuda()
    {
        for (QWidget* ventana : QApplication::topLevelWidgets()) {
            if (ventana->objectName() == QLatin1String("qtooltip_label") && ventana->isVisible())
                return qobject_cast<QLabel*>(ventana);
        }
        return nullptr;
    }
    // What a label shows, rich text read as the reader reads it.
    static QString textoMostrado(const QLabel* etiqueta)
    {
        // Plain text is returned as it is, because reading it as HTML would collapse its spaces
        // and line breaks.
        if (!Qt::mightBeRichText(etiqueta->text()))
            return etiqueta->text();
        QTextDocument documento;
        documento.setHtml(etiqueta->text());
        return documento.toPlainText();
    }
    // Run 1 of 20 March has an order with a beneficiary, a line with a batch but no order, and an
    // order without a beneficiary. The same day has a second run, and 18 March has one run of its
    // own.
    void twoDays()
    {
        db().execute("INSERT INTO Remesas (IdRemesa, Descripcion) VALUES (7, 'ENERO')");
        db().execute("INSERT INTO Beneficiarios (IdBeneficiario, CifBeneficiario, Nombre) VALUES (3, 'B1', 'ZAPATA SL')");
        db().execute("INSERT INTO Ordenes (IdOrden, IdRemesa, IdBeneficiario, Importe, IdTipoProducto) VALUES (11, 7, 3, 1234.5, '2')");
        db().execute("INSERT INTO Ordenes (IdOrden, IdRemesa, Importe, IdTipoProducto) VALUES (12, 7, 99, '1')");
        linea("2024-03-20", 1, 0, QStringLiteral("cheque"), 7, 11);
        linea("2024-03-20", 1, 1, QStringLiteral("aviso sin orden"), 7);
        linea("2024-03-20", 1, 2, QStringLiteral("transferencia"), 7, 12);
        linea("2024-03-20", 2, 0, QStringLiteral("segunda"));
        linea("2024-03-18", 1, 0, QStringLiteral("otro día"));
    }

private Q_SLOTS:
    void init()
    {
        m_ui = std::make_unique<WindowFixture>();
        gstrFormatoFecha = QStringLiteral("dd/mm/yyyy");
        // The clock stands at 20 March 2024, so the lines stored as 2024-03-20 belong to today's
        // runs.
        Clock::set(QDateTime(QDate(2024, 3, 20), QTime(9, 0)));
        m_impresiones.clear();
        // The callback is set on the class, not on one window, and it captures this test object.
        FrmConsultaLog::setImpresion([this](const QString& f, qint16 o) { m_impresiones.append({f, o}); });
    }

    void cleanup()
    {
        // The window goes first, while the database and the message recorder of the fixture still
        // exist.
        delete m_frm;
        // An empty callback takes the place of the recording one, so a later print request no
        // longer reaches m_impresiones.
        FrmConsultaLog::setImpresion([](const QString&, qint16) {});
        Clock::reset();
        // Must run before m_ui is reset, since it looks into the fixture for boxes that no test
        // answered.
        VERIFY_NO_UNANSWERED_BOX(*m_ui);
        m_ui.reset();
    }

    void anEmptyLogOffersNothing()
    {
        abrir();
        QCOMPARE(m_frm->windowTitle(), QStringLiteral("Consulta Log Importaciones"));
        QCOMPARE(combo("cboFecha")->count(), 0);
        QCOMPARE(combo("cboOrden")->count(), 0);
        QVERIFY(!boton("CmdEliminar")->isEnabled());
        QVERIFY(!boton("cmdImprimir")->isEnabled());
    }

    void choosingADaySelectsItsFirstRunAndShowsItsLines()
    {
        twoDays();
        abrir();
        QCOMPARE(combo("cboFecha")->currentIndex(), -1);
        const int dia = combo("cboFecha")->findText(QStringLiteral("20/03/2024"));
        QVERIFY(dia >= 0);
        // Choosing the day is enough: the list of runs fills, its first run is selected and the
        // lines of that run load.
        elegir(combo("cboFecha"), dia);
        QCOMPARE(combo("cboOrden")->count(), 2);
        QCOMPARE(combo("cboOrden")->currentText(), QStringLiteral("1"));
        QCOMPARE(columna(7), (QStringList{QStringLiteral("cheque"), QStringLiteral("aviso sin orden"), QStringLiteral("transferencia")}));
        QCOMPARE(columna(1), (QStringList{QStringLiteral("ENERO"), QStringLiteral("ENERO"), QStringLiteral("ENERO")}));
        // Product type 2 shows as CHEQUE and type 1 as TRANSFERENCIA. The line without an order
        // has no type.
        QCOMPARE(columna(2), (QStringList{QStringLiteral("CHEQUE"), QString(), QStringLiteral("TRANSFERENCIA")}));
        QCOMPARE(columna(4), (QStringList{QStringLiteral("ZAPATA SL"), QString(), QString()}));
        // 1234.5 shows with a point for thousands, a decimal comma and two decimals. The line
        // without an order shows 0,00 rather than a blank.
        QCOMPARE(columna(6), (QStringList{QStringLiteral("1.234,50"), QStringLiteral("0,00"), QStringLiteral("99,00")}));
        QVERIFY(rejilla()->colHidden(3));
        QVERIFY(rejilla()->colHidden(5));
        QVERIFY(boton("CmdEliminar")->isEnabled());
        QVERIFY(boton("cmdImprimir")->isEnabled());

        elegir(combo("cboOrden"), 1);
        QCOMPARE(columna(7), QStringList{QStringLiteral("segunda")});
    }

    // Batch descriptions stored with their apostrophes doubled (by the batch dialog, or by an
    // import that created the batch) show with single ones, as in the main window; one renamed
    // as typed shows as it is.
    void batchDescriptionsShowWithSingleApostrophes()
    {
        db().execute("INSERT INTO Remesas (IdRemesa, Descripcion) VALUES (7, ?), (8, ?)",
                     {QStringLiteral("ABRIL D''OR/2"), QStringLiteral("L'ABRIL")});
        linea("2024-03-20", 1, 0, QStringLiteral("Se ha creado la remesa ABRIL D'OR/2"), 7);
        linea("2024-03-20", 1, 1, QStringLiteral("Se ha creado la remesa L'ABRIL"), 8);
        // Preselecting run 1 of today loads its lines without any choice in the lists.
        abrir(1);
        QCOMPARE(columna(1), (QStringList{QStringLiteral("ABRIL D'OR/2"), QStringLiteral("L'ABRIL")}));
    }

    void aHeaderClickSortsTheLines()
    {
        twoDays();
        abrir();
        elegir(combo("cboFecha"), combo("cboFecha")->findText(QStringLiteral("20/03/2024")));
        // Header sections count from 0, so section 6 is grid column 7, the description. By amount
        // the order would be 0, 99 and 1234.5, with the cheque last instead of second. The 5
        // pixels put the click inside the section.
        QTest::mouseClick(rejilla()->horizontalHeader()->viewport(), Qt::LeftButton, {},
                          QPoint(rejilla()->horizontalHeader()->sectionViewportPosition(6) + 5, 5));
        QCOMPARE(columna(7), (QStringList{QStringLiteral("aviso sin orden"), QStringLiteral("cheque"), QStringLiteral("transferencia")}));
    }

    void deleteAsksAndYesRemovesTheRun_data()
    {
        QTest::addColumn<int>("respuesta");
        // Counts the days left in the log, not the lines: run 1 is the only run of 20 March, so
        // Yes leaves just 18 March.
        QTest::addColumn<qlonglong>("quedan");
        QTest::newRow("Yes") << int(Msg::Yes) << 1LL;
        QTest::newRow("No") << int(Msg::No) << 2LL;
    }

    void deleteAsksAndYesRemovesTheRun()
    {
        QFETCH(int, respuesta);
        QFETCH(qlonglong, quedan);
        linea("2024-03-20", 1, 0, QStringLiteral("una"));
        linea("2024-03-20", 1, 1, QStringLiteral("dos"));
        linea("2024-03-18", 1, 0, QStringLiteral("otro día"));
        abrir();
        elegir(combo("cboFecha"), combo("cboFecha")->findText(QStringLiteral("20/03/2024")));
        // The answer must be queued before the click, because the question is asked while the
        // click is handled.
        m_ui->messages.queueAnswer(respuesta);
        QTest::mouseClick(boton("CmdEliminar"), Qt::LeftButton);

        QCOMPARE(m_ui->messages.last().text,
                 QStringLiteral("¿Estás seguro de querer eliminar el Log con fecha 20/03/2024 y orden de importación 1?"));
        QCOMPARE(m_ui->messages.last().title, QStringLiteral("Consulta Log Importaciones"));
        QCOMPARE(m_ui->messages.last().icon(), int(Msg::Question));
        QCOMPARE(m_ui->messages.last().buttons(), int(Msg::YesNo));
        QCOMPARE(contar("SELECT count(DISTINCT FechaImportacion) FROM LogImportaciones"), quedan);
        if (respuesta == Msg::Yes) {
            // After the deletion the days are loaded again and none is chosen, so runs, lines and
            // both buttons go back to their state at opening.
            QCOMPARE(combo("cboFecha")->count(), 1);
            QCOMPARE(combo("cboFecha")->currentIndex(), -1);
            QCOMPARE(combo("cboOrden")->count(), 0);
            QCOMPARE(rejilla()->maxRows(), 0);
            QVERIFY(!boton("CmdEliminar")->isEnabled());
            QVERIFY(!boton("cmdImprimir")->isEnabled());
        } else {
            QCOMPARE(rejilla()->maxRows(), 2);
            QVERIFY(boton("CmdEliminar")->isEnabled());
        }
    }

    void printHandsTheDayAndTheRunToTheReport()
    {
        twoDays();
        abrir();
        elegir(combo("cboFecha"), combo("cboFecha")->findText(QStringLiteral("20/03/2024")));
        elegir(combo("cboOrden"), 1);
        QTest::mouseClick(boton("cmdImprimir"), Qt::LeftButton);
        // The day is handed over as the text shown in the list, not as a date, and one click gives
        // exactly one request.
        QCOMPARE(m_impresiones, (QList<QPair<QString, qint16>>{{QStringLiteral("20/03/2024"), qint16(2)}}));
    }

    void todaysRunIsPreselected_data()
    {
        QTest::addColumn<int>("orden");
        QTest::addColumn<QString>("dia");
        QTest::addColumn<QString>("primeraLinea");
        QTest::newRow("run 2 of today") << 2 << QStringLiteral("20/03/2024") << QStringLiteral("segunda");
        // Today has runs 1 and 2 but no run 5: the day is still chosen, while no run is selected
        // and the grid stays empty.
        QTest::newRow("a run today lacks") << 5 << QStringLiteral("20/03/2024") << QString();
    }

    void todaysRunIsPreselected()
    {
        QFETCH(int, orden);
        QFETCH(QString, dia);
        QFETCH(QString, primeraLinea);
        twoDays();
        abrir(static_cast<qint16>(orden));
        QCOMPARE(combo("cboFecha")->currentText(), dia);
        QCOMPARE(rejilla()->text(7, 1), primeraLinea);
        // An empty expected line stands for a run that was not found, which must also leave the
        // delete button disabled and the list of runs without a selection.
        QCOMPARE(boton("CmdEliminar")->isEnabled(), !primeraLinea.isEmpty());
        QCOMPARE(combo("cboOrden")->currentIndex() >= 0, !primeraLinea.isEmpty());
    }

    void aPreselectionOnADayWithoutLinesSelectsNothing()
    {
        // Today is 20 March and the log has lines for 18 March alone, so the day to preselect is
        // not in the list.
        linea("2024-03-18", 1, 0, QStringLiteral("otro día"));
        abrir(1);
        QCOMPARE(combo("cboFecha")->currentIndex(), -1);
        QCOMPARE(combo("cboOrden")->count(), 0);
        QVERIFY(!boton("CmdEliminar")->isEnabled());
    }

    // A line as long as a refusal of the database file with its advice: the pointer on its cell
    // shows it whole, its lines broken to a readable width that the screen holds.
    void aLongDescriptionShowsWholeUnderThePointer()
    {
        // The repeated sentence makes the text longer than 900 characters before left() cuts it,
        // which the next check confirms.
        const QString motivo = (QStringLiteral("No se puede guardar en la base de datos /home/usuario/Documentos/Quelmar/datos.qmr, "
                                               "porque tiene otro nombre en otra carpeta. ")
                                    .repeated(7)
                                + QStringLiteral("Conserve ese nombre y quite los otros."))
                                   .left(900);
        QCOMPARE(motivo.size(), 900);
        linea("2024-03-20", 1, 0, QStringLiteral("corta"));
        linea("2024-03-20", 1, 1, motivo);
        abrir(1);
        QCOMPARE(rejilla()->text(7, 2), motivo);

        QWidget* vista = rejilla()->viewport();
        // Model indexes count from 0, so row 1 and column 6 are grid row 2 and column 7, the cell
        // just read.
        const QRect celda = rejilla()->visualRect(rejilla()->model()->index(1, 6));
        // The event goes to the centre of the cell, so that point has to lie in the visible part
        // of the grid.
        QVERIFY(vista->rect().contains(celda.center()));
        QHelpEvent pregunta(QEvent::ToolTip, celda.center(), vista->mapToGlobal(celda.center()));
        QApplication::sendEvent(vista, &pregunta);
        QLabel* ayuda = nullptr;
        // The tooltip may take a moment to show, so the search is repeated until a label is found
        // or the time runs out.
        QTRY_VERIFY((ayuda = etiquetaDeAyuda()) != nullptr);
        QCOMPARE(textoMostrado(ayuda), motivo);
        const QRect pantalla = ayuda->screen()->availableGeometry();
        QVERIFY2(ayuda->width() <= std::min(pantalla.width(), 1024), qPrintable(QString::number(ayuda->width())));
        QVERIFY(pantalla.contains(ayuda->geometry()));
        // A label lower than the height its text needs at this width would cut off the last lines.
        QVERIFY(ayuda->height() >= ayuda->heightForWidth(ayuda->width()));
        // Hidden here so that a later search does not find this tooltip.
        QToolTip::hideText();
    }

    void databaseFailuresAreToldWithTheirNumber()
    {
        twoDays();
        abrir();
        // The table is dropped once the window is open and its days are loaded, so the failure
        // comes from choosing a day and not from opening.
        db().execute("DROP TABLE LogImportaciones");
        elegir(combo("cboFecha"), 0);
        QCOMPARE(m_ui->messages.shown().size(), 1);
        // The text must name the operation, followed by a point, the error number, a space and the
        // start of a description.
        static const QRegularExpression forma(QStringLiteral("^Error actualización combo orden de importación\\.\\d+ \\S"));
        QVERIFY2(forma.match(m_ui->messages.last().text).hasMatch(), qPrintable(m_ui->messages.last().text));
        QCOMPARE(m_ui->messages.last().title, QStringLiteral("Consulta Log Importaciones"));
        QCOMPARE(m_ui->messages.last().icon(), int(Msg::Exclamation));
        // No override cursor may be left on the application after the failure.
        QVERIFY(QGuiApplication::overrideCursor() == nullptr);
    }
};

QTEST_MAIN(TstFrmConsultaLog)
#include "tst_frmconsultalog.moc"
