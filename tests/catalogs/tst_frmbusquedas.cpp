// The lookup dialog: what each kind lists, how a key comes back, search, sort and keys.

#include "catalogs/FrmBusquedas.h"
#include "core/Globales.h"
#include "core/ui/SpreadGrid.h"
#include "core/StringTable.h"
#include "core/cConexion.h"
#include "support/GestosRejilla.h"
#include "support/WindowFixture.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <QTimer>
#include <QApplication>

#include <functional>
#include <memory>

// Opens the lookup dialog modally for a kind of catalogue, acts on it as a user would and compares
// the key it hands back. Most of that runs through elegir, which schedules the user's actions,
// blocks in exec() and returns strValorSel. The rows come from plain SQL run through the shared
// gobjConexion, and have to be in place before the dialog opens. A new fixture and a new dialog
// are made for each test, but one test may open its dialog several times, which is how leftovers
// of an earlier pick are caught.
class TstFrmBusquedas : public QObject
{
    Q_OBJECT

private:
    SpreadGrid* grid() { return m_frm->findChild<SpreadGrid*>(QStringLiteral("sprBusqueda")); }
    QPushButton* boton(const char* nombre) { return m_frm->findChild<QPushButton*>(QString::fromLatin1(nombre)); }
    QLineEdit* txtBuscar() { return m_frm->findChild<QLineEdit*>(QStringLiteral("txtBuscar")); }

    // Shows the dialog modally for kind `tipo`, lets `accion` act as the user once it is up and
    // gives what the caller reads afterwards.
    QString elegir(qint16 tipo, const std::function<void()>& accion)
    {
        // Has to be set before exec(), since it decides which catalogue the dialog shows.
        m_frm->ibusqueda = tipo;
        bool actuado = false;
        // exec() blocks, so the actions are queued first; the zero timer fires once the dialog's
        // own event loop is running.
        QTimer::singleShot(0, this, [&] {
            actuado = true;
            accion();
            // A failed check inside accion returns from that lambda alone and can leave the dialog
            // open. Without this reject() exec() would not return and the run would hang.
            if (m_frm->isVisible()) {
                QTest::qFail("the dialog stayed open", __FILE__, __LINE__);
                m_frm->reject();
            }
        });
        m_frm->exec();
        // QVERIFY returns without a value when it fails, which this function cannot do as it gives
        // a QString; the small lambda gives the macro a void function to return from.
        [&] { QVERIFY(actuado); }();
        return m_frm->strValorSel;
    }

    // The grid counts columns and rows from 1 and its model from 0, so cell (3, 3) is index (2,
    // 2). The clicks go to the viewport, the widget that receives the mouse over the cells.
    void clickCelda(int col, int fila, bool doble = false)
    {
        const QModelIndex index = grid()->model()->index(fila - 1, col - 1);
        const QPoint punto = grid()->visualRect(index).center();
        if (doble)
            QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, punto);
        else
            QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, punto);
    }

    // Aims at the middle of the heading, away from the borders where a press would start a resize
    // instead of a sort.
    void clickCabecera(int col)
    {
        QHeaderView* cabecera = grid()->horizontalHeader();
        const int x = cabecera->sectionViewportPosition(col - 1) + cabecera->sectionSize(col - 1) / 2;
        QTest::mouseClick(cabecera->viewport(), Qt::LeftButton, {}, QPoint(x, cabecera->height() / 2));
    }

    QStringList columnaGrid(int col)
    {
        QStringList valores;
        for (int fila = 1; fila <= grid()->maxRows(); ++fila)
            valores << grid()->text(col, fila);
        return valores;
    }

    void ejecutar(const char* sql)
    {
        gobjConexion->Execute(sql);
    }

    // Rows go in unsorted, so a list in order proves that the dialog asked for it. Among them are
    // the awkward ones: a country without description or flag, an office without address, and a
    // bank whose code ends in two blanks.
    void llenarCatalogos()
    {
        ejecutar("INSERT INTO Paises (PaisSwf, Descripcion, PaisDGA, UE) VALUES ('US', 'ESTADOS UNIDOS', '400', 0), "
                 "('ES', 'ESPAÑA', '011', -1), ('FR', 'FRANCIA', '001', -1), ('XX', NULL, '999', NULL)");
        ejecutar("INSERT INTO OficinasHV (ClaveOficina, Domicilio, Plaza, Provincia) VALUES "
                 "('0102', 'PG DE GRACIA 12', 'BARCELONA', 'BARCELONA'), ('0001', 'CL ALCALA 45', 'MADRID', 'MADRID'), "
                 "('0215', NULL, 'A CORUÑA', 'A CORUÑA')");
        ejecutar("INSERT INTO Bancos (Codigo, Nombre) VALUES ('2100', 'CAIXABANK'), ('0049  ', 'BANCO SANTANDER'), "
                 "('9912', 'HALVERN'), ('0081', 'BANCO SABADELL'), ('0182', 'BBVA'), ('0128', 'BANKINTER'), "
                 "('1465', 'ING'), ('0075', 'BANCO POPULAR'), ('3058', 'CAJAMAR')");
    }

private Q_SLOTS:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    }

    // The fixture comes first and the dialog is built with it in place; cleanup drops the dialog
    // before it looks for unanswered boxes.
    void init()
    {
        m_ui = std::make_unique<WindowFixture>();
        m_frm = std::make_unique<FrmBusquedas>();
    }

    void cleanup()
    {
        m_frm.reset();
        VERIFY_NO_UNANSWERED_BOX(*m_ui);
        m_ui.reset();
    }

    // cabeceras describes columns 2 to 5 and ocultas columns 1 to 5, hence the different offsets
    // used to read them. claves, tercera and quinta are the contents of columns 2, 3 and 5 from
    // top to bottom.
    void eachKindListsItsCatalogue_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("cabeceras");
        QTest::addColumn<QList<bool>>("ocultas");
        QTest::addColumn<QStringList>("claves");
        QTest::addColumn<QStringList>("tercera");
        QTest::addColumn<QStringList>("quinta");
        // The flag stored as -1 is shown as 1; both 0 and NULL are shown as 0.
        QTest::newRow("countries") << 1 << QStringLiteral("Consulta de Países")
                                   << QStringList{"Código ISO - ASC", "Descripción", "Código DGA", "UME"}
                                   << QList<bool>{true, false, false, false, false} << QStringList{"ES", "FR", "US", "XX"}
                                   << QStringList{"ESPAÑA", "FRANCIA", "ESTADOS UNIDOS", ""} << QStringList{"1", "1", "0", "0"};
        // Sorted by town, not by key: A CORUÑA, BARCELONA, MADRID gives 0215, 0102, 0001. The
        // fifth column is hidden and empty for this kind.
        QTest::newRow("offices") << 2 << QStringLiteral("Consulta de Oficinas")
                                 << QStringList{"Clave Oficina", "Domicilio", "Localidad - ASC", ""}
                                 << QList<bool>{true, false, false, false, true} << QStringList{"0215", "0102", "0001"}
                                 << QStringList{"", "PG DE GRACIA 12", "CL ALCALA 45"} << QStringList{"", "", ""};
        // The list keeps the blanks of "0049  "; they are removed when the key is handed back.
        QTest::newRow("banks") << 5 << QStringLiteral("Consulta de Bancos") << QStringList{"Clave Entidad - ASC", "Descripción", "", ""}
                               << QList<bool>{true, false, false, true, true}
                               << QStringList{"0049  ", "0075", "0081", "0128", "0182", "1465", "2100", "3058", "9912"}
                               << QStringList{"BANCO SANTANDER", "BANCO POPULAR", "BANCO SABADELL", "BANKINTER", "BBVA", "ING",
                                              "CAIXABANK", "CAJAMAR", "HALVERN"}
                               << QStringList{"", "", "", "", "", "", "", "", ""};
    }

    void eachKindListsItsCatalogue()
    {
        QFETCH(int, tipo);
        QFETCH(QString, caption);
        QFETCH(QStringList, cabeceras);
        QFETCH(QList<bool>, ocultas);
        QFETCH(QStringList, claves);
        QFETCH(QStringList, tercera);
        QFETCH(QStringList, quinta);
        llenarCatalogos();
        elegir(static_cast<qint16>(tipo), [&] {
            QCOMPARE(m_frm->windowTitle(), caption);
            for (int col = 2; col <= 5; ++col)
                QCOMPARE(grid()->headerText(col), cabeceras[col - 2]);
            for (int col = 1; col <= 5; ++col)
                QCOMPARE(grid()->colHidden(col), ocultas[col - 1]);
            QCOMPARE(columnaGrid(2), claves);
            QCOMPARE(columnaGrid(3), tercera);
            QCOMPARE(columnaGrid(5), quinta);
            // The first row is active and selected on opening, so the user can accept without
            // touching the list.
            QCOMPARE(grid()->activeRow(), 1);
            QVERIFY(grid()->rowSelected(1));
            QVERIFY(boton("cmdAceptar")->isEnabled());
            QVERIFY(boton("CmdBuscar")->isEnabled());
            QVERIFY(!txtBuscar()->isReadOnly());
            QCOMPARE(txtBuscar()->maxLength(), 36);
            m_frm->reject();
        });
        // Saves a picture of the countries list when QUELMAR_SCREENSHOTS names a folder; otherwise
        // this block does nothing. The dialog is filled by Cargar and shown without blocking, and
        // it must be exposed before it is grabbed.
        if (!qEnvironmentVariable("QUELMAR_SCREENSHOTS").isEmpty() && tipo == 1) {
            m_frm->ibusqueda = 1;
            m_frm->Cargar();
            m_frm->show();
            QVERIFY(QTest::qWaitForWindowExposed(m_frm.get()));
            QVERIFY(m_frm->grab().save(qEnvironmentVariable("QUELMAR_SCREENSHOTS") + QStringLiteral("/FrmBusquedas.png")));
            m_frm->hide();
        }
    }

    void acceptGivesTheTrimmedKeyOfTheActiveRow()
    {
        llenarCatalogos();
        // Accepted untouched, the first bank is "0049  " in the list and "0049" in the result.
        QCOMPARE(elegir(5, [&] { QTest::mouseClick(boton("cmdAceptar"), Qt::LeftButton); }), QStringLiteral("0049"));
        // The countries are listed ES, FR, US, XX, so a click on row 3 picks US.
        QCOMPARE(elegir(1, [&] {
                     clickCelda(3, 3);
                     QTest::mouseClick(boton("cmdAceptar"), Qt::LeftButton);
                 }),
                 QStringLiteral("US"));
        // A double click accepts by itself, with no button pressed, and gives the key although the
        // click falls on the town column.
        QCOMPARE(elegir(2, [&] { clickCelda(4, 2, true); }), QStringLiteral("0102"));
        // Down moves from ES to FR, and Return in the list accepts.
        QCOMPARE(elegir(1, [&] {
                     grid()->setFocus();
                     QTest::keyClick(grid(), Qt::Key_Down);
                     QTest::keyClick(grid(), Qt::Key_Return);
                 }),
                 QStringLiteral("FR"));
    }

    // The same dialog is opened six times, and a pick of ES comes before each way of leaving: the
    // cancel button, Escape and closing the window. If strValorSel were not emptied on a new
    // opening, the old ES would come back as though it had been chosen.
    void leavingWithoutAcceptGivesNothingEvenAfterAnEarlierPick()
    {
        llenarCatalogos();
        QCOMPARE(elegir(1, [&] { QTest::mouseClick(boton("cmdAceptar"), Qt::LeftButton); }), QStringLiteral("ES"));
        QCOMPARE(elegir(1, [&] { QTest::mouseClick(boton("cmdCancelar"), Qt::LeftButton); }), QString());
        QCOMPARE(elegir(1, [&] { QTest::mouseClick(boton("cmdAceptar"), Qt::LeftButton); }), QStringLiteral("ES"));
        QCOMPARE(elegir(1, [&] { QTest::keyClick(grid(), Qt::Key_Escape); }), QString());
        QCOMPARE(elegir(1, [&] { QTest::mouseClick(boton("cmdAceptar"), Qt::LeftButton); }), QStringLiteral("ES"));
        QCOMPARE(elegir(1, [&] { m_frm->close(); }), QString());
    }

    void theSharedOpenerGivesTheChosenCodeOrNothing()
    {
        llenarCatalogos();
        QWidget padre;
        // The opener makes its own dialog, so the click has to find it as the active modal widget.
        // The name is captured by value because the timer fires after pulsar has returned; it
        // points to a string literal, which stays valid.
        auto pulsar = [](const char* boton) {
            QTimer::singleShot(0, [boton] {
                QWidget* modal = QApplication::activeModalWidget();
                QVERIFY(modal);
                QCOMPARE(modal->objectName(), QStringLiteral("FrmBusquedas"));
                QTest::mouseClick(modal->findChild<QPushButton*>(QString::fromLatin1(boton)), Qt::LeftButton);
            });
        };
        pulsar("cmdAceptar");
        QCOMPARE(strElegirEnBusquedas(&padre, TipoBusqueda::Bancos), QStringLiteral("0049"));
        pulsar("cmdCancelar");
        QCOMPARE(strElegirEnBusquedas(&padre, TipoBusqueda::Paises), QString());
        // The opener must leave no dialog behind as a child of the parent it was given.
        QVERIFY(padre.findChildren<FrmBusquedas*>().isEmpty());
    }

    // The search box is read-only for each empty catalogue, but for the offices it is disabled as
    // well.
    void anEmptyCatalogueCannotBeAcceptedNorSearched_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<bool>("cajaHabilitada");
        QTest::newRow("countries") << 1 << true;
        QTest::newRow("offices") << 2 << false;
        QTest::newRow("banks") << 5 << true;
    }

    void anEmptyCatalogueCannotBeAcceptedNorSearched()
    {
        QFETCH(int, tipo);
        QFETCH(bool, cajaHabilitada);
        const QString valor = elegir(static_cast<qint16>(tipo), [&] {
            QCOMPARE(grid()->maxRows(), 0);
            QVERIFY(!boton("cmdAceptar")->isEnabled());
            QVERIFY(!boton("CmdBuscar")->isEnabled());
            QVERIFY(txtBuscar()->isReadOnly());
            QCOMPARE(txtBuscar()->isEnabled(), cajaHabilitada);
            QCOMPARE(txtBuscar()->text(), QString());
            // With nothing to search F3 must stay silent, without even the request for a text.
            QTest::keyClick(m_frm.get(), Qt::Key_F3);
            QVERIFY(m_ui->messages.shown().isEmpty());
            // Closes the dialog even with no row under it, and with no key to give. Were it still
            // open, elegir would report a failure.
            QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
        });
        QCOMPARE(valor, QString());
    }

    // Kind 3 has no list of its own: no rows are loaded although the catalogues are full. The
    // title is the one without an accent in "Paises", not the "Consulta de Países" that kind 1
    // sets. The double click closes the dialog and gives an empty key.
    void anotherKindShowsTheDesignedWindowUnfilled()
    {
        llenarCatalogos();
        const QString valor = elegir(3, [&] {
            QCOMPARE(m_frm->windowTitle(), QStringLiteral("Consulta de Paises"));
            QCOMPARE(grid()->maxRows(), 0);
            QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
        });
        QCOMPARE(valor, QString());
    }

    void searchStartsWhereTheUserClicked()
    {
        llenarCatalogos();
        elegir(5, [&] {
            // The box is still empty here, so the button asks for a text instead of searching.
            QTest::mouseClick(boton("CmdBuscar"), Qt::LeftButton);
            QCOMPARE(m_ui->messages.shown().size(), 1);
            QCOMPARE(m_ui->messages.last().text, QStringLiteral("Indique texto a buscar."));
            QCOMPARE(m_ui->messages.last().title, QStringLiteral("Consulta de Bancos"));
            QCOMPARE(m_ui->messages.last().style, int(Msg::OkOnly | Msg::Information));

            // "BANCO" is on rows 1-3; a search from row 3, column 3 finds row 3 and then row 1.
            clickCelda(3, 3);
            // The click leaves its cell in these two globals, and the search starts from there.
            QCOMPARE(gintFilaBusqueda, qint32(3));
            QCOMPARE(gintColBusqueda, qint32(3));
            QTest::keyClicks(txtBuscar(), QStringLiteral("banco"));
            QTest::mouseClick(boton("CmdBuscar"), Qt::LeftButton);
            // The search includes the starting row itself and ignores case: "banco" finds BANCO
            // SABADELL on row 3, where the user clicked.
            QCOMPARE(grid()->activeRow(), 3);
            // Return in the search box searches again rather than accepting. Nothing below row 3
            // matches, so the search wraps round to row 1.
            QTest::keyClick(txtBuscar(), Qt::Key_Return);
            QCOMPARE(grid()->activeRow(), 1);
            // F3 goes on from the last find, from row 1 to row 2.
            QTest::keyClick(txtBuscar(), Qt::Key_F3);
            QCOMPARE(grid()->activeRow(), 2);
            QVERIFY(m_frm->isVisible());

            // The button searches for the text as typed, F3 for it trimmed.
            txtBuscar()->setText(QStringLiteral("HALVERN "));
            QTest::mouseClick(boton("CmdBuscar"), Qt::LeftButton);
            // The trailing blank makes the button find nothing, which adds a second message. F3
            // then finds the bank without adding a third.
            QCOMPARE(m_ui->messages.shown().size(), 2);
            QTest::keyClick(txtBuscar(), Qt::Key_F3);
            QCOMPARE(m_ui->messages.shown().size(), 2);
            QCOMPARE(grid()->text(2, grid()->activeRow()), QStringLiteral("9912"));
            QTest::mouseClick(boton("cmdAceptar"), Qt::LeftButton);
        });
        QCOMPARE(m_frm->strValorSel, QStringLiteral("9912"));
    }

    // One click sorts upwards and a second on the same heading reverses it. The country without
    // description counts as empty and comes first, then ESPAÑA, ESTADOS UNIDOS, FRANCIA. The mark
    // must also leave the heading that had it before.
    void aHeaderClickSortsAndMovesTheMark()
    {
        llenarCatalogos();
        elegir(1, [&] {
            clickCabecera(3);
            QCOMPARE(grid()->headerText(3), QStringLiteral("Descripción - ASC"));
            QCOMPARE(grid()->headerText(2), QStringLiteral("Código ISO"));
            QCOMPARE(columnaGrid(2), (QStringList{"XX", "ES", "US", "FR"}));
            clickCabecera(3);
            QCOMPARE(grid()->headerText(3), QStringLiteral("Descripción - DESC"));
            QCOMPARE(columnaGrid(2), (QStringList{"FR", "US", "ES", "XX"}));
            m_frm->reject();
        });
    }

    // The columns fill the list: the last one shown takes what the others leave, also once the
    // user has widened the dialog.
    void theColumnsFillTheListAndTheDialogWidens()
    {
        llenarCatalogos();
        elegir(2, [&] {
            // Adds up the columns on show; hidden ones count as zero, whatever width they keep.
            const auto anchoColumnas = [&] {
                int ancho = 0;
                for (int col = 1; col <= grid()->maxCols(); ++col)
                    ancho += grid()->colHidden(col) ? 0 : grid()->columnWidth(col - 1);
                return ancho;
            };
            // Retries for a while because widths settle through events, after the dialog is
            // already up.
            QTRY_COMPARE(anchoColumnas(), grid()->viewport()->width());
            // Index 3 is column 4, the town, which is the last one on show for the offices.
            const int ultima = grid()->columnWidth(3);
            QVERIFY(m_frm->maximumWidth() > m_frm->width());
            m_frm->resize(m_frm->width() + 200, m_frm->height());
            QTRY_COMPARE(anchoColumnas(), grid()->viewport()->width());
            // Most of the 200 pixels added must go to the last column; asking for 150 leaves some
            // slack.
            QVERIFY(grid()->columnWidth(3) >= ultima + 150);
            m_frm->reject();
        });
    }

    // Whatever moves the user through the list, the row highlighted is the current one and the
    // one whose key Aceptar gives.
    void everyGestureLeavesTheHighlightedRowTheOneAccepted_data() { filasDeGestos(true); }

    // Runs one gesture per row over the list of banks, then checks the highlight, accepts, and
    // compares the key with the record that was current.
    void everyGestureLeavesTheHighlightedRowTheOneAccepted()
    {
        QFETCH(Gesto, gesto);
        llenarCatalogos();
        QVariant actual;
        const QString valor = elegir(5, [&] {
            // Cell arguments are row 4 and column 3. The helper answers false for the gestures it
            // does not perform itself; reloading and the two searches need the dialog, so they are
            // done here.
            if (!gestoDeRejilla(grid(), gesto, 4, 3)) {
                if (gesto == Gesto::Recarga) {
                    m_frm->Cargar();
                } else {
                    QTest::keyClicks(txtBuscar(), gesto == Gesto::BuscarHalla ? QStringLiteral("bbva") : QStringLiteral("nada"));
                    QTest::mouseClick(boton("CmdBuscar"), Qt::LeftButton);
                }
            }
            // Checked while the dialog is still open, as accepting closes it.
            VERIFY_RESALTADO_ES_ACTUAL(grid());
            QVERIFY(boton("cmdAceptar")->isEnabled());
            // Read before accepting and compared trimmed afterwards, because the record holds the
            // code with its blanks, "0049  ".
            actual = grid()->currentRecord();
            QTest::mouseClick(boton("cmdAceptar"), Qt::LeftButton);
        });
        // A plain click on row 4 gives 0128, and the search for "bbva" gives 0182. Ctrl with a
        // click, a failed search, a click on the heading and a reload all end on the first bank,
        // 0049. A gesture missing from the table yields an empty text and so fails the comparison.
        const QHash<int, QString> esperado{{int(Gesto::Abajo), "0075"},       {int(Gesto::CtrlAbajo), "0075"},
                                           {int(Gesto::CtrlFin), "9912"},     {int(Gesto::Clic), "0128"},
                                           {int(Gesto::CtrlClic), "0049"},
                                           {int(Gesto::BuscarHalla), "0182"}, {int(Gesto::BuscarNoHalla), "0049"},
                                           {int(Gesto::Cabecera), "0049"},    {int(Gesto::Recarga), "0049"}};
        QCOMPARE(valor, esperado.value(int(gesto)));
        QCOMPARE(actual.toString().trimmed(), valor);
        if (gesto == Gesto::BuscarNoHalla)
            QCOMPARE(m_ui->messages.last().text, LoadResString(10751));
    }

    // The catalogue comes in the order the list sorts by: the offices by town, accented capitals
    // beside their plain letters.
    void theLoadOrderIsTheSortOrder()
    {
        ejecutar("INSERT INTO OficinasHV (ClaveOficina, Domicilio, Plaza, Provincia) VALUES "
                 "('0003', 'C 3', 'ZAMORA', 'ZAMORA'), ('0001', 'C 1', 'ÁVILA', 'ÁVILA'), ('0002', 'C 2', 'burgos', 'BURGOS')");
        elegir(2, [&] {
            const QStringList cargadas = columnaGrid(2);
            QCOMPARE(cargadas, (QStringList{"0001", "0002", "0003"}));
            // A sort by another column first: the town column then starts ascending.
            clickCabecera(3);
            clickCabecera(4);
            QCOMPARE(grid()->headerText(4), QStringLiteral("Localidad - ASC"));
            // Sorting by the town heading must reproduce the order of the load; if the two used
            // different rules, rows would jump on a click that should change nothing.
            QCOMPARE(columnaGrid(2), cargadas);
            m_frm->reject();
        });
    }

private:
    std::unique_ptr<WindowFixture> m_ui;
    // Declared after the fixture, so it is destroyed first even if cleanup did not get to reset
    // it.
    std::unique_ptr<FrmBusquedas> m_frm;
};

QTEST_MAIN(TstFrmBusquedas)
#include "tst_frmbusquedas.moc"
