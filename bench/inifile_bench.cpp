// Reading the configuration: every start-up reads some twenty values from the two INI files.

#include "platform/IniFile.h"

#include <QTemporaryDir>
#include <QFile>
#include <benchmark/benchmark.h>

static void BM_IniRead(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("q.ini"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("[Datos QMR]\r\n");
    for (int i = 0; i < 40; ++i)
        file.write(QByteArray("Clave ") + QByteArray::number(i) + "=valor " + QByteArray::number(i) + "\r\n");
    file.close();
    for (auto _ : state)
        benchmark::DoNotOptimize(IniFile::read(path, QStringLiteral("Datos QMR"), QStringLiteral("Clave 39")));
}
BENCHMARK(BM_IniRead);

BENCHMARK_MAIN();
