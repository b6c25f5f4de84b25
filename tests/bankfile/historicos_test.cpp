/*
 * Checks how the copies of send files are recorded against batches, listed, deleted and summed up
 * per batch. Entries go in through CHistoricosDB, mostly by way of the fixture's helper, which
 * also writes the copy on disk. The tests then list or delete through CHistoricosCtrl and confirm
 * the outcome from outside it, with plain counts on Historicos and Remesas_Historico and a look at
 * the folder. The text dates they compare and pass depend on the global date format that the
 * fixture sets before each test and clears afterwards.
 */
#include "core/Globales.h"
#include "core/cConexion.h"
#include "orders/CHistoricosCtrl.h"
#include "orders/CHistoricosDB.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class Historicos : public ::testing::Test
{
protected:
    void SetUp() override { gstrFormatoFecha = QStringLiteral("dd/mm/yyyy"); }
    void TearDown() override { gstrFormatoFecha.clear(); }

    // Reads the first column of the first row, so the query must give a row; the aggregates used
    // here, COUNT and MAX, do so even on an empty table.
    static qlonglong cuenta(std::string_view sql)
    {
        platform::Recordset rs = gobjConexion->openrecordset(sql);
        return rs.field(0).toLongLong();
    }

    // An entry for a copy written in the folder, linked to the batches.
    qint32 entrada(const QDate& dia, const QStringList& remesas, const QString& nombre = QStringLiteral("hist.txt"))
    {
        // UpdateHistorico is expected to return true exactly when it is given at least one batch.
        const QString ruta = carpeta.write(nombre, "copia");
        EXPECT_EQ(CHistoricosDB().UpdateHistorico({dia, ruta}, remesas), !remesas.isEmpty());
        // lastInsertId only tells whether anything was inserted. The id itself is the highest one
        // in the table, which is the new entry as long as ids grow.
        return static_cast<qint32>(gobjConexion->lastInsertId() > 0 ? cuenta("SELECT MAX(IdHistorico) FROM Historicos") : 0);
    }

    static QList<qint32> ids(const std::vector<FilaHistorico>& filas)
    {
        QList<qint32> lista;
        for (const FilaHistorico& fila : filas)
            lista << fila.lngIdHistorico;
        return lista;
    }

    // googletest builds a new fixture object for each test, so folder and database are its own and
    // the absolute counts below hold. The database, declared last, is destroyed before the folder.
    TempFolder carpeta;
    TestDatabase db;
};

TEST_F(Historicos, AnEntryLinksEveryBatchAndIsDeletedWithItsLastLink)
{
    const qint32 id = entrada(QDate(2008, 3, 5), {QStringLiteral("1"), QStringLiteral("2")});
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM Historicos"), 1);
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM Remesas_Historico WHERE IdHistorico = (SELECT MAX(IdHistorico) FROM Historicos)"), 2);
    CHistoricosCtrl ctrl;
    EXPECT_TRUE(ctrl.TieneHistoricos(1));
    // Batch 3 was never linked, so it has no history.
    EXPECT_FALSE(ctrl.TieneHistoricos(3));

    const std::vector<FilaHistorico> filas = ctrl.LoadSpreadHistorico(2, {}, {});
    ASSERT_EQ(filas.size(), 1u);
    EXPECT_EQ(filas[0].strDescripcion, carpeta.path(QStringLiteral("hist.txt")));
    EXPECT_EQ(filas[0].strFechaGeneracion, QStringLiteral("05/03/2008"));
    EXPECT_EQ(filas[0].lngIdHistorico, id);

    // Batch 2 still holds the entry, so only the link of batch 1 goes and the file must stay on
    // disk.
    EXPECT_TRUE(ctrl.DeleteHistoricoRemesa(id, 1));
    EXPECT_FALSE(ctrl.TieneHistoricos(1));
    EXPECT_TRUE(ctrl.TieneHistoricos(2));
    EXPECT_TRUE(QFileInfo::exists(carpeta.path(QStringLiteral("hist.txt"))));

    // This was the last link: now the entry, its links and the copy on disk all go together.
    EXPECT_TRUE(ctrl.DeleteHistoricoRemesa(id, 2));
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM Historicos"), 0);
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM Remesas_Historico"), 0);
    EXPECT_FALSE(QFileInfo::exists(carpeta.path(QStringLiteral("hist.txt"))));
}

TEST_F(Historicos, AMissingCopyIsNoErrorAndAFolderIsNeverDeleted)
{
    const qint32 id = entrada(QDate(2008, 3, 5), {QStringLiteral("1")});
    // The copy vanishes before the deletion, which must still succeed and remove the row.
    QFile::remove(carpeta.path(QStringLiteral("hist.txt")));
    EXPECT_TRUE(CHistoricosCtrl().DeleteHistoricoRemesa(id, 1));
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM Historicos"), 0);

    QDir(carpeta.path()).mkdir(QStringLiteral("carpeta"));
    // Calls UpdateHistorico directly because the helper would write a file, and this entry has to
    // point at a folder.
    EXPECT_TRUE(CHistoricosDB().UpdateHistorico({QDate(2008, 3, 5), carpeta.path(QStringLiteral("carpeta"))}, {QStringLiteral("1")}));
    EXPECT_TRUE(CHistoricosCtrl().DeleteHistoricoRemesa(static_cast<qint32>(cuenta("SELECT MAX(IdHistorico) FROM Historicos")), 1));
    EXPECT_TRUE(QFileInfo(carpeta.path(QStringLiteral("carpeta"))).isDir());
}

TEST_F(Historicos, ACopyThatCannotBeDeletedIsNamedAndTheEntryStaysDeleted)
{
    const qint32 id = entrada(QDate(2008, 3, 5), {QStringLiteral("1")});
    const QString copia = carpeta.path(QStringLiteral("hist.txt"));
    // Holds the protection for the rest of the test; as a local it ends before the fixture's
    // folder is destroyed.
    const UndeletableFile protegida(copia);
    if (!protegida.active())
        GTEST_SKIP() << "no way to keep a file from being deleted here";
    QStringList noBorrados;
    // The result is true although the copy remains: the database part is not undone, and the
    // optional list is how the caller learns which path was left behind.
    EXPECT_TRUE(CHistoricosCtrl().DeleteHistoricoRemesa(id, 1, &noBorrados));
    EXPECT_EQ(noBorrados, QStringList{copia});
    EXPECT_TRUE(QFileInfo::exists(copia));
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM Historicos"), 0);
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM Remesas_Historico"), 0);
}

// The first id, 1, is valid and only the second is not, so the zero counts show that a partly good
// list leaves neither an entry nor a link.
TEST_F(Historicos, AnIdThatIsNotANumberWritesNothing)
{
    const AppError error = errorOf([] {
        CHistoricosDB().UpdateHistorico({QDate(2008, 3, 5), QStringLiteral("x")}, {QStringLiteral("1"), QStringLiteral("1; DROP")});
    });
    EXPECT_EQ(error.number(), ErrorNumber::TypeMismatch);
    EXPECT_EQ(error.source(), QStringLiteral("CHistoricosDB.UpdateHistorico"));
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM Historicos"), 0);
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM Remesas_Historico"), 0);
}

TEST_F(Historicos, ADateRangeIncludesBothBoundsByDay)
{
    const qint32 cuatro = entrada(QDate(2008, 3, 4), {QStringLiteral("1")}, QStringLiteral("a.txt"));
    const qint32 cinco = entrada(QDate(2008, 3, 5), {QStringLiteral("1")}, QStringLiteral("b.txt"));
    // Gives the middle entry a time of 17:30. Compared with midnight of 05/03 as upper bound it
    // would drop out; compared by day it stays in the range 05/03 to 05/03.
    gobjConexion->Execute("UPDATE Historicos SET FechaGeneracion = '2008-03-05 17:30:00' WHERE IdHistorico = ?", {cinco});
    const qint32 seis = entrada(QDate(2008, 3, 6), {QStringLiteral("1")}, QStringLiteral("c.txt"));
    CHistoricosCtrl ctrl;
    // Sorts the ids so that the checks do not depend on the order of the listing.
    const auto lista = [&](const char* desde, const char* hasta) {
        QList<qint32> r = ids(ctrl.LoadSpreadHistorico(1, QString::fromLatin1(desde), QString::fromLatin1(hasta)));
        std::sort(r.begin(), r.end());
        return r;
    };
    EXPECT_EQ(lista("05/03/2008", "05/03/2008"), QList<qint32>{cinco});
    EXPECT_EQ(lista("05/03/2008", "06/03/2008"), QList<qint32>({cinco, seis}));
    // Bounds in reverse order are not swapped; they match nothing.
    EXPECT_EQ(lista("06/03/2008", "04/03/2008"), QList<qint32>());
    // A single bound does not filter: with only 04/03 as the end, the entries of 05/03 and 06/03
    // are listed too.
    EXPECT_EQ(lista("", "04/03/2008"), QList<qint32>({cuatro, cinco, seis}));
    EXPECT_EQ(lista("05/03/2008", ""), QList<qint32>({cuatro, cinco, seis}));
    EXPECT_TRUE(ctrl.LoadSpreadHistorico(2, {}, {}).empty());
}

// The export window asks about a batch by its last send file: the entry added last, whatever
// the order of their days.
TEST_F(Historicos, TheSendHistoryOfABatchNamesItsLastSendFile)
{
    gobjConexion->Execute("INSERT INTO Remesas (IdRemesa, Descripcion, FEmision) VALUES (1, 'Uno', '2008-03-07'), (2, 'Dos', NULL)");
    // The first entry has the later day, 6 March against 5 March, so choosing by date would name
    // a.txt instead of b.txt.
    const qint32 primera = entrada(QDate(2008, 3, 6), {QStringLiteral("1")}, QStringLiteral("a.txt"));
    const qint32 ultima = entrada(QDate(2008, 3, 5), {QStringLiteral("1")}, QStringLiteral("b.txt"));
    // Asks once for all batches and once by id. Id 3 is not in Remesas and must add nothing, hence
    // two results both times.
    for (const EnviosRemesas& envios : {CHistoricosDB().GetEnviosRemesas(), CHistoricosDB().GetEnviosRemesas({1, 2, 3})}) {
        ASSERT_EQ(envios.size(), 2);
        const EnvioRemesa uno = envios.value(1);
        EXPECT_EQ(uno.Historicos, QList<qint32>({primera, ultima}));
        EXPECT_EQ(uno.UltimoFichero, carpeta.path(QStringLiteral("b.txt")));
        EXPECT_EQ(uno.FechaUltimoFichero.toString(), QStringLiteral("2008-03-05"));
        EXPECT_EQ(uno.FEmision.toString(), QStringLiteral("2008-03-07"));
        // value() also gives a default for a missing key, so this check needs the size check above
        // to mean that batch 2 is present but without entries.
        EXPECT_EQ(envios.value(2), EnvioRemesa());
    }
}

} // namespace
