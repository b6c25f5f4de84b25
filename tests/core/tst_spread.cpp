// The list grid: its model, the sort with its header marks and the searches, driven as a window
// drives them.

#include "core/Globales.h"
#include "core/ui/SpreadGrid.h"
#include "core/ui/SpreadHelpers.h"
#include "core/StringTable.h"
#include "platform/AppError.h"
#include "support/WindowFixture.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QPixmap>
#include <QProcess>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// Users list as a window fills it: hidden id column, name, code, an amount.
std::unique_ptr<SpreadGrid> usersGrid()
{
    // Three of the four ids equal their row numbers but the last is 44, so a check on row 4 fails
    // if a row number is taken for a record id. The first column repeats the id as a hidden cell,
    // which lets the searches prove that they skip it.
    auto grid = std::make_unique<SpreadGrid>();
    grid->setColumns({SpreadColumn{QStringLiteral("IdUsuario"), SpreadCellType::Number, true, false, 0},
                      SpreadColumn{QStringLiteral("Nombre")},
                      SpreadColumn{QStringLiteral("Código")},
                      SpreadColumn{QStringLiteral("Importe"), SpreadCellType::Number}});
    std::vector<SpreadRow> rows;
    rows.push_back({1, {1, QStringLiteral("Pedro"), QStringLiteral("B7"), 12.5}});
    rows.push_back({2, {2, QStringLiteral("juliana"), QStringLiteral("A1"), 1500.0}});
    // An invalid QVariant stands for "no amount": the tests expect it to read as an empty text,
    // not as 0,00, and to come first in an ascending sort.
    rows.push_back({3, {3, QStringLiteral("Ángel"), QStringLiteral("C3"), QVariant()}});
    rows.push_back({44, {44, QStringLiteral("Ana"), QStringLiteral("A2"), -3.0}});
    grid->load(std::move(rows), SpreadGrid::LoadChoice::KeepRecord);
    return grid;
}

// Reads the texts as shown, not the stored values, from row 1 to maxRows(), because the grid's own
// coordinates start at 1. An amount of 12.5 therefore comes back as "12,50", and an empty grid
// gives an empty list.
QStringList column(const SpreadGrid& grid, int col)
{
    QStringList texts;
    for (int row = 1; row <= grid.maxRows(); ++row)
        texts.append(grid.text(col, row));
    return texts;
}

// Whether this build checks its assertions (a debug build, or one that forces them).
#if !defined(QT_NO_DEBUG) || defined(QT_FORCE_ASSERTS)
constexpr bool kAsertosActivos = true;
#else
// Q_ASSERT compiles to nothing under this branch, so the two tests that make a mistake on purpose
// can run on in this process and check how the grid carries on after it.
constexpr bool kAsertosActivos = false;
#endif

// Presence alone counts; the value is not read. If the variable is already set where the tests are
// started, a build with assertions takes itself for the child and runs straight into the mistake.
const char* const kVariableHijo = "QUELMAR_SPREAD_HIJO";

// Whether this process is the child that hijoParadoEnAsercion runs.
bool enHijo()
{
    return qEnvironmentVariableIsSet(kVariableHijo);
}

// A build that checks its assertions stops at a caller's mistake: the test function is run again
// in a child process, which makes the mistake. "" when the child stopped with the assertion's
// words; otherwise what it did instead.
QString hijoParadoEnAsercion(const char* funcion, const QString& asercion)
{
    // The same executable is started again with the name of one test function, and the verdict
    // rests on how it ended and on what it printed. The text returned is meant for QVERIFY2, so a
    // failure shows the child's whole output.
    QProcess hijo;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    // This mark is what ends the recursion: the child finds it through enHijo(), skips the branch
    // that would start another process and goes on to the mistake itself.
    entorno.insert(QString::fromLatin1(kVariableHijo), QStringLiteral("1"));
    hijo.setProcessEnvironment(entorno);
    // The assertion's words go to the error channel and the test log to standard output; merged,
    // the single readAll() below gets both.
    hijo.setProcessChannelMode(QProcess::MergedChannels);
    // Without Qt Test's own crash handler the failed assertion ends the process directly, which is
    // what the CrashExit check below relies on.
    hijo.start(QCoreApplication::applicationFilePath(), {QStringLiteral("-nocrashhandler"), QString::fromLatin1(funcion)});
    // Two minutes bound a child that hangs. A child that could not be started also gives false
    // here and is reported with the same words.
    if (!hijo.waitForFinished(120000)) {
        hijo.kill();
        // After the kill the process still has to be waited for, or the QProcess would be
        // destroyed while its child is running.
        hijo.waitForFinished();
        return QStringLiteral("the child did not end");
    }
    const QString salida = QString::fromLocal8Bit(hijo.readAll());
    // Both conditions are needed: a crash without the words is some other failure, and the words
    // without a crash mean that the mistake was reported but did not stop the build.
    if (hijo.exitStatus() != QProcess::CrashExit || !salida.contains(asercion))
        return QStringLiteral("the child did not stop at the assertion: ") + salida;
    return {};
}

// Asks row by row instead of reading the selection model, so the result is in ascending row order
// however the rows came to be highlighted, and tests can compare it with a plain list.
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

// Qt Test runs the private slots in the order of their declaration, with init() and cleanup()
// around each of them and around each data row. A slot whose name ends in _data fills the table
// that the slot of the same name reads with QFETCH. Most tests build their own grid and read it
// back through its 1-based calls, its 0-based model and its signals.
class TstSpread : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The expected texts use the Spanish decimal comma and thousands point, such as
        // "1.234.567,89", so the default locale is fixed here and not taken from the machine that
        // runs the tests.
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    }

    void init()
    {
        // A new fixture for every test starts with no messages shown; the tests that count
        // messages, or expect none, depend on that.
        m_ui = std::make_unique<WindowFixture>(WindowFixture::Database::None);
    }

    void cleanup()
    {
        // The check reads the fixture, so it has to come before the reset that destroys it.
        VERIFY_NO_UNANSWERED_BOX(*m_ui);
        m_ui.reset();
    }

    void modelPassesTheModelTester()
    {
        auto grid = usersGrid();
        // The tester listens to the model's signals while the steps below run, and in this mode a
        // broken model rule is a test failure. It is declared after the grid and so is destroyed
        // before the model it watches.
        QAbstractItemModelTester tester(grid->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The model counts columns from 0 and the grid from 1: column 1 here is Nombre, the one
        // that setText and setHeaderText below call 2.
        grid->spreadModel()->sort(1, Qt::AscendingOrder);
        grid->spreadModel()->sort(3, Qt::DescendingOrder);
        grid->setText(2, 1, QStringLiteral("nuevo"));
        grid->setHeaderText(2, QStringLiteral("Nombre - ASC"));
        // Emptying comes before the change from four columns to one, so the tester also sees a
        // model without rows and a change of shape, then a refill in the new shape.
        grid->load(std::vector<SpreadRow>(), SpreadGrid::LoadChoice::KeepRecord);
        grid->setColumns({SpreadColumn{QStringLiteral("A")}});
        grid->load({SpreadRow{7, {QStringLiteral("x")}}}, SpreadGrid::LoadChoice::KeepRecord);
    }

    void cellsShowWhatTheUserReads()
    {
        auto grid = usersGrid();
        // The grid takes column then row, both from 1, while a model index takes row then column,
        // both from 0. So text(4, 1) and index(0, 3) are the same cell, Pedro's amount: "12,50" as
        // text and 12.5 as its value.
        SpreadModel* model = grid->spreadModel();
        QCOMPARE(grid->maxRows(), 4);
        QCOMPARE(grid->maxCols(), 4);
        QVERIFY(grid->colHidden(1));
        QVERIFY(!grid->colHidden(2));
        QCOMPARE(grid->text(4, 1), QStringLiteral("12,50"));
        QCOMPARE(grid->text(4, 2), QStringLiteral("1500,00"));
        QCOMPARE(grid->text(4, 3), QString());
        QCOMPARE(grid->text(1, 4), QStringLiteral("44"));
        QCOMPARE(grid->headerText(2), QStringLiteral("Nombre"));
        // The role may carry a vertical flag as well, so the value is masked and compared for its
        // horizontal part alone.
        QCOMPARE(model->data(model->index(0, 3), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight, Qt::AlignRight);
        // The id belongs to the row: it is asked for here at the name's column, not at the hidden
        // id column, and still gives 44.
        QCOMPARE(model->data(model->index(3, 1), SpreadModel::IdRole), QVariant(44));
        QCOMPARE(model->data(model->index(0, 3), SpreadModel::ValueRole), QVariant(12.5));
        QCOMPARE(model->headerData(0, Qt::Vertical).toInt(), 1);

        SpreadColumn grouped{QStringLiteral("Total"), SpreadCellType::Number};
        // Without this flag 1500 read "1500,00" above; with it the thousands are separated.
        grouped.grouping = true;
        grid->setColumns({grouped});
        // Each value tests a different edge: 1234567.891 needs two separators and rounding to two
        // decimals, -1234.5 a sign before a separator, 999 is the largest whole number without
        // one, and -100 must not get one between its sign and its three digits.
        grid->load({SpreadRow{1, {1234567.891}}, SpreadRow{2, {-1234.5}}, SpreadRow{3, {999.0}}, SpreadRow{4, {-100.0}}}, SpreadGrid::LoadChoice::KeepRecord);
        QCOMPARE(column(*grid, 1), (QStringList{QStringLiteral("1.234.567,89"), QStringLiteral("-1.234,50"),
                                                QStringLiteral("999,00"), QStringLiteral("-100,00")}));
    }

    void columnsStayHiddenAcrossRefills()
    {
        auto grid = usersGrid();
        // The new row brings two cells for four columns, and the columns are not set again; the
        // hidden state has to survive the change of rows alone.
        grid->load({SpreadRow{9, {9, QStringLiteral("Zoe")}}}, SpreadGrid::LoadChoice::KeepRecord);
        // This is the view's own call, which counts from 0, so column 0 is the one that
        // colHidden() calls 1.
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
        // The second row has neither a picture nor a tick, so its check cell is the one that can
        // be seen to change from false to Checked further down.
        grid.load({SpreadRow{1, {dot, true}}, SpreadRow{2, {QVariant(), false}}}, SpreadGrid::LoadChoice::KeepRecord);
        QAbstractItemModelTester tester(grid.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        SpreadModel* model = grid.spreadModel();
        QCOMPARE(model->data(model->index(0, 0), Qt::DecorationRole).typeId(), QMetaType::QPixmap);
        // A picture cell must give an invalid display value rather than an empty or converted
        // text, because the view paints whatever text the role returns beside the picture.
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
        grid.load({SpreadRow{1, {QStringLiteral("Ana"), 1.0}}}, SpreadGrid::LoadChoice::KeepRecord);
        QAbstractItemModelTester tester(grid.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        SpreadModel* model = grid.spreadModel();
        // The spy is attached after the load, so it counts the edits below and nothing from
        // filling the grid.
        QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
        QVERIFY(!model->setData(model->index(0, 0), QStringLiteral("Eva")));
        // Typed text is read with the decimal comma and stored as a number, so "12,5" becomes the
        // value 12.5 and not a string.
        QVERIFY(model->setData(model->index(0, 1), QStringLiteral("12,5")));
        QCOMPARE(model->cellValue(0, 1), QVariant(12.5));
        // Text that is no number is refused and must leave the earlier 12.5 in place, not turn it
        // into zero or an empty cell.
        QVERIFY(!model->setData(model->index(0, 1), QStringLiteral("doce")));
        QCOMPARE(model->cellValue(0, 1), QVariant(12.5));
        // Of the three edits tried one was accepted, so there is one signal; a refused edit must
        // not announce a change.
        QCOMPARE(changed.count(), 1);
    }

    void selectionGivesRecordIds()
    {
        auto grid = usersGrid();
        // The rows are highlighted as 4 and then 2, yet the ids are expected as 2 and 44: the list
        // follows the order of the rows, not that of the selection.
        grid->setRowSelected(4, true);
        grid->setRowSelected(2, true);
        QCOMPARE(grid->selectedIds(), (QList<QVariant>{2, 44}));
        grid->setActiveCell(2, 4);
        QCOMPARE(grid->activeRow(), 4);
        QCOMPARE(grid->currentId(), QVariant(44));
        grid->clearRowSelection();
        QVERIFY(selectedRows(*grid).isEmpty());
    }

    void clicksReportGridCoordinates()
    {
        auto grid = usersGrid();
        // The clicks below are placed from the header's section positions and from a cell's
        // rectangle, which have to be laid out first; hence the size, the show and the wait.
        grid->resize(400, 300);
        grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(grid.get()));
        QSignalSpy header(grid.get(), &SpreadGrid::headerClicked);
        QSignalSpy cell(grid.get(), &SpreadGrid::cellClicked);
        QHeaderView* top = grid->horizontalHeader();
        // Section 2 of the header is the third column, and the signal must report it as 3. The
        // viewport is clicked because in an item view it is the widget that receives the mouse.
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
        // True starts the column in ascending order whatever went before, and false takes the next
        // order in turn. The order memory is shared by all grids, so beginning with false could
        // pick up an order left by another test.
        OrdenarSpread(grid.get(), 2, true);
        // The order is that of a reader and not of character codes, which would give Ana, Pedro,
        // juliana, Ángel: case is ignored and Á sorts among the A's.
        QCOMPARE(column(*grid, 2), (QStringList{QStringLiteral("Ana"), QStringLiteral("Ángel"), QStringLiteral("juliana"), QStringLiteral("Pedro")}));
        QCOMPARE(grid->headerText(2), QStringLiteral("Nombre - ASC"));
        OrdenarSpread(grid.get(), 2, false);
        QCOMPARE(column(*grid, 2), (QStringList{QStringLiteral("Pedro"), QStringLiteral("juliana"), QStringLiteral("Ángel"), QStringLiteral("Ana")}));
        QCOMPARE(grid->headerText(2), QStringLiteral("Nombre - DESC"));
        // Third call on the same column: ascending, descending and now ascending again, with the
        // mark in the header replaced and not added to.
        OrdenarSpread(grid.get(), 2, false);
        QCOMPARE(grid->headerText(2), QStringLiteral("Nombre - ASC"));
        QCOMPARE(column(*grid, 2).first(), QStringLiteral("Ana"));

        // Another column starts again ascending and takes the mark.
        OrdenarSpread(grid.get(), 4, false);
        QCOMPARE(grid->headerText(2), QStringLiteral("Nombre"));
        QCOMPARE(grid->headerText(4), QStringLiteral("Importe - ASC"));
        // The record without an amount comes first, then the amounts by size. The 1500,00 of
        // juliana ends in row 4, which is why that row must now carry id 2.
        QCOMPARE(column(*grid, 4), (QStringList{QString(), QStringLiteral("-3,00"), QStringLiteral("12,50"), QStringLiteral("1500,00")}));
        // The record ids travel with their rows.
        QCOMPARE(grid->rowId(4), QVariant(2));

        // A negative column sorts again by the same key and keeps the marks.
        grid->load({SpreadRow{5, {5, QStringLiteral("x"), QString(), 7.0}}, SpreadRow{6, {6, QStringLiteral("y"), QString(), 1.0}}}, SpreadGrid::LoadChoice::KeepRecord);
        // The column to sort by is still 4 from the earlier call, so the amounts loaded as 7 and 1
        // come out as 1 and 7. The order does not alternate either: the header still says ASC
        // afterwards.
        OrdenarSpread(grid.get(), -1, false);
        QCOMPARE(column(*grid, 4), (QStringList{QStringLiteral("1,00"), QStringLiteral("7,00")}));
        QCOMPARE(grid->headerText(4), QStringLiteral("Importe - ASC"));
    }

    void resetAlwaysStartsAscending()
    {
        auto grid = usersGrid();
        OrdenarSpread(grid.get(), 3, true);
        OrdenarSpread(grid.get(), 3, false);
        QCOMPARE(grid->headerText(3), QStringLiteral("Código - DESC"));
        OrdenarSpread(grid.get(), 3, true);
        QCOMPARE(grid->headerText(3), QStringLiteral("Código - ASC"));
        QCOMPARE(column(*grid, 3), (QStringList{QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("B7"), QStringLiteral("C3")}));
    }

    void theOrderMemoryIsSharedByAllGrids()
    {
        // Two grids with the same columns are needed: the calls on one have to change what the
        // other does next, which shows that the memory belongs to neither.
        auto first = usersGrid();
        auto second = usersGrid();
        OrdenarSpread(second.get(), 3, true);          // second: Código ascending, memory → descending
        OrdenarSpread(first.get(), 3, true);           // first: Código ascending
        OrdenarSpread(first.get(), 3, false);          // first: descending, memory → ascending
        // The second grid's own next order would be descending; the shared memory says ascending.
        OrdenarSpread(second.get(), 3, false);
        QCOMPARE(second->headerText(3), QStringLiteral("Código - ASC"));
        QCOMPARE(column(*second, 3).first(), QStringLiteral("A1"));
    }

    void anEmptyGridIsNeitherSortedNorMarked()
    {
        auto grid = usersGrid();
        grid->load(std::vector<SpreadRow>(), SpreadGrid::LoadChoice::KeepRecord);
        // With no rows the call must return without touching the header, since a mark would claim
        // an order that was never applied.
        OrdenarSpread(grid.get(), 2, true);
        QCOMPARE(grid->headerText(2), QStringLiteral("Nombre"));
    }

    void searchFindsPartOfACellIgnoringCase()
    {
        auto grid = usersGrid();
        // Both variables go in as the place to start and come back as the place where the next
        // search starts, so a caller that keeps them gets "find next" by repeating the call.
        qint32 col = 1;
        qint32 row = 1;
        BuscarEnSpread(grid.get(), QStringLiteral("ana"), col, row);
        // Row 2 is the first match because "juliana" ends in "ana"; the start then moves to column
        // 1 of row 3.
        QCOMPARE(selectedRows(*grid), QList<int>{2});
        QCOMPARE(grid->activeRow(), 2);
        QCOMPARE(col, qint32(1));
        QCOMPARE(row, qint32(3));
        // The next search goes on below and finds Ana; then wraps to juliana again.
        BuscarEnSpread(grid.get(), QStringLiteral("ana"), col, row);
        QCOMPARE(selectedRows(*grid), QList<int>{4});
        // Ana is in the last of the four rows, so the next start is row 1 and not a row 5 that
        // does not exist.
        QCOMPARE(row, qint32(1));
        BuscarEnSpread(grid.get(), QStringLiteral("ANA"), col, row);
        QCOMPARE(selectedRows(*grid), QList<int>{2});
        // Going round from the end to the beginning is not reported to the user; a message is for
        // a search that finds nothing.
        QVERIFY(m_ui->messages.shown().isEmpty());
    }

    void searchSkipsHiddenColumns()
    {
        auto grid = usersGrid();
        qint32 col = 1;
        qint32 row = 1;
        // The text 44 exists in the hidden id column of row 4 and in no shown cell, so finding it
        // would mean that the search had read a hidden column.
        BuscarEnSpread(grid.get(), QStringLiteral("44"), col, row);
        QVERIFY(selectedRows(*grid).isEmpty());
        QCOMPARE(m_ui->messages.shown().size(), 1);
        // A search that began in row 1 gets this text; one that began further down gets 10836, as
        // nothingFoundFromALaterRowSaysNoMore checks.
        QCOMPARE(m_ui->messages.last().text, LoadResString(10751));
        QCOMPARE(m_ui->messages.last().title, QStringLiteral("Buscador"));
        QCOMPARE(m_ui->messages.last().icon(), int(Msg::Information));
        QCOMPARE(row, qint32(1));
    }

    void searchStartsInsideTheRememberedRow()
    {
        auto grid = usersGrid();
        // From row 2, column 3: juliana (column 2) is behind the start, A1 is not "ana".
        qint32 col = 3;
        qint32 row = 2;
        BuscarEnSpread(grid.get(), QStringLiteral("ana"), col, row);
        // A search that started at the beginning of row 2 would stop at juliana; only the starting
        // column makes Ana in row 4 the first match.
        QCOMPARE(selectedRows(*grid), QList<int>{4});
        // Text only above the start: the second pass finds it.
        col = 1;
        // Pedro is in row 1, so the pass from row 3 to the end misses and the search has to begin
        // again from the top; the next start is then row 2.
        row = 3;
        BuscarEnSpread(grid.get(), QStringLiteral("pedro"), col, row);
        QCOMPARE(selectedRows(*grid), QList<int>{1});
        QCOMPARE(row, qint32(2));
    }

    void nothingFoundFromALaterRowSaysNoMore()
    {
        auto grid = usersGrid();
        // Highlighted before the search so that its failure can be seen to leave the highlight
        // alone; the remembered start in row 3 must not move either.
        grid->setRowSelected(1, true);
        qint32 col = 2;
        qint32 row = 3;
        BuscarEnSpread(grid.get(), QStringLiteral("zzz"), col, row);
        QCOMPARE(m_ui->messages.last().text, LoadResString(10836));
        QCOMPARE(row, qint32(3));
        // What the user had highlighted stays so.
        QCOMPARE(selectedRows(*grid), QList<int>{1});
    }

    void anEmptyTextMatchesTheFirstShownCell()
    {
        auto grid = usersGrid();
        qint32 col = 1;
        qint32 row = 3;
        // Every text contains the empty one, so the search stops at the first cell it may look at:
        // column 1 is hidden, which leaves column 2 of row 3, the starting row.
        BuscarEnSpread(grid.get(), QString(), col, row);
        QCOMPARE(selectedRows(*grid), QList<int>{3});
    }

    void columnSearchOnTextAndAmounts()
    {
        auto grid = usersGrid();
        // The last two arguments are the column and the row to start from, and the result is the
        // row found, or 0. LIAN matches inside "juliana" without regard to case.
        QCOMPARE(lngBuscarEnColumna(grid.get(), QStringLiteral("LIAN"), 2, 1), 2);
        QCOMPARE(selectedRows(*grid), QList<int>{2});
        QCOMPARE(lngBuscarEnColumna(grid.get(), QStringLiteral("12,5"), 4, 1), 1);
        QCOMPARE(lngBuscarEnColumna(grid.get(), QStringLiteral("1500"), 4, 1), 2);
        QCOMPARE(lngBuscarEnColumna(grid.get(), QStringLiteral("-3"), 4, 1), 4);
        // The amount is in row 1 and the search starts in row 2. Unlike BuscarEnSpread, this
        // search does not go back to the top, so the answer is 0 with a message, and row 4 stays
        // highlighted from the search before.
        QCOMPARE(lngBuscarEnColumna(grid.get(), QStringLiteral("12,5"), 4, 2), 0);
        QCOMPARE(m_ui->messages.last().text, LoadResString(10836));
        QCOMPARE(selectedRows(*grid), QList<int>{4});
        // Text made of blanks is not searched for, although an empty text matches in
        // BuscarEnSpread; it counts as not found.
        QCOMPARE(lngBuscarEnColumna(grid.get(), QStringLiteral("  "), 2, 1), 0);
        QCOMPARE(m_ui->messages.last().text, LoadResString(10751));
        // Columns start at 1, so 0 names none: the call answers 0 and shows a message, the third
        // after the two failed searches above.
        QCOMPARE(lngBuscarEnColumna(grid.get(), QStringLiteral("Ana"), 0, 1), 0);
        QCOMPARE(m_ui->messages.shown().size(), 3);
    }

    // A grid with no current row has no cell to read: row 0 is no row, and never the header.
    void noCurrentRowReadsNothing()
    {
        auto grid = usersGrid();
        grid->setCurrentIndex(QModelIndex());
        QCOMPARE(grid->activeRow(), 0);
        QCOMPARE(grid->text(2, grid->activeRow()), QString());
        // The grid has four rows, so row 5 lies just past the end and must read as empty, as row 0
        // does.
        QCOMPARE(grid->text(2, 5), QString());
        // Writing to row 0 must have no effect; if it reached the header, the column would be
        // renamed to Cuenta.
        grid->setText(2, 0, QStringLiteral("Cuenta"));
        QCOMPARE(grid->headerText(2), QStringLiteral("Nombre"));
        QVERIFY(!grid->currentId().isValid());
    }

    // After every load of rows the first row is current (not selected); an empty load has none.
    void aLoadMakesTheFirstRowCurrent()
    {
        auto grid = usersGrid();
        QCOMPARE(grid->activeRow(), 1);
        QCOMPARE(grid->text(2, grid->activeRow()), QStringLiteral("Pedro"));
        // The hidden id column comes first, so a load that simply took the first cell would put
        // the current cell where the user cannot see it.
        QVERIFY(!grid->currentIndex().isValid() || !grid->isColumnHidden(grid->currentIndex().column()));
        QVERIFY(selectedRows(*grid).isEmpty());
        // Record 3 becomes current in row 3. The next load holds neither that record nor a third
        // row, so the choice falls back to row 1, which is record 9.
        grid->setActiveCell(2, 3);
        grid->load({SpreadRow{9, {9, QStringLiteral("Eva"), QStringLiteral("E1"), 1.0}},
                       SpreadRow{8, {8, QStringLiteral("Luz"), QStringLiteral("L1"), 2.0}}}, SpreadGrid::LoadChoice::KeepRecord);
        QCOMPARE(grid->activeRow(), 1);
        QCOMPARE(grid->currentId(), QVariant(9));
        grid->load(std::vector<SpreadRow>(), SpreadGrid::LoadChoice::KeepRecord);
        QCOMPARE(grid->activeRow(), 0);
    }

    // Tab leaves the grid for the next control; arrows move inside it.
    void tabLeavesTheGrid()
    {
        QWidget window;
        auto* before = new QLineEdit(&window);
        auto grid = usersGrid();
        // The window takes over the grid here: released from the unique_ptr and given a parent, it
        // is destroyed with the window and not a second time.
        SpreadGrid* spr = grid.release();
        spr->setParent(&window);
        // Created after the grid has joined the window, because the Tab order follows the order in
        // which the children are added; the layout does not set it.
        auto* after = new QLineEdit(&window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(before);
        layout->addWidget(spr);
        layout->addWidget(after);
        window.show();
        // Keyboard focus is given to widgets of the active window, so the focus checks below would
        // fail before this point.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        before->setFocus();
        QTRY_VERIFY(before->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTRY_VERIFY(spr->hasFocus());
        QTest::keyClick(spr, Qt::Key_Down);
        // The load had already made row 1 current, so a single Down gives row 2.
        QCOMPARE(spr->activeRow(), 2);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTRY_VERIFY(after->hasFocus());
    }

    // The search goes on through long lists: past row 32767 and to the end.
    void findNextReachesRowsOfALongList()
    {
        auto grid = std::make_unique<SpreadGrid>();
        grid->setColumns({SpreadColumn{QStringLiteral("Nombre")}});
        std::vector<SpreadRow> rows;
        rows.reserve(40000);
        // The two matches, in rows 33000 and 39000, lie beyond the largest signed 16-bit number,
        // 32767; a row number cut to 16 bits on the way could not come back right.
        for (int row = 1; row <= 40000; ++row)
            rows.push_back({row, {row == 33000 || row == 39000 ? QStringLiteral("AGUJA %1").arg(row) : QStringLiteral("paja %1").arg(row)}});
        grid->load(std::move(rows), SpreadGrid::LoadChoice::KeepRecord);
        // These globals outlive a grid and hold the place where the next search starts, so they
        // are set to the first cell before the first call.
        gintColBusqueda = 1;
        gintFilaBusqueda = 1;
        BuscarEnSpread(grid.get(), QStringLiteral("aguja"), gintColBusqueda, gintFilaBusqueda);
        QCOMPARE(grid->activeRow(), 33000);
        QCOMPARE(gintFilaBusqueda, 33001);
        BuscarEnSpread(grid.get(), QStringLiteral("aguja"), gintColBusqueda, gintFilaBusqueda);
        QCOMPARE(grid->activeRow(), 39000);
        QCOMPARE(selectedRows(*grid), QList<int>{39000});
        QCOMPARE(gintFilaBusqueda, 39001);
        // From row 39001 to the end there is no match, so the search goes round to the top and
        // finds 33000 again.
        BuscarEnSpread(grid.get(), QStringLiteral("aguja"), gintColBusqueda, gintFilaBusqueda);
        QCOMPARE(grid->activeRow(), 33000);
        QCOMPARE(lngBuscarEnColumna(grid.get(), QStringLiteral("aguja 39"), 1, 33001), 39000);
        QVERIFY(m_ui->messages.shown().isEmpty());
    }

    // In a grid whose commands act on the highlighted rows, every key that moves the current row
    // moves the highlight with it, and the record told is the one highlighted.
    void aMovingKeyMovesTheHighlightWithTheCurrentRow_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("expectedRow");
        const int none = Qt::NoModifier;
        const int ctrl = Qt::ControlModifier;
        // Every row of this table starts from row 5 (record 105), so Down leads to 6 and Up to 4.
        QTest::newRow("Down") << int(Qt::Key_Down) << none << 6;
        QTest::newRow("Up") << int(Qt::Key_Up) << none << 4;
        QTest::newRow("Ctrl+Down") << int(Qt::Key_Down) << ctrl << 6;
        QTest::newRow("Ctrl+Up") << int(Qt::Key_Up) << ctrl << 4;
        // How far a page goes depends on how many rows fit in the view, so -1 asks the test for no
        // exact row, just one further down than a single step would reach.
        QTest::newRow("PgDn") << int(Qt::Key_PageDown) << none << -1;
        // The view shows about a dozen rows, so a page up from row 5 goes past the top and stops
        // at row 1.
        QTest::newRow("PgUp") << int(Qt::Key_PageUp) << none << 1;
        QTest::newRow("Ctrl+PgDn") << int(Qt::Key_PageDown) << ctrl << -1;
        QTest::newRow("Ctrl+PgUp") << int(Qt::Key_PageUp) << ctrl << 1;
        QTest::newRow("Ctrl+Home") << int(Qt::Key_Home) << ctrl << 1;
        QTest::newRow("Ctrl+End") << int(Qt::Key_End) << ctrl << 40;
    }

    void aMovingKeyMovesTheHighlightWithTheCurrentRow()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, expectedRow);
        auto grid = longGrid();
        QSignalSpy told(grid.get(), &SpreadGrid::currentRecordChanged);
        QVERIFY(grid->setCurrentRecord(105));
        // The load has left row 1 current and the spy starts after it, so this one signal is the
        // move to record 105.
        QCOMPARE(told.count(), 1);
        QCOMPARE(selectedRows(*grid), QList<int>{5});
        QTest::keyClick(grid.get(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        const int row = grid->activeRow();
        if (expectedRow > 0)
            QCOMPARE(row, expectedRow);
        else
            QVERIFY(row > 6);
        QCOMPARE(selectedRows(*grid), QList<int>{row});
        // One signal comes from setCurrentRecord and at least one from the key. The count is left
        // open, but the last record told must be that of the row where the key ended.
        QVERIFY(told.count() >= 2);
        QCOMPARE(told.last().first(), grid->rowId(row));
    }

    // Shift extends the highlight; the current row stays inside it. A Ctrl+click that takes the
    // highlight from the current row moves the current row to the nearest highlighted one; the last
    // highlighted row keeps its highlight.
    void extendingAndTakingTheHighlightKeepTheCurrentRowHighlighted()
    {
        auto grid = longGrid();
        QSignalSpy told(grid.get(), &SpreadGrid::currentRecordChanged);
        grid->setCurrentRecord(105);
        QTest::keyClick(grid.get(), Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(grid.get(), Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(selectedRows(*grid), (QList<int>{5, 6, 7}));
        QCOMPARE(grid->activeRow(), 7);
        QCOMPARE(told.last().first(), QVariant(107));

        // The click goes to column 1 because column 0 is hidden and has no rectangle to aim at. It
        // takes the highlight from row 7, which is current, so the current row goes back to 6, the
        // nearest one still highlighted.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, grid->visualRect(grid->model()->index(6, 1)).center());
        QCOMPARE(selectedRows(*grid), (QList<int>{5, 6}));
        QCOMPARE(grid->activeRow(), 6);
        QCOMPARE(told.last().first(), QVariant(106));

        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(9, 1)).center());
        QCOMPARE(selectedRows(*grid), QList<int>{10});
        // Row 10 is now the only highlighted row. A plain item view would clear it on a
        // Ctrl+click; here the highlight must stay, or the commands would have no row to act on.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, grid->visualRect(grid->model()->index(9, 1)).center());
        QCOMPARE(selectedRows(*grid), QList<int>{10});
        QCOMPARE(grid->activeRow(), 10);
        QCOMPARE(told.last().first(), QVariant(110));
    }

    // A search that finds nothing leaves the highlight and the current record; one that finds a
    // row makes it the current record alone.
    void aSearchMovesTheCurrentRecordOnlyWhenItFindsOne()
    {
        auto grid = longGrid();
        grid->setCurrentRecord(103);
        // Attached after record 103 was made current, so a count of 0 means that the failed search
        // told nothing.
        QSignalSpy told(grid.get(), &SpreadGrid::currentRecordChanged);
        qint32 col = 1;
        qint32 row = 4;
        BuscarEnSpread(grid.get(), QStringLiteral("ninguno"), col, row);
        QCOMPARE(selectedRows(*grid), QList<int>{3});
        QCOMPARE(grid->activeRow(), 3);
        QCOMPARE(told.count(), 0);
        QCOMPARE(lngBuscarEnColumna(grid.get(), QStringLiteral("ninguno"), 2, 4), 0);
        QCOMPARE(selectedRows(*grid), QList<int>{3});
        QCOMPARE(grid->activeRow(), 3);
        // Among rows 4 to 40 just one name contains "fila 12", so the row found and its record,
        // 112, are certain.
        QCOMPARE(lngBuscarEnColumna(grid.get(), QStringLiteral("fila 12"), 2, 4), 12);
        QCOMPARE(selectedRows(*grid), QList<int>{12});
        QCOMPARE(grid->activeRow(), 12);
        QCOMPARE(told.last().first(), QVariant(112));
    }

    // A sort and a reload keep the current record where the rows still hold it, highlighted alone
    // when reloaded; a reload without it leaves no row current and none highlighted. Each is told.
    void sortsAndReloadsKeepTheCurrentRecord()
    {
        auto grid = longGrid();
        grid->setCurrentRecord(107);
        QSignalSpy told(grid.get(), &SpreadGrid::currentRecordChanged);
        OrdenarSpread(grid.get(), 2, true);
        OrdenarSpread(grid.get(), 2, false);
        QCOMPARE(grid->currentId(), QVariant(107));
        QCOMPARE(selectedRows(*grid), QList<int>{grid->activeRow()});
        // Each sort tells once although the record is the same, because its row may have changed.
        QCOMPARE(told.count(), 2);
        QCOMPARE(told.last().first(), QVariant(107));

        // Record 107 comes back in second place, so the current row follows the id to row 2 and
        // not the row number it had before.
        grid->load({SpreadRow{120, {QStringLiteral("otra")}}, SpreadRow{107, {QStringLiteral("fila 7")}}}, SpreadGrid::LoadChoice::KeepRecord);
        QCOMPARE(grid->activeRow(), 2);
        QCOMPARE(selectedRows(*grid), QList<int>{2});
        QCOMPARE(told.last().first(), QVariant(107));

        // Gone: the record that took its row, or row 1 past the end.
        grid->load({SpreadRow{120, {QStringLiteral("otra")}}}, SpreadGrid::LoadChoice::KeepRecord);
        QCOMPARE(grid->activeRow(), 1);
        QCOMPARE(selectedRows(*grid), QList<int>{1});
        QCOMPARE(told.last().first(), QVariant(120));
        // Asking for a record that is not in the rows answers false and leaves the current row as
        // it was, rather than clearing it.
        QVERIFY(!grid->setCurrentRecord(107));
        QCOMPARE(grid->activeRow(), 1);
        grid->load(std::vector<SpreadRow>(), SpreadGrid::LoadChoice::KeepRecord);
        QCOMPARE(grid->activeRow(), 0);
        // With no rows left there is no record to name, and listeners receive an invalid QVariant;
        // they have to be ready for that value.
        QVERIFY(!told.last().first().isValid());
    }

    // A load says what becomes current in the new rows, and tells it once, in a grid whose
    // commands act on the highlighted rows (highlighted alone) and in a plain one (highlighting
    // nothing).
    void aLoadChoosesTheRowItIsToldAndTellsItOnce_data()
    {
        QTest::addColumn<bool>("resaltado");
        QTest::addColumn<int>("eleccion");
        QTest::addColumn<qlonglong>("antes");
        QTest::addColumn<QList<qlonglong>>("filas");
        QTest::addColumn<int>("fila");
        // The choices travel through the table as plain int, a type Qt Test already knows, and are
        // cast back at the call to load.
        const int mantener = int(SpreadGrid::LoadChoice::KeepRecord);
        const int primera = int(SpreadGrid::LoadChoice::FirstRow);
        const int ninguna = int(SpreadGrid::LoadChoice::NoRow);
        // Before each load, rows 101..106 with 103 (row 3) current.
        const QList<qlonglong> sinLaTercera{101, 102, 104, 105, 106};
        // The same seven cases run for both kinds of grid, because the row chosen must not depend
        // on whether the grid highlights it.
        for (const bool resaltado : {true, false}) {
            const char* rejilla = resaltado ? "highlighting" : "plain";
            QTest::addRow("%s: kept, moved", rejilla) << resaltado << mantener << 103LL << QList<qlonglong>{109, 108, 101, 103} << 4;
            // Record 103 was in row 3 and is gone; the third of 101, 102, 104, 105, 106 is 104, so
            // row 3 stays current with another record.
            QTest::addRow("%s: kept, gone: the one in its row", rejilla) << resaltado << mantener << 103LL << sinLaTercera << 3;
            QTest::addRow("%s: kept, gone past the end: row 1", rejilla) << resaltado << mantener << 103LL << QList<qlonglong>{101, 102} << 1;
            // An id of 0 in this table means that no record is current before the load.
            QTest::addRow("%s: kept, none before: row 1", rejilla) << resaltado << mantener << 0LL << sinLaTercera << 1;
            QTest::addRow("%s: the first row", rejilla) << resaltado << primera << 103LL << QList<qlonglong>{109, 103} << 1;
            // Record 103 is among the new rows and still nothing becomes current, which shows that
            // NoRow wins over a record that could have been kept.
            QTest::addRow("%s: none", rejilla) << resaltado << ninguna << 103LL << QList<qlonglong>{103} << 0;
            QTest::addRow("%s: no rows", rejilla) << resaltado << mantener << 103LL << QList<qlonglong>{} << 0;
        }
    }
    void aLoadChoosesTheRowItIsToldAndTellsItOnce()
    {
        QFETCH(bool, resaltado);
        QFETCH(int, eleccion);
        QFETCH(qlonglong, antes);
        QFETCH(QList<qlonglong>, filas);
        QFETCH(int, fila);
        SpreadGrid grid;
        grid.setColumns({SpreadColumn{QStringLiteral("Nombre")}});
        grid.setCommandsOnHighlightedRows(resaltado);
        std::vector<SpreadRow> primeras;
        for (qlonglong id = 101; id <= 106; ++id)
            primeras.push_back({id, {QStringLiteral("fila %1").arg(id)}});
        grid.load(std::move(primeras), SpreadGrid::LoadChoice::KeepRecord);
        if (antes != 0)
            QVERIFY(grid.setCurrentRecord(antes));
        else
            grid.clearCurrentRecord();
        // Both spies start after the first load and the choice of the earlier record, so they
        // count the second load alone.
        QSignalSpy told(&grid, &SpreadGrid::currentRecordChanged);
        QSignalSpy highlights(&grid, &SpreadGrid::highlightChanged);
        std::vector<SpreadRow> nuevas;
        for (const qlonglong id : filas)
            nuevas.push_back({id, {QStringLiteral("fila %1").arg(id)}});
        grid.load(std::move(nuevas), SpreadGrid::LoadChoice(eleccion));
        QCOMPARE(grid.activeRow(), fila);
        QCOMPARE(told.count(), 1);
        // What a window works out from the rows it works out once, from the record told.
        QCOMPARE(highlights.count(), 0);
        // Rows count from 1 and the list from 0: for row 3 of 101, 102, 104 the record told is the
        // one at position 2, 104. Row 0 means none current, told as an invalid value.
        QCOMPARE(told.first().first(), fila == 0 ? QVariant() : QVariant(filas.at(fila - 1)));
        QCOMPARE(selectedRows(grid), resaltado && fila > 0 ? QList<int>{fila} : QList<int>{});
    }

    // A load that fails part way tells, once, the row chosen among the rows it left, and its error
    // goes on; a sort inside a load tells nothing of its own.
    void aFailedLoadTellsTheRowsItLeftOnce()
    {
        auto grid = longGrid();
        QVERIFY(grid);
        QVERIFY(grid->setCurrentRecord(103));
        QSignalSpy told(grid.get(), &SpreadGrid::currentRecordChanged);
        bool lanzado = false;
        try {
            // This form of load takes a function that fills the model, so the grid knows when the
            // filling starts and ends and can hold back its signals until then.
            grid->load(
                [&grid] {
                    grid->spreadModel()->setRows({SpreadRow{101, {101, QStringLiteral("fila 1")}}, SpreadRow{102, {102, QStringLiteral("fila 2")}},
                                                  SpreadRow{104, {104, QStringLiteral("fila 4")}}});
                    // On its own a sort tells the current record each time; inside a load it must
                    // stay quiet, or the count below would be 2.
                    OrdenarSpread(grid.get(), 2, true);
                    throw AppError(ErrorNumber::DatabaseGeneric, QStringLiteral("prueba"), QStringLiteral("leída a medias"));
                },
                SpreadGrid::LoadChoice::KeepRecord);
        } catch (const AppError& error) {
            // Comparing the description makes sure that it is this error that came through, not
            // another one raised on the way.
            lanzado = error.description() == QStringLiteral("leída a medias");
        }
        QVERIFY(lanzado);
        QCOMPARE(told.count(), 1);
        // Record 103 was in row 3 and is not among the three rows left, so the rule for a missing
        // record gives the one now in row 3, which is 104.
        QCOMPARE(told.first().first(), QVariant(104));
        QCOMPARE(grid->activeRow(), 3);
        QCOMPARE(selectedRows(*grid), QList<int>{3});
    }

    // A load inside a load of the same grid is a mistake of the code that asks it: it is refused,
    // its fill does not run, and the outer load's rows and choice hold.
    // A build that checks its assertions stops there instead, naming the mistake.
    void aLoadInsideALoadIsRefused()
    {
        // With assertions active the parent just watches the child and leaves. The child, and a
        // build without assertions, go on to the code below; the child is expected to stop at the
        // inner load.
        if (kAsertosActivos && !enHijo()) {
            const QString fallo = hijoParadoEnAsercion(QTest::currentTestFunction(), QStringLiteral("a load inside a load of the same grid"));
            QVERIFY2(fallo.isEmpty(), qPrintable(fallo));
            return;
        }
        auto grid = gridOn103Named(QStringLiteral("sprPrueba"));
        QVERIFY(grid);
        QSignalSpy told(grid.get(), &SpreadGrid::currentRecordChanged);
        bool interior = false;
        // The message has to be announced before it is written, and Qt Test fails the test if it
        // never comes, so this also checks that the refusal is reported with the grid's name.
        QTest::ignoreMessage(QtCriticalMsg, "SpreadGrid \"sprPrueba\": a load inside a load of the grid is refused");
        grid->load(
            [&] {
                grid->spreadModel()->setRows({SpreadRow{101, {101, QStringLiteral("fila 1")}}, SpreadRow{103, {103, QStringLiteral("fila 3")}}});
                grid->load(
                    [&] {
                        // Set by the inner fill so that its not being run can be checked directly,
                        // apart from what the rows look like afterwards.
                        interior = true;
                        grid->spreadModel()->setRows({});
                    },
                    SpreadGrid::LoadChoice::NoRow);
            },
            SpreadGrid::LoadChoice::FirstRow);
        QVERIFY(!interior);
        QCOMPARE(grid->maxRows(), 2);
        // Row 1 can come only from the outer FirstRow: the inner NoRow would give 0, and keeping
        // record 103 would give row 2.
        QCOMPARE(grid->activeRow(), 1);
        QCOMPARE(selectedRows(*grid), QList<int>{1});
        QCOMPARE(told.count(), 1);
        QCOMPARE(told.first().first(), QVariant(101));
    }

    // Rows put into a grid's model outside a load come with no choice of what becomes current:
    // the grid chooses none, tells that, and says what went wrong.
    // A build that checks its assertions stops there instead, naming the mistake.
    void rowsPutIntoTheModelOutsideALoadLeaveNoRowCurrent()
    {
        if (kAsertosActivos && !enHijo()) {
            const QString fallo = hijoParadoEnAsercion(QTest::currentTestFunction(), QStringLiteral("rows put into the model outside a load"));
            QVERIFY2(fallo.isEmpty(), qPrintable(fallo));
            return;
        }
        auto grid = gridOn103Named(QStringLiteral("sprPrueba"));
        QVERIFY(grid);
        QSignalSpy told(grid.get(), &SpreadGrid::currentRecordChanged);
        QTest::ignoreMessage(QtCriticalMsg, "SpreadGrid \"sprPrueba\": rows put into the model outside a load; no row is current");
        // Record 103 is still among these rows, in row 2, yet it must not stay current: without a
        // load nobody has said whether to keep it.
        grid->spreadModel()->setRows({SpreadRow{101, {101, QStringLiteral("fila 1")}}, SpreadRow{103, {103, QStringLiteral("fila 3")}}});
        QCOMPARE(grid->activeRow(), 0);
        QVERIFY(selectedRows(*grid).isEmpty());
        QCOMPARE(told.count(), 1);
        QVERIFY(!told.first().first().isValid());
    }

    // Home and End move between rows and leave the columns where they are: a grid wider than its
    // view is not carried sideways. With Ctrl they reach the first or last row, highlighted alone,
    // or with Shift too the highlight stretches there from the current row.
    void homeAndEndKeepTheColumnsWhereTheyAre_data()
    {
        QTest::addColumn<int>("tecla");
        QTest::addColumn<int>("mods");
        QTest::addColumn<int>("fila");
        QTest::addColumn<QList<int>>("resaltadas");
        // Gives the rows from one to the other with both ends included, so desde(1, 5) is 1, 2, 3,
        // 4, 5.
        const auto desde = [](int primera, int ultima) {
            QList<int> filas;
            for (int fila = primera; fila <= ultima; ++fila)
                filas << fila;
            return filas;
        };
        const int ctrlShift = int(Qt::ControlModifier | Qt::ShiftModifier);
        // The current row is 5 in every case. Ctrl is what makes these keys move; without it, with
        // or without Shift, row 5 stays current and alone in the highlight.
        QTest::newRow("Ctrl+End") << int(Qt::Key_End) << int(Qt::ControlModifier) << 40 << QList<int>{40};
        QTest::newRow("Shift+End") << int(Qt::Key_End) << int(Qt::ShiftModifier) << 5 << QList<int>{5};
        QTest::newRow("End") << int(Qt::Key_End) << 0 << 5 << QList<int>{5};
        QTest::newRow("Ctrl+Home") << int(Qt::Key_Home) << int(Qt::ControlModifier) << 1 << QList<int>{1};
        QTest::newRow("Home") << int(Qt::Key_Home) << 0 << 5 << QList<int>{5};
        // Shift stretches the highlight from the current row to the last or the first.
        QTest::newRow("Ctrl+Shift+End") << int(Qt::Key_End) << ctrlShift << 40 << desde(5, 40);
        QTest::newRow("Ctrl+Shift+Home") << int(Qt::Key_Home) << ctrlShift << 1 << desde(1, 5);
    }
    void homeAndEndKeepTheColumnsWhereTheyAre()
    {
        QFETCH(int, tecla);
        QFETCH(int, mods);
        QFETCH(int, fila);
        QFETCH(QList<int>, resaltadas);
        auto grid = longGrid();
        QVERIFY(grid);
        // The two columns of the long grid are replaced by a hidden id and eight shown ones, which
        // at 150 pixels each need 1200 in a grid 300 wide.
        QList<SpreadColumn> columnas{SpreadColumn{QStringLiteral("Id"), SpreadCellType::Number, true, false, 0}};
        for (int col = 0; col < 8; ++col)
            columnas.append(SpreadColumn{QStringLiteral("Columna %1").arg(col)});
        grid->setColumns(columnas);
        std::vector<SpreadRow> filas;
        for (int row = 1; row <= 40; ++row) {
            QList<QVariant> celdas{100 + row};
            for (int col = 0; col < 8; ++col)
                celdas << QStringLiteral("fila %1, columna %2").arg(row).arg(col);
            filas.push_back({100 + row, celdas});
        }
        grid->load(std::move(filas), SpreadGrid::LoadChoice::KeepRecord);
        for (int col = 1; col <= 8; ++col)
            grid->setColumnWidth(col, 150);
        // Without room to scroll sideways, the check that the scroll bar stays at 0 would pass
        // whatever the keys did.
        QVERIFY(grid->horizontalScrollBar()->maximum() > 0);
        grid->setCurrentRecord(105);
        QCOMPARE(grid->currentIndex().column(), 1);
        QTest::keyClick(grid.get(), Qt::Key(tecla), Qt::KeyboardModifiers(mods));
        QCOMPARE(grid->activeRow(), fila);
        QCOMPARE(selectedRows(*grid), resaltadas);
        // In a plain table view End goes to the last column and scrolls to it; here the current
        // cell must stay in column 1, the first one shown.
        QCOMPARE(grid->currentIndex().column(), 1);
        QCOMPARE(grid->horizontalScrollBar()->value(), 0);
    }

    // A window can leave no record chosen: nothing is current nor highlighted, it is told, and the
    // keyboard focus coming back picks nothing.
    void clearingTheCurrentRecordLeavesNoneChosen()
    {
        auto grid = longGrid();
        grid->setCurrentRecord(105);
        QSignalSpy told(grid.get(), &SpreadGrid::currentRecordChanged);
        grid->clearCurrentRecord();
        QCOMPARE(grid->activeRow(), 0);
        QVERIFY(selectedRows(*grid).isEmpty());
        QCOMPARE(told.count(), 1);
        QVERIFY(!told.last().first().isValid());
        // The event is sent by hand, so the test does not depend on which window the system has
        // active. Item views can pick a first cell when focus arrives and none is current, which
        // would undo the window's decision.
        QFocusEvent entrada(QEvent::FocusIn, Qt::TabFocusReason);
        QCoreApplication::sendEvent(grid.get(), &entrada);
        QCOMPARE(grid->activeRow(), 0);
        QVERIFY(selectedRows(*grid).isEmpty());
        QCOMPARE(told.count(), 1);
    }

    // A click on the row already current tells that record was clicked again; a click that moves
    // to another row tells only the change.
    void aClickOnTheCurrentRowIsToldAsSuch()
    {
        auto grid = longGrid();
        grid->setCurrentRecord(103);
        QSignalSpy changed(grid.get(), &SpreadGrid::currentRecordChanged);
        QSignalSpy again(grid.get(), &SpreadGrid::currentRecordClicked);
        // Takes the row as the grid counts it, from 1, and aims at column 1 because column 0 is
        // hidden.
        const auto clic = [&](int row) {
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(row - 1, 1)).center());
        };
        clic(3);
        QCOMPARE(again.count(), 1);
        QCOMPARE(again.last().first(), QVariant(103));
        // The record did not change, so the click must come through the other signal alone; a
        // window can then react to a repeated click without taking it for a new choice.
        QCOMPARE(changed.count(), 0);
        clic(4);
        QCOMPARE(again.count(), 1);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.last().first(), QVariant(104));
    }

private:
    // 40 rows (ids 101…140, "fila 1"…) shown in a grid of a dozen rows, whose commands act on its
    // highlighted rows.
    static std::unique_ptr<SpreadGrid> longGrid()
    {
        auto grid = std::make_unique<SpreadGrid>();
        grid->setColumns({SpreadColumn{QStringLiteral("Id"), SpreadCellType::Number, true, false, 0},
                          SpreadColumn{QStringLiteral("Nombre")}});
        // Set before the rows are loaded, so the row that the load makes current is highlighted
        // from the start.
        grid->setCommandsOnHighlightedRows(true);
        std::vector<SpreadRow> rows;
        // Id and row differ by 100, so a test can tell them apart and work out one from the other:
        // record 105 is row 5 until something sorts the grid.
        for (int row = 1; row <= 40; ++row)
            rows.push_back({100 + row, {100 + row, QStringLiteral("fila %1").arg(row)}});
        grid->load(std::move(rows), SpreadGrid::LoadChoice::KeepRecord);
        // Twelve rows and the header decide the height: row 10 can be clicked without scrolling,
        // while row 40 is out of view and a page is shorter than the list.
        grid->resize(300, 12 * grid->verticalHeader()->defaultSectionSize() + grid->horizontalHeader()->height());
        grid->show();
        // Clicks and page keys need a grid that is really laid out on screen. If it does not
        // appear in time the result is null, which a caller can turn into a failed check.
        if (!QTest::qWaitForWindowExposed(grid.get()))
            return nullptr;
        return grid;
    }

    // The long grid with a window's name, its record 103 current.
    static std::unique_ptr<SpreadGrid> gridOn103Named(const QString& name)
    {
        auto grid = longGrid();
        if (!grid || !grid->setCurrentRecord(103))
            return nullptr;
        // The name is given last and appears in the grid's critical messages, which the tests
        // compare word for word.
        grid->setObjectName(name);
        return grid;
    }

    // Lives from init() to cleanup(), so it is there during every test function and is not shared
    // between two of them.
    std::unique_ptr<WindowFixture> m_ui;
};

// Provides the main function with its QApplication and reads the command line, which is how
// hijoParadoEnAsercion can ask for one test function by name. The moc output is included below
// because the class with Q_OBJECT is defined in this source and not in a header.
QTEST_MAIN(TstSpread)
#include "tst_spread.moc"
