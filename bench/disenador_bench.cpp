// The template designer: building the field catalogue from the database, and loading and saving a
// template of 20 lines of 30 fields each (the fields associated in turn with catalogue fields).

#include "BaseDePrueba.h"
#include "seqimport/CatalogoCampos.h"
#include "platform/ScriptedMessages.h"
#include "seqimport/frmCrearPlantilla.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// plantilla takes these in turn by index, so its modulus must match the number of entries.
const char* const kAsociaciones[] = {"[10-Ordenes].Importe", "[1-Beneficiarios].Nombre", "[1-Beneficiarios].Plaza",
                                     "[2-Cuentas_Beneficiario].BBAN", "[10-Ordenes].Observaciones"};

// Both sections are built in one pass, so each name listed under [LINEAS] has its own section of
// fields after [CAMPOS].
QByteArray plantilla()
{
    QByteArray lineas = "[LINEAS]\r\n";
    QByteArray campos = "[CAMPOS]\r\n";
    for (int l = 0; l < 20; ++l) {
        const QByteArray nombre = "Linea" + QByteArray::number(l);
        lineas += nombre + "=" + QByteArray::number(10 + l) + ",1,2/Linea<0>6(0\\\r\n";
        campos += "[" + nombre + "]\r\n";
        for (int c = 0; c < 30; ++c) {
            // Field 5 of a line comes out as Campo5=23,4,ALFANUMERICO,[1-Beneficiarios].Nombre.
            campos += "Campo" + QByteArray::number(c) + "=" + QByteArray::number(3 + c * 4) + ",4,ALFANUMERICO";
            // Fields 0, 5, 10, 15, 20 and 25 get an association, 6 of the 30. At 25 the index is
            // 25 / 5 % 5 = 0, back to the first entry; without the modulus it would read past the
            // array.
            if (c % 5 == 0)
                campos += QByteArray(",") + kAsociaciones[c / 5 % 5];
            campos += "\r\n";
        }
    }
    return lineas + campos;
}

// The file is closed when archivo goes out of scope, so the path returned names a finished
// template.
QString escribirPlantilla(const QTemporaryDir& carpeta)
{
    const QString ruta = carpeta.filePath(QStringLiteral("grande.sec"));
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::WriteOnly) || archivo.write(plantilla()) < 0)
        qFatal("Cannot write the template");
    return ruta;
}

void BM_Catalogo(benchmark::State& state)
{
    BaseDePrueba base;
    for (auto _ : state) {
        // tableDefs is called inside the loop, so the time covers reading the table definitions as
        // well as building the nodes.
        const std::vector<NodoCatalogo> nodos = CCatalogoCampos::Construir(platform::tableDefs(*gdbBaseDatos));
        benchmark::DoNotOptimize(nodos.size());
    }
}
BENCHMARK(BM_Catalogo)->Unit(benchmark::kMillisecond);

void BM_CargarPlantilla(benchmark::State& state)
{
    BaseDePrueba base;
    QTemporaryDir carpeta;
    const QString ruta = escribirPlantilla(carpeta);
    for (auto _ : state) {
        // Each iteration loads into a new designer, built and destroyed off the clock.
        state.PauseTiming();
        auto frm = std::make_unique<frmCrearPlantilla>();
        state.ResumeTiming();
        frm->CargarPlantilla(ruta);
        benchmark::DoNotOptimize(frm->trwLineas()->topLevelItemCount());
        state.PauseTiming();
        frm.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CargarPlantilla)->Unit(benchmark::kMillisecond);

void BM_GuardarPlantilla(benchmark::State& state)
{
    BaseDePrueba base;
    QTemporaryDir carpeta;
    const QString ruta = escribirPlantilla(carpeta);
    // Declared after base, so the form is destroyed before the database it works with is closed.
    frmCrearPlantilla frm;
    frm.CargarPlantilla(ruta);
    const QString destino = carpeta.filePath(QStringLiteral("copia.sec"));
    for (auto _ : state) {
        state.PauseTiming();
        // Each save has to create the file anew. On the first iteration there is nothing to
        // remove, and the call just returns false.
        QFile::remove(destino);
        state.ResumeTiming();
        frm.CrearFichero(destino);
    }
}
BENCHMARK(BM_GuardarPlantilla)->Unit(benchmark::kMillisecond);

} // namespace

// BENCHMARK_MAIN would create no QApplication, which must exist before a benchmark builds a
// widget.
int main(int argc, char** argv)
{
    // Qt reads this when the application is constructed, so it must come first; the forms then
    // need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The designer's texts come from the string table; any box it would show is only recorded.
    gintIdioma = 1;
    // It lives in main because Messages is handed its address and the benchmarks run afterwards.
    ScriptedMessages mensajes;
    Messages::install(&mensajes);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
