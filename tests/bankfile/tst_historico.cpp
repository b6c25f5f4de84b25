// The history window and the payment viewer as the user meets them: the list of a batch's send
// files, its date range, deleting entries, and a file opened in the viewer.

#include "EsquemaAnteriorPrueba.h"
#include "FicheroEnvioPrueba.h"

#include "bankfile/export/FicheroBanco.h"
#include "bankfile/export/FrmDetalleHistorico.h"
#include "bankfile/export/FrmHistorico.h"
#include "core/Clock.h"
#include "core/Crc32.h"
#include "core/Globales.h"
#include "core/cConexion.h"
#include "core/ui/SpreadGrid.h"
#include "orders/CHistoricosDB.h"
#include "support/DispositivoGrabador.h"
#include "support/GestosRejilla.h"
#include "support/WindowFixture.h"

#include <QApplication>
#include <QDateEdit>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <memory>
#include <optional>

// Drives the history window and the payment viewer with real clicks and keys, then compares what
// the user would see with what is left in the database and on disk. Each test starts from a new
// fixture built by init; entrada writes a copy and records its entry, and abrirHistorico or
// abrirVisor then opens a window over that data, so entries have to exist before the window does.
// Message boxes take their answers from the fixture's queue, so the answers are queued before the
// click that raises the boxes. Grid rows and columns count from 1, while the Qt model underneath
// counts from 0, and several helpers convert between the two.
class TstHistorico : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test and each data row, so nothing recorded by one test reaches the next.
    void init()
    {
        m_fixture = std::make_unique<WindowFixture>();
        gstrFormatoFecha = QStringLiteral("dd/mm/yyyy");
        // With the clock held at 10 March 2008, the day the date boxes go back to can be compared
        // with a fixed value.
        Clock::set(QDateTime(QDate(2008, 3, 10), QTime(9, 0)));
        gobjConexion->Execute("INSERT INTO Divisas (IdDivisa, Descripcion) VALUES ('978', 'EURO')");
        // The tests name batches by number in this order: 1 is Alfa, 2 is Beta and 3 is Nunca.
        // Reordering or inserting a row here changes which batch each of them opens.
        gobjConexion->Execute("INSERT INTO Remesas (Descripcion) VALUES ('Alfa'), ('Beta'), ('Nunca')");
    }

    // The windows go before the fixture because they work on its database, and the check for
    // unanswered boxes still needs the fixture alive.
    void cleanup()
    {
        m_historico.reset();
        m_visor.reset();
        Clock::reset();
        VERIFY_NO_UNANSWERED_BOX(*m_fixture);
        m_fixture.reset();
    }

    // -----------------------------------------------------------------------------------------
    // History window

    void aBatchNeverExportedListsNothing()
    {
        // The entry belongs to batch 1 and the window opens on batch 3, so the empty list shows
        // that entries are filtered by batch, not that there are none.
        entrada(QDate(2008, 3, 5), {QStringLiteral("1")}, QStringLiteral("a.txt"));
        abrirHistorico(3);
        QCOMPARE(m_historico->windowTitle(), QStringLiteral("Relación de Históricos"));
        QCOMPARE(rejilla()->maxRows(), 0);
        QVERIFY(!boton("CmdAceptar")->isEnabled());
        QVERIFY(!boton("CmdEliminar")->isEnabled());
        QVERIFY(opcion("OptCriterio_0")->isChecked());
        QVERIFY(!fecha("dtpFechaIni")->isEnabled());
        // The application's format writes the month as mm, which Qt would read as minutes, so the
        // date box has to end up with MM.
        QCOMPARE(fecha("dtpFechaIni")->displayFormat(), QStringLiteral("dd/MM/yyyy"));
    }

    void theRangeListsTheDaysBetweenAfterRefresh()
    {
        entrada(QDate(2008, 3, 5), {QStringLiteral("1")}, QStringLiteral("a.txt"));
        entrada(QDate(2008, 3, 7), {QStringLiteral("1")}, QStringLiteral("b.txt"));
        entrada(QDate(2008, 3, 9), {QStringLiteral("1")}, QStringLiteral("c.txt"));
        abrirHistorico(1);
        QCOMPARE(rejilla()->maxRows(), 3);
        foto(m_historico.get(), QStringLiteral("historico"));
        // Grid text is asked for by column first and then row; row 1 is the first entry, not a
        // heading.
        QCOMPARE(rejilla()->text(FrmHistorico::ColFecha, 1), QStringLiteral("05/03/2008"));
        // No entry is chosen for the user: the file opened is one the user highlights.
        QVERIFY(!boton("CmdAceptar")->isEnabled());
        clicEnFila(rejilla(), 2);
        QVERIFY(boton("CmdAceptar")->isEnabled());

        // Choosing the range only enables the date boxes. The list keeps its three rows until the
        // refresh button is clicked.
        marcar(opcion("OptCriterio_1"));
        QVERIFY(fecha("dtpFechaIni")->isEnabled());
        // The start is moved first because an end set before a start still on a later day would be
        // refused with a message and changed back.
        fecha("dtpFechaIni")->setDate(QDate(2008, 3, 6));
        fecha("dtpFechaFin")->setDate(QDate(2008, 3, 7));
        QCOMPARE(rejilla()->maxRows(), 3);   // nothing before Refresh
        QTest::mouseClick(boton("cmdActualizar"), Qt::LeftButton);
        // The range from 6 to 7 March leaves out the entries of the 5th and the 9th. The entry of
        // the 7th stays, which shows that the end day is included.
        QCOMPARE(archivos(), QStringList{m_fixture->database()->folder().path(QStringLiteral("b.txt"))});

        // Going back to the first option puts both dates on the clock's day. All three entries are
        // older than 10 March, so their return after the refresh proves that the disabled dates
        // are no longer applied.
        marcar(opcion("OptCriterio_0"));
        QCOMPARE(fecha("dtpFechaIni")->date(), QDate(2008, 3, 10));
        QCOMPARE(fecha("dtpFechaFin")->date(), QDate(2008, 3, 10));
        QVERIFY(!fecha("dtpFechaFin")->isEnabled());
        QTest::mouseClick(boton("cmdActualizar"), Qt::LeftButton);
        QCOMPARE(rejilla()->maxRows(), 3);
    }

    void anEndBeforeTheStartIsRefused_data()
    {
        // A range can be turned backwards from either end, and the date put right is the one the
        // user has just moved, so each end has its own row.
        QTest::addColumn<bool>("cambiaInicio");
        QTest::newRow("end moved before the start") << false;
        QTest::newRow("start moved after the end") << true;
    }

    void anEndBeforeTheStartIsRefused()
    {
        QFETCH(bool, cambiaInicio);
        abrirHistorico(1);
        marcar(opcion("OptCriterio_1"));
        fecha("dtpFechaIni")->setDate(QDate(2008, 3, 1));
        fecha("dtpFechaFin")->setDate(QDate(2008, 3, 5));
        // Building a valid range raises no message, so the single one counted below can only come
        // from the change that follows.
        QCOMPARE(m_fixture->messages.shown().size(), 0);
        if (cambiaInicio)
            fecha("dtpFechaIni")->setDate(QDate(2008, 3, 8));
        else
            fecha("dtpFechaFin")->setDate(QDate(2008, 2, 20));
        QCOMPARE(m_fixture->messages.shown().size(), 1);
        QCOMPARE(m_fixture->messages.last().text, QStringLiteral("Rango de fechas inválido."));
        QCOMPARE(m_fixture->messages.last().icon(), int(Msg::Exclamation));
        QCOMPARE(m_fixture->messages.last().title, QStringLiteral("Relación de Históricos"));
        // The date just changed is set equal to the other one. A start moved to 8 March with the
        // end on the 5th goes back to the 5th; an end moved to 20 February with the start on 1
        // March goes to 1 March. Either way the range ends up as a single day.
        QCOMPARE(fecha("dtpFechaIni")->date(), cambiaInicio ? QDate(2008, 3, 5) : QDate(2008, 3, 1));
        QCOMPARE(fecha("dtpFechaFin")->date(), cambiaInicio ? QDate(2008, 3, 5) : QDate(2008, 3, 1));
    }

    // Two send files of one day differ only at the end of their long paths: the list shows each
    // file's name, and the whole path in its tooltip; opening and deleting read the whole path.
    void sendFilesOfOneDayShowTheirOwnNames()
    {
        // The folder name is this long so that the full paths don't fit the column and their only
        // difference, the digit before the extension, would be lost if the view simply cut off the
        // end.
        const QString carpeta = QStringLiteral("envios de ACME SOCIEDAD ANONIMA delegacion de Valladolid y Palencia/historico/");
        const QString uno = entrada(QDate(2008, 3, 5), {QStringLiteral("1")}, carpeta + QStringLiteral("histACME_050308_1.txt"));
        const QString dos = entrada(QDate(2008, 3, 5), {QStringLiteral("1")}, carpeta + QStringLiteral("histACME_050308_2.txt"));
        abrirHistorico(1);
        QCOMPARE(archivos(), QStringList({uno, dos}));
        foto(m_historico.get(), QStringLiteral("historico-nombres"));
        // What the list paints, laid out as on the screen.
        DispositivoGrabador pantalla(rejilla()->viewport()->logicalDpiX());
        // Rendering into a recording device collects each piece of text as it is painted, after
        // any shortening. Reading the cells would give the whole path and prove nothing about the
        // screen.
        rejilla()->viewport()->render(&pantalla);
        QStringList textos;
        for (const TrazoTexto& trazo : pantalla.trazos())
            textos << trazo.texto;
        // The separator keeps the texts of neighbouring cells from running together into a match
        // that was never painted.
        const QString vistos = textos.join(u'|');
        for (const QString& ruta : {uno, dos}) {
            // Longer than the column: the view shows only part of it.
            QVERIFY2(!vistos.contains(ruta), qPrintable(vistos));
            QVERIFY2(vistos.contains(QFileInfo(ruta).fileName()), qPrintable(vistos));
            // The position in archivos() is already a row counted from 0, as the model wants it,
            // but ColArchivo counts from 1 and needs the subtraction.
            const QModelIndex celda = rejilla()->model()->index(int(archivos().indexOf(ruta)), FrmHistorico::ColArchivo - 1);
            QCOMPARE(celda.data(Qt::ToolTipRole).toString(), ruta);
        }
    }

    void deletingASharedEntryLeavesItsFileAndTheOtherBatch()
    {
        // The first copy is shared by batches 1 and 2 and the second belongs to batch 1 alone, so
        // one delete covers both cases.
        const QString compartida = entrada(QDate(2008, 3, 5), {QStringLiteral("1"), QStringLiteral("2")}, QStringLiteral("a.txt"));
        const QString propia = entrada(QDate(2008, 3, 6), {QStringLiteral("1")}, QStringLiteral("b.txt"));
        abrirHistorico(1);
        QCOMPARE(rejilla()->maxRows(), 2);

        // No keeps everything.
        rejilla()->selectAll();
        // The box is raised and answered while the click is being handled, so the answer must
        // already be in the queue.
        m_fixture->messages.queueAnswer(Msg::No);
        QTest::mouseClick(boton("CmdEliminar"), Qt::LeftButton);
        QCOMPARE(m_fixture->messages.last().text, QStringLiteral("¿Desea eliminar los registros seleccionados?"));
        QCOMPARE(m_fixture->messages.last().title, QStringLiteral("Quelmar"));
        QCOMPARE(m_fixture->messages.last().icon(), int(Msg::Question));
        QCOMPARE(rejilla()->maxRows(), 2);

        // Answering No also leaves the selection as it was, so this second click acts on both rows
        // without selecting them again.
        m_fixture->messages.queueAnswer(Msg::Yes);
        QTest::mouseClick(boton("CmdEliminar"), Qt::LeftButton);
        QCOMPARE(rejilla()->maxRows(), 0);
        QVERIFY(!boton("CmdEliminar")->isEnabled());
        // The shared copy stays on disk because batch 2 still lists it; the other has no batch
        // left and goes with its entry.
        QVERIFY(QFileInfo::exists(compartida));
        QVERIFY(!QFileInfo::exists(propia));

        // Opening the window on batch 2 reads the list anew, which proves that its link to the
        // shared copy outlived the delete made from batch 1.
        m_historico.reset();
        abrirHistorico(2);
        QCOMPARE(archivos(), QStringList{compartida});
    }

    // A send file still pending completion goes only after a question of its own, and with it
    // its mark and its temporary files.
    void aPendingSendFileIsDeletedOnlyAfterItsOwnQuestion()
    {
        const TempFolder& carpeta = m_fixture->database()->folder();
        const QString copia = entrada(QDate(2008, 3, 5), {QStringLiteral("1")}, QStringLiteral("histlote.txt"));
        const QString envio = carpeta.path(QStringLiteral("lote.txt"));
        // The temporary names are built from the prefix FicheroBanco itself gives, so they follow
        // it if it changes.
        const QString temporal = carpeta.write(FicheroBanco::prefijoTemporal() + QStringLiteral("lote.txt.abcdef"), "x");
        const QString temporalHist = carpeta.write(FicheroBanco::prefijoTemporal() + QStringLiteral("histlote.txt.ghijkl"), "x");
        // Only the temporary files remain on disk, as when a send file has not yet been given its
        // final names. The entry still records the path of the copy.
        QFile::remove(copia);
        // The entry's number is taken from Historicos by the SELECT, which gives one mark only
        // because a single entry exists at this point. The size of 1 and the checksum are those of
        // the "x" held by both temporary files.
        gobjConexion->Execute("INSERT INTO ExportacionesPendientes (IdHistorico, FicheroExport, TemporalExport, FicheroHistorico, "
                              "TemporalHistorico, Bytes, Crc) SELECT IdHistorico, ?, ?, ?, ?, 1, ? FROM Historicos",
                              {envio, temporal, copia, temporalHist, strCRC32("x")});
        gobjConexion->Execute("INSERT INTO ExportacionesPendientes_Remesas (IdHistorico, IdRemesa) SELECT IdHistorico, 1 FROM Historicos");
        abrirHistorico(1);
        rejilla()->selectAll();

        // Two boxes come up in turn: the usual question about the selected entries, answered Yes,
        // and the one about the pending send file, answered No.
        m_fixture->messages.queueAnswer(Msg::Yes);
        m_fixture->messages.queueAnswer(Msg::No);
        QTest::mouseClick(boton("CmdEliminar"), Qt::LeftButton);
        QCOMPARE(m_fixture->messages.shown().size(), 2);
        const auto& pregunta = m_fixture->messages.last();
        QVERIFY2(pregunta.text.contains(envio), qPrintable(pregunta.text));
        QVERIFY(pregunta.text.contains(QStringLiteral("pendiente de completar")));
        QCOMPARE(pregunta.icon(), int(Msg::Exclamation));
        QCOMPARE(pregunta.buttons(), int(Msg::YesNo));
        // The No to the second question undoes the earlier Yes for this entry: its row, its mark
        // and its temporary file are all still there.
        QCOMPARE(rejilla()->maxRows(), 1);
        QCOMPARE(cuenta("SELECT COUNT(*) FROM ExportacionesPendientes"), 1);
        QVERIFY(QFileInfo::exists(temporal));

        // The same delete with both questions answered Yes clears the entry, the mark, the mark's
        // link to the batch and both temporary files.
        rejilla()->selectAll();
        m_fixture->messages.queueAnswer(Msg::Yes);
        m_fixture->messages.queueAnswer(Msg::Yes);
        QTest::mouseClick(boton("CmdEliminar"), Qt::LeftButton);
        QCOMPARE(rejilla()->maxRows(), 0);
        QCOMPARE(cuenta("SELECT COUNT(*) FROM Historicos"), 0);
        QCOMPARE(cuenta("SELECT COUNT(*) FROM ExportacionesPendientes"), 0);
        QCOMPARE(cuenta("SELECT COUNT(*) FROM ExportacionesPendientes_Remesas"), 0);
        QVERIFY(!QFileInfo::exists(temporal));
        QVERIFY(!QFileInfo::exists(temporalHist));
    }

    // One delete, from any batch of a pending send file, forgets the send file for all of them;
    // the question names the other batches, which keep their entry.
    void aPendingSendFileOfSeveralBatchesIsForgottenByOneDelete()
    {
        const TempFolder& carpeta = m_fixture->database()->folder();
        // One entry is shared by the three batches, so the SELECT below still yields a single
        // mark.
        const QString copia = entrada(QDate(2008, 3, 5), {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")},
                                      QStringLiteral("histlote.txt"));
        const QString envio = carpeta.path(QStringLiteral("lote.txt"));
        const QString temporal = carpeta.write(FicheroBanco::prefijoTemporal() + QStringLiteral("lote.txt.abcdef"), "x");
        // The temporary name of the history copy is left empty here, since the copy already stands
        // under its final name.
        gobjConexion->Execute("INSERT INTO ExportacionesPendientes (IdHistorico, FicheroExport, TemporalExport, FicheroHistorico, "
                              "TemporalHistorico, Bytes, Crc) SELECT IdHistorico, ?, ?, ?, '', 1, ? FROM Historicos",
                              {envio, temporal, copia, strCRC32("x")});
        abrirHistorico(2);
        rejilla()->selectAll();
        m_fixture->messages.queueAnswer(Msg::Yes);
        m_fixture->messages.queueAnswer(Msg::Yes);
        QTest::mouseClick(boton("CmdEliminar"), Qt::LeftButton);
        QCOMPARE(m_fixture->messages.shown().size(), 2);
        const QString pregunta = m_fixture->messages.last().text;
        // The delete is made from batch 2, so the question names the other two, batches 1 and 3,
        // and leaves out Beta.
        QVERIFY2(pregunta.contains(QStringLiteral("no se completará nunca, tampoco para las remesas 'Alfa', 'Nunca'")),
                 qPrintable(pregunta));
        QCOMPARE(rejilla()->maxRows(), 0);
        QCOMPARE(cuenta("SELECT COUNT(*) FROM ExportacionesPendientes"), 0);
        QVERIFY(!QFileInfo::exists(temporal));
        // The entry row and its links to batches 1 and 3 remain, and with them the copy on disk.
        // Only the link to batch 2, the mark and the temporary file are gone.
        QCOMPARE(cuenta("SELECT COUNT(*) FROM Historicos"), 1);
        QCOMPARE(cuenta("SELECT COUNT(*) FROM Remesas_Historico WHERE IdRemesa IN (1, 3)"), 2);
        QVERIFY(QFileInfo::exists(copia));
    }

    // A pending send file's entry removes a file at its names only when it holds the bytes the
    // entry wrote: another database's copy, which took the name its own left free, stays, and the
    // user is told.
    void aPendingEntrysDeleteKeepsAnotherFileAtItsName()
    {
        // These bytes are never written to disk: only their size and checksum go into the mark.
        // The file found at the copy's name holds the other text, 32 bytes against the 1 recorded,
        // so it cannot be taken for the entry's own.
        const QByteArray propios = "x";
        const QByteArray ajenos = "la copia de otra base de datos\r\n";
        const QString copia = entrada(QDate(2008, 3, 5), {QStringLiteral("1")}, QStringLiteral("histlote.txt"), ajenos);
        const QString envio = m_fixture->database()->folder().path(QStringLiteral("lote.txt"));
        gobjConexion->Execute("INSERT INTO ExportacionesPendientes (IdHistorico, FicheroExport, TemporalExport, FicheroHistorico, "
                              "TemporalHistorico, Bytes, Crc) SELECT IdHistorico, ?, '', ?, '', ?, ? FROM Historicos",
                              {envio, copia, propios.size(), strCRC32(propios)});
        abrirHistorico(1);
        rejilla()->selectAll();
        m_fixture->messages.queueAnswer(Msg::Yes);
        m_fixture->messages.queueAnswer(Msg::Yes);

        QTest::mouseClick(boton("CmdEliminar"), Qt::LeftButton);

        // The two questions are followed by a notice about the file that was kept.
        QCOMPARE(m_fixture->messages.shown().size(), 3);
        QCOMPARE(m_fixture->messages.last().text,
                 QStringLiteral("No se ha borrado este fichero, que está con un nombre de la entrada eliminada pero no es el "
                                "que generó esa entrada:\r\n")
                     + copia + QStringLiteral("\r\n\r\nPuede ser de otra base de datos que comparte las carpetas. Se ha conservado."));
        QCOMPARE(m_fixture->messages.last().title, QStringLiteral("Relación de Históricos"));
        QCOMPARE(m_fixture->messages.last().icon(), int(Msg::Information));
        // Keeping the file does not hold back the delete: the entry and its mark go all the same.
        QCOMPARE(rejilla()->maxRows(), 0);
        QCOMPARE(cuenta("SELECT COUNT(*) FROM Historicos"), 0);
        QCOMPARE(cuenta("SELECT COUNT(*) FROM ExportacionesPendientes"), 0);
        // The content is compared, not just the file's existence, so a file emptied or rewritten
        // under the same name would fail here.
        QCOMPARE(TempFolder::read(copia), ajenos);
    }

    // A settled entry removes a file at its copy's name only when it holds the bytes the entry
    // recorded: the files kept are named in words that agree with their number and with the
    // number of entries deleted at once.
    void keptFilesAreToldInWordsOfTheirNumber_data()
    {
        // The first column is how many entries are deleted at once and the second how many of
        // their files hold bytes other than those recorded.
        QTest::addColumn<int>("entradas");
        QTest::addColumn<int>("ajenas");
        QTest::addColumn<QString>("cabecera");
        QTest::addColumn<QString>("pie");
        const QString unaConservada = QStringLiteral("Puede ser de otra base de datos que comparte las carpetas. Se ha conservado.");
        QTest::newRow("one entry, its file kept")
            << 1 << 1
            << QStringLiteral("No se ha borrado este fichero, que está con un nombre de la entrada eliminada pero no es el que "
                              "generó esa entrada:")
            << unaConservada;
        // File in the singular and entries in the plural: the heading depends on both numbers,
        // while the closing sentence follows the number of files alone and is the same as in the
        // first row.
        QTest::newRow("two entries, one file kept")
            << 2 << 1
            << QStringLiteral("No se ha borrado este fichero, que está con un nombre de una de las entradas eliminadas pero no "
                              "es el que generó esa entrada:")
            << unaConservada;
        QTest::newRow("two entries, both files kept")
            << 2 << 2
            << QStringLiteral("No se han borrado estos ficheros, que están con nombres de las entradas eliminadas pero no son "
                              "los que generaron esas entradas:")
            << QStringLiteral("Pueden ser de otra base de datos que comparte las carpetas. Se han conservado.");
    }

    void keptFilesAreToldInWordsOfTheirNumber()
    {
        QFETCH(int, entradas);
        QFETCH(int, ajenas);
        QFETCH(QString, cabecera);
        QFETCH(QString, pie);
        // What each entry records as its copy's bytes, whether or not the file on disk really
        // holds them.
        const QByteArray propios = "la copia que generó la entrada\r\n";
        QStringList kept;
        QStringList gone;
        for (int i = 0; i < entradas; ++i) {
            // The first files get the foreign text and the rest their own. With two entries and
            // one foreign file, hist0.txt must be kept and hist1.txt deleted.
            const bool ajena = i < ajenas;
            const QString ruta = entrada(QDate(2008, 3, 5 + i), {QStringLiteral("1")}, QStringLiteral("hist%1.txt").arg(i),
                                         ajena ? QByteArray("la copia de otra base de datos\r\n") : propios, propios);
            (ajena ? kept : gone) << ruta;
        }
        abrirHistorico(1);
        // The list is read before the delete empties it, because the notice is expected to name
        // the kept files in the order they had on screen.
        const QStringList enLaLista = archivos();
        QCOMPARE(enLaLista.size(), entradas);
        rejilla()->selectAll();
        m_fixture->messages.queueAnswer(Msg::Yes);

        QTest::mouseClick(boton("CmdEliminar"), Qt::LeftButton);

        // Only the usual question and the notice: an entry with no pending mark has no question of
        // its own.
        QCOMPARE(m_fixture->messages.shown().size(), 2);
        QStringList nombrados;
        // Walking the list rather than kept gives the paths in the window's order, which need not
        // be the order they were created in.
        for (const QString& ruta : enLaLista)
            if (kept.contains(ruta))
                nombrados << ruta;
        QCOMPARE(m_fixture->messages.last().text,
                 cabecera + QStringLiteral("\r\n") + nombrados.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n\r\n") + pie);
        QCOMPARE(m_fixture->messages.last().title, QStringLiteral("Relación de Históricos"));
        QCOMPARE(m_fixture->messages.last().icon(), int(Msg::Information));
        QCOMPARE(rejilla()->maxRows(), 0);
        QCOMPARE(cuenta("SELECT COUNT(*) FROM Historicos"), 0);
        for (const QString& ruta : std::as_const(kept))
            QVERIFY2(QFileInfo::exists(ruta), qPrintable(ruta));
        for (const QString& ruta : std::as_const(gone))
            QVERIFY2(!QFileInfo::exists(ruta), qPrintable(ruta));
    }

    // A write-protected database made by an earlier version (it starts without a word): the delete
    // reads what every schema answers, and says in Spanish why it cannot write.
    void anOldWriteProtectedDatabaseSaysWhyNothingIsDeleted_data()
    {
        // One flag says whether the tables of marks exist in their earlier form, the other whether
        // a mark is waiting in them.
        QTest::addColumn<bool>("conMarcas");
        QTest::addColumn<bool>("pendiente");
        QTest::newRow("marks without their last columns") << true << false;
        QTest::newRow("a pending mark without its last columns") << true << true;
        // A pending mark needs a table to be in, so the combination of a mark without tables has
        // no row.
        QTest::newRow("no marks at all") << false << false;
    }

    void anOldWriteProtectedDatabaseSaysWhyNothingIsDeleted()
    {
        QFETCH(bool, conMarcas);
        QFETCH(bool, pendiente);
        TestDatabase& base = *m_fixture->database();
        const QString copia = entrada(QDate(2008, 3, 5), {QStringLiteral("1")}, QStringLiteral("histlote.txt"));
        const QString envio = base.folder().path(QStringLiteral("lote.txt"));
        // The entry is recorded first, and only then are the tables taken back to their earlier
        // form.
        historicosSinBytes(base.db());
        if (conMarcas)
            marcasSinUltimasColumnas(base.db());
        else
            sinMarcas(base.db());
        if (pendiente)
            gobjConexion->Execute("INSERT INTO ExportacionesPendientes (IdHistorico, FicheroExport, TemporalExport, "
                                  "FicheroHistorico, TemporalHistorico, Bytes, Crc) SELECT IdHistorico, ?, '', ?, '', 1, ? "
                                  "FROM Historicos",
                                  {envio, copia, strCRC32("x")});
        // The connection is closed before the file is protected and opened again afterwards, so
        // the window works on a database that was already read-only when it was opened.
        base.close();
        const WriteProtectedFile protegida(base.path());
        // Where the protection does not take hold, the delete would succeed and the checks would
        // mean nothing, so the test is skipped.
        if (!protegida.active())
            QSKIP("the database file cannot be write-protected here");
        base.reopen();
        abrirHistorico(1);
        rejilla()->selectAll();
        m_fixture->messages.queueAnswer(Msg::Yes);
        if (pendiente)
            m_fixture->messages.queueAnswer(Msg::Yes);

        QTest::mouseClick(boton("CmdEliminar"), Qt::LeftButton);

        // The usual question, then for a pending mark its own question, and last the warning that
        // nothing could be written.
        QCOMPARE(m_fixture->messages.shown().size(), pendiente ? 3 : 2);
        // The question about the pending send file is the second box, at position 1, and it can
        // still name the file although the mark lacks its last columns.
        if (pendiente)
            QVERIFY(m_fixture->messages.shown().at(1).text.contains(envio));
        const auto& aviso = m_fixture->messages.last();
        QVERIFY2(aviso.text.contains(QStringLiteral("'\r\nEstá protegido contra escritura.")), qPrintable(aviso.text));
        // SQLite reports a missing table or column as "no such table" or "no such column", so this
        // text would mean that the delete had asked for something the earlier tables do not have.
        QVERIFY2(!aviso.text.contains(QStringLiteral("no such")), qPrintable(aviso.text));
        QCOMPARE(aviso.title, QStringLiteral("Relación de Históricos"));
        QCOMPARE(aviso.icon(), int(Msg::Exclamation));
        // The failed delete leaves both the list and the copy on disk untouched.
        QCOMPARE(archivos(), QStringList{copia});
        QVERIFY(QFileInfo::exists(copia));
        // Closing here comes before protegida goes out of scope, so the database is no longer open
        // when that object is destroyed.
        base.close();
    }

    void aCopyThatCannotBeDeletedIsNamed()
    {
        const QString ruta = entrada(QDate(2008, 3, 5), {QStringLiteral("1")}, QStringLiteral("copias/a.txt"));
        // The guard stays in scope until the test ends, which covers both the delete and the final
        // check on the file.
        const UndeletableFile protegida(ruta);
        if (!protegida.active())
            QSKIP("no way to keep a file from being deleted here");
        abrirHistorico(1);
        rejilla()->selectAll();
        m_fixture->messages.queueAnswer(Msg::Yes);
        QTest::mouseClick(boton("CmdEliminar"), Qt::LeftButton);
        QCOMPARE(m_fixture->messages.shown().size(), 2);
        QCOMPARE(m_fixture->messages.last().text, QStringLiteral("No se ha podido borrar el fichero del histórico:\r\n") + ruta);
        QCOMPARE(m_fixture->messages.last().title, QStringLiteral("Relación de Históricos"));
        QCOMPARE(m_fixture->messages.last().icon(), int(Msg::Exclamation));
        // A file that cannot be removed does not bring its entry back: the row is gone from the
        // list and the table, and the warning is where the user learns the path of the file left
        // behind.
        QCOMPARE(rejilla()->maxRows(), 0);
        QCOMPARE(gobjConexion->openrecordset("SELECT COUNT(*) FROM Historicos").field(0).toInt(), 0);
        QVERIFY(QFileInfo::exists(ruta));
    }

    // Whatever moves the user through the list, the entry highlighted is the current one, the one
    // Aceptar opens and the one a delete answered Yes removes.
    void everyGestureLeavesTheHighlightedEntryTheOneActedOn_data() { filasDeGestos(false); }

    // Each data row gives one gesture, made from row 1. The entry it should end on is worked out
    // first, and then the highlight, the current row and the delete must all agree with it.
    void everyGestureLeavesTheHighlightedEntryTheOneActedOn()
    {
        QFETCH(Gesto, gesto);
        const QString a = entrada(QDate(2008, 3, 5), {QStringLiteral("1")}, QStringLiteral("a.txt"));
        const QString b = entrada(QDate(2008, 3, 7), {QStringLiteral("1")}, QStringLiteral("b.txt"));
        // The dates are out of step with the order of recording, so sorting by date would really
        // move rows: a, b, c becomes a, c, b.
        const QString c = entrada(QDate(2008, 3, 6), {QStringLiteral("1")}, QStringLiteral("c.txt"));
        abrirHistorico(1);
        // Before the first click nothing is highlighted and nothing is current, so neither can
        // come from the window's opening.
        QVERIFY(resaltados(rejilla()).isEmpty());
        QVERIFY(!rejilla()->currentRecord().isValid());
        clicEnFila(rejilla(), 1);
        // A false result means the gesture is not one made on the grid, and the refresh button is
        // clicked in its place.
        if (!gestoDeRejilla(rejilla(), gesto, 3, FrmHistorico::ColFecha))
            QTest::mouseClick(boton("cmdActualizar"), Qt::LeftButton);
        // One step down from row 1 reaches b, while a jump to the end or a click on row 3 reaches
        // c. After the remaining gestures the entry must still be a, even if its row has changed.
        QString esperado = a;
        if (gesto == Gesto::Abajo || gesto == Gesto::CtrlAbajo)
            esperado = b;
        else if (gesto == Gesto::CtrlFin || gesto == Gesto::Clic)
            esperado = c;
        VERIFY_RESALTADO_ES_ACTUAL(rejilla());
        QCOMPARE(rejilla()->text(FrmHistorico::ColArchivo, rejilla()->activeRow()), esperado);
        QVERIFY(boton("CmdAceptar")->isEnabled());

        m_fixture->messages.queueAnswer(Msg::Yes);
        QTest::mouseClick(boton("CmdEliminar"), Qt::LeftButton);
        QStringList quedan{a, b, c};
        quedan.removeOne(esperado);
        QCOMPARE(cuenta("SELECT COUNT(*) FROM Historicos"), 2);
        // The path of the copy is kept in Descripcion, so this shows that the deleted entry is the
        // expected one and not merely that one is missing.
        QCOMPARE(gobjConexion->openrecordset("SELECT COUNT(*) FROM Historicos WHERE Descripcion = ?", {esperado}).field(0).toInt(), 0);
        QCOMPARE(archivos().size(), 2);
        for (const QString& ruta : quedan)
            QVERIFY(archivos().contains(ruta));
        // The entry that took the deleted one's row is current, highlighted alone and offered.
        VERIFY_RESALTADO_ES_ACTUAL(rejilla());
        QVERIFY(boton("CmdAceptar")->isEnabled());
    }

    // A delete leaves current, as the main window's lists do, the entry that took the deleted
    // one's row, highlighted: Aceptar opens it and Eliminar deletes it.
    void aDeleteLeavesCurrentTheEntryThatTookItsRow()
    {
        for (int dia = 5; dia <= 8; ++dia)
            entrada(QDate(2008, 3, dia), {QStringLiteral("1")}, QStringLiteral("e%1.txt").arg(dia));
        abrirHistorico(1);
        // The order is taken from the window, so the positions checked below hold whatever order
        // the list uses.
        const QStringList antes = archivos();
        QCOMPARE(antes.size(), 4);
        clicEnFila(rejilla(), 2);
        m_fixture->messages.queueAnswer(Msg::Yes);
        QTest::mouseClick(boton("CmdEliminar"), Qt::LeftButton);
        // Deleting row 2 removes antes[1], and antes[2] moves up into row 2 and becomes current.
        QCOMPARE(archivos(), (QStringList{antes[0], antes[2], antes[3]}));
        QCOMPARE(rejilla()->activeRow(), 2);
        VERIFY_RESALTADO_ES_ACTUAL(rejilla());
        QVERIFY(boton("CmdAceptar")->isEnabled());
        QVERIFY(boton("CmdEliminar")->isEnabled());

        // No click comes in between, so this delete relies on the highlight left by the first one:
        // it must remove antes[2], after which antes[3] takes the row.
        m_fixture->messages.queueAnswer(Msg::Yes);
        QTest::mouseClick(boton("CmdEliminar"), Qt::LeftButton);
        QCOMPARE(archivos(), (QStringList{antes[0], antes[3]}));
        QCOMPARE(rejilla()->text(FrmHistorico::ColArchivo, rejilla()->activeRow()), antes[3]);
        VERIFY_RESALTADO_ES_ACTUAL(rejilla());
    }

    void aMissingCopyIsReportedAndNoViewerOpens()
    {
        const QString ruta = entrada(QDate(2008, 3, 5), {QStringLiteral("1")}, QStringLiteral("a.txt"));
        // The entry stays in the database while its file disappears, so the list still offers
        // something that cannot be opened.
        QFile::remove(ruta);
        abrirHistorico(1);
        clicEnFila(rejilla(), 1);
        QTest::mouseClick(boton("CmdAceptar"), Qt::LeftButton);
        QCOMPARE(m_fixture->messages.shown().size(), 1);
        QCOMPARE(m_fixture->messages.last().text,
                 QStringLiteral("La ruta del Archivo Histórico no es correcta.\r\nNo se puede mostrar el fichero."));
        QCOMPARE(m_fixture->messages.last().title, QStringLiteral("Relación de Históricos"));
        QCOMPARE(m_fixture->messages.last().icon(), int(Msg::Information));
        // The history window has to remain usable after the message, with no viewer left open over
        // it.
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(m_historico->isVisible());
    }

    void aDoubleClickShowsTheFileInTheViewer()
    {
        const QString ruta = entrada(QDate(2008, 3, 5), {QStringLiteral("1")}, QStringLiteral("a.txt"),
                                     envio::bytes(envio::dosRemesas()));
        abrirHistorico(1);
        QString visto;
        // No grid can report -1 rows, so this value left unchanged would show that the viewer was
        // never found.
        int filas = -1;
        QTimer vigia;
        // The viewer opens as a modal window, so the timer is set going beforehand to read and
        // close it from the event loop while it is up. With an interval of 0 it fires each time
        // the loop has nothing else to do.
        vigia.setInterval(0);
        connect(&vigia, &QTimer::timeout, this, [&] {
            auto* visor = qobject_cast<FrmDetalleHistorico*>(QApplication::activeModalWidget());
            // The timer also fires before the viewer is up, so it keeps trying until the active
            // modal window is a viewer.
            if (!visor)
                return;
            // Stopped before anything else, so the readings and the Escape key happen once.
            vigia.stop();
            visto = visor->findChild<QLineEdit*>(QStringLiteral("txtArchivo"))->text();
            filas = visor->findChild<SpreadGrid*>(QStringLiteral("sprOrdenes"))->maxRows();
            QTest::keyClick(visor, Qt::Key_Escape);
        });
        vigia.start();
        const QRect celda = rejilla()->visualRect(rejilla()->model()->index(0, 0));
        // A user's double click begins with an ordinary click, which highlights the entry the
        // double click then opens.
        QTest::mouseClick(rejilla()->viewport(), Qt::LeftButton, {}, celda.center());
        QTest::mouseDClick(rejilla()->viewport(), Qt::LeftButton, {}, celda.center());
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCOMPARE(visto, ruta);
        // The row count covers both batches, two orders each, although the viewer shows one batch
        // at a time by hiding the other's rows.
        QCOMPARE(filas, 4);
    }

    // -----------------------------------------------------------------------------------------
    // Payment viewer

    void theViewerOpensOnTheFirstBatchAndShowsOneBatchAtATime()
    {
        abrirVisor(envio::bytes(envio::dosRemesas()));
        QCOMPARE(m_visor->windowTitle(), QStringLiteral("Visor de Pagos"));
        QTreeWidget* arbol = m_visor->findChild<QTreeWidget*>(QStringLiteral("trwRemesas"));
        QVERIFY(arbol);
        QCOMPARE(arbol->topLevelItemCount(), 2);
        QCOMPARE(arbol->topLevelItem(1)->text(0), QStringLiteral("R2"));
        QCOMPARE(arbol->currentItem(), arbol->topLevelItem(0));
        QCOMPARE(visibles(), (QStringList{QStringLiteral("BEN1"), QStringLiteral("BEN2")}));

        // Clicking the second node, instead of setting it as current from code, tests the path the
        // user takes.
        QTest::mouseClick(arbol->viewport(), Qt::LeftButton, {}, arbol->visualItemRect(arbol->topLevelItem(1)).center());
        QCOMPARE(visibles(), (QStringList{QStringLiteral("BEN3"), QStringLiteral("BEN4")}));

        SpreadGrid* grid = ordenes();
        QCOMPARE(grid->headerText(1), QStringLiteral("Clave"));
        QCOMPARE(grid->headerText(2), QStringLiteral("Nombre Beneficiario"));
        QCOMPARE(grid->headerText(3), QStringLiteral("Importe"));
        QVERIFY(grid->colHidden(6));
        // The amount appears with a point for thousands and a comma for decimals, whatever its
        // form in the file.
        QCOMPARE(grid->text(3, 1), QStringLiteral("1.234,56"));
        QCOMPARE(grid->text(4, 1), QStringLiteral("EURO"));
        QCOMPARE(grid->text(4, 2), QString());
        QCOMPARE(grid->text(5, 2), QStringLiteral("CHEQUE"));
        QCOMPARE(etiqueta("LblOrdenante"), QStringLiteral("B1234567"));
        // The account is shown in groups of 4, 4, 2 and 10 digits with a middle dot between them.
        QCOMPARE(etiqueta("LblcccOrdenante"), QStringLiteral("2100\u00B70418\u00B745\u00B70200051332"));
        QCOMPARE(etiqueta("LblFechaGeneracion"), QStringLiteral("05/03/2008"));
        QCOMPARE(etiqueta("lblIdOrdenante"), QStringLiteral("CÓDIGO EMPRESA"));
    }

    void withoutNodesEveryOrderStaysVisibleAndTheDateIsEmpty()
    {
        // The date in the file is written as day, month and year with two digits each, so 050308
        // is 5 March 2008 and 310408 would be 31 April, a day that does not exist. The import
        // still succeeds, but the tree has no nodes, all four orders stay visible and the date
        // label is empty.
        abrirVisor(envio::bytes(envio::dosRemesas().replaceInStrings(QStringLiteral("050308"), QStringLiteral("310408"))));
        QCOMPARE(m_visor->findChild<QTreeWidget*>(QStringLiteral("trwRemesas"))->topLevelItemCount(), 0);
        QCOMPARE(visibles().size(), 4);
        QCOMPARE(etiqueta("LblFechaGeneracion"), QString());
    }

private:
    // A history entry of the batches for a copy written with those bytes, recording `registrados`
    // as its copy's bytes when given; gives the copy's path.
    QString entrada(const QDate& dia, const QStringList& remesas, const QString& nombre,
                    const QByteArray& bytes = "copia\r\n", const std::optional<QByteArray>& registrados = std::nullopt)
    {
        const QString ruta = m_fixture->database()->folder().write(nombre, bytes);
        // Recorded bytes that differ from those written make the file look like someone else's at
        // delete time. Without them the entry holds just its day and path, with no size or
        // checksum.
        const HistoricoRecord registro = registrados ? HistoricoRecord(dia, ruta, registrados->size(), strCRC32(*registrados))
                                                     : HistoricoRecord(dia, ruta);
        // A single entry is saved and linked to each batch in the list; that is how the tests get
        // a copy shared by several batches.
        CHistoricosDB().UpdateHistorico(registro, remesas);
        return ruta;
    }

    void abrirHistorico(qint32 remesa)
    {
        m_historico = std::make_unique<FrmHistorico>(remesa);
        m_historico->show();
        // Clicks and painting need a window that is really on screen, so the helper waits for it
        // before handing over to the test.
        QVERIFY(QTest::qWaitForWindowExposed(m_historico.get()));
    }

    void abrirVisor(const QByteArray& bytes)
    {
        const QString ruta = m_fixture->database()->folder().write(QStringLiteral("envio.txt"), bytes);
        m_visor = std::make_unique<FrmDetalleHistorico>();
        // The path box is filled in separately from the import, which takes the path as its own
        // argument and runs before the window is shown.
        m_visor->txtArchivo()->setText(ruta);
        QVERIFY(m_visor->Importacion_global(ruta));
        m_visor->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_visor.get()));
        // The running test's name goes into the picture's name, so the viewer tests don't
        // overwrite each other's.
        foto(m_visor.get(), QStringLiteral("visor-") + QString::fromLatin1(QTest::currentTestFunction()));
    }

    static void foto(QWidget* ventana, const QString& nombre)
    {
        // Pictures are saved only when this variable names a folder. The folder must already
        // exist, since saving does not create it and a failed save fails the test.
        const QString carpeta = qEnvironmentVariable("QUELMAR_SCREENSHOTS");
        if (!carpeta.isEmpty())
            QVERIFY(ventana->grab().save(carpeta + u'/' + nombre + QStringLiteral(".png")));
    }

    // A click on a check box or option button where its text is, as a user clicks it.
    static void marcar(QAbstractButton* boton)
    {
        // A click without a position goes to the middle of the widget, but an option button
        // answers only on its mark and label, so in a wide one the middle may miss. Eight pixels
        // from the left edge at half height lands on it.
        QTest::mouseClick(boton, Qt::LeftButton, {}, QPoint(8, boton->height() / 2));
    }

    // Children are looked up by object name at each call, so a window has to be open first, and
    // renaming a widget in the form means changing the name used here.
    SpreadGrid* rejilla() const { return m_historico->findChild<SpreadGrid*>(QStringLiteral("sprHistorico")); }
    // Belongs to the viewer, so it needs abrirVisor first; rejilla and the three helpers below it
    // need abrirHistorico.
    SpreadGrid* ordenes() const { return m_visor->findChild<SpreadGrid*>(QStringLiteral("sprOrdenes")); }
    QPushButton* boton(const char* name) const { return m_historico->findChild<QPushButton*>(QString::fromLatin1(name)); }
    QRadioButton* opcion(const char* name) const { return m_historico->findChild<QRadioButton*>(QString::fromLatin1(name)); }
    QDateEdit* fecha(const char* name) const { return m_historico->findChild<QDateEdit*>(QString::fromLatin1(name)); }
    QString etiqueta(const char* name) const { return m_visor->findChild<QLabel*>(QString::fromLatin1(name))->text(); }

    // Takes the first field of the result as a number, which suits the COUNT queries it is given.
    static int cuenta(std::string_view sql) { return gobjConexion->openrecordset(sql).field(0).toInt(); }

    // Gives the whole paths in list order, since the cell's text keeps the full path even though
    // the view paints only part of it.
    QStringList archivos() const
    {
        QStringList lista;
        for (int fila = 1; fila <= rejilla()->maxRows(); ++fila)
            lista << rejilla()->text(FrmHistorico::ColArchivo, fila);
        return lista;
    }

    QStringList visibles() const
    {
        QStringList claves;
        for (int fila = 1; fila <= ordenes()->maxRows(); ++fila) {
            // Whether a row is hidden is asked of the Qt view, which counts from 0, while the text
            // is read by the grid's own count from 1. Grid row 1 is therefore view row 0.
            if (!ordenes()->isRowHidden(fila - 1))
                claves << ordenes()->text(1, fila);
        }
        return claves;
    }

    // Declared first so that it is destroyed last: members go in reverse order, which keeps the
    // database alive until both windows are gone, as cleanup also does.
    std::unique_ptr<WindowFixture> m_fixture;
    std::unique_ptr<FrmHistorico> m_historico;
    std::unique_ptr<FrmDetalleHistorico> m_visor;
};

// Creates the QApplication and runs the slots. The generated moc code has to be included after it
// because the class with Q_OBJECT is declared in this source and not in a header.
QTEST_MAIN(TstHistorico)
#include "tst_historico.moc"
