/*
 * Runs CRemesasCtrl against real tables: the check before an export, the deletion of a batch with
 * its dependent rows and files, and the loading and saving done by the batch dialog. The fixtures
 * build on each other: the first only holds the controller, the second seeds two batches that
 * share one history file, and the third repeats a deletion while the file is swapped on disk.
 * Results are read back with plain SQL, from the recorded message boxes and from the folder.
 * Expected counts are those of the seed, so a row added there changes them.
 */
#include "OrdersTestSupport.h"

#include "core/Clock.h"
#include "core/Crc32.h"
#include "orders/CHistoricosCtrl.h"
#include "orders/CHistoricosDB.h"
#include "orders/CRemesasCtrl.h"

#include <QDate>
#include <QDir>
#include <QFile>

namespace {

class RemesasCtrl : public OrdersTest
{
protected:
    CRemesasCtrl ctrl;
};

// ---------------------------------------------------------------------------------------------
// Export pre-check

TEST_F(RemesasCtrl, AnEmptyListFailsWithoutAMessage)
{
    EXPECT_FALSE(ctrl.Comprobar_Remesa_Export(QString()));
    // A list of spaces only is treated like an empty one: the answer is false and the user is told
    // nothing.
    EXPECT_FALSE(ctrl.Comprobar_Remesa_Export(QStringLiteral("   ")));
    EXPECT_TRUE(ui.messages.shown().isEmpty());
}

TEST_F(RemesasCtrl, EveryBatchWithoutActiveOrdersIsNamedInItsOwnBoxInListOrder)
{
    const qint32 doce = remesa(QStringLiteral("Doce"));
    const qint32 quince = remesa(QStringLiteral("O''Neill"));
    // The second argument is the order's state, and 1 is the active one. Doce can therefore be
    // exported, while quince has orders in states 2 and 3 only.
    orden(doce, 1);
    orden(quince, 2);
    orden(quince, 3);
    // Each id is followed by its own tilde, the last one included, so ids 1 and 2 give "1~2~".
    const QString lista = QStringLiteral("%1~%2~").arg(doce).arg(quince);

    EXPECT_FALSE(ctrl.Comprobar_Remesa_Export(lista));
    ASSERT_EQ(ui.messages.shown().size(), 1);
    const auto& box = ui.messages.last();
    EXPECT_EQ(box.title, QStringLiteral(" Exportación"));
    EXPECT_EQ(box.icon(), Msg::Information);
    // The description is stored with its apostrophe doubled and must reach the user with a single
    // one.
    EXPECT_EQ(box.text, QStringLiteral("La remesa : O'Neill no se puede exportar. \r\nNo tiene ningún documento asociado. \r\n"
                                       "Exportación cancelada. "));

    ui.messages.clear();
    // With the active order gone as well, both batches fail. Two boxes prove that the check goes
    // on after the first failure, and Doce comes first as in the list.
    sql("UPDATE Ordenes SET Estado = 2");
    EXPECT_FALSE(ctrl.Comprobar_Remesa_Export(lista));
    ASSERT_EQ(ui.messages.shown().size(), 2);
    EXPECT_TRUE(ui.messages.shown()[0].text.startsWith(QStringLiteral("La remesa : Doce ")));

    ui.messages.clear();
    sql("UPDATE Ordenes SET Estado = 1");
    EXPECT_TRUE(ctrl.Comprobar_Remesa_Export(lista));
    // An id without a batch, or one that is no number, fails the whole list even though doce
    // passes, and it does so without a box because there is no description to name.
    EXPECT_FALSE(ctrl.Comprobar_Remesa_Export(QStringLiteral("%1~999~").arg(doce)));
    EXPECT_FALSE(ctrl.Comprobar_Remesa_Export(QStringLiteral("%1~abc~").arg(doce)));
    EXPECT_TRUE(ui.messages.shown().isEmpty());
}

TEST_F(RemesasCtrl, AFailureOfThePreCheckIsShownAndFails)
{
    const qint32 id = remesa(QStringLiteral("a"));
    // Dropping the table makes the query itself fail. The controller has to turn that into a box
    // and a false result instead of letting the error out.
    database.db().executeScript(QStringLiteral("DROP TABLE Ordenes;"));
    EXPECT_FALSE(ctrl.Comprobar_Remesa_Export(QStringLiteral("%1~").arg(id)));
    ASSERT_EQ(ui.messages.shown().size(), 1);
    EXPECT_EQ(ui.messages.last().title, QStringLiteral("Error :"));
}

// ---------------------------------------------------------------------------------------------
// Delete cascade

class Cascada : public RemesasCtrl
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, before any row is inserted.
        RemesasCtrl::SetUp();
        a = remesa(QStringLiteral("A"));
        b = remesa(QStringLiteral("B"));
        ordenA = orden(a, 1);
        orden(a, 3);
        ordenB = orden(b, 1);
        // One log line of A has no order and the other points to one. Both must go with the batch,
        // so deleting log lines through the orders alone would leave the first behind.
        lineaLog(a, QVariant());
        lineaLog(a, ordenA);
        lineaLog(b, ordenB);
        f1 = carpeta.write(QStringLiteral("h1.txt"), "uno");
        f2 = carpeta.write(QStringLiteral("h2.txt"), "dos");
        h1 = historico(f1);
        h2 = historico(f2);
        // This history entry names a file that was never written, so the cascade also meets a copy
        // that is already missing.
        h3 = historico(carpeta.path(QStringLiteral("perdido.txt")));
        enlace(a, h1);
        enlace(a, h2);
        // h2 is linked to both batches. Deleting A may remove only A's link to it; the entry and
        // its file stay for B.
        enlace(b, h2);
        enlace(a, h3);
    }

    // Everything of A is gone but (when kept) its row; B keeps all of its own and H2.
    void soloQuedaB(bool blnFilaA)
    {
        EXPECT_EQ(cuantos("SELECT count(*) FROM Remesas WHERE IdRemesa = ?", {a}), blnFilaA ? 1 : 0);
        EXPECT_EQ(cuantos("SELECT count(*) FROM Ordenes WHERE IdRemesa = ?", {a}), 0);
        EXPECT_EQ(cuantos("SELECT count(*) FROM LogImportaciones WHERE IdRemesa = ?", {a}), 0);
        EXPECT_EQ(cuantos("SELECT count(*) FROM Remesas_Historico WHERE IdRemesa = ?", {a}), 0);
        // With a single row left, group_concat gives just that id, which equals h2. Two rows would
        // give a list such as "1,2", so this checks both the number of entries and which one
        // survives.
        EXPECT_EQ(cuantos("SELECT group_concat(IdHistorico) FROM Historicos"), h2);
        EXPECT_EQ(cuantos("SELECT count(*) FROM Remesas_Historico WHERE IdRemesa = ? AND IdHistorico = ?", {b, h2}), 1);
        EXPECT_EQ(cuantos("SELECT count(*) FROM Ordenes WHERE IdRemesa = ?", {b}), 1);
        EXPECT_EQ(cuantos("SELECT count(*) FROM LogImportaciones WHERE IdRemesa = ?", {b}), 1);
        EXPECT_FALSE(QFile::exists(f1));
        EXPECT_TRUE(QFile::exists(f2));
    }

    TempFolder carpeta;
    qint32 a = 0, b = 0, ordenA = 0, ordenB = 0, h1 = 0, h2 = 0, h3 = 0;
    QString f1, f2;
};

TEST_F(Cascada, ABatchGoesWithEverythingThatHangsOffItAlone)
{
    EXPECT_TRUE(CHistoricosCtrl().TieneHistoricos(a));
    // Read before the deletion, this proves that the empty path expected at the end comes from the
    // cascade and not from the seed.
    EXPECT_EQ(CHistoricosDB().GetArchivoHistorico(h1), f1);
    ctrl.DeleteRemesa(a);
    soloQuedaB(false);
    EXPECT_FALSE(CHistoricosCtrl().TieneHistoricos(a));
    EXPECT_TRUE(CHistoricosCtrl().TieneHistoricos(b));
    EXPECT_EQ(CHistoricosDB().GetArchivoHistorico(h1), QString());
}

TEST_F(Cascada, OverwritingKeepsTheBatchRowAndItsId)
{
    // With true as second argument the dependents go but the batch row stays, so a batch can be
    // filled again under the same id.
    ctrl.DeleteRemesa(a, true);
    soloQuedaB(true);
    EXPECT_EQ(valor("SELECT Descripcion FROM Remesas WHERE IdRemesa = ?", {a}).toString(), QStringLiteral("A"));
}

TEST_F(Cascada, AFailureOnTheWayDeletesNothing)
{
    // The failure is tied to A's link to h2, so it strikes in the middle of the cascade and not at
    // its first statement.
    fallaAl("DELETE", "Remesas_Historico", QStringLiteral("OLD.IdHistorico = %1").arg(h2));
    const AppError error = errorOf([&] { ctrl.DeleteRemesa(a); });
    EXPECT_EQ(error.source(), QStringLiteral(" CRemesasCtrl.DeleteRemesa "));
    // The counts are those of the whole seed: 2 batches, 3 orders, 3 log lines, 3 histories and 4
    // links. Both files are still there too, so no file may be removed while the rows can still
    // come back.
    EXPECT_EQ(cuantos("SELECT count(*) FROM Remesas"), 2);
    EXPECT_EQ(cuantos("SELECT count(*) FROM Ordenes"), 3);
    EXPECT_EQ(cuantos("SELECT count(*) FROM LogImportaciones"), 3);
    EXPECT_EQ(cuantos("SELECT count(*) FROM Historicos"), 3);
    EXPECT_EQ(cuantos("SELECT count(*) FROM Remesas_Historico"), 4);
    EXPECT_TRUE(QFile::exists(f1));
    EXPECT_TRUE(QFile::exists(f2));
}

TEST_F(Cascada, AHistoryPathNamingAFolderNeverDeletesIt)
{
    const QString sub = carpeta.path(QStringLiteral("sub"));
    ASSERT_TRUE(QDir().mkpath(sub));
    // Descripcion holds the path of the copy. Pointed at a folder, the entry is still deleted,
    // leaving only h2, but the folder must survive.
    sql("UPDATE Historicos SET Descripcion = ? WHERE IdHistorico = ?", {sub, h1});
    ctrl.DeleteRemesa(a);
    EXPECT_TRUE(QDir(sub).exists());
    EXPECT_EQ(cuantos("SELECT count(*) FROM Historicos"), 1);
}

// A history copy is checked and removed through one descriptor: a file that another database
// sharing the folders puts at its name between the check and the removal is that database's, and
// stays, told as kept; an entry from before, which knows no bytes, is no different.
class CopiaSustituida : public Cascada, public ::testing::WithParamInterface<bool>
{
protected:
    void TearDown() override
    {
        // The hook is static and outlives the test. Left in place, it would call a lambda whose
        // captured locals no longer exist.
        CRemesasCtrl::setGanchoComprobadoParaPruebas({});
        Cascada::TearDown();
    }
};

TEST_P(CopiaSustituida, AFileThatTookTheNameWhileTheCopyWasCheckedStays)
{
    // "uno" has 3 bytes, so size and checksum match the file that is checked. With the parameter
    // false the entry keeps what the seed gave it.
    if (GetParam())
        sql("UPDATE Historicos SET Bytes = 3, Crc = ? WHERE IdHistorico = ?", {strCRC32("uno"), h1});
    const QString ajena = carpeta.write(QStringLiteral("ajena.txt"), "de otra base");
    int comprobadas = 0;
    // The hook runs after the copy has been checked and before it is removed, which is the moment
    // when another file takes the name.
    CRemesasCtrl::setGanchoComprobadoParaPruebas([&](const QString& ruta) {
        ++comprobadas;
        EXPECT_EQ(ruta, f1);
        ASSERT_TRUE(QFile::remove(f1));
        ASSERT_TRUE(QFile::rename(ajena, f1));
    });

    QStringList conservados;
    const QStringList noBorrados = ctrl.DeleteRemesa(a, false, &conservados);

    // Only f1 reaches the check: h2 is still linked to B, and the file of h3 does not exist.
    EXPECT_EQ(comprobadas, 1);
    // A file that was kept is reported through the third argument and not in the returned list.
    // Its history row is deleted all the same.
    EXPECT_TRUE(noBorrados.isEmpty());
    EXPECT_EQ(conservados, QStringList{f1});
    EXPECT_EQ(TempFolder::read(f1), QByteArray("de otra base"));
    EXPECT_TRUE(QFile::exists(f2));
    EXPECT_EQ(cuantos("SELECT group_concat(IdHistorico) FROM Historicos"), h2);
}

INSTANTIATE_TEST_SUITE_P(Entradas, CopiaSustituida, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& info) {
    return std::string(info.param ? "AnEntryWithItsBytes" : "AnEntryFromBeforeTheBytes");
});

// ---------------------------------------------------------------------------------------------
// The batch dialog

TEST_F(RemesasCtrl, TheDialogLoadsAnExistingBatchAndRefusesAMissingOne)
{
    FakeFormularioRemesa frm;
    // An id without a row gives false and one box that explains it.
    EXPECT_FALSE(ctrl.GetRemesa(999, frm));
    ASSERT_EQ(ui.messages.shown().size(), 1);
    EXPECT_EQ(ui.messages.last().text, QStringLiteral("La remesa no existe."));
    EXPECT_EQ(ui.messages.last().title, QStringLiteral("Mantenimiento de Remesas"));
    EXPECT_EQ(ui.messages.last().icon(), Msg::Information);

    const qint32 id = remesa(QStringLiteral("O''Neill"));
    EXPECT_TRUE(ctrl.GetRemesa(id, frm));
    EXPECT_EQ(frm.id, QString::number(id));
    EXPECT_EQ(frm.descripcion, QStringLiteral("O'Neill"));
}

TEST_F(RemesasCtrl, TheDialogsRecordDoublesApostrophesAndCarriesToday)
{
    // A leap day one minute before midnight shows that the record takes its date from Clock, here
    // as 02-29-2024, month first.
    Clock::set(QDateTime(QDate(2024, 2, 29), QTime(23, 59)));
    const struct
    {
        const char* id;
        const char* texto;
        qlonglong idEsperado;
        // An empty text here means that the description is not compared for that case.
        const char* descripcion;
    } casos[] = {
        {"0", " Pago 'A' ", 0, "Pago ''A''"},
        {"12", "a|b", 12, "a/b"},
        {"12,7", "x", 12, ""},
        {"abc", "", 0, ""},
    };
    for (const auto& caso : casos) {
        FakeFormularioRemesa frm;
        frm.id = QString::fromUtf8(caso.id);
        frm.descripcion = QString::fromUtf8(caso.texto);
        const RemesaRecord registro = ctrl.ConstruirCol(frm);
        // The list comparison also fixes the order of the three keys.
        EXPECT_EQ(registro.keys(), (QStringList{QStringLiteral("IdRemesa"), QStringLiteral("Descripcion"), QStringLiteral("FEmision")}));
        // "12,7" gives 12 and "abc" gives 0, the id that stands for a new batch.
        EXPECT_EQ(registro.item(QStringLiteral("IdRemesa")).toLongLong(), caso.idEsperado) << caso.id;
        if (*caso.descripcion) {
            EXPECT_EQ(registro.text(QStringLiteral("Descripcion")), QString::fromUtf8(caso.descripcion));
        }
        EXPECT_EQ(registro.text(QStringLiteral("FEmision")), QStringLiteral("02-29-2024"));
    }
}

TEST_F(RemesasCtrl, SavingFromTheDialogSetsTodayARenameKeepsTheDate)
{
    Clock::set(QDateTime(QDate(2024, 3, 5), QTime(8, 0)));
    const QString hoy = QStringLiteral("2024-03-05");
    FakeFormularioRemesa nueva;
    nueva.id = QStringLiteral("0");
    nueva.descripcion = QStringLiteral("O'Neill");
    EXPECT_TRUE(ctrl.UpdateRemesa(nueva));
    // The dialog's save returns only a success flag, so the new id is taken as the highest in the
    // table.
    const qint32 id = static_cast<qint32>(cuantos("SELECT max(IdRemesa) FROM Remesas"));
    EXPECT_EQ(valor("SELECT Descripcion FROM Remesas WHERE IdRemesa = ?", {id}).toString(), QStringLiteral("O''Neill"));

    const qint32 vieja = remesa(QStringLiteral("vieja"));
    // A rename trims the text and stores its apostrophes as typed, unlike the dialog's save above.
    // The date stays at the 2024-01-15 that the row already had.
    ctrl.SaveDescRemesa(QStringLiteral(" nueva 'x' "), vieja);
    EXPECT_EQ(valor("SELECT Descripcion || FEmision FROM Remesas WHERE IdRemesa = ?", {vieja}).toString(),
              QStringLiteral("nueva 'x'2024-01-15"));

    FakeFormularioRemesa existente;
    existente.id = QString::number(vieja);
    existente.descripcion = QStringLiteral("otra");
    EXPECT_TRUE(ctrl.UpdateRemesa(existente));
    EXPECT_EQ(valor("SELECT Descripcion || FEmision FROM Remesas WHERE IdRemesa = ?", {vieja}).toString(), QStringLiteral("otra") + hoy);
    // One batch was created by the dialog and one by the helper. The second save found its row by
    // id and added none.
    EXPECT_EQ(cuantos("SELECT count(*) FROM Remesas"), 2);
    EXPECT_EQ(ctrl.lngBuscarDescripcion(QStringLiteral("OTRA")), vieja);
}

} // namespace
