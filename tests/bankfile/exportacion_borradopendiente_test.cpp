// The delete of a pending send file's history entry, the user's way out of an export left
// pending: its batches are not deleted behind it, and the delete takes the entry's own files, its
// mark and its links, from any of its batches, and nothing another database put at its names.

#include "InterrumpidaPrueba.h"

#include "core/BloqueoExportaciones.h"
#include "orders/CHistoricosCtrl.h"
#include "orders/CRemesasCtrl.h"
#include "platform/AppError.h"

namespace {

// A pending send file's batches and history entry are not deleted behind its recovery; deleting
// the entry itself settles its mark and its temporary files, which is the user's way out when
// the files are lost for good.
TEST_F(Interrumpida, APendingSendFileIsDeletedOnlyWithItsEntry)
{
    ASSERT_TRUE(exportarYMatar(PasoFinalExportacion::Confirmada));
    const qint32 idHistorico = static_cast<qint32>(entero("SELECT IdHistorico FROM Historicos"));

    const AppError batchError = errorOf([&] { CRemesasCtrl().DeleteRemesas({marzo}); });
    EXPECT_EQ(batchError.number(), ErrorNumber::PendingExport);
    EXPECT_TRUE(batchError.description().contains(envio()));
    EXPECT_EQ(entero("SELECT COUNT(*) FROM Ordenes WHERE IdRemesa = ?", {marzo}), 2);
    sigueRegistrada();

    EXPECT_EQ(CHistoricosCtrl().strEnvioPendiente(idHistorico), envio());
    {
        // Another program finishing it holds the lock: nothing goes.
        const std::optional<BloqueoExportaciones> otro = BloqueoExportaciones::Tomar();
        ASSERT_TRUE(otro);
        EXPECT_EQ(errorOf([&] { CHistoricosCtrl().DeleteHistoricoRemesa(idHistorico, marzo); }).number(),
                  ErrorNumber::PendingExport);
        sigueRegistrada();
        EXPECT_EQ(temporales(QStringLiteral("envios")), 1);
    }

    EXPECT_TRUE(CHistoricosCtrl().DeleteHistoricoRemesa(idHistorico, marzo));
    EXPECT_EQ(entero("SELECT COUNT(*) FROM Historicos"), 0);
    EXPECT_EQ(entero("SELECT COUNT(*) FROM ExportacionesPendientes"), 0);
    EXPECT_EQ(entero("SELECT COUNT(*) FROM ExportacionesPendientes_Remesas"), 0);
    EXPECT_EQ(temporales(QStringLiteral("envios")), 0);
    EXPECT_EQ(temporales(QStringLiteral("historico")), 0);
    EXPECT_TRUE(CHistoricosCtrl().strEnvioPendiente(idHistorico).isEmpty());
    EXPECT_TRUE(RecuperacionExportaciones().Recuperar().isEmpty());
    EXPECT_TRUE(ficheros(QStringLiteral("envios")).isEmpty());

    EXPECT_TRUE(CRemesasCtrl().DeleteRemesas({marzo}).isEmpty());
    EXPECT_EQ(entero("SELECT COUNT(*) FROM Remesas WHERE IdRemesa = ?", {marzo}), 0);
}

// A pending send file of three batches is forgotten by one delete, from any of its batches; the
// other batches keep their links and exports no longer wait for it.
TEST_F(Interrumpida, OneDeleteFromAnyBatchForgetsAPendingSendFileOfThreeBatches)
{
    tresRemesas();
    ASSERT_TRUE(exportarYMatar(PasoFinalExportacion::Confirmada));
    const qint32 idHistorico = static_cast<qint32>(entero("SELECT IdHistorico FROM Historicos"));
    EXPECT_EQ(CHistoricosCtrl().strOtrasRemesas(idHistorico, abril), QStringList({QStringLiteral("Marzo"), QStringLiteral("Mayo")}));

    EXPECT_TRUE(CHistoricosCtrl().DeleteHistoricoRemesa(idHistorico, abril));
    EXPECT_EQ(entero("SELECT COUNT(*) FROM ExportacionesPendientes"), 0);
    EXPECT_EQ(entero("SELECT COUNT(*) FROM ExportacionesPendientes_Remesas"), 0);
    EXPECT_EQ(temporales(QStringLiteral("envios")), 0);
    EXPECT_EQ(temporales(QStringLiteral("historico")), 0);
    EXPECT_EQ(entero("SELECT COUNT(*) FROM Historicos"), 1);
    EXPECT_EQ(entero("SELECT COUNT(*) FROM Remesas_Historico WHERE IdHistorico = ?", {idHistorico}), 2);
    EXPECT_EQ(entero("SELECT COUNT(*) FROM Remesas_Historico WHERE IdRemesa = ?", {abril}), 0);
    EXPECT_TRUE(RecuperacionExportaciones().Recuperar().isEmpty());
    EXPECT_TRUE(CHistoricosCtrl().strEnvioPendiente(idHistorico).isEmpty());
    EXPECT_EQ(exportar({abril}, 1).estado, EstadoExportacion::Completa);
}

// The way out of an entry left pending, its delete from the batch's history, removes a file at
// the entry's names only when it holds the bytes the entry's mark recorded: another database
// sharing the folders may have put its own file at a name that this entry's file left free (its
// history copy lost, say). That file stays, and the user is told; the entry's own files, its mark
// and its links go.
// How the entry was left pending.
enum class Dejada {
    // Both placed, then the send file sent and the copy lost; another database's copy then takes
    // the copy's automatic name.
    EnviadaYCopiaPerdida,
    // Nothing placed, and the history folder is another one now (a share mounted again), with a
    // file of the copy's name.
    CarpetaDeCopiaSustituida,
    // The send file was being linked when the export died, and was taken away (sent) since: its
    // kept name and its history copy are the entry's own.
    EnlazadaYRetirada,
};

struct BorradoPendiente
{
    const char* nombre;
    Dejada dejada;
    MotivoPendiente causa;  // why the recovery leaves it pending
    bool ajenaEnLaCopia;    // another file stands at its history copy's name
};

void PrintTo(const BorradoPendiente& caso, std::ostream* os)
{
    *os << caso.nombre;
}

class BorradoDePendiente : public Interrumpida, public ::testing::WithParamInterface<BorradoPendiente>
{
protected:
    void dejar(Dejada dejada)
    {
        switch (dejada) {
        case Dejada::EnviadaYCopiaPerdida:
            ASSERT_TRUE(exportarYMatar(PasoFinalExportacion::EnvioColocado));
            ASSERT_TRUE(QFile::remove(envio()));
            ASSERT_TRUE(QFile::remove(copia()));
            break;
        case Dejada::CarpetaDeCopiaSustituida:
            ASSERT_TRUE(exportarYMatar(PasoFinalExportacion::Confirmada));
            esconder(QStringLiteral("historico"), true);
            break;
        case Dejada::EnlazadaYRetirada:
            enlaceHijo = true;
            ASSERT_TRUE(matarHijo(-1, {})); // only the link kills it
            ASSERT_TRUE(QFile::remove(envio()));
            break;
        }
    }
};

TEST_P(BorradoDePendiente, RemovesOnlyTheEntrysOwnFiles)
{
    const BorradoPendiente& caso = GetParam();
    ASSERT_NO_FATAL_FAILURE(dejar(caso.dejada));
    const QByteArray ajena = "la copia de otra base de datos\r\n";
    if (caso.ajenaEnLaCopia)
        carpeta.write(QStringLiteral("historico/histACME SA_050308.txt"), ajena);
    const ExportacionPendiente p = CExportacionesPendientesDB().Pendientes().value(0);
    const QList<ExportacionRecuperada> recuperadas = RecuperacionExportaciones().Recuperar();
    ASSERT_EQ(recuperadas.size(), 1);
    ASSERT_EQ(recuperadas[0].Desenlace, DesenlaceRecuperacion::Pendiente);
    ASSERT_EQ(recuperadas[0].Causa, caso.causa) << RecuperacionExportaciones::strMensaje(recuperadas[0]).toStdString();

    QStringList noBorrados;
    QStringList conservados;
    EXPECT_TRUE(CHistoricosCtrl().DeleteHistoricoRemesa(p.IdHistorico, marzo, &noBorrados, &conservados));

    EXPECT_TRUE(noBorrados.isEmpty());
    if (caso.ajenaEnLaCopia) {
        EXPECT_EQ(conservados, QStringList{copia()});
        EXPECT_EQ(TempFolder::read(copia()), ajena);
    } else {
        EXPECT_TRUE(conservados.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(copia()));
    }
    // Nothing of the entry's own is left in the folders it can see, and nothing of it is recorded.
    EXPECT_EQ(temporales(QStringLiteral("envios")), 0);
    EXPECT_EQ(temporales(QStringLiteral("historico")), 0);
    EXPECT_TRUE(visibles(QStringLiteral("envios")).isEmpty());
    EXPECT_EQ(entero("SELECT COUNT(*) FROM Historicos"), 0);
    EXPECT_EQ(entero("SELECT COUNT(*) FROM Remesas_Historico"), 0);
    EXPECT_EQ(entero("SELECT COUNT(*) FROM ExportacionesPendientes"), 0);
    EXPECT_EQ(entero("SELECT COUNT(*) FROM ExportacionesPendientes_Remesas"), 0);
    EXPECT_TRUE(RecuperacionExportaciones().Recuperar().isEmpty());
    if (caso.ajenaEnLaCopia) {
        EXPECT_EQ(TempFolder::read(copia()), ajena);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Casos, BorradoDePendiente,
    ::testing::Values(BorradoPendiente{"PerhapsSentWithAnotherDatabasesCopyAtTheName", Dejada::EnviadaYCopiaPerdida,
                                       MotivoPendiente::QuizaEnviado, true},
                      BorradoPendiente{"HistoryFolderReplacedWithAnotherFileOfTheName", Dejada::CarpetaDeCopiaSustituida,
                                       MotivoPendiente::CarpetaHistorico, true},
                      BorradoPendiente{"PerhapsPlacedWithItsOwnCopyInPlace", Dejada::EnlazadaYRetirada,
                                       MotivoPendiente::QuizaColocado, false}),
    [](const ::testing::TestParamInfo<BorradoPendiente>& info) { return std::string(info.param.nombre); });

} // namespace
