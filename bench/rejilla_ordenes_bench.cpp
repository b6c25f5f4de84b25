// The order grid of a huge batch against its floor, each run in a fresh process of its own: the
// load of a batch of QUELMAR_BENCH_ORDENES orders (default 20,000; the goal is stated at
// 1,000,000) into the order grid's model, and the floor: a minimal reader on the same SQLCipher
// library, with the same key and connection settings, running the same query into a plain table
// model (numbers kept as numbers, one name per beneficiary). Five runs of each, alternating;
// printed: CPU and wall time of the load and the peak resident size of the process (VmHWM), the ratios run
// by run with their min and median (goal: 1.5 in time and memory). The first click on a batch of
// 100,000 orders, cold, is measured by ventana_principal_bench.
// Both loads read the same rows: the counts and the sums of ids and amounts must agree.

#include "Medida.h"
#include "BaseDePrueba.h"

#include "core/Globales.h"
#include "core/SpreadModel.h"
#include "core/cConexion.h"
#include "orders/COrdenesCtrl.h"
#include "orders/RejillasRemesas.h"

#include <sqlite3.h>

#include <QAbstractTableModel>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QLocale>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>


namespace {

constexpr int kRemesaGrande = 1;
constexpr int kRemesas = 50;

// The query the order grid runs, as the floor writes it for itself.
constexpr const char* kConsulta =
    "SELECT O.IdOrden AS CodOrden, O.Estado AS estado, B.Nombre AS Beneficiario, O.Importe AS importe, "
    "O.IdDivisa AS strDivisa, O.IdTipoProducto AS strTipoPago, O.IdBeneficiario AS IdBenef "
    "FROM Ordenes O LEFT JOIN Beneficiarios B ON B.IdBeneficiario = O.IdBeneficiario WHERE O.IdRemesa = ?";


double cpuMs()
{
    return segundosCpu() * 1e3;
}

void Llenar(int ordenes)
{
    platform::Database& db = *gdbBaseDatos;
    platform::Transaction tx(db);
    LlenarDivisasYBeneficiarios(db);
    for (int r = 1; r <= kRemesas; ++r)
        db.execute("INSERT INTO Remesas (IdRemesa, Descripcion, FEmision) VALUES (?, ?, '2024-01-15')",
                   {r, QStringLiteral("Remesa %1").arg(r, 4, 10, QLatin1Char('0'))});
    auto orden = [&](int remesa, int o) {
        db.execute("INSERT INTO Ordenes (IdRemesa, IdBeneficiario, Importe, IdDivisa, IdTipoProducto, Estado) VALUES (?, ?, ?, ?, ?, ?)",
                   {remesa, 1 + o % 1000, 10.0 + (o % 1000) / 4.0, o % 3 == 0 ? QStringLiteral("978") : QStringLiteral("840"),
                    o % 10 == 0 ? QStringLiteral("2") : QStringLiteral("1"), 1 + o % 3});
    };
    // The batches interleave, as orders of several batches entered over time do.
    for (int o = 0; o < ordenes; ++o) {
        orden(kRemesaGrande, o);
        if (o % 20 == 0)
            orden(2 + o / 20 % (kRemesas - 1), o);
    }
    tx.commit();
}

struct Cuenta
{
    qint64 filas = 0;
    qint64 sumaIds = 0;
    qint64 sumaCentimos = 0;
    void sumar(qint64 id, double importe)
    {
        ++filas;
        sumaIds += id;
        sumaCentimos += qRound64(importe * 100);
    }
};

// The floor's model: the query's values as they come, the beneficiary's name once per beneficiary.
class ModeloSuelo : public QAbstractTableModel
{
public:
    struct Fila
    {
        qint64 id;
        double importe;
        qint64 idBeneficiario;
        int estado;
        char divisa[4];
        char producto;
    };

    void cargar(sqlite3_stmt* stmt)
    {
        beginResetModel();
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            Fila fila{};
            fila.id = sqlite3_column_int64(stmt, 0);
            fila.estado = sqlite3_column_int(stmt, 1);
            fila.importe = sqlite3_column_double(stmt, 3);
            fila.idBeneficiario = sqlite3_column_int64(stmt, 6);
            if (const auto* divisa = sqlite3_column_text(stmt, 4))
                qstrncpy(fila.divisa, reinterpret_cast<const char*>(divisa), sizeof fila.divisa);
            if (const auto* producto = sqlite3_column_text(stmt, 5))
                fila.producto = char(producto[0]);
            if (sqlite3_column_type(stmt, 2) != SQLITE_NULL && !m_nombres.contains(fila.idBeneficiario))
                m_nombres.insert(fila.idBeneficiario, QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2))));
            m_filas.push_back(fila);
        }
        endResetModel();
    }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_filas.size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 6; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        const Fila& fila = m_filas[size_t(index.row())];
        switch (index.column()) {
        case 1:
            return m_nombres.value(fila.idBeneficiario);
        case 2:
            return QLocale().toString(fila.importe, 'f', 2);
        case 3:
            return QString::fromLatin1(fila.divisa);
        case 4:
            return fila.producto == '1' ? QStringLiteral("TRANSFERENCIA") : QStringLiteral("CHEQUE");
        case 5:
            return fila.id;
        default:
            return {};
        }
    }
    Cuenta cuenta() const
    {
        Cuenta c;
        for (const Fila& fila : m_filas)
            c.sumar(fila.id, fila.importe);
        return c;
    }

private:
    std::vector<Fila> m_filas;
    QHash<qint64, QString> m_nombres;
};

// Shows the first screen of cells, as a grid does once loaded.
void primeraPantalla(const QAbstractItemModel& model)
{
    qsizetype largo = 0;
    for (int r = 0; r < std::min(40, model.rowCount()); ++r) {
        for (int c = 0; c < model.columnCount(); ++c)
            largo += model.data(model.index(r, c), Qt::DisplayRole).toString().size();
    }
    if (largo == 0)
        qFatal("nothing shown");
}

void imprimir(double cpu, double pared, const Cuenta& c)
{
    std::printf("%.3f %.3f %.3f %lld %lld %lld\n", cpu, pared, picoMB(), c.filas, c.sumaIds, c.sumaCentimos);
}

int hijoSuelo(const QString& ruta)
{
    // The program's own connection settings, opened before the clock starts; the floor then
    // works on the bare engine handle.
    const std::unique_ptr<platform::Database> base = platform::Database::open(ruta, BaseDePrueba::clave());
    sqlite3* db = base->handle();

    const double cpu0 = cpuMs();
    QElapsedTimer reloj;
    reloj.start();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, kConsulta, -1, &stmt, nullptr) != SQLITE_OK)
        qFatal("floor: %s", sqlite3_errmsg(db));
    sqlite3_bind_int(stmt, 1, kRemesaGrande);
    ModeloSuelo model;
    model.cargar(stmt);
    sqlite3_finalize(stmt);
    primeraPantalla(model);
    const double cpu = cpuMs() - cpu0;
    const double pared = reloj.nsecsElapsed() / 1e6;
    imprimir(cpu, pared, model.cuenta());
    return 0;
}

int hijoPrograma(const QString& ruta)
{
    gdbBaseDatos = platform::Database::open(ruta, BaseDePrueba::clave());
    const double cpu0 = cpuMs();
    QElapsedTimer reloj;
    reloj.start();
    SpreadModel model;
    model.setColumns(ColumnasRejillaOrdenes());
    if (COrdenesCtrl().LoadSprOrdenes(model, kRemesaGrande, QStringLiteral("REMESAS")) != 0)
        qFatal("the load failed");
    primeraPantalla(model);
    const double cpu = cpuMs() - cpu0;
    const double pared = reloj.nsecsElapsed() / 1e6;
    Cuenta c;
    for (int r = 0; r < model.rowCount(); ++r)
        c.sumar(model.rowId(r).toLongLong(), model.cellNumber(r, 2).value_or(0.0));
    imprimir(cpu, pared, c);
    gdbBaseDatos.reset();
    return 0;
}

QList<double> correr(const QString& modo, const QString& ruta)
{
    QProcess hijo;
    hijo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    hijo.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--hijo"), modo, ruta});
    if (!hijo.waitForFinished(-1) || hijo.exitStatus() != QProcess::NormalExit || hijo.exitCode() != 0)
        qFatal("the %s run failed", qPrintable(modo));
    QList<double> valores;
    for (const QByteArray& campo : hijo.readAllStandardOutput().trimmed().split(' '))
        valores.append(campo.toDouble());
    return valores;
}

QString minMediana(const QList<double>& valores)
{
    const double minimo = *std::min_element(valores.begin(), valores.end());
    return QStringLiteral("min %1, median %2").arg(minimo, 0, 'f', 2).arg(mediana({valores.begin(), valores.end()}), 0, 'f', 2);
}

} // namespace

int main(int argc, char** argv)
{
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    if (argc == 4 && qstrcmp(argv[1], "--hijo") == 0) {
        const QString ruta = QString::fromLocal8Bit(argv[3]);
        return qstrcmp(argv[2], "suelo") == 0 ? hijoSuelo(ruta) : hijoPrograma(ruta);
    }
    QCoreApplication app(argc, argv);
    const int ordenes = enteroDelEntorno("QUELMAR_BENCH_ORDENES", 20000);
    BaseDePrueba base;
    const QString ruta = base.ruta();
    Llenar(ordenes);
    gdbBaseDatos.reset();
    gobjConexion.reset();

    std::printf("load of a batch of %d orders into the order grid (5 runs each, alternating):\n", ordenes);
    QList<double> cpu, pared, memoria;
    for (int i = 0; i < 5; ++i) {
        // The first of each pair alternates, so neither always meets a warmer machine.
        QList<double> suelo, programa;
        if (i % 2 == 0) {
            suelo = correr(QStringLiteral("suelo"), ruta);
            programa = correr(QStringLiteral("programa"), ruta);
        } else {
            programa = correr(QStringLiteral("programa"), ruta);
            suelo = correr(QStringLiteral("suelo"), ruta);
        }
        if (suelo.mid(3) != programa.mid(3) || programa.value(3) != ordenes)
            qFatal("the floor and the grid read different rows");
        cpu.append(programa[0] / suelo[0]);
        pared.append(programa[1] / suelo[1]);
        memoria.append(programa[2] / suelo[2]);
        std::printf("  run %d: grid %.0f ms CPU, %.0f ms wall, %.1f MB peak; floor %.0f ms CPU, %.0f ms wall, %.1f MB peak; "
                    "ratios CPU %.2f, wall %.2f, memory %.2f\n",
                    i + 1, programa[0], programa[1], programa[2], suelo[0], suelo[1], suelo[2], cpu.last(), pared.last(),
                    memoria.last());
    }
    std::printf("ratio CPU time: %s (goal 1.5)\n", qPrintable(minMediana(cpu)));
    std::printf("ratio wall time: %s (goal 1.5)\n", qPrintable(minMediana(pared)));
    std::printf("ratio peak memory: %s (goal 1.5)\n", qPrintable(minMediana(memoria)));

    return 0;
}
