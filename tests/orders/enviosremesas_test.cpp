// Which batches show a send since the export window read them.

#include "orders/EnviosRemesas.h"

#include <gtest/gtest.h>

#include <string>

namespace {

EnvioRemesa envio(const char* fecha, QList<qint32> historicos)
{
    return {fecha ? QVariant(QString::fromLatin1(fecha)) : QVariant(), std::move(historicos)};
}

struct Caso
{
    const char* nombre;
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
    const QList<qint32> enviadas = RemesasEnviadasDesde({{7, c.leido}}, {{7, c.ahora}});
    EXPECT_EQ(enviadas, c.enviada ? QList<qint32>{7} : QList<qint32>{});
}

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

TEST(EnviosRemesas, ABatchNeverReadIsNotCompared)
{
    const EnviosRemesas leidos = {{1, envio(nullptr, {})}};
    const EnviosRemesas ahora = {{1, envio(nullptr, {})}, {2, envio("2008-03-07", {9})}, {3, envio("2008-03-07", {8})}};
    EXPECT_TRUE(RemesasEnviadasDesde(leidos, ahora).isEmpty());
    EXPECT_EQ(HistoricosNuevos(envio("x", {1, 5}), envio("y", {1, 2, 5, 9})), QList<qint32>({2, 9}));
}

} // namespace
