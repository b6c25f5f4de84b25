// The import window's side of a bank-file import, offscreen:
// - a beneficiaries-only import of 20,000 orders into an empty database (target: at least
//   10,000 beneficiaries per second);
// - the import log window showing one run of 50,000 lines (target: under 1 s from opening it to
//   the lines in the grid);
// - the incidence box of the import window growing to several MB: the last appends must cost as
//   little as the first (the box is appended to, never rebuilt).

#include "Medida.h"
#include "BaseImportacionMedida.h"
#include "FicheroEnvioMedida.h"
#include "bankfile/import/CImportacionBanco.h"
#include "bankfile/import/FrmConsultaLog.h"
#include "bankfile/import/FrmImportacion.h"
#include "core/Clock.h"
#include "core/Globales.h"
#include "core/Validadores.h"
#include "core/cConexion.h"
#include "core/ui/SpreadGrid.h"
#include "platform/CodePage.h"
#include "platform/Database.h"
#include "platform/Messages.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {


// Any box a measured window shows would stop the measurement: it is counted instead.
struct MensajesMedida : Messages
{
    int mostrados = 0;
    int show(const QString&, int, const QString&) override
    {
        ++mostrados;
        return Msg::Ok;
    }
};

// One "DIVISA" batch of the orders given, each to a beneficiary of its own.
QByteArray ficheroBeneficiarios(int ordenes)
{
    QString texto;
    anadirRemesaDivisaMedida(texto, 0, ordenes);
    return CodePage::toWindows1252(texto);
}

// An empty database from the schema, open as the program's, with the catalogues the checks read.
class Base
{
public:
    Base()
    {
        AbrirBaseImportacionMedida(m_dir);
        gintIdioma = 1;
        glngIdUsuario = 1;
        gstrFormatoFecha = QStringLiteral("dd/mm/yyyy");
        gstrFicheroFiltro = QStringLiteral(QUELMAR_SOURCE_DIR "/dist/filtro_caracteres.ini");
    }
    ~Base() { gobjConexion->closeConnection(); }
    QString ruta(const QString& nombre) const { return m_dir.filePath(nombre); }

private:
    QTemporaryDir m_dir;
};

void BM_ImportacionBeneficiarios20000(benchmark::State& state)
{
    constexpr int kOrdenes = 20000;
    Base base;
    const QString ruta = base.ruta(QStringLiteral("benef.txt"));
    escribir(ruta, ficheroBeneficiarios(kOrdenes));
    for (auto _ : state) {
        state.PauseTiming();
        gobjConexion->database().execute("DELETE FROM Cuentas_Beneficiario");
        gobjConexion->database().execute("DELETE FROM Beneficiarios");
        FrmImportacion frm;
        state.ResumeTiming();
        CImportacionBanco(frm).Importacion_Benef(ruta);
    }
    state.counters["beneficiaries_per_second"] =
        benchmark::Counter(static_cast<double>(kOrdenes) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ImportacionBeneficiarios20000)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

void BM_ConsultaLog50000Lineas(benchmark::State& state)
{
    constexpr int kLineas = 50000;
    Base base;
    Clock::set(QDateTime(QDate(2024, 3, 20), QTime(10, 0)));
    {
        auto& db = gobjConexion->database();
        platform::Transaction tx(db);
        db.execute("INSERT INTO Remesas (IdRemesa, Descripcion) VALUES (1, 'MEDIDA')");
        db.execute("INSERT INTO Beneficiarios (IdBeneficiario, CifBeneficiario, Nombre) VALUES (1, 'B1', 'PROVEEDOR')");
        for (int i = 0; i < kLineas; ++i) {
            if (i % 2 == 0)
                db.execute("INSERT INTO Ordenes (IdOrden, IdRemesa, IdBeneficiario, Importe, IdTipoProducto) VALUES (?, 1, 1, ?, '1')",
                           {i + 1, 10.0 + i});
            db.execute("INSERT INTO LogImportaciones (FechaImportacion, Orden, Posicion, IdRemesa, IdOrden, Descripcion) "
                       "VALUES ('2024-03-20', 1, ?, 1, ?, ?)",
                       {i, i % 2 == 0 ? QVariant(i + 1) : QVariant(), QStringLiteral("Error en el documento nº %1 - La Cuenta del Beneficiario no es válida.").arg(i)});
        }
        tx.commit();
    }
    for (auto _ : state) {
        FrmConsultaLog frm;
        frm.setIntOrdenLog(1);
        frm.show();
        auto* rejilla = frm.findChild<SpreadGrid*>(QStringLiteral("sprImporLog"));
        while (rejilla->maxRows() < kLineas)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        state.PauseTiming();
        frm.close();
        state.ResumeTiming();
    }
    Clock::reset();
}
BENCHMARK(BM_ConsultaLog50000Lineas)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_CajaIncidenciasVariosMB(benchmark::State& state)
{
    constexpr int kLineas = 100000; // about 9 MB of text
    Base base;
    const QString linea = QStringLiteral("Error en el documento nº %1 - El Código IBAN de la cuenta del Beneficiario no es correcto.\r\n");
    for (auto _ : state) {
        FrmImportacion frm;
        frm.show();
        QElapsedTimer reloj;
        qint64 primeros = 0;
        reloj.start();
        for (int i = 0; i < kLineas; ++i) {
            frm.AnadirIncidencia(linea.arg(i));
            if (i == 999)
                primeros = reloj.nsecsElapsed();
            if (i % 500 == 0)
                QCoreApplication::processEvents();
        }
        const qint64 ultimosInicio = reloj.nsecsElapsed();
        for (int i = 0; i < 1000; ++i)
            frm.AnadirIncidencia(linea.arg(i));
        QCoreApplication::processEvents();
        const qint64 ultimos = reloj.nsecsElapsed() - ultimosInicio;
        state.counters["first_1000_ms"] = static_cast<double>(primeros) / 1e6;
        state.counters["last_1000_ms"] = static_cast<double>(ultimos) / 1e6;
        state.counters["box_MB"] = static_cast<double>(frm.findChild<QPlainTextEdit*>(QStringLiteral("txtIncidencias"))
                                                          ->document()->characterCount()) * 2.0 / 1e6;
    }
}
BENCHMARK(BM_CajaIncidenciasVariosMB)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    MensajesMedida mensajes;
    Messages::install(&mensajes);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (mensajes.mostrados > 0)
        qWarning("%d message box(es) were shown during the measurements", mensajes.mostrados);
    return 0;
}
