// Two exporters, a writer and a program that opens and closes the database, side by side on one
// database for a while (120 s unless told: exportaciones_simultaneas_bench [seconds]); each is a
// process of its own, this same program started with its role.
//
// An exporter does what the export window does: it reads the list and the send history in one
// snapshot (RemesasExportacion), then three times picks one or two of the newest batches, asks
// about those in a send file already (answering yes one time in four) and generates; then it
// opens the "window" again. It removes each send file and history copy once placed, as the bank
// client takes them, so that names stay short to search. The writer adds a batch of two orders
// every 50 ms and changes an order's amount; the other program opens the database, reads the
// list and closes it again, over and over.
//
// Afterwards the program settles what is pending, counts, and fails (exit status 1) when a batch
// is in more send files than its first one plus the yes answers given about it.

#include "SinkExportacionNulo.h"
#include "bankfile/export/CExportImport.h"
#include "bankfile/export/RecuperacionExportaciones.h"
#include "bankfile/export/RemesasExportacion.h"
#include "core/FiltroCaracteres.h"
#include "core/Globales.h"
#include "core/cConexion.h"
#include "platform/AppError.h"
#include "platform/Database.h"

#include <QCoreApplication>
#include <QDate>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace {

// The database is created with this key and every process opens it with the same one.
const QString kClave = QStringLiteral("clave-de-banco");
const QString kCuenta = QStringLiteral("21000418450200051332");
// Also the number of batches stored before the processes start, so the exporters have a full range
// to pick from at once.
constexpr int kNuevas = 8;   // the exporters pick among the newest batches

// Counters of one process, written as "name value" lines to its file.
using Cuentas = std::map<QString, qlonglong>;

// A yes is written as a line "si" followed by the batch id, one line per answer. Two yes answers
// about batch 12 give "si 12" twice, and leerCuentas counts them back to 2.
void escribirCuentas(const QString& ruta, const Cuentas& cuentas, const QList<qint32>& siRemesas = {})
{
    QFile fichero(ruta);
    if (!fichero.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(ruta));
    // Declared after the file, the stream is destroyed first and flushes its text while the file
    // is still open.
    QTextStream out(&fichero);
    for (const auto& [nombre, valor] : cuentas)
        out << nombre << ' ' << valor << '\n';
    for (const qint32 id : siRemesas)
        out << "si " << id << '\n';
}

// The key goes in through a global, so it is set before opening. A false result ends the process,
// while an AppError passes to the caller, which abrirYCerrar counts as a database in use.
void abrirBase(const QString& base)
{
    gstrPasswordBD = kClave;
    if (!gobjConexion->openConnection(base))
        qFatal("cannot open %s", qPrintable(base));
}

// Both exporters receive the same folder, so their send files and history copies land side by side
// and have to keep their names apart. The parent creates the two subfolders before it starts any
// process.
void configurar(const QString& carpeta)
{
    gstrFicheroFiltro = QStringLiteral(QUELMAR_SOURCE_DIR "/dist/filtro_caracteres.ini");
    gstrRutaExportacion = carpeta + QStringLiteral("/envios/");
    gstrRutaHistorico = carpeta + QStringLiteral("/historico/");
    gstrFormatoFecha = QStringLiteral("dd/mm/yyyy");
}

// The database: the schema, one payer with its charge account, a country, ten beneficiaries and
// the first batches.
void crearBase(const QString& base)
{
    QFile schema(QStringLiteral(QUELMAR_SOURCE_DIR "/db/schema.sql"));
    if (!schema.open(QIODevice::ReadOnly))
        qFatal("Cannot read db/schema.sql");
    // This connection is local and goes away on return, before the parent opens the file through
    // gobjConexion.
    std::unique_ptr<platform::Database> db = platform::Database::create(base, kClave);
    platform::Transaction tx(*db);
    db->executeScript(QString::fromUtf8(schema.readAll()));
    db->execute("INSERT INTO Paises (PaisSwf, Descripcion, UE) VALUES ('FR', 'FRANCIA', -1)");
    db->execute("INSERT INTO Ordenantes (IdOrdenante, Nombre, Plaza, Numero, Localidad, Sufijo) "
                "VALUES ('A28000032', 'ACME SA', 'Calle Mayor', '12', 'Madrid', '000')");
    db->execute("INSERT INTO Cuentas_Ordenantes (IdOrdenante, Cuenta) VALUES ('A28000032', ?)", {kCuenta});
    for (int b = 1; b <= 10; ++b) {
        db->execute("INSERT INTO Beneficiarios (CifBeneficiario, Nombre, Plaza, CodPostal, Localidad, Pais) "
                    "VALUES (?, ?, 'Rue de Rivoli 5', '75001', 'Paris', 'FR')",
                    {QStringLiteral("X%1").arg(b), QStringLiteral("Societe %1").arg(b)});
        // The id comes from the insert just above, so nothing may be inserted between the two
        // statements.
        db->execute("INSERT INTO Cuentas_Beneficiario (IdBeneficiario, Cuenta, Swift, Pais) "
                    "VALUES (?, 'FR7630006000011234567890189', 'BNPAFRPPXXX', 'FR')",
                    {db->lastInsertId()});
    }
    tx.commit();
}

// A batch of two active orders.
void nuevaRemesa(platform::Database& db, qlonglong numero)
{
    // The batch and its two orders become visible to the other processes together, at the commit.
    // Without the transaction an exporter could read a batch that has no orders yet.
    platform::Transaction tx(db);
    db.execute("INSERT INTO Remesas (Descripcion) VALUES (?)", {QStringLiteral("Remesa %1").arg(numero, 7, 10, QLatin1Char('0'))});
    const qlonglong id = db.lastInsertId();
    // The last digit of the number picks the beneficiary and the account: 1003 gives 1003 % 10 + 1
    // = 4. The result stays between 1 and 10, which matches the ten rows of crearBase as long as
    // their ids run from 1. The amounts are 100.25 and 101.25.
    for (int o = 0; o < 2; ++o)
        db.execute("INSERT INTO Ordenes (IdRemesa, IdBeneficiario, IdCuenta, Importe, Gastos, IndicadorEstado, "
                   "ConceptoPagoExterior, IdDivisa, IdTipoProducto, Estado) VALUES (?, ?, ?, ?, '3', '02', 'Compra', '978', '1', 1)",
                   {id, numero % 10 + 1, numero % 10 + 1, 100.25 + o});
    tx.commit();
}

int escritor(const QString& base, const QDeadlineTimer& fin, const QString& salida)
{
    abrirBase(base);
    Cuentas cuentas;
    // Numbering from 1000 keeps these descriptions apart from those of the first batches, which
    // use 1 to 8.
    for (qlonglong numero = 1000; !fin.hasExpired(); ++numero) {
        try {
            nuevaRemesa(gobjConexion->database(), numero);
            // Counted once the batch is committed. If the UPDATE below then fails, the pass adds
            // one to this counter and one to "escrituras_en_uso", and the batch stays.
            ++cuentas[QStringLiteral("remesas_nuevas")];
            // The upper bound is exclusive, so the ids run from 1 to 19. They fall among the
            // oldest orders, and an id that does not exist yet simply updates no row.
            gobjConexion->Execute("UPDATE Ordenes SET Importe = Importe + 1 WHERE IdOrden = ?",
                                  {QRandomGenerator::global()->bounded(1, 20)});
        } catch (const AppError&) {
            ++cuentas[QStringLiteral("escrituras_en_uso")];
        }
        // The pause follows failed passes too, so the writer does not spin while the database is
        // held by another process.
        QThread::msleep(50);
    }
    escribirCuentas(salida, cuentas);
    return 0;
}

int abrirYCerrar(const QString& base, const QDeadlineTimer& fin, const QString& salida)
{
    Cuentas cuentas;
    while (!fin.hasExpired()) {
        try {
            abrirBase(base);
            RemesasExportacion().Cargar();
            ++cuentas[QStringLiteral("aperturas")];
        } catch (const AppError&) {
            ++cuentas[QStringLiteral("aperturas_en_uso")];
        }
        // Placed after the try block so that it runs whether the pass succeeded or threw. The next
        // pass opens again from a closed connection.
        gobjConexion->closeConnection();
        // A random pause of 0 to 9 ms shifts the openings and closings against the work of the
        // other processes.
        QThread::msleep(QRandomGenerator::global()->bounded(10));
    }
    escribirCuentas(salida, cuentas);
    return 0;
}

// Each pass of the outer loop stands for opening the window once, and each pass of the inner loop
// for one press of its generate button. The answers are random, but every yes is kept by batch,
// since the parent needs them to tell a wanted second send from an unwanted one.
int exportador(const QString& base, const QString& carpeta, const QDeadlineTimer& fin, const QString& salida)
{
    abrirBase(base);
    configurar(carpeta);
    FiltroCaracteres filtro;
    if (!filtro.blnCargarFiltroCaracteres())
        qFatal("Cannot read the character filter");
    QRandomGenerator& azar = *QRandomGenerator::global();
    Cuentas cuentas;
    QList<qint32> siRemesas;   // one entry per yes given about a batch
    while (!fin.hasExpired()) {
        // A new object for each opening, so nothing noted in the previous window is carried over.
        RemesasExportacion ventana;
        try {
            ventana.Cargar();
        } catch (const AppError&) {
            ++cuentas[QStringLiteral("lecturas_en_uso")];
            // Tries again at once with a new window; the deadline in the loop condition ends the
            // retries.
            continue;
        }
        ++cuentas[QStringLiteral("ventanas")];
        const auto& remesas = ventana.Remesas();
        // The check for an empty list protects the random pick below, which needs a range with at
        // least one value.
        for (int clic = 0; clic < 3 && !fin.hasExpired() && !remesas.empty(); ++clic) {
            QList<qint32> seleccion;
            // The upper bound is exclusive: one or two batches.
            const int cuantas = azar.bounded(1, 3);
            // With 30 batches in the list the pick starts at index 22 and covers 22 to 29; with
            // fewer than eight, max() keeps the start at 0. The narrow range makes both exporters
            // choose the same batches often.
            const int desde = std::max(0, static_cast<int>(remesas.size()) - kNuevas);
            for (int i = 0; i < cuantas; ++i) {
                const qint32 id = remesas[static_cast<std::size_t>(azar.bounded(desde, static_cast<int>(remesas.size())))].IdRemesa;
                // The same batch can be drawn twice. It is kept once, so a pick of two may end as
                // a selection of one.
                if (!seleccion.contains(id))
                    seleccion.append(id);
            }
            ++cuentas[QStringLiteral("generar")];
            // The answer comes from this window's own copy of the history, read when it was opened
            // and extended by Anotar. A send made meanwhile by the other exporter may be absent
            // from it, which is the case the whole run is meant to provoke.
            const QList<EnvioAnterior> anteriores = ventana.EnviadasAntes(seleccion);
            if (!anteriores.isEmpty()) {
                ++cuentas[QStringLiteral("preguntas")];
                // The draw gives 0 to 3 and only 0 counts as yes. A no goes on to the next press
                // in the same window.
                if (azar.bounded(4) != 0) {
                    ++cuentas[QStringLiteral("respuestas_no")];
                    continue;
                }
                ++cuentas[QStringLiteral("respuestas_si")];
                // One entry for each batch asked about, not one per question: a yes about two sent
                // batches allows one more file for each. They are noted before generating, so a
                // yes still counts when the generation fails, and the final check allows for it.
                for (const EnvioAnterior& anterior : anteriores)
                    siRemesas.append(anterior.IdRemesa);
            }
            try {
                const SeleccionExportacion elegidas = RemesasExportacion::Seleccion(seleccion);
                SinkExportacionNulo sink;
                CExportImport escritor(sink, filtro);
                escritor.setIntervaloEventos(0);
                bool cambiarNb = false;
                const ResultadoExportacion resultado = escritor.Exportacion_global(
                    {QStringLiteral("ACME SA"), QStringLiteral("A28000032"), kCuenta}, elegidas.strRemesas,
                    QDate::currentDate().toString(Qt::ISODate), QStringLiteral("0"), {}, cambiarNb,
                    elegidas.lngContSumaOrdenes, {}, ventana.Envios());
                // Done before looking at the outcome, so the next press in this window asks its
                // question with the history the exporter returned.
                ventana.Anotar(resultado.Envios);
                cuentas[QStringLiteral("avisos")] += sink.avisos;
                switch (resultado.estado) {
                // The files are deleted in this case alone; the other outcomes are just counted.
                case EstadoExportacion::Completa:
                    ++cuentas[QStringLiteral("completas")];
                    QFile::remove(escritor.mstrFicheroExport);
                    QFile::remove(escritor.mstrFicheroHistorico);
                    break;
                case EstadoExportacion::YaEnviadas: ++cuentas[QStringLiteral("ya_enviadas")]; break;
                case EstadoExportacion::Rechazada: ++cuentas[QStringLiteral("rechazadas")]; break;
                case EstadoExportacion::Fallida: ++cuentas[QStringLiteral("fallidas")]; break;
                case EstadoExportacion::Cancelada: ++cuentas[QStringLiteral("canceladas")]; break;
                }
            } catch (const AppError&) {
                ++cuentas[QStringLiteral("errores")];
            }
        }
    }
    // The results are written once, at the end. A process that stops earlier leaves no file, and
    // the parent does not get as far as reading it because the exit check fails first.
    escribirCuentas(salida, cuentas, siRemesas);
    return 0;
}

// What every process wrote: the summed counters and the yes answers per batch.
void leerCuentas(const QString& ruta, Cuentas& cuentas, QHash<qint32, int>& si)
{
    QFile fichero(ruta);
    if (!fichero.open(QIODevice::ReadOnly))
        qFatal("no results in %s", qPrintable(ruta));
    QTextStream in(&fichero);
    QString nombre;
    qlonglong valor = 0;
    // The line break after the last value means the stream is not yet at its end there. One more
    // read follows, finds no name and leaves the loop.
    while (!in.atEnd()) {
        in >> nombre >> valor;
        if (nombre.isEmpty())
            break;
        // On these lines the number is a batch id, not an amount, so it selects the entry to raise
        // instead of being added. A counter must therefore not be named "si", nor have a space in
        // its name.
        if (nombre == QLatin1String("si"))
            ++si[static_cast<qint32>(valor)];
        else
            cuentas[nombre] += valor;
        nombre.clear();
    }
}

int principal(int segundos)
{
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("carga.mcr"));
    crearBase(base);
    QDir(dir.path()).mkdir(QStringLiteral("envios"));
    QDir(dir.path()).mkdir(QStringLiteral("historico"));
    abrirBase(base);
    for (qlonglong numero = 1; numero <= kNuevas; ++numero)
        nuevaRemesa(gobjConexion->database(), numero);
    // The parent holds no connection while the processes run, so the load comes from the four of
    // them alone.
    gobjConexion->closeConnection();

    // A role's position gives the name of its result file, so the two exporters write to different
    // files, resultado0.txt and resultado1.txt.
    const QStringList papeles = {QStringLiteral("exportador"), QStringLiteral("exportador"), QStringLiteral("escritor"),
                                 QStringLiteral("abrir")};
    std::vector<std::unique_ptr<QProcess>> procesos;
    QStringList salidas;
    for (int i = 0; i < papeles.size(); ++i) {
        salidas << dir.filePath(QStringLiteral("resultado%1.txt").arg(i));
        auto proceso = std::make_unique<QProcess>();
        proceso->setProcessChannelMode(QProcess::ForwardedChannels);
        // Five arguments plus the program name make the six that main() recognises as a process
        // with a role.
        proceso->start(QCoreApplication::applicationFilePath(),
                       {papeles[i], base, dir.path(), QString::number(segundos), salidas.last()});
        procesos.push_back(std::move(proceso));
    }
    // The processes run together and are waited for in turn, each with the run time plus 120
    // seconds: 240 seconds for the default run. An abnormal end or a non-zero exit code stops the
    // program before any counting.
    for (const auto& proceso : procesos)
        if (!proceso->waitForFinished((segundos + 120) * 1000) || proceso->exitStatus() != QProcess::NormalExit
            || proceso->exitCode() != 0)
            qFatal("a process did not end well");

    Cuentas cuentas;
    QHash<qint32, int> si;
    for (const QString& salida : std::as_const(salidas))
        leerCuentas(salida, cuentas, si);

    abrirBase(base);
    configurar(dir.path());
    // Has to come before the queries below, so that they count the state left after the recovery.
    const QList<ExportacionRecuperada> recuperadas = RecuperacionExportaciones().Recuperar();
    qlonglong enDos = 0;
    qlonglong sinSi = 0;
    platform::Recordset rs = gobjConexion->openrecordset(
        "SELECT IdRemesa, COUNT(*) AS Envios FROM Remesas_Historico GROUP BY IdRemesa HAVING COUNT(*) > 1");
    for (; !rs.eof(); rs.moveNext()) {
        ++enDos;
        const qint32 id = static_cast<qint32>(rs.integer("IdRemesa"));
        // The first file needs no yes, hence the minus one. Three files with two yes answers pass,
        // as 2 is not above 2; three files with one yes are reported. A batch without any answer
        // has the value 0, so its second file is already one too many.
        if (rs.integer("Envios") - 1 > si.value(id)) {
            ++sinSi;
            std::printf("batch %d: %lld send files, %d yes\n", id, rs.integer("Envios"), si.value(id));
        }
    }
    rs.close();
    const qlonglong ficheros = gobjConexion->openrecordset("SELECT COUNT(*) AS n FROM Historicos").integer("n");
    const qlonglong remesasEnviadas =
        gobjConexion->openrecordset("SELECT COUNT(DISTINCT IdRemesa) AS n FROM Remesas_Historico").integer("n");
    gobjConexion->closeConnection();

    std::printf("%d s, 2 exporters, 1 writer, 1 open/close loop\n", segundos);
    for (const auto& [nombre, valor] : cuentas)
        std::printf("  %-20s %lld\n", qPrintable(nombre), valor);
    std::printf("  %-20s %lld\n", "send_files", ficheros);
    std::printf("  %-20s %lld\n", "batches_sent", remesasEnviadas);
    std::printf("  %-20s %lld\n", "settled_at_end", static_cast<qlonglong>(recuperadas.size()));
    std::printf("  %-20s %lld\n", "batches_in_2_files", enDos);
    std::printf("  %-20s %lld\n", "of_them_without_yes", sinSi);
    return sinSi == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 6) {
        const QString& papel = args[1];
        // Each process starts its own clock when it gets here, so they finish at slightly
        // different moments. The argument is in seconds and the timer takes milliseconds.
        const QDeadlineTimer fin(args[4].toLongLong() * 1000);
        if (papel == QLatin1String("exportador"))
            return exportador(args[2], args[3], fin, args[5]);
        if (papel == QLatin1String("escritor"))
            return escritor(args[2], fin, args[5]);
        // Any role other than the two above lands here, "abrir" included.
        return abrirYCerrar(args[2], fin, args[5]);
    }
    return principal(args.size() > 1 ? args[1].toInt() : 120);
}
