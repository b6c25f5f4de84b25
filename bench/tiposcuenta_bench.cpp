// Account kinds during an import or a long list: every account asks the kind of its country.
// With the countries catalogue read once for the run, the kind is answered from memory; the
// per-call lookups (two or three queries an account) are measured beside it for comparison.

#include "beneficiaries/CBeneficiariosCtrl.h"
#include "beneficiaries/CatalogoPaises.h"
#include "catalogs/CPaisesDb.h"
#include "core/Globales.h"
#include "core/cConexion.h"
#include "platform/Database.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kCuentas = 10000;

// A database with the schema of the source tree and some 250 countries, open as the program's
// connection, and the country codes of 10,000 accounts.
class Escenario
{
public:
    Escenario()
    {
        QFile file(QStringLiteral(QUELMAR_SOURCE_DIR "/db/schema.sql"));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("Cannot read db/schema.sql");
        const QString path = m_dir.filePath(QStringLiteral("bench.mcr"));
        gstrPasswordBD = QStringLiteral("clave-de-banco-de-pruebas");
        {
            const std::unique_ptr<platform::Database> db = platform::Database::create(path, gstrPasswordBD);
            db->executeScript(QString::fromUtf8(file.readAll()));
        }
        gobjConexion->openConnection(path);

        CPaisesDb paises;
        QStringList codigos;
        for (char a = 'A'; a <= 'J'; ++a)
            for (char b = 'A'; b <= 'Z'; ++b) {
                const QString codigo = QString(QChar::fromLatin1(a)) + QChar::fromLatin1(b);
                paises.blnInsert_Paises({QStringLiteral("999"), QStringLiteral("PAIS ") + codigo, codigo, (b % 3 == 0) ? -1 : 0});
                codigos << codigo;
            }
        codigos << QStringLiteral("ES") << QStringLiteral("es") << QStringLiteral("QQ") << QString();
        for (int i = 0; i < kCuentas; ++i)
            m_codigos.push_back(codigos[i % codigos.size()]);
    }

    ~Escenario() { gobjConexion->closeConnection(); }

    const std::vector<QString>& codigos() const { return m_codigos; }

private:
    QTemporaryDir m_dir;
    std::vector<QString> m_codigos;
};

Escenario& escenario()
{
    static Escenario instance;
    return instance;
}

void BM_TiposCuentaCatalogoLeidoUnaVez(benchmark::State& state)
{
    const std::vector<QString>& codigos = escenario().codigos();
    for (auto _ : state) {
        const CatalogoPaises catalogo = CatalogoPaises::cargar(); // once per run
        CBeneficiariosCtrl ctrl(catalogo);
        int suma = 0;
        for (const QString& codigo : codigos)
            suma += ctrl.ObtenerTipoCuenta(codigo);
        benchmark::DoNotOptimize(suma);
    }
    state.counters["cuentas/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kCuentas, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TiposCuentaCatalogoLeidoUnaVez)->Unit(benchmark::kMillisecond);

void BM_TiposCuentaConsultaPorCuenta(benchmark::State& state)
{
    const std::vector<QString>& codigos = escenario().codigos();
    for (auto _ : state) {
        CBeneficiariosCtrl ctrl;
        int suma = 0;
        for (const QString& codigo : codigos)
            suma += ctrl.ObtenerTipoCuenta(codigo);
        benchmark::DoNotOptimize(suma);
    }
    state.counters["cuentas/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kCuentas, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TiposCuentaConsultaPorCuenta)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
