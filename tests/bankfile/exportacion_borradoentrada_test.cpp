// The delete of a history entry, by whichever way it goes, removes its copy only while the file at
// the copy's name holds the bytes the entry recorded: another database sharing the folders may
// have put its own copy at a name this entry's copy left free (lost by hand, or lost while its
// send file was pending), and that file stays. An entry recorded before the bytes were kept
// removes any regular file at its name, as it always did.

#include "EsquemaAnteriorPrueba.h"
#include "InterrumpidaPrueba.h"

#include "core/Crc32.h"
#include "orders/CHistoricosCtrl.h"
#include "orders/CRemesasCtrl.h"

namespace {

// An entry of three batches left pending (its send file perhaps sent, its copy lost), while
// another database sharing the folders put its own files at the names: the user deletes the
// entry from each batch's history. The first delete takes the mark; the last one the entry,
// which leaves the other database's copy where it is.
struct EntradaPendiente
{
    const char* nombre;
    bool anterior;  // the entry was committed before entries kept their bytes: only its mark has them
};

void PrintTo(const EntradaPendiente& caso, std::ostream* os)
{
    *os << caso.nombre;
}

class EntradaDeTresRemesas : public Interrumpida, public ::testing::WithParamInterface<EntradaPendiente>
{
};

TEST_P(EntradaDeTresRemesas, TheLastDeleteKeepsAnotherDatabasesCopyAtItsName)
{
    tresRemesas();
    ASSERT_TRUE(exportarYMatar(PasoFinalExportacion::EnvioColocado));
    const qint32 idHistorico = static_cast<qint32>(entero("SELECT IdHistorico FROM Historicos"));
    if (GetParam().anterior)
        ejecutar("UPDATE Historicos SET Bytes = NULL, Crc = NULL");
    // Sent and moved away, and its copy lost; the other database then takes both free names.
    ASSERT_TRUE(QFile::remove(envio()));
    ASSERT_TRUE(QFile::remove(copia()));
    ASSERT_EQ(exportarDesdeOtraBase().estado, EstadoExportacion::Completa);
    ASSERT_EQ(rutaHist, copia());
    const QByteArray ajena = TempFolder::read(copia());
    const QList<ExportacionRecuperada> recuperadas = RecuperacionExportaciones().Recuperar();
    ASSERT_EQ(recuperadas.size(), 1);
    ASSERT_EQ(recuperadas[0].Desenlace, DesenlaceRecuperacion::Pendiente);

    QStringList noBorrados;
    QStringList conservados;
    for (const qint32 id : {abril, mayo, marzo})
        EXPECT_TRUE(CHistoricosCtrl().DeleteHistoricoRemesa(idHistorico, id, &noBorrados, &conservados));

    EXPECT_TRUE(noBorrados.isEmpty());
    EXPECT_EQ(conservados, QStringList{copia()});
    EXPECT_EQ(TempFolder::read(copia()), ajena);
    EXPECT_EQ(entero("SELECT COUNT(*) FROM Historicos"), 0);
    EXPECT_EQ(entero("SELECT COUNT(*) FROM Remesas_Historico"), 0);
    EXPECT_EQ(entero("SELECT COUNT(*) FROM ExportacionesPendientes"), 0);
    EXPECT_EQ(temporales(QStringLiteral("envios")), 0);
    EXPECT_EQ(temporales(QStringLiteral("historico")), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, EntradaDeTresRemesas,
    ::testing::Values(EntradaPendiente{"AnEntryWithItsBytes", false}, EntradaPendiente{"AnEntryFromBeforeWithItsMarksBytes", true}),
    [](const ::testing::TestParamInfo<EntradaPendiente>& info) { return std::string(info.param.nombre); });

// An entry from before the bytes were kept, whose send file the recovery settles with its copy
// lost: the entry takes the bytes of its mark, and its delete keeps the copy that another
// database sharing the folders put at the free name since.
TEST_F(Interrumpida, AnEntrySettledWithItsCopyLostKeepsAnotherDatabasesCopyAtItsName)
{
    ASSERT_TRUE(exportarYMatar(PasoFinalExportacion::EnvioColocado));
    const qint32 idHistorico = static_cast<qint32>(entero("SELECT IdHistorico FROM Historicos"));
    ejecutar("UPDATE Historicos SET Bytes = NULL, Crc = NULL");
    // The history folder is away: the send file is seen in place, the copy waited for.
    esconder(QStringLiteral("historico"), true);
    ASSERT_EQ(RecuperacionExportaciones().Recuperar().value(0).Desenlace, DesenlaceRecuperacion::Pendiente);
    // The send file is sent and moved away; the folder comes back without the copy.
    ASSERT_TRUE(QFile::remove(envio()));
    devolver(QStringLiteral("historico"));
    ASSERT_TRUE(QFile::remove(copia()));
    const QList<ExportacionRecuperada> recuperadas = RecuperacionExportaciones().Recuperar();
    ASSERT_EQ(recuperadas.size(), 1);
    ASSERT_EQ(recuperadas[0].Desenlace, DesenlaceRecuperacion::RetiradaTrasColocarse);
    ASSERT_TRUE(recuperadas[0].CopiaPerdida);
    ASSERT_EQ(exportarDesdeOtraBase().estado, EstadoExportacion::Completa);
    ASSERT_EQ(rutaHist, copia());
    const QByteArray ajena = TempFolder::read(copia());

    QStringList conservados;
    EXPECT_TRUE(CHistoricosCtrl().DeleteHistoricoRemesa(idHistorico, marzo, nullptr, &conservados));

    EXPECT_EQ(conservados, QStringList{copia()});
    EXPECT_EQ(TempFolder::read(copia()), ajena);
    EXPECT_EQ(entero("SELECT COUNT(*) FROM Historicos"), 0);
}

// A settled entry, by every way that deletes it: its own copy goes; a copy lost by hand, whose
// free name another database sharing the folders took since, leaves that database's copy.
enum class Borrado {
    Historico,    // from the batch's history
    Remesa,       // with its batch
    Sobrescrita,  // with the contents of its batch, which an import writes again
};

struct BorradoEntrada
{
    const char* nombre;
    Borrado borrado;
    bool ajena;  // the copy was lost and the other database's stands at its name
};

void PrintTo(const BorradoEntrada& caso, std::ostream* os)
{
    *os << caso.nombre;
}

class BorradoDeEntrada : public Interrumpida, public ::testing::WithParamInterface<BorradoEntrada>
{
};

TEST_P(BorradoDeEntrada, RemovesTheCopyOnlyWhileItHoldsTheEntrysBytes)
{
    const BorradoEntrada& caso = GetParam();
    ASSERT_EQ(exportar({marzo}, 2).estado, EstadoExportacion::Completa);
    const qint32 idHistorico = static_cast<qint32>(entero("SELECT IdHistorico FROM Historicos"));
    const QByteArray propia = TempFolder::read(copia());
    EXPECT_EQ(entero("SELECT Bytes FROM Historicos"), propia.size());
    EXPECT_EQ(texto("SELECT Crc FROM Historicos"), strCRC32(propia));
    QByteArray ajena;
    if (caso.ajena) {
        ASSERT_TRUE(QFile::remove(copia()));
        ASSERT_EQ(exportarDesdeOtraBase().estado, EstadoExportacion::Completa);
        ASSERT_EQ(rutaHist, copia());
        ajena = TempFolder::read(copia());
    }

    QStringList noBorrados;
    QStringList conservados;
    switch (caso.borrado) {
    case Borrado::Historico:
        EXPECT_TRUE(CHistoricosCtrl().DeleteHistoricoRemesa(idHistorico, marzo, &noBorrados, &conservados));
        break;
    case Borrado::Remesa:
        noBorrados = CRemesasCtrl().DeleteRemesas({marzo}, &conservados);
        break;
    case Borrado::Sobrescrita:
        noBorrados = CRemesasCtrl().DeleteRemesa(marzo, true, &conservados);
        break;
    }

    EXPECT_TRUE(noBorrados.isEmpty());
    EXPECT_EQ(entero("SELECT COUNT(*) FROM Historicos"), 0);
    if (caso.ajena) {
        EXPECT_EQ(conservados, QStringList{copia()});
        EXPECT_EQ(TempFolder::read(copia()), ajena);
    } else {
        EXPECT_TRUE(conservados.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(copia()));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Casos, BorradoDeEntrada,
    ::testing::Values(BorradoEntrada{"FromTheHistoryItsOwnCopy", Borrado::Historico, false},
                      BorradoEntrada{"FromTheHistoryAnotherDatabasesCopy", Borrado::Historico, true},
                      BorradoEntrada{"WithItsBatchItsOwnCopy", Borrado::Remesa, false},
                      BorradoEntrada{"WithItsBatchAnotherDatabasesCopy", Borrado::Remesa, true},
                      BorradoEntrada{"WithItsBatchOverwrittenItsOwnCopy", Borrado::Sobrescrita, false},
                      BorradoEntrada{"WithItsBatchOverwrittenAnotherDatabasesCopy", Borrado::Sobrescrita, true}),
    [](const ::testing::TestParamInfo<BorradoEntrada>& info) { return std::string(info.param.nombre); });

// A database made before the entries kept their bytes gets the columns quietly at its start; its
// entries have none, and their deletes remove any regular file at their copies' names, as before.
TEST_F(Interrumpida, AnEntryFromBeforeTheBytesRemovesTheFileAtItsName)
{
    ASSERT_EQ(exportar({marzo}, 2).estado, EstadoExportacion::Completa);
    const qint32 idHistorico = static_cast<qint32>(entero("SELECT IdHistorico FROM Historicos"));
    historicosSinBytes(db.db());
    carpeta.write(QStringLiteral("historico/histACME SA_050308.txt"), "otra copia\r\n");

    EXPECT_TRUE(RecuperacionExportaciones().Recuperar().isEmpty());
    EXPECT_TRUE(CExportacionesPendientesDB().Preparadas());
    EXPECT_EQ(entero("SELECT COUNT(*) FROM Historicos WHERE Bytes IS NULL AND Crc IS NULL"), 1);

    QStringList conservados;
    EXPECT_TRUE(CHistoricosCtrl().DeleteHistoricoRemesa(idHistorico, marzo, nullptr, &conservados));
    EXPECT_TRUE(conservados.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(copia()));
    EXPECT_EQ(entero("SELECT COUNT(*) FROM Historicos"), 0);
}

} // namespace
