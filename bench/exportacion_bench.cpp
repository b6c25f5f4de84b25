// The send file: 50,000 active orders in 20 batches written, copied into the history and
// recorded, against a plain read of the same rows plus the writing of the same bytes.
// The counter "items_per_second" of BM_ExportarEnvio gives the orders written per second.

#include "BaseDePrueba.h"
#include "SinkExportacionNulo.h"
#include "bankfile/export/CExportImport.h"
#include "core/FiltroCaracteres.h"
#include "core/Globales.h"
#include "core/cConexion.h"
#include "orders/CHistoricosDB.h"
#include "orders/COrdenesDB.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// The two figures multiply to 20 * 2,500 = 50,000 orders. That product is passed to the export as
// its order count, compared with the count it returns, and used for the items processed, so
// changing either figure keeps the three in step.
constexpr int kRemesas = 20;
constexpr int kOrdenesPorRemesa = 2500;
constexpr int kBeneficiarios = 500;

// A database from the source tree's schema with the payer, the beneficiaries and the batches,
// the bank's character filter and the two folders.
class Escenario
{
public:
    Escenario()
    {
        QFile schema(QStringLiteral(QUELMAR_SOURCE_DIR "/db/schema.sql"));
        if (!schema.open(QIODevice::ReadOnly))
            qFatal("Cannot read db/schema.sql");
        gdbBaseDatos = platform::Database::create(m_dir.filePath(QStringLiteral("bench.mcr")), BaseDePrueba::clave());
        platform::Database& db = *gdbBaseDatos;
        // One transaction covers the schema and the rows, so the 50,000 order inserts share a
        // single commit.
        platform::Transaction tx(db);
        db.executeScript(QString::fromUtf8(schema.readAll()));
        db.execute("INSERT INTO Paises (PaisSwf, Descripcion, UE) VALUES ('FR', 'FRANCIA', -1)");
        db.execute("INSERT INTO Ordenantes (IdOrdenante, Nombre, Plaza, Numero, Localidad, Sufijo) "
                   "VALUES ('A28000032', 'ACME SA', 'Calle Mayor', '12', 'Madrid', '000')");
        db.execute("INSERT INTO Cuentas_Ordenantes (IdOrdenante, Cuenta) VALUES ('A28000032', '99120418450200051332')");
        for (int b = 1; b <= kBeneficiarios; ++b) {
            db.execute("INSERT INTO Beneficiarios (CifBeneficiario, Nombre, Plaza, CodPostal, Localidad, Email, Pais) "
                       "VALUES (?, ?, 'Rue de Rivoli 5, escalier B, troisième étage', '75001', 'Paris', ?, 'FR')",
                       {QStringLiteral("X%1").arg(b), QStringLiteral("Société numéro %1").arg(b),
                        QStringLiteral("comptabilite.fournisseurs%1@exemple-societe.fr").arg(b)});
            db.execute("INSERT INTO Cuentas_Beneficiario (IdBeneficiario, Cuenta, Swift, Pais) "
                       "VALUES (?, 'FR7630006000011234567890189', 'BNPAFRPPXXX', 'FR')",
                       {db.lastInsertId()});
        }
        for (int r = 1; r <= kRemesas; ++r) {
            db.execute("INSERT INTO Remesas (Descripcion) VALUES (?)", {QStringLiteral("Remesa %1").arg(r)});
            const qlonglong idRemesa = db.lastInsertId();
            // Every id is followed by '~', the last one too, as in "1~2~3~". That is why the floor
            // splits this text with SkipEmptyParts: the trailing separator would otherwise yield
            // an empty id.
            m_remesas += QString::number(idRemesa) + u'~';
            for (int o = 0; o < kOrdenesPorRemesa; ++o) {
                // The number serves as both beneficiary id and account id, which relies on a new
                // database numbering the 500 rows of each table from 1. As 2,500 is a multiple of
                // 500, every batch starts at beneficiary 1 and goes through them five times: order
                // 0 gives 1, order 499 gives 500 and order 500 gives 1 again.
                const int b = (r * kOrdenesPorRemesa + o) % kBeneficiarios + 1;
                db.execute("INSERT INTO Ordenes (IdRemesa, IdBeneficiario, IdCuenta, Importe, Gastos, IndicadorEstado, "
                           "CodigoEstadistico, PaisMercancia, ConceptoPagoExterior, Observaciones, IdDivisa, IdTipoProducto, "
                           "Estado) VALUES (?, ?, ?, ?, '3', '01', '123456', 'FR', "
                           "'Pago de facturas de suministros del trimestre', 'Factura 2008/0001', '978', '1', 1)",
                           {idRemesa, b, b, 1234.56 + o});
            }
        }
        tx.commit();

        // The load takes no path, so the global has to be set before the call.
        gstrFicheroFiltro = QStringLiteral(QUELMAR_SOURCE_DIR "/dist/filtro_caracteres.ini");
        if (!m_filtro.blnCargarFiltroCaracteres())
            qFatal("Cannot read dist/filtro_caracteres.ini");
        QDir(m_dir.path()).mkdir(QStringLiteral("envios"));
        QDir(m_dir.path()).mkdir(QStringLiteral("historico"));
        gstrRutaExportacion = m_dir.filePath(QStringLiteral("envios/"));
        gstrRutaHistorico = m_dir.filePath(QStringLiteral("historico/"));
        gstrFormatoFecha = QStringLiteral("dd/mm/yyyy");
        // The send history is read once the data is committed. The first export receives this
        // copy, and later ones receive the copy returned by the export before.
        m_leidos = CHistoricosDB().GetEnviosRemesas();
    }
    ~Escenario()
    {
        // The body of a destructor runs before the members are destroyed, so the globals let go of
        // the database while m_dir still exists. The folder is deleted after that.
        gdbBaseDatos.reset();
        gobjConexion.reset();
    }

    // Runs one full generation over the 20 batches with a sink and an exporter of its own. Between
    // calls the history in m_leidos is carried over, and m_ultimo names the latest send file.
    ResultadoExportacion exportar()
    {
        SinkExportacionNulo sink;
        CExportImport exportacion(sink, m_filtro);
        bool cambiarNb = false;
        const ResultadoExportacion resultado =
            exportacion.Exportacion_global({QStringLiteral("ACME SA"), QStringLiteral("A28000032"), QStringLiteral("99120418450200051332")},
                                           m_remesas, QStringLiteral("07/03/2008"), QStringLiteral("0"), {}, cambiarNb,
                                           kRemesas * kOrdenesPorRemesa, QString(), m_leidos);
        // As the export window does after each of its generations.
        m_leidos = resultado.Envios;
        m_ultimo = exportacion.mstrFicheroExport;
        return resultado;
    }

    // Removes the files of the runs, so that every run writes under the same names.
    void limpiar()
    {
        // The two folders themselves stay, because they are created just once, in the constructor.
        // The rows recorded in the database stay as well.
        for (const char* sub : {"envios", "historico"}) {
            QDir carpeta(m_dir.filePath(QString::fromLatin1(sub)));
            for (const QString& nombre : carpeta.entryList(QDir::Files))
                carpeta.remove(nombre);
        }
    }

    const QString& remesas() const { return m_remesas; }
    const QString& ultimo() const { return m_ultimo; }
    QString ruta(const QString& nombre) const { return m_dir.filePath(nombre); }

private:
    QTemporaryDir m_dir;
    FiltroCaracteres m_filtro;
    QString m_remesas;
    QString m_ultimo;
    EnviosRemesas m_leidos;
};

Escenario& escenario()
{
    // Built at the first call and shared by both benchmarks. Both call this before their timed
    // loop, so loading the data is not measured.
    static Escenario e;
    return e;
}

void BM_ExportarEnvio(benchmark::State& state)
{
    Escenario& e = escenario();
    for (auto _ : state) {
        const ResultadoExportacion resultado = e.exportar();
        if (resultado.estado != EstadoExportacion::Completa || resultado.Ordenes != kRemesas * kOrdenesPorRemesa)
            state.SkipWithError("the generation did not complete");
        // Deleting the files is kept out of the measured time.
        state.PauseTiming();
        e.limpiar();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRemesas * kOrdenesPorRemesa);
}
BENCHMARK(BM_ExportarEnvio)->Unit(benchmark::kMillisecond)->Iterations(3);

// The floor: the export query of every batch read row by row, and the bytes of a send file
// written once.
void BM_ConsultaYEscrituraSimple(benchmark::State& state)
{
    Escenario& e = escenario();
    // The floor makes its own send file, untimed, so it does not depend on the other benchmark
    // having run first.
    e.exportar();
    QFile generado(e.ultimo());
    if (!generado.open(QIODevice::ReadOnly))
        qFatal("No send file");
    // The bytes must be in memory before limpiar() deletes the file they come from.
    const QByteArray bytes = generado.readAll();
    generado.close();
    e.limpiar();
    const QStringList ids = e.remesas().split(u'~', Qt::SkipEmptyParts);
    for (auto _ : state) {
        qint64 filas = 0;
        for (const QString& id : ids) {
            platform::Recordset rs = COrdenesDB().GetOrdenesBenefRemesaExport(id.toInt());
            for (; !rs.eof(); rs.moveNext()) {
                // Every column is fetched, and DoNotOptimize keeps the compiler from dropping
                // reads whose values are not used.
                for (int c = 0; c < rs.fieldCount(); ++c)
                    benchmark::DoNotOptimize(rs.field(c));
                ++filas;
            }
        }
        // WriteOnly truncates, so each iteration writes the whole file again under the same name.
        QFile salida(e.ruta(QStringLiteral("plano.txt")));
        if (!salida.open(QIODevice::WriteOnly) || salida.write(bytes) != bytes.size())
            state.SkipWithError("cannot write");
        // Closing inside the loop makes the flush of buffered bytes part of the measured time.
        salida.close();
        benchmark::DoNotOptimize(filas);
    }
    state.SetItemsProcessed(state.iterations() * kRemesas * kOrdenesPorRemesa);
}
BENCHMARK(BM_ConsultaYEscrituraSimple)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
