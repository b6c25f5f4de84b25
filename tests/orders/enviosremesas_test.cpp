// Which batches show a send since the export window read them, and which selected batches it
// asks about because they are in a send file already.

#include "orders/EnviosRemesas.h"

#include <gtest/gtest.h>

#include <string>

namespace {

EnvioRemesa envio(const char* fecha, QList<qint32> historicos)
{
    EnvioRemesa e;
    // A null date text becomes an invalid QVariant, which stands for a batch with no issue date.
    e.FEmision = fecha ? QVariant(QString::fromLatin1(fecha)) : QVariant();
    e.Historicos = std::move(historicos);
    return e;
}

// A batch in send files, the last of them with its copy and day.
EnvioRemesa enviada(QList<qint32> historicos, const char* copia, const char* dia)
{
    // The same day serves as the issue date and as the day of the last send file.
    EnvioRemesa e = envio(dia, std::move(historicos));
    e.UltimoFichero = QString::fromLatin1(copia);
    e.FechaUltimoFichero = QString::fromLatin1(dia);
    return e;
}

struct Caso
{
    const char* nombre;
    // The batch as the window read it, followed by the batch as it stands at the time of the
    // comparison.
    EnvioRemesa leido;
    EnvioRemesa ahora;
    bool enviada;
};

class EnviadaDesdeLaLectura : public ::testing::TestWithParam<Caso>
{
};

TEST_P(EnviadaDesdeLaLectura, AsItsRowSays)
{
    const Caso& c = GetParam();
    // One batch, number 7, is on both sides, so the answer is either that id or an empty list.
    const QList<qint32> enviadas = RemesasEnviadasDesde({{7, c.leido}}, {{7, c.ahora}});
    EXPECT_EQ(enviadas, c.enviada ? QList<qint32>{7} : QList<qint32>{});
}

// Two things count as a send: an entry that was not there before, or a later issue date. {3}
// becoming {3, 4} on the same day counts through the new entry, and {3} staying {3} with a later
// date counts through the date. Losing an entry does not count, nor does a date that goes back.
// The names become part of the test names, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Casos, EnviadaDesdeLaLectura,
    ::testing::Values(Caso{"Unchanged", envio("2008-01-31", {3}), envio("2008-01-31", {3}), false},
                      Caso{"NeverSentStillUnsent", envio(nullptr, {}), envio(nullptr, {}), false},
                      Caso{"SentByAnotherProgram", envio(nullptr, {}), envio("2008-03-07", {4}), true},
                      Caso{"SentAgainTheSameDay", envio("2008-03-07", {3}), envio("2008-03-07", {3, 4}), true},
                      Caso{"SentThenItsEntryDeleted", envio("2008-01-31", {3}), envio("2008-03-07", {3}), true},
                      Caso{"ASendFileLeftPendingUndone", envio("2008-03-07", {3, 4}), envio("2008-01-31", {3}), false},
                      Caso{"AnOldEntryDeleted", envio("2008-01-31", {2, 3}), envio("2008-01-31", {3}), false},
                      Caso{"OneEntryGoneAnotherCome", envio("2008-01-31", {3}), envio("2008-03-07", {4}), true}),
    [](const ::testing::TestParamInfo<Caso>& info) { return std::string(info.param.nombre); });

// Batches 2 and 3 have entries now but were not among those read, so there is nothing to compare
// them with and they are left out.
TEST(EnviosRemesas, ABatchNeverReadIsNotCompared)
{
    const EnviosRemesas leidos = {{1, envio(nullptr, {})}};
    const EnviosRemesas ahora = {{1, envio(nullptr, {})}, {2, envio("2008-03-07", {9})}, {3, envio("2008-03-07", {8})}};
    EXPECT_TRUE(RemesasEnviadasDesde(leidos, ahora).isEmpty());
    // Gives the entries of the second batch that the first lacks: 1 and 5 are in both, which
    // leaves 2 and 9. The dates differ here and play no part.
    EXPECT_EQ(HistoricosNuevos(envio("x", {1, 5}), envio("y", {1, 2, 5, 9})), QList<qint32>({2, 9}));
}

// 1 never sent, 2 with an issue date and no send file, 3 sent once, 4 sent twice.
const EnviosRemesas kLeidas = {{1, envio(nullptr, {})},
                               {2, envio("2008-02-01", {})},
                               {3, enviada({5}, "/h/hist3.txt", "2008-03-01")},
                               {4, enviada({2, 6}, "/h/hist4b.txt", "2008-03-04")}};

struct Seleccion
{
    const char* nombre;
    // The ids as selected, possibly repeated, and then the ids expected to be asked about, in the
    // order expected.
    QList<qint32> seleccion;
    QList<qint32> preguntadas;
};

class EnviadaAntes : public ::testing::TestWithParam<Seleccion>
{
};

TEST_P(EnviadaAntes, IsAskedAboutWithItsLastSendFile)
{
    const Seleccion& c = GetParam();
    QList<EnvioAnterior> esperadas;
    // The copy and day are looked up in the batches read, so the table below needs to list ids
    // only.
    for (const qint32 id : c.preguntadas)
        esperadas.append({id, kLeidas[id].UltimoFichero, kLeidas[id].FechaUltimoFichero});
    EXPECT_EQ(RemesasEnviadasAntes(kLeidas, c.seleccion), esperadas);
}

// In the selection 4, 1, 3, 2, 4, batches 1 and 2 drop out because they have no send file, and the
// second 4 because it was already taken. That leaves 4 and 3, in the order selected rather than by
// number. Batch 9 was not read at all, so it is passed over without a question.
INSTANTIATE_TEST_SUITE_P(
    Casos, EnviadaAntes,
    ::testing::Values(Seleccion{"NeverSent", {1}, {}},
                      Seleccion{"AnIssueDateIsNoSendFile", {2}, {}},
                      Seleccion{"SentOnce", {3}, {3}},
                      Seleccion{"SentTwiceNamesTheLast", {4}, {4}},
                      Seleccion{"EachOnceInTheSelectionsOrder", {4, 1, 3, 2, 4}, {4, 3}},
                      Seleccion{"NeverRead", {9}, {}},
                      Seleccion{"NothingSelected", {}, {}}),
    [](const ::testing::TestParamInfo<Seleccion>& info) { return std::string(info.param.nombre); });

} // namespace
