// Reports: the beneficiaries report of a large file and the documents report of a large batch set,
// from the query to the laid-out pages (both passes); the preview is not shown.
// BM_InformeBeneficiariosPdf lays the beneficiaries report out and writes it as a PDF file in the
// same run, each run in a new process of its own (this program started again): it prints the
// PDF's time over the layout's (CPU time of each, min and median over the runs) and the child's
// peak resident size (its VmHWM, which carries nothing of this process). QUELMAR_BENCH_BENEFICIARIOS (default 5,000) sets the number of
// beneficiaries; 50,000 make the 100,000 lines and 3,449 pages of a large file.
// BM_InformeBeneficiariosLargos lays out the same lines with values that wrap in their columns.

#include "Medida.h"
#include "BaseDePrueba.h"
#include "reports/CInformes.h"
#include "reports/ReportDocument.h"
#include "reports/ReportPreview.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// The program's database, empty, with the preview replaced by a count of the pages.
class BaseDeInformes : public BaseDePrueba
{
public:
    BaseDeInformes()
    {
        gstrFormatoFecha = QStringLiteral("dd/mm/yyyy");
        setReportPreview([this](const ReportDocument& documento, const QString&) { paginas = documento.pageCount(); });
    }
    ~BaseDeInformes()
    {
        setReportPreview({});
    }

    int paginas = 0;
};

// Beneficiaries with one to three accounts each (two lines each on average). Long ones have a
// name and a town as long as their columns hold: the town prints on two lines.
void anadirBeneficiarios(qint64 cuantos, bool largos = false)
{
    platform::Transaction tx(*gdbBaseDatos);
    gdbBaseDatos->execute("INSERT INTO Paises (PaisSwf, Descripcion) VALUES ('ES', 'ESPAÑA')");
    for (qint64 i = 0; i < cuantos; ++i) {
        const QString nombre = largos ? QStringLiteral("SOCIEDAD DE MERCANCIAS PORTUARIAS %1").arg(i % 100, 2, 10, QLatin1Char('0'))
                                      : QStringLiteral("Beneficiario %1 S.L.").arg(i);
        const QString plaza = largos ? QStringLiteral("SANTA CRUZ DE TENERIFE, ISLAS CANARIAS, 38001, AVENIDA MARITIMA ANAGA %1").arg(i % 10)
                                     : QStringLiteral("MADRID");
        gdbBaseDatos->execute("INSERT INTO Beneficiarios (CifBeneficiario, Nombre, Plaza, Pais) VALUES (?, ?, ?, 'ES')",
                              {QStringLiteral("B%1").arg(i, 8, 10, QLatin1Char('0')), nombre, plaza});
        const qint64 id = gdbBaseDatos->lastInsertId();
        for (qint64 c = 0; c <= i % 3; ++c)
            gdbBaseDatos->execute("INSERT INTO Cuentas_Beneficiario (IdBeneficiario, Cuenta) VALUES (?, ?)",
                                  {id, QStringLiteral("ES91210004184502%1").arg(i * 3 + c, 8, 10, QLatin1Char('0'))});
    }
    tx.commit();
}

// 50,000 beneficiaries (100,000 lines).
void BM_InformeBeneficiarios(benchmark::State& state)
{
    BaseDeInformes base;
    anadirBeneficiarios(50000);
    for (auto _ : state) {
        qint16 orden = 1;
        CInformes().InfBeneficiariosActRpt(orden);
    }
    state.counters["paginas"] = base.paginas;
}
BENCHMARK(BM_InformeBeneficiarios)->Unit(benchmark::kMillisecond)->Iterations(3);

// 50,000 beneficiaries whose names and towns are as long as they may be: every beneficiary's first
// line grows to two.
void BM_InformeBeneficiariosLargos(benchmark::State& state)
{
    BaseDeInformes base;
    anadirBeneficiarios(50000, true);
    for (auto _ : state) {
        qint16 orden = 1;
        CInformes().InfBeneficiariosActRpt(orden);
    }
    state.counters["paginas"] = base.paginas;
}
BENCHMARK(BM_InformeBeneficiariosLargos)->Unit(benchmark::kMillisecond)->Iterations(3);

// 10,000 orders in 20 batches, every column filled.
void BM_InformeDocumentos(benchmark::State& state)
{
    BaseDeInformes base;
    QList<QVariant> remesas;
    {
        platform::Transaction tx(*gdbBaseDatos);
        gdbBaseDatos->execute("INSERT INTO Divisas (IdDivisa, Descripcion, Cambio) VALUES ('USD', 'DOLAR USA', 1)");
        for (int r = 0; r < 20; ++r) {
            gdbBaseDatos->execute("INSERT INTO Remesas (Descripcion) VALUES (?)", {QStringLiteral("Remesa %1").arg(r)});
            remesas.append(QString::number(gdbBaseDatos->lastInsertId()));
        }
        for (qint64 i = 0; i < 10000; ++i) {
            gdbBaseDatos->execute("INSERT INTO Beneficiarios (CifBeneficiario, Nombre) VALUES (?, ?)",
                                  {QStringLiteral("B%1").arg(i), QStringLiteral("Beneficiario %1").arg(i)});
            const qint64 beneficiario = gdbBaseDatos->lastInsertId();
            gdbBaseDatos->execute("INSERT INTO Cuentas_Beneficiario (IdBeneficiario, Cuenta) VALUES (?, 'ES9121000418450200051332')",
                                  {beneficiario});
            gdbBaseDatos->execute("INSERT INTO Ordenes (IdRemesa, IdBeneficiario, IdCuenta, Importe, Gastos, Estado, IdDivisa,"
                                  " IdTipoProducto) VALUES (?, ?, ?, ?, '1', ?, 'USD', ?)",
                                  {remesas.at(i % 20).toLongLong(), beneficiario, gdbBaseDatos->lastInsertId(), 1000.0 + i,
                                   1 + i % 3, i % 4 == 0 ? QStringLiteral("2") : QStringLiteral("1")});
        }
        tx.commit();
    }
    for (auto _ : state) {
        qint16 todas = 1, activos = 1, desactivados = 1, erroneos = 1;
        CInformes().intGetInfOrdenesRemesasActRpt(todas, activos, desactivados, erroneos, remesas);
    }
    state.counters["paginas"] = base.paginas;
}
BENCHMARK(BM_InformeDocumentos)->Unit(benchmark::kMillisecond)->Iterations(3);


// The argument that makes this program the child of BM_InformeBeneficiariosPdf.
constexpr const char* kHijoPdf = "--hijo-pdf";

// What a child measured, sent to the parent through a pipe.
struct MedidaPdf
{
    double maquetarCpu = 0;
    double pdfCpu = 0;
    int paginas = 0;
    qint64 bytesPdf = 0;
    double picoMB = 0;
};

// Lays out the beneficiaries report and writes it as a PDF, in this new process, and sends what
// it measured to the pipe end `salida`. Never returns.
[[noreturn]] void pdfEnHijo(int salida, qint64 beneficiarios)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char nombre[] = "informes_bench";
    char* argv[] = {nombre, nullptr};
    QGuiApplication app(argc, argv);
    QFontDatabase::families(); // as in the main process: the faces loaded before the layout is timed
    int resultado = 0;
    {
        BaseDeInformes base;
        anadirBeneficiarios(beneficiarios);
        QTemporaryDir dir;
        const QString ruta = dir.filePath(QStringLiteral("beneficiarios.pdf"));
        MedidaPdf medida;
        double inicioCpu = 0;
        setReportPreview([&](const ReportDocument& documento, const QString& titulo) {
            medida.maquetarCpu = segundosCpu() - inicioCpu;
            medida.paginas = documento.pageCount();
            const double antesCpu = segundosCpu();
            documento.writePdf(ruta, titulo);
            medida.pdfCpu = segundosCpu() - antesCpu;
        });
        try {
            qint16 orden = 1;
            inicioCpu = segundosCpu();
            CInformes().InfBeneficiariosActRpt(orden);
            medida.bytesPdf = QFileInfo(ruta).size();
            medida.picoMB = picoMB();
            if (write(salida, &medida, sizeof medida) != static_cast<ssize_t>(sizeof medida))
                resultado = 1;
        } catch (const std::exception& error) {
            std::fprintf(stderr, "the report failed: %s\n", error.what());
            resultado = 1;
        }
    }
    std::fflush(nullptr);
    _exit(resultado);
}


void BM_InformeBeneficiariosPdf(benchmark::State& state)
{
    const qint64 beneficiarios = enteroDelEntorno("QUELMAR_BENCH_BENEFICIARIOS", 5000);
    std::vector<double> razones;
    std::vector<MedidaPdf> medidas;
    double maximoMB = 0;
    for (auto _ : state) {
        int tubo[2];
        if (pipe(tubo) != 0) {
            state.SkipWithError("pipe failed");
            break;
        }
        std::fflush(nullptr);
        const pid_t hijo = fork();
        if (hijo < 0) {
            state.SkipWithError("fork failed");
            break;
        }
        if (hijo == 0) {
            // A fresh image of the program: the child's memory then holds nothing of this one.
            close(tubo[0]);
            const std::string salida = std::to_string(tubo[1]);
            const std::string cuantos = std::to_string(beneficiarios);
            execl("/proc/self/exe", "informes_bench", kHijoPdf, salida.c_str(), cuantos.c_str(), nullptr);
            _exit(127);
        }
        close(tubo[1]);
        MedidaPdf medida;
        const bool leida = read(tubo[0], &medida, sizeof medida) == static_cast<ssize_t>(sizeof medida);
        close(tubo[0]);
        int estado = 0;
        if (waitpid(hijo, &estado, 0) != hijo || !WIFEXITED(estado) || WEXITSTATUS(estado) != 0 || !leida) {
            state.SkipWithError("the report did not end normally");
            break;
        }
        maximoMB = std::max(maximoMB, medida.picoMB);
        razones.push_back(medida.pdfCpu / medida.maquetarCpu);
        medidas.push_back(medida);
    }
    if (medidas.empty())
        return;
    std::vector<double> maquetar;
    std::vector<double> pdf;
    for (const MedidaPdf& medida : medidas) {
        maquetar.push_back(medida.maquetarCpu);
        pdf.push_back(medida.pdfCpu);
    }
    state.counters["ratio_min"] = *std::min_element(razones.begin(), razones.end());
    state.counters["ratio_median"] = mediana(razones);
    state.counters["layout_cpu_s"] = mediana(maquetar);
    state.counters["pdf_cpu_s"] = mediana(pdf);
    state.counters["peak_rss_MB"] = maximoMB;
    state.counters["paginas"] = medidas.back().paginas;
    state.counters["pdf_MB"] = static_cast<double>(medidas.back().bytesPdf) / (1024.0 * 1024.0);
}
BENCHMARK(BM_InformeBeneficiariosPdf)->Unit(benchmark::kSecond)->Iterations(5)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], kHijoPdf) == 0)
        pdfEnHijo(std::atoi(argv[2]), std::atoll(argv[3]));
    // The layouts measure the texts of their growing fields in the faces of the application,
    // which its windows have loaded before any report is asked for.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QFontDatabase::families();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
