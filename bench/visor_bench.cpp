// The payment viewer and the export window on the offscreen platform:
// - BM_AbrirVisor: a send file of 50,000 orders in 500 batches read into the viewer and shown on
//   its first batch (target: under 1 s);
// - BM_LeerPreview: the same file read without the window;
// - BM_CancelarGeneracion: a 50,000-order generation started from the export window and cancelled
//   by its Cancel button 300 ms in; the iteration time is the time from the click to the end of
//   the generation (target: under 0.2 s), the counter "hueco_max_ms" the longest time the window
//   went without processing its events while it ran.

#include "BaseDePrueba.h"

#include "bankfile/export/CPreviewBanco.h"
#include "bankfile/export/FrmDetalleHistorico.h"
#include "bankfile/export/FrmExportacion.h"
#include "core/Globales.h"
#include "core/ui/SpreadGrid.h"
#include "platform/ScriptedMessages.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

namespace {

// Measures reading a send file, with and without the viewer window, and how fast a running
// generation stops when cancelled. The benchmarks share one Escenario, built on first use, which
// fills the database, sets the program's globals and writes the send file. The reading benchmarks
// use only that file, while the cancelling one generates from the batches in the database. main
// makes the QApplication before any benchmark runs, since the windows need it.
constexpr int kRemesasFichero = 500;
constexpr int kOrdenesPorRemesaFichero = 100;
// The batches of the database, apart from those of the file: 20 times 2,500 also makes 50,000
// orders.
constexpr int kRemesas = 20;
constexpr int kOrdenesPorRemesa = 2500;

// Lays the fields over a line of 72 spaces, with positions counted from 1, and ends it with CR LF.
// Each text replaces as many characters as it has, so the width holds as long as no field passes
// column 72: the 27-character account at 32 ends at 58, and TRANSF at 67 ends exactly at 72.
QString registro(const QList<QPair<int, QString>>& campos)
{
    QString linea(72, u' ');
    for (const auto& [posicion, texto] : campos)
        linea.replace(posicion - 1, texto.size(), texto);
    return linea + QStringLiteral("\r\n");
}

// What the viewer reads of a send file: the payer header, the batches, three detail records per
// order, the trailers.
QString escribirFichero(const QString& ruta)
{
    QString texto = registro({{1, QStringLiteral("0362")}, {5, QStringLiteral("A28000032")}, {29, QStringLiteral("001")},
                              {38, QStringLiteral("050308")}, {44, QStringLiteral("21000418450200051332")}});
    for (int r = 0; r < kRemesasFichero; ++r) {
        texto += registro({{1, QStringLiteral("0462")}, {32, QStringLiteral("DIVISA")}});
        for (int o = 0; o < kOrdenesPorRemesaFichero; ++o) {
            // Numbers the orders across the whole file, so batch 3, order 7 is B307. The three
            // records of an order carry the same key.
            const QString clave = QStringLiteral("B%1").arg(r * kOrdenesPorRemesaFichero + o);
            texto += registro({{1, QStringLiteral("0662")}, {17, clave}, {29, QStringLiteral("043")},
                               {32, QStringLiteral("FR7630006000011234567890189")}, {67, QStringLiteral("TRANSF")}});
            // The currency alternates: 840 for even orders and 978 for odd ones.
            texto += registro({{1, QStringLiteral("0662")}, {17, clave}, {29, QStringLiteral("044")},
                               {32, QStringLiteral("000000123456")}, {64, o % 2 ? QStringLiteral("978") : QStringLiteral("840")}});
            texto += registro({{1, QStringLiteral("0662")}, {17, clave}, {29, QStringLiteral("045")},
                               {32, QStringLiteral("Beneficiario %1").arg(o)}});
        }
        texto += registro({{1, QStringLiteral("0862")}});
    }
    texto += registro({{1, QStringLiteral("0962")}});
    QFile fichero(ruta);
    // Latin-1 gives one byte per character, so columns are also byte positions. The file is not
    // opened in text mode, so the CR LF pairs are written as they stand. Its 151,002 records of 74
    // bytes come to about 11 MB.
    if (!fichero.open(QIODevice::WriteOnly) || fichero.write(texto.toLatin1()) < 0)
        qFatal("Cannot write the send file");
    return ruta;
}

// The data and settings shared by the benchmarks. The database, the message double and the scratch
// folder are members, so they last as long as the scenario itself.
class Escenario
{
public:
    Escenario()
    {
        Messages::install(&m_mensajes);
        qputenv("QUELMAR_REGISTRY", QFile::encodeName(m_dir.filePath(QStringLiteral("registry.ini"))));
        platform::Database& db = *gdbBaseDatos;
        // One transaction for the whole fill, as committing each of the 50,000 orders separately
        // would be far slower.
        platform::Transaction tx(db);
        db.execute("INSERT INTO Divisas (IdDivisa, Descripcion) VALUES ('978', 'EURO'), ('840', 'DOLAR USA')");
        db.execute("INSERT INTO Paises (PaisSwf, Descripcion, UE) VALUES ('FR', 'FRANCIA', -1)");
        db.execute("INSERT INTO Usuarios (IdUsuario, CodUsuario, Nombre) VALUES (1, 'ANA', 'Ana')");
        db.execute("INSERT INTO Ordenantes (IdOrdenante, Nombre, Plaza, Numero, Localidad, Sufijo) "
                   "VALUES ('A28000032', 'ACME SA', 'Calle Mayor', '12', 'Madrid', '000')");
        // Later rows refer to this account, and to the beneficiary and his account below, simply
        // as 1. That relies on each being the first row of its table in a new database.
        db.execute("INSERT INTO Cuentas_Ordenantes (IdOrdenante, Cuenta) VALUES ('A28000032', '99120418450200051332')");
        db.execute("INSERT INTO Cuentas_Ordenantes_Usuarios (IdUsuario, IdCuenta) VALUES (1, 1)");
        db.execute("INSERT INTO Beneficiarios (CifBeneficiario, Nombre, Plaza, CodPostal, Localidad, Pais) "
                   "VALUES ('X1', 'Dupont', 'Rue de Rivoli 5', '75001', 'Paris', 'FR')");
        db.execute("INSERT INTO Cuentas_Beneficiario (IdBeneficiario, Cuenta, Swift, Pais) "
                   "VALUES (1, 'FR7630006000011234567890189', 'BNPAFRPPXXX', 'FR')");
        for (int r = 1; r <= kRemesas; ++r) {
            db.execute("INSERT INTO Remesas (Descripcion) VALUES (?)", {QStringLiteral("Remesa %1").arg(r, 2, 10, QChar(u'0'))});
            // Read before the orders go in, because their inserts would change the last id.
            const qlonglong idRemesa = db.lastInsertId();
            for (int o = 0; o < kOrdenesPorRemesa; ++o)
                db.execute("INSERT INTO Ordenes (IdRemesa, IdBeneficiario, IdCuenta, Importe, Gastos, IndicadorEstado, "
                           "ConceptoPagoExterior, IdDivisa, IdTipoProducto, Estado) "
                           "VALUES (?, 1, 1, ?, '3', '02', 'Compra', '978', '1', 1)",
                           {idRemesa, 1234.56 + o});
        }
        tx.commit();

        gstrFicheroFiltro = QStringLiteral(QUELMAR_SOURCE_DIR "/dist/filtro_caracteres.ini");
        gblnFiltroCaracteres = true;
        QDir(m_dir.path()).mkdir(QStringLiteral("envios"));
        QDir(m_dir.path()).mkdir(QStringLiteral("historico"));
        gstrRutaExportacion = m_dir.filePath(QStringLiteral("envios/"));
        gstrRutaHistorico = m_dir.filePath(QStringLiteral("historico/"));
        gstrFormatoFecha = QStringLiteral("dd/mm/yyyy");
        // Written once here, so that neither reading benchmark times the writing.
        m_fichero = escribirFichero(m_dir.filePath(QStringLiteral("visor.txt")));
    }

    const QString& fichero() const { return m_fichero; }

private:
    // Declared first so that it is built before the constructor body, which already uses
    // gdbBaseDatos, and destroyed after the other members.
    BaseDePrueba m_base;
    ScriptedMessages m_mensajes;
    QTemporaryDir m_dir;
    QString m_fichero;
};

Escenario& escenario()
{
    // Built at the first call, so after main has made the QApplication and called ResetGlobales.
    // An object at namespace scope would come before both.
    static Escenario e;
    return e;
}

void BM_AbrirVisor(benchmark::State& state)
{
    const QString fichero = escenario().fichero();
    for (auto _ : state) {
        // A new window for each iteration, so no run finds the file already loaded. Building and
        // destroying it are part of the time.
        FrmDetalleHistorico visor;
        visor.txtArchivo()->setText(fichero);
        if (!visor.Importacion_global(fichero))
            state.SkipWithError("the file could not be read");
        visor.show();
        // Handles the events queued by show, so that the first display is timed too.
        QCoreApplication::processEvents();
        // The grid must hold the orders of all 500 batches, 50,000 rows, even though the viewer
        // opens on the first batch.
        if (visor.findChild<SpreadGrid*>(QStringLiteral("sprOrdenes"))->maxRows() != kRemesasFichero * kOrdenesPorRemesaFichero)
            state.SkipWithError("not every order was listed");
    }
    state.SetItemsProcessed(state.iterations() * kRemesasFichero * kOrdenesPorRemesaFichero);
}
BENCHMARK(BM_AbrirVisor)->Unit(benchmark::kMillisecond)->Iterations(3);

// The reading alone, without the window: the part of BM_AbrirVisor that is not the widgets.
void BM_LeerPreview(benchmark::State& state)
{
    const QString fichero = escenario().fichero();
    for (auto _ : state) {
        // Starts empty in each iteration, so rows of an earlier reading cannot add up.
        ContenidoPreview contenido;
        if (!CPreviewBanco().Importacion_global(fichero, contenido))
            state.SkipWithError("the file could not be read");
        benchmark::DoNotOptimize(contenido.filas.data());
    }
    state.SetItemsProcessed(state.iterations() * kRemesasFichero * kOrdenesPorRemesaFichero);
}
BENCHMARK(BM_LeerPreview)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CancelarGeneracion(benchmark::State& state)
{
    // Called only for its effects: the database, the export folders and the globals must be ready
    // before the window is made.
    escenario();
    // Kept outside the loop, so the counter reports the worst gap over all the iterations.
    double huecoMax = 0;
    for (auto _ : state) {
        FrmExportacion frm;
        frm.show();
        frm.findChild<SpreadGrid*>(QStringLiteral("SprRemesas"))->selectAll();
        QElapsedTimer reloj;
        QElapsedTimer desdeCancelar;
        qint64 ultimoTic = 0;
        QTimer tic;
        // With interval 0 the timer fires whenever the event loop is free. The distance between
        // two ticks is therefore the time the window did not respond: ticks at 12 and 95 ms show a
        // gap of 83 ms.
        tic.setInterval(0);
        QObject::connect(&tic, &QTimer::timeout, [&] {
            const qint64 ahora = reloj.elapsed();
            huecoMax = std::max(huecoMax, static_cast<double>(ahora - ultimoTic));
            ultimoTic = ahora;
        });
        // Set before the generation starts, because the click on CmdGenera returns only when it is
        // over. The shot fires from the events handled during the generation, and having frm as
        // its context drops it if the window goes first.
        QTimer::singleShot(300, &frm, [&] {
            desdeCancelar.start();
            frm.findChild<QPushButton*>(QStringLiteral("cmdCancelar"))->click();
        });
        reloj.start();
        tic.start();
        frm.findChild<QPushButton*>(QStringLiteral("CmdGenera"))->click();
        tic.stop();
        // The clock is valid only if Cancel was clicked. A generation that ends within the 300 ms
        // leaves no time to report, so the benchmark stops with an error.
        if (!desdeCancelar.isValid()) {
            state.SkipWithError("the generation ended before Cancel");
            break;
        }
        // The library expects seconds, so 150,000,000 ns is given as 0.15. UseManualTime below
        // makes it use this value instead of the whole iteration, which includes the 300 ms wait.
        state.SetIterationTime(static_cast<double>(desdeCancelar.nsecsElapsed()) / 1e9);
    }
    state.counters["hueco_max_ms"] = huecoMax;
}
// Three fixed iterations; otherwise the library would repeat the long generation until it had
// gathered enough of the short manual time.
BENCHMARK(BM_CancelarGeneracion)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    // Set before the QApplication is made, which chooses its platform then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ResetGlobales();
    gintIdioma = 1;
    // Comes after the QApplication, which has by then removed Qt's own options from argc and argv.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
