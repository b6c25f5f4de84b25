/*
 * Covers CRemesasDB, which reads and writes batches, at the level of the stored rows. A
 * description can reach the table by several writers, each with its own handling of spaces, bars
 * and apostrophes, and the tests fix each form together with the lookup that has to find them. The
 * rest covers dates, sums by order state and product, and the links between batches and send
 * history. Records are built by one helper, and results are mostly read back with direct SQL so
 * that a fault in a reader cannot hide one in a writer.
 */
#include "OrdersTestSupport.h"

#include "core/Globals.h"
#include "orders/CRemesasDB.h"

namespace {

// Id and date are variants because callers pass them as numbers, as text or as a QDate, and the
// writers have to accept each of these.
RemesaRecord registro(const QVariant& id, const QString& descripcion, const QVariant& fecha)
{
    RemesaRecord r;
    r.add(QStringLiteral("IdRemesa"), id);
    r.add(QStringLiteral("Descripcion"), descripcion);
    r.add(QStringLiteral("FEmision"), fecha);
    return r;
}

class RemesasDB : public OrdersTest
{
protected:
    // Reads the column exactly as stored, without undoing doubled apostrophes.
    static QVariant descripcion(qint32 id) { return valor("SELECT Descripcion FROM Remesas WHERE IdRemesa = ?", {id}); }
    static QVariant fecha(qint32 id) { return valor("SELECT FEmision FROM Remesas WHERE IdRemesa = ?", {id}); }
    CRemesasDB db;
};

// ---------------------------------------------------------------------------------------------
// Stored forms of a description

struct FormaGuardada
{
    const char* caso;
    const char* escrito;
    const char* guardado;
    const char* mostrado;
};

TEST_F(RemesasDB, EachWriterStoresItsOwnFormAndEveryReaderShowsOne)
{
    const qint32 existente = remesa(QStringLiteral("vieja"));
    const qint32 otra = remesa(QStringLiteral("otra"));

    // The dialog's record already carries the apostrophes doubled.
    db.UpdateRemesa(registro(0, QStringLiteral("O''Neill"), QStringLiteral("03-05-2024")));
    // The update returns no id here, so the row just inserted is found as the highest one.
    const qint32 nueva = static_cast<qint32>(cuantos("SELECT max(IdRemesa) FROM Remesas"));
    // Saving over an existing row trims the ends and turns the bar into a slash, but leaves
    // apostrophes that arrive doubled as they are.
    db.UpdateRemesa(registro(existente, QStringLiteral("  a|b O''Neill  "), QStringLiteral("03-05-2024")));
    // The rename takes the text as typed: trimmed, bar replaced, apostrophe left single.
    db.SaveDescRemesa(QStringLiteral(" x|y O'Neill "), otra);
    // An import that creates a batch doubles the apostrophes itself and keeps the outer spaces, so
    // " O'Neill|Sur " is stored as " O''Neill/Sur ".
    const qint32 importada = db.UpdateRemesaImportacion(registro(0, QStringLiteral(" O'Neill|Sur "), QStringLiteral("05/03/2024")));

    const struct
    {
        qint32 id;
        const char* guardado;
    } casos[] = {
        {nueva, "O''Neill"},
        {existente, "a/b O''Neill"},
        {otra, "x/y O'Neill"},
        {importada, " O''Neill/Sur "},
    };
    for (const auto& caso : casos) {
        EXPECT_EQ(descripcion(caso.id).toString(), QString::fromUtf8(caso.guardado)) << caso.id;
    }
    EXPECT_GT(importada, otra);

    // The dialog's date is month first; the import's in the locale's order.
    EXPECT_EQ(fecha(nueva).toString(), QStringLiteral("2024-03-05"));
    EXPECT_EQ(fecha(importada).toString(), QStringLiteral("2024-03-05"));

    QStringList mostradas;
    // Whatever the stored form, strRestauraComillas brings back the single apostrophe, which is
    // what a list has to show.
    for (platform::Recordset rs = db.GetRemesas(); !rs.eof(); rs.moveNext())
        mostradas << strRestauraComillas(rs.text("Descripcion"));
    EXPECT_TRUE(mostradas.contains(QStringLiteral("O'Neill")));
    EXPECT_TRUE(mostradas.contains(QStringLiteral(" O'Neill/Sur ")));
}

TEST_F(RemesasDB, AnImportRewritingABatchKeepsItsApostrophesAndGivesItsId)
{
    const qint32 id = remesa(QStringLiteral("vieja"));
    // Rewriting an existing batch follows other rules than creating one: the ends are trimmed and
    // the apostrophe stays single. The date may also be a QDate.
    EXPECT_EQ(db.UpdateRemesaImportacion(registro(id, QStringLiteral("  O'Neill|1  "), QDate(2024, 12, 31))), id);
    EXPECT_EQ(descripcion(id).toString(), QStringLiteral("O'Neill/1"));
    EXPECT_EQ(fecha(id).toString(), QStringLiteral("2024-12-31"));
    // The id may arrive as text, and a year-first date is understood as well.
    EXPECT_EQ(db.UpdateRemesaImportacion(registro(QStringLiteral("%1").arg(id), QStringLiteral("b"), QStringLiteral("2024-02-29"))), id);
    EXPECT_EQ(fecha(id).toString(), QStringLiteral("2024-02-29"));
}

TEST_F(RemesasDB, NewImportedBatchesAreRowsOfTheirOwnEvenWithOneDescription)
{
    // The text would end the statement if it were pasted into the SQL. Finding it stored twice,
    // with only its apostrophe doubled, shows that it is handled as data.
    const QString texto = QStringLiteral("x'); DROP TABLE Remesas; --");
    const qint32 a = db.UpdateRemesaImportacion(registro(0, texto, QStringLiteral("01/02/2024")));
    // Zero as text creates a batch just as the number does, and an equal description does not lead
    // back to the first row.
    const qint32 b = db.UpdateRemesaImportacion(registro(QStringLiteral("0"), texto, QStringLiteral("01/02/2024")));
    EXPECT_NE(a, b);
    EXPECT_EQ(cuantos("SELECT count(*) FROM Remesas WHERE Descripcion = ?", {QStringLiteral("x''); DROP TABLE Remesas; --")}), 2);
}

TEST_F(RemesasDB, ANewImportedBatchBelongsToTheCallersTransaction)
{
    {
        // The transaction leaves its scope without a commit, so the insert is rolled back. If the
        // import committed by itself, a row would remain.
        platform::Transaction tx(database.db());
        EXPECT_GT(db.UpdateRemesaImportacion(registro(0, QStringLiteral("a"), QStringLiteral("01/02/2024"))), 0);
    }
    EXPECT_EQ(cuantos("SELECT count(*) FROM Remesas"), 0);
}

TEST_F(RemesasDB, ARecordWithoutAKeyOrWithADateThatIsNoDayWritesNothing)
{
    // The record lacks FEmision. The missing key raises error 5, with the method named as source,
    // before a row is written.
    RemesaRecord sinFecha;
    sinFecha.add(QStringLiteral("IdRemesa"), 0);
    sinFecha.add(QStringLiteral("Descripcion"), QStringLiteral("a"));
    const AppError falta = errorOf([&] { db.UpdateRemesaImportacion(sinFecha); });
    EXPECT_EQ(falta.number(), 5);
    EXPECT_EQ(falta.source(), QStringLiteral("  CRemesasDB.UpdateRemesaImportacion  "));

    // 31 February has the right shape but is no day, so it counts as a type mismatch and is not
    // moved into March.
    const AppError fecha = errorOf([&] { db.UpdateRemesa(registro(0, QStringLiteral("a"), QStringLiteral("02-31-2024"))); });
    EXPECT_EQ(fecha.number(), ErrorNumber::TypeMismatch);
    EXPECT_EQ(fecha.source(), QStringLiteral("  CRemesasDB.UpdateRemesa  "));
    EXPECT_EQ(cuantos("SELECT count(*) FROM Remesas"), 0);
}

// ---------------------------------------------------------------------------------------------
// Counts and sums

TEST_F(RemesasDB, ABatchWithoutOrdersHasNoSumsAndNoRowsOfTotals)
{
    const qint32 id = remesa(QStringLiteral("vacía"));

    // A batch without orders still appears in this list, with a count of 0 and a null sum, while
    // the totals for a single batch give no row at all. Callers must test for both.
    platform::Recordset spr = db.GetRemesasSpr();
    ASSERT_FALSE(spr.eof());
    EXPECT_EQ(spr.integer("NumOrdenes"), 0);
    EXPECT_TRUE(spr.isNull("SumaImporte"));
    EXPECT_TRUE(db.rsGetTotales(id).eof());
    EXPECT_TRUE(db.rsGetActivos(id).eof());
    platform::Recordset opcion = db.GetRemesaOpcion();
    ASSERT_FALSE(opcion.eof());
    EXPECT_TRUE(opcion.isNull("sumimporte"));
    EXPECT_EQ(opcion.integer("CuentaCheques"), 0);
    EXPECT_FALSE(db.blnRemTieneCheques(QString::number(id)));
}

TEST_F(RemesasDB, CountsAndSumsFollowTheStatesAndProducts)
{
    const qint32 b = remesa(QStringLiteral("B"));
    const qint32 a = remesa(QStringLiteral("a"));
    // Batch a gets 10.5 and 20 in state 1, 0 in state 2 and 7 in state 3. The full sum is 37.5
    // over 4 orders, the active one 30.5 over 2.
    orden(a, 1, 10.5);
    orden(a, 1, 20.0, QStringLiteral("2"));
    orden(a, 2, 0.0, QStringLiteral("2"));
    orden(a, 3, 7.0);
    orden(b, 2, 5.0);

    platform::Recordset spr = db.GetRemesasSpr();
    ASSERT_FALSE(spr.eof());
    // A plain byte comparison would put "B" before "a".
    EXPECT_EQ(spr.integer("IdRemesa"), a); // by description, case ignored
    EXPECT_DOUBLE_EQ(spr.field("SumaImporte").toDouble(), 37.5);
    EXPECT_EQ(spr.integer("NumOrdenes"), 4);

    platform::Recordset activos = db.rsGetActivos(a);
    EXPECT_DOUBLE_EQ(activos.field("SumaImporteActivos").toDouble(), 30.5);
    EXPECT_EQ(activos.integer("NumOrdenesActivas"), 2);
    EXPECT_EQ(db.rsGetTotales(b).integer("NumOrdenes"), 1);
    EXPECT_TRUE(db.rsGetActivos(b).eof());

    platform::Recordset opcion = db.GetRemesaOpcion();
    EXPECT_DOUBLE_EQ(opcion.field("sumimporte").toDouble(), 30.5);
    // Of the two orders with product 2 only the active one counts as a cheque.
    EXPECT_EQ(opcion.integer("CuentaCheques"), 1);
    EXPECT_TRUE(db.blnRemTieneCheques(QString::number(a)));
    EXPECT_FALSE(db.blnRemTieneCheques(QString::number(b)));

    // A deactivated order at 0 does not stop an amount change; an active one does.
    EXPECT_TRUE(db.Comprobar_Remesa_Update_Importe(QString::number(a)));
    // Until now b held one order in state 2, which blocks nothing. An active order with a negative
    // amount does.
    orden(b, 1, -1.0);
    EXPECT_FALSE(db.Comprobar_Remesa_Update_Importe(QString::number(b)));
}

TEST_F(RemesasDB, ATextIdThatIsNoNumberNamesNoBatch)
{
    const qint32 a = remesa(QStringLiteral("a"));
    // An active cheque with a negative amount would change the three answers below if any of these
    // texts matched the batch. With "1 OR 1=1" taken as SQL, for instance, the cheque test would
    // turn true.
    orden(a, 1, -1.0, QStringLiteral("2"));
    for (const QString& id : {QStringLiteral("abc"), QStringLiteral("%1 OR 1=1").arg(a), QString()}) {
        EXPECT_FALSE(db.blnRemTieneCheques(id)) << id.toStdString();
        EXPECT_TRUE(db.Comprobar_Remesa_Update_Importe(id)) << id.toStdString();
        EXPECT_FALSE(db.Comprobar_Remesa_Export(id)) << id.toStdString();
    }
    EXPECT_TRUE(ui.messages.shown().isEmpty());
}

// ---------------------------------------------------------------------------------------------
// Lookup by description

TEST_F(RemesasDB, TheLookupTrimsTheStoredSideOnlyAndIgnoresCase)
{
    const qint32 pagos = remesa(QStringLiteral("  Pagos  "));
    const qint32 mayusculas = remesa(QStringLiteral("PAGOS"));
    const qint32 simple = remesa(QStringLiteral("O'Neill"));
    remesa(QStringLiteral("O''Neill"));
    const qint32 barra = remesa(QStringLiteral("a/b"));
    const qint32 acentos = remesa(QStringLiteral("Peña"));

    // Spaces in the searched text count: "  Pagos" finds nothing, although the stored value begins
    // with the same two spaces, because that side is trimmed before comparing.
    EXPECT_EQ(db.lngBuscarDescripcion(QStringLiteral("  Pagos")), 0);
    EXPECT_EQ(db.lngBuscarDescripcion(QStringLiteral("Pagos")), pagos);
    // Both rows match without regard to case. The default gives the batch created first; true
    // gives the later one.
    EXPECT_EQ(db.lngBuscarDescripcion(QStringLiteral("Pagos"), true), mayusculas);
    EXPECT_EQ(db.lngBuscarDescripcion(QStringLiteral("O'Neill")), simple);
    // The bar is replaced in the searched text as it was when the description was stored.
    EXPECT_EQ(db.lngBuscarDescripcion(QStringLiteral("a|b")), barra);
    // SQLite's own lower and upper functions fold ASCII letters only, so Ñ against ñ needs more
    // than them.
    EXPECT_EQ(db.lngBuscarDescripcion(QStringLiteral("PEÑA")), acentos);
    EXPECT_EQ(db.lngBuscarDescripcion(QStringLiteral("' OR '1'='1")), 0);
}

// A name typed with apostrophes finds its batch whichever form it was stored in: doubled (the
// batch dialog, an import that creates the batch) or as typed (a rewrite by an import).
TEST_F(RemesasDB, TheLookupFindsABatchWithItsApostrophesDoubledOrAsTyped)
{
    const qint32 doblada = remesa(QStringLiteral("ABRIL D''OR/2"));
    const qint32 tecleada = remesa(QStringLiteral(" l'abril d'or "));
    const qint32 dosSeguidas = remesa(QStringLiteral("A''''B"));

    // The searched text is compared in two forms, as typed and with every apostrophe doubled. Here
    // the doubled form matches, after the bar has become a slash.
    EXPECT_EQ(db.lngBuscarDescripcion(QStringLiteral("ABRIL D'OR|2")), doblada);
    EXPECT_EQ(db.lngBuscarDescripcion(QStringLiteral("L'ABRIL D'OR")), tecleada);
    // Each of the two apostrophes is doubled, so A''B finds the stored row with four.
    EXPECT_EQ(db.lngBuscarDescripcion(QStringLiteral("A''B")), dosSeguidas);
    EXPECT_EQ(db.lngBuscarDescripcion(QStringLiteral("ABRIL DOR/2")), 0);
    // As typed this has two apostrophes after the L and doubled it has four, while the stored row
    // has one. A doubled apostrophe in the search is never reduced.
    EXPECT_EQ(db.lngBuscarDescripcion(QStringLiteral("L''ABRIL D'OR")), 0);

    const qint32 otra = remesa(QStringLiteral("ABRIL D'OR/2"));
    // When both stored forms exist, they are equal candidates and the second argument decides
    // between the earlier and the later batch.
    EXPECT_EQ(db.lngBuscarDescripcion(QStringLiteral("ABRIL D'OR/2")), doblada);
    EXPECT_EQ(db.lngBuscarDescripcion(QStringLiteral("ABRIL D'OR/2"), true), otra);
}

// ---------------------------------------------------------------------------------------------
// Issue date

TEST_F(RemesasDB, TheIssueDateIsWrittenOnlyForARealDay)
{
    const qint32 id = remesa(QStringLiteral("a"));
    // Text that is no date leaves the date as it was and raises nothing. 13/13/2024 fails
    // whichever part is read as the month.
    for (const QString& texto : {QStringLiteral("31/02/2024"), QString(), QStringLiteral("mañana"), QStringLiteral("13/13/2024")}) {
        db.UpdateFechaRemesa(texto, id);
        EXPECT_EQ(fecha(id).toString(), QStringLiteral("2024-01-15")) << texto.toStdString();
    }
    db.UpdateFechaRemesa(QStringLiteral("05/03/2024"), id);
    EXPECT_EQ(fecha(id).toString(), QStringLiteral("2024-03-05"));
    // The same text now means 3 May instead of 5 March, because the order of day and month comes
    // from this global.
    gstrFormatoFecha = QStringLiteral("mm/dd/yyyy");
    db.UpdateFechaRemesa(QStringLiteral("05/03/2024"), id);
    EXPECT_EQ(fecha(id).toString(), QStringLiteral("2024-05-03"));
    // A year-first date is read the same way whatever the format says.
    db.UpdateFechaRemesa(QStringLiteral("2024-06-30"), id);
    EXPECT_EQ(fecha(id).toString(), QStringLiteral("2024-06-30"));
}

// ---------------------------------------------------------------------------------------------
// Send-history links

TEST_F(RemesasDB, HistoryLinksAreCountedAndRemovedOneOrAll)
{
    const qint32 a = remesa(QStringLiteral("a"));
    const qint32 b = remesa(QStringLiteral("b"));
    const qint32 h1 = historico(QStringLiteral("/x/1.txt"));
    const qint32 h2 = historico(QStringLiteral("/x/2.txt"));
    enlace(a, h1);
    enlace(a, h2);
    enlace(b, h2);

    EXPECT_EQ(db.GetRemesasHist(h2), 2);
    EXPECT_EQ(db.GetRemesasHist(999), 0);
    EXPECT_TRUE(db.DeleteRemesasHist(a, h2));
    EXPECT_EQ(db.GetRemesasHist(h2), 1);
    // Zero as history id removes every link of that batch. The one remaining link is a with h1.
    EXPECT_TRUE(db.DeleteRemesasHist(b, 0));
    EXPECT_EQ(cuantos("SELECT count(*) FROM Remesas_Historico"), 1);
    // This deletes the history entry itself, so only the row of h2 is left.
    EXPECT_TRUE(db.DeleteHist(h1));
    EXPECT_EQ(cuantos("SELECT count(*) FROM Historicos"), 1);
}

} // namespace
