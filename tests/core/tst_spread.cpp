// The list grid: its model, the sort with its header marks and the searches, driven as a window
// drives them.

#include "core/Globales.h"
#include "core/ui/SpreadGrid.h"
#include "core/ui/SpreadHelpers.h"
#include "core/StringTable.h"
#include "support/TestSupport.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QPixmap>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// Users list as a window fills it: hidden id column, name, code, an amount.
std::unique_ptr<SpreadGrid> usersGrid()
{
    auto grid = std::make_unique<SpreadGrid>();
    grid->setColumns({SpreadColumn{QStringLiteral("IdUsuario"), SpreadCellType::Number, true, false, 0},
                      SpreadColumn{QStringLiteral("Nombre")},
                      SpreadColumn{QStringLiteral("Código")},
                      SpreadColumn{QStringLiteral("Importe"), SpreadCellType::Number}});
    std::vector<SpreadRow> rows;
    rows.push_back({1, {1, QStringLiteral("Pedro"), QStringLiteral("B7"), 12.5}});
    rows.push_back({2, {2, QStringLiteral("juliana"), QStringLiteral("A1"), 1500.0}});
    rows.push_back({3, {3, QStringLiteral("Ángel"), QStringLiteral("C3"), QVariant()}});
    rows.push_back({44, {44, QStringLiteral("Ana"), QStringLiteral("A2"), -3.0}});
    grid->setRows(std::move(rows));
    return grid;
}

QStringList column(const SpreadGrid& grid, int col)
{
    QStringList texts;
    for (int row = 1; row <= grid.maxRows(); ++row)
        texts.append(grid.text(col, row));
    return texts;
}

QList<int> selectedRows(const SpreadGrid& grid)
{
    QList<int> rows;
    for (int row = 1; row <= grid.maxRows(); ++row) {
        if (grid.rowSelected(row))
            rows.append(row);
    }
    return rows;
}

} // namespace

class TstSpread : public QObject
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
        m_ui = std::make_unique<ScopedScriptedUi>();
    }

    void cleanup()
    {
        QVERIFY(!m_ui->messages.hasUnanswered());
        m_ui.reset();
    }

    void modelPassesTheModelTester()
    {
        auto grid = usersGrid();
        QAbstractItemModelTester tester(grid->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        grid->spreadModel()->sort(1, Qt::AscendingOrder);
        grid->spreadModel()->sort(3, Qt::DescendingOrder);
        grid->setText(2, 1, QStringLiteral("nuevo"));
        grid->setText(2, 0, QStringLiteral("Nombre - ASC"));
        grid->setRows({});
        grid->setColumns({SpreadColumn{QStringLiteral("A")}});
        grid->setRows({SpreadRow{7, {QStringLiteral("x")}}});
    }

    void cellsShowWhatTheUserReads()
    {
        auto grid = usersGrid();
        SpreadModel* model = grid->spreadModel();
        QCOMPARE(grid->maxRows(), 4);
        QCOMPARE(grid->maxCols(), 4);
        QVERIFY(grid->colHidden(1));
        QVERIFY(!grid->colHidden(2));
        QCOMPARE(grid->text(4, 1), QStringLiteral("12,50"));
        QCOMPARE(grid->text(4, 2), QStringLiteral("1500,00"));
        QCOMPARE(grid->text(4, 3), QString());
        QCOMPARE(grid->text(1, 4), QStringLiteral("44"));
        QCOMPARE(grid->text(2, 0), QStringLiteral("Nombre"));
        QCOMPARE(model->data(model->index(0, 3), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight, Qt::AlignRight);
        QCOMPARE(model->data(model->index(3, 1), SpreadModel::IdRole), QVariant(44));
        QCOMPARE(model->data(model->index(0, 3), SpreadModel::ValueRole), QVariant(12.5));
        QCOMPARE(model->headerData(0, Qt::Vertical).toInt(), 1);

        SpreadColumn grouped{QStringLiteral("Total"), SpreadCellType::Number};
        grouped.grouping = true;
        grid->setColumns({grouped});
        grid->setRows({SpreadRow{1, {1234567.891}}, SpreadRow{2, {-1234.5}}, SpreadRow{3, {999.0}}, SpreadRow{4, {-100.0}}});
        QCOMPARE(column(*grid, 1), (QStringList{QStringLiteral("1.234.567,89"), QStringLiteral("-1.234,50"),
                                                QStringLiteral("999,00"), QStringLiteral("-100,00")}));
    }

    void columnsStayHiddenAcrossRefills()
    {
        auto grid = usersGrid();
        grid->setRows({SpreadRow{9, {9, QStringLiteral("Zoe")}}});
        QVERIFY(grid->isColumnHidden(0));
        QCOMPARE(grid->text(2, 1), QStringLiteral("Zoe"));
    }

    void picturesAndChecksAreNotText()
    {
        SpreadGrid grid;
        SpreadColumn picture{QStringLiteral("Estado"), SpreadCellType::Picture};
        SpreadColumn check{QStringLiteral("Activo"), SpreadCellType::Check};
        check.editable = true;
        grid.setColumns({picture, check});
        QPixmap dot(8, 8);
        dot.fill(Qt::red);
        grid.setRows({SpreadRow{1, {dot, true}}, SpreadRow{2, {QVariant(), false}}});
        QAbstractItemModelTester tester(grid.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        SpreadModel* model = grid.spreadModel();
        QCOMPARE(model->data(model->index(0, 0), Qt::DecorationRole).typeId(), QMetaType::QPixmap);
        QVERIFY(!model->data(model->index(0, 0), Qt::DisplayRole).isValid());
        QCOMPARE(model->data(model->index(0, 1), Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QVERIFY(model->flags(model->index(0, 1)) & Qt::ItemIsUserCheckable);
        QVERIFY(model->setData(model->index(1, 1), Qt::Checked, Qt::CheckStateRole));
        QCOMPARE(model->data(model->index(1, 1), Qt::CheckStateRole).toInt(), int(Qt::Checked));
    }

    void inCellEditingOnlyWhereAllowed()
    {
        SpreadGrid grid;
        SpreadColumn fixed{QStringLiteral("Nombre")};
        SpreadColumn amount{QStringLiteral("Importe"), SpreadCellType::Number};
        amount.editable = true;
        grid.setColumns({fixed, amount});
        grid.setRows({SpreadRow{1, {QStringLiteral("Ana"), 1.0}}});
        QAbstractItemModelTester tester(grid.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        SpreadModel* model = grid.spreadModel();
        QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
        QVERIFY(!model->setData(model->index(0, 0), QStringLiteral("Eva")));
        QVERIFY(model->setData(model->index(0, 1), QStringLiteral("12,5")));
        QCOMPARE(model->cellValue(0, 1), QVariant(12.5));
        QVERIFY(!model->setData(model->index(0, 1), QStringLiteral("doce")));
        QCOMPARE(model->cellValue(0, 1), QVariant(12.5));
        QCOMPARE(changed.count(), 1);
    }

    void selectionGivesRecordIds()
    {
        auto grid = usersGrid();
        grid->setRowSelected(4, true);
        grid->setRowSelected(2, true);
        QCOMPARE(grid->selectedIds(), (QList<QVariant>{2, 44}));
        grid->setActiveCell(2, 4);
        QCOMPARE(grid->activeRow(), 4);
        QCOMPARE(grid->currentId(), QVariant(44));
        DeseleccionarSpread(grid.get());
        QVERIFY(selectedRows(*grid).isEmpty());
    }

    void clicksReportGridCoordinates()
    {
        auto grid = usersGrid();
        grid->resize(400, 300);
        grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(grid.get()));
        QSignalSpy header(grid.get(), &SpreadGrid::headerClicked);
        QSignalSpy cell(grid.get(), &SpreadGrid::cellClicked);
        QHeaderView* top = grid->horizontalHeader();
        QTest::mouseClick(top->viewport(), Qt::LeftButton, {}, QPoint(top->sectionViewportPosition(2) + 5, top->height() / 2));
        QCOMPARE(header.count(), 1);
        QCOMPARE(header.first().first().toInt(), 3);
        const QRect second = grid->visualRect(grid->model()->index(1, 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, second.center());
        QCOMPARE(cell.count(), 1);
        QCOMPARE(cell.first().at(0).toInt(), 2);
        QCOMPARE(cell.first().at(1).toInt(), 2);
        QCOMPARE(selectedRows(*grid), QList<int>{2});
    }

    void headerClicksAlternateTheOrder()
    {
        auto grid = usersGrid();
        QAbstractItemModelTester tester(grid->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        OrdenarSpread(grid.get(), 2, true);
        QCOMPARE(column(*grid, 2), (QStringList{QStringLiteral("Ana"), QStringLiteral("Ángel"), QStringLiteral("juliana"), QStringLiteral("Pedro")}));
        QCOMPARE(grid->text(2, 0), QStringLiteral("Nombre - ASC"));
        OrdenarSpread(grid.get(), 2, false);
        QCOMPARE(column(*grid, 2), (QStringList{QStringLiteral("Pedro"), QStringLiteral("juliana"), QStringLiteral("Ángel"), QStringLiteral("Ana")}));
        QCOMPARE(grid->text(2, 0), QStringLiteral("Nombre - DESC"));
        OrdenarSpread(grid.get(), 2, false);
        QCOMPARE(grid->text(2, 0), QStringLiteral("Nombre - ASC"));
        QCOMPARE(column(*grid, 2).first(), QStringLiteral("Ana"));

        // Another column starts again ascending and takes the mark.
        OrdenarSpread(grid.get(), 4, false);
        QCOMPARE(grid->text(2, 0), QStringLiteral("Nombre"));
        QCOMPARE(grid->text(4, 0), QStringLiteral("Importe - ASC"));
        QCOMPARE(column(*grid, 4), (QStringList{QString(), QStringLiteral("-3,00"), QStringLiteral("12,50"), QStringLiteral("1500,00")}));
        // The record ids travel with their rows.
        QCOMPARE(grid->rowId(4), QVariant(2));

        // A negative column sorts again by the same key and keeps the marks.
        grid->setRows({SpreadRow{5, {5, QStringLiteral("x"), QString(), 7.0}}, SpreadRow{6, {6, QStringLiteral("y"), QString(), 1.0}}});
        OrdenarSpread(grid.get(), -1, false);
        QCOMPARE(column(*grid, 4), (QStringList{QStringLiteral("1,00"), QStringLiteral("7,00")}));
        QCOMPARE(grid->text(4, 0), QStringLiteral("Importe - ASC"));
    }

    void resetAlwaysStartsAscending()
    {
        auto grid = usersGrid();
        OrdenarSpread(grid.get(), 3, true);
        OrdenarSpread(grid.get(), 3, false);
        QCOMPARE(grid->text(3, 0), QStringLiteral("Código - DESC"));
        OrdenarSpread(grid.get(), 3, true);
        QCOMPARE(grid->text(3, 0), QStringLiteral("Código - ASC"));
        QCOMPARE(column(*grid, 3), (QStringList{QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("B7"), QStringLiteral("C3")}));
    }

    void theOrderMemoryIsSharedByAllGrids()
    {
        auto first = usersGrid();
        auto second = usersGrid();
        OrdenarSpread(second.get(), 3, true);          // second: Código ascending, memory → descending
        OrdenarSpread(first.get(), 3, true);           // first: Código ascending
        OrdenarSpread(first.get(), 3, false);          // first: descending, memory → ascending
        // The second grid's own next order would be descending; the shared memory says ascending.
        OrdenarSpread(second.get(), 3, false);
        QCOMPARE(second->text(3, 0), QStringLiteral("Código - ASC"));
        QCOMPARE(column(*second, 3).first(), QStringLiteral("A1"));
    }

    void anEmptyGridIsNeitherSortedNorMarked()
    {
        auto grid = usersGrid();
        grid->setRows({});
        OrdenarSpread(grid.get(), 2, true);
        QCOMPARE(grid->text(2, 0), QStringLiteral("Nombre"));
    }

    void searchFindsPartOfACellIgnoringCase()
    {
        auto grid = usersGrid();
        qint16 col = 1;
        qint16 row = 1;
        BuscarEnSpread(grid.get(), QStringLiteral("ana"), col, row);
        QCOMPARE(selectedRows(*grid), QList<int>{2});
        QCOMPARE(grid->activeRow(), 2);
        QCOMPARE(col, qint16(1));
        QCOMPARE(row, qint16(3));
        // The next search goes on below and finds Ana; then wraps to juliana again.
        BuscarEnSpread(grid.get(), QStringLiteral("ana"), col, row);
        QCOMPARE(selectedRows(*grid), QList<int>{4});
        QCOMPARE(row, qint16(1));
        BuscarEnSpread(grid.get(), QStringLiteral("ANA"), col, row);
        QCOMPARE(selectedRows(*grid), QList<int>{2});
        QVERIFY(m_ui->messages.shown().isEmpty());
    }

    void searchSkipsHiddenColumns()
    {
        auto grid = usersGrid();
        qint16 col = 1;
        qint16 row = 1;
        BuscarEnSpread(grid.get(), QStringLiteral("44"), col, row);
        QVERIFY(selectedRows(*grid).isEmpty());
        QCOMPARE(m_ui->messages.shown().size(), 1);
        QCOMPARE(m_ui->messages.last().text, LoadResString(10751));
        QCOMPARE(m_ui->messages.last().title, QStringLiteral("Buscador"));
        QCOMPARE(m_ui->messages.last().icon(), int(Msg::Information));
        QCOMPARE(row, qint16(1));
    }

    void searchStartsInsideTheRememberedRow()
    {
        auto grid = usersGrid();
        // From row 2, column 3: juliana (column 2) is behind the start, A1 is not "ana".
        qint16 col = 3;
        qint16 row = 2;
        BuscarEnSpread(grid.get(), QStringLiteral("ana"), col, row);
        QCOMPARE(selectedRows(*grid), QList<int>{4});
        // Text only above the start: the second pass finds it.
        col = 1;
        row = 3;
        BuscarEnSpread(grid.get(), QStringLiteral("pedro"), col, row);
        QCOMPARE(selectedRows(*grid), QList<int>{1});
        QCOMPARE(row, qint16(2));
    }

    void nothingFoundFromALaterRowSaysNoMore()
    {
        auto grid = usersGrid();
        grid->setRowSelected(1, true);
        qint16 col = 2;
        qint16 row = 3;
        BuscarEnSpread(grid.get(), QStringLiteral("zzz"), col, row);
        QCOMPARE(m_ui->messages.last().text, LoadResString(10836));
        QCOMPARE(row, qint16(3));
        QVERIFY(selectedRows(*grid).isEmpty());
    }

    void anEmptyTextMatchesTheFirstShownCell()
    {
        auto grid = usersGrid();
        qint16 col = 1;
        qint16 row = 3;
        BuscarEnSpread(grid.get(), QString(), col, row);
        QCOMPARE(selectedRows(*grid), QList<int>{3});
    }

    void columnSearchOnTextAndAmounts()
    {
        auto grid = usersGrid();
        QCOMPARE(lngBuscarEnColumna(grid.get(), QStringLiteral("LIAN"), 2, 1), 2);
        QCOMPARE(selectedRows(*grid), QList<int>{2});
        QCOMPARE(lngBuscarEnColumna(grid.get(), QStringLiteral("12,5"), 4, 1), 1);
        QCOMPARE(lngBuscarEnColumna(grid.get(), QStringLiteral("1500"), 4, 1), 2);
        QCOMPARE(lngBuscarEnColumna(grid.get(), QStringLiteral("-3"), 4, 1), 4);
        QCOMPARE(lngBuscarEnColumna(grid.get(), QStringLiteral("12,5"), 4, 2), 0);
        QCOMPARE(m_ui->messages.last().text, LoadResString(10836));
        QVERIFY(selectedRows(*grid).isEmpty());
        QCOMPARE(lngBuscarEnColumna(grid.get(), QStringLiteral("  "), 2, 1), 0);
        QCOMPARE(m_ui->messages.last().text, LoadResString(10751));
        QCOMPARE(lngBuscarEnColumna(grid.get(), QStringLiteral("Ana"), 0, 1), 0);
        QCOMPARE(m_ui->messages.shown().size(), 3);
    }

private:
    std::unique_ptr<ScopedScriptedUi> m_ui;
};

QTEST_MAIN(TstSpread)
#include "tst_spread.moc"
