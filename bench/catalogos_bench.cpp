// Catalogue file imports as the start-up and the Tools menu run them: a file of the bank's
// offices of 5,000 records through the character filter (each run replaces the table), and a
// favourites file of 20,000 transfers into an empty beneficiaries table.

#include "imports/CImportacionOrdenantes.h"
#include "core/ImportacionSink.h"
#include "core/ClassRegistry.h"
#include "core/FiltroCaracteres.h"
#include "core/Globales.h"
#include "core/cConexion.h"
#include "platform/CodePage.h"
#include "platform/Database.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// The same key creates the database file and then goes to gstrPasswordBD, so the program's
// connection opens what instalar wrote.
const QString kKey = QStringLiteral("clave-de-medida");

// It adds up the length of each incidence text, so a total of 0 after an import means that no text
// was reported. Message boxes are swallowed.
struct SinkMedida : ImportacionSink
{
    FiltroCaracteres filtro;
    qsizetype incidencias = 0;
    void AnadirIncidencia(const QString& texto) override { incidencias += texto.size(); }
    QString FiltrarCaracteres(const QString& texto) override
    {
        // The filter works on a local copy, so the caller's text stays as it was.
        QString copia = texto;
        return filtro.strFiltrarCaracteres(copia);
    }
    void Avisar(const QString&, int, const QString&) override {}
};

void escribir(const QString& ruta, const QByteArray& bytes)
{
    QFile file(ruta);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
}

// An installation in the folder: database, registry store, main INI file and character filter.
void instalar(const QTemporaryDir& dir)
{
    QFile schemaFile(QStringLiteral(QUELMAR_SOURCE_DIR "/db/schema.sql"));
    schemaFile.open(QIODevice::ReadOnly);
    const QString path = dir.filePath(QStringLiteral("medida.mcr"));
    // The owner that create returns lives only to the end of this statement, so the creating
    // connection is gone before the program's own opens the same file.
    platform::Database::create(path, kKey)->executeScript(QString::fromUtf8(schemaFile.readAll()));
    // openConnection is given only the path, so the key has to be in this global first.
    gstrPasswordBD = kKey;
    gobjConexion->openConnection(path);

    // Set before ClassRegistry is used, so that PathINI goes to a store inside the temporary
    // folder.
    qputenv("QUELMAR_REGISTRY", dir.filePath(QStringLiteral("registry.ini")).toLocal8Bit());
    const QString ini = dir.filePath(QStringLiteral("quelmar.ini"));
    escribir(ini, "[Datos QMR]\r\nCRC OficinasHV=\r\nCRC Favoritos=\r\n");
    ClassRegistry().CreateKeyValue(HKEY_LOCAL_MACHINE, kClaveRegistroEscritura, QStringLiteral("PathINI"), ini);
    QFile filtro(QStringLiteral(QUELMAR_SOURCE_DIR "/dist/filtro_caracteres.ini"));
    filtro.open(QIODevice::ReadOnly);
    // The filter is loaded later by a call without arguments, so instalar must have set this path
    // and written the copy before blnCargarFiltroCaracteres runs.
    gstrFicheroFiltro = dir.filePath(QStringLiteral("filtro.ini"));
    escribir(gstrFicheroFiltro, filtro.readAll());
}

// Installation, file and filter are prepared before the loop, so the timed part is the import
// alone.
void BM_ImportacionOficinas5000(benchmark::State& state)
{
    QTemporaryDir dir;
    instalar(dir);
    constexpr int kRegistros = 5000;
    QString texto;
    for (int i = 0; i < kRegistros; ++i) {
        const QString ciudad = i % 3 == 0 ? QStringLiteral("A CORUÑA") : QStringLiteral("MÁLAGA");
        // A record is 4 + 11 + 27 + 40 = 82 characters and a line feed. For i = 7 it is "0007",
        // "MÁLAGA" padded to 11 and again to 27, then "CL DE ALCALÁ 7" padded to 40. leftJustified
        // pads but does not cut, so a longer town would shift the columns after it; numbers up to
        // 4999 keep to their 4 digits.
        texto += QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')) + ciudad.leftJustified(11) + ciudad.leftJustified(27)
            + QStringLiteral("CL DE ALCALÁ %1").arg(i).leftJustified(40) + u'\n';
    }
    const QString fichero = dir.filePath(QStringLiteral("Oficinas-HV.ini"));
    // Windows-1252 gives one byte per character, so Ñ and Á do not move the columns; in UTF-8 they
    // would take two.
    escribir(fichero, CodePage::toWindows1252(texto));

    SinkMedida sink;
    sink.filtro.blnCargarFiltroCaracteres();
    for (auto _ : state)
        CImportacionOrdenantes(sink).Importacion_OficinasHV(fichero);
    // kIsRate divides the total by the measured time: 10 iterations count as 50,000 records.
    state.counters["records_per_second"] = benchmark::Counter(static_cast<double>(kRegistros) * static_cast<double>(state.iterations()),
                                                              benchmark::Counter::kIsRate);
    gobjConexion->closeConnection();
    gobjConexion.reset();
}
BENCHMARK(BM_ImportacionOficinas5000)->Unit(benchmark::kMillisecond);

// A transfer favourite of the file's 312 characters: a German IBAN, its BIC and a street.
QString favorito(int i)
{
    // The widths add up to 312. Counting from 0, the name starts at 82, the BIC at 132, the IBAN
    // at 143 and the street at 193. Only the name and the street change with i, and for i = 19999
    // they take 22 and 27 of their 50 characters, so nothing overflows.
    return QStringLiteral("TRF") + QString(57, u' ') + QStringLiteral("840") + QString(16, u' ') + QStringLiteral("840")
        + QStringLiteral("PROVEEDOR NÚMERO %1").arg(i).leftJustified(50) + QStringLiteral("COBADEFFXXX")
        + QStringLiteral("DE89370400440532013000").leftJustified(34) + QString(16, u' ')
        + QStringLiteral("HAUPTSTRASSE %1, MÜNCHEN").arg(i).leftJustified(50) + QString(51, u' ') + QString(15, u' ')
        + QStringLiteral("000");
}

void BM_ImportacionFavoritos20000(benchmark::State& state)
{
    QTemporaryDir dir;
    instalar(dir);
    gobjConexion->Execute("INSERT INTO Paises (PaisSwf, Descripcion, PaisDGA, UE) VALUES ('DE', 'ALEMANIA', '004', -1)");
    constexpr int kRegistros = 20000;
    QString texto;
    for (int i = 0; i < kRegistros; ++i)
        texto += favorito(i) + u'\n';
    const QString fichero = dir.filePath(QStringLiteral("Favoritos.ini"));
    escribir(fichero, CodePage::toWindows1252(texto));

    SinkMedida sink;
    sink.filtro.blnCargarFiltroCaracteres();
    for (auto _ : state) {
        CImportacionOrdenantes(sink).Importacion_Favoritos(fichero);
        // The tables are emptied off the clock, accounts before the beneficiaries they refer to,
        // so each iteration imports into empty tables.
        state.PauseTiming();
        gobjConexion->Execute("DELETE FROM Cuentas_Beneficiario");
        gobjConexion->Execute("DELETE FROM Beneficiarios");
        state.ResumeTiming();
    }
    // The sink adds up over all iterations, so a single incidence in one of them marks the whole
    // run as an error.
    if (sink.incidencias > 0)
        state.SkipWithError("the favourites were not all accepted");
    state.counters["records_per_second"] = benchmark::Counter(static_cast<double>(kRegistros) * static_cast<double>(state.iterations()),
                                                              benchmark::Counter::kIsRate);
    gobjConexion->closeConnection();
    gobjConexion.reset();
}
BENCHMARK(BM_ImportacionFavoritos20000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
