// Import of a bank send file of good orders (one payer, "DIVISA" batches of 2,500 transfers, every
// order to a beneficiary of its own with a Spanish account) into an empty database, against its
// floor in the same run: a minimal program on the same database library, key and connection
// settings and the same schema, which reads the same file line by line and writes the same rows
// in groups committed by the same rule (a group ends at the first document after 250 ms), with
// the full durability of the database file. After every run both databases are compared table
// by table, and a difference stops the benchmark.
//
// Counters: orders_per_second of the program, floor_orders_per_second, and ratio (the program's
// time over the floor's). Each iteration runs the program and then the floor, so repetitions
// alternate them. QUELMAR_BENCH_ORDENES sets the number of orders (default 5,000, so that a CI
// run takes seconds; the figures are taken at 50000 and 500000).

#include "Medida.h"
#include "BaseImportacionMedida.h"
#include "FicheroEnvioMedida.h"
#include "bankfile/import/CImportacionBanco.h"
#include "bankfile/import/SinkImportacionBanco.h"
#include "core/Globales.h"
#include "core/cConexion.h"
#include "platform/CodePage.h"
#include "platform/Database.h"

#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <utility>

namespace {

// The floor opens a copy of the file made by AbrirBaseImportacionMedida with this key, so it has
// to be the key that file was created with.
const QString kClave = QStringLiteral("clave-de-medida");

int ordenesMedida()
{
    return enteroDelEntorno("QUELMAR_BENCH_ORDENES", 5000);
}

// Answers the importer without any user or window, so that the time measured is that of the import
// itself. FiltrarCaracteres returns the text unchanged because the floor does not filter either,
// and a changed character would show up as a difference between the databases.
struct SinkBanco : SinkImportacionBanco
{
    qsizetype incidencias = 0;
    void AnadirIncidencia(const QString& texto) override { incidencias += texto.size(); }
    QString FiltrarCaracteres(const QString& texto) override { return texto; }
    void Avisar(const QString&, int, const QString&) override {}
    void EstablecerIncidencias(const QString& texto) override { incidencias = texto.size(); }
    void Progreso(int) override {}
    void OrdenLog(qint16) override {}
    QString TextoRemesa() override { return {}; }
    QString ElegirRemesaExistente(const RemesaExistente&) override { return QStringLiteral("3"); }
    void MostrarContadores(const ContadoresImportacion&) override {}
};

// --- The floor ---------------------------------------------------------------------------------

// A field of a record by its 1-based positions, trimmed; null when empty.
QVariant campo(const QString& linea, int desde, int hasta)
{
    // Positions 5 to 13 become mid(4, 9). A line too short for the field gives an empty text and
    // so a null, which is stored as NULL.
    const QString texto = linea.mid(desde - 1, hasta - desde + 1).trimmed();
    return texto.isEmpty() ? QVariant() : QVariant(texto);
}

// "N" for a NIF, "C" for a CIF, else "O".
QString tipoPersona(const QString& clave)
{
    // The NIF check gets a copy, so the CIF check still sees the key as it was received.
    QString copia = clave;
    if (blnValidaNIF(copia))
        return QStringLiteral("N");
    return blnValidaCIF(clave) ? QStringLiteral("C") : QStringLiteral("O");
}

// Reads records into m_ordenante and m_orden and writes nothing until an order is complete. The
// payer and the batch are just marked as pending when their records arrive, and grabarOrden()
// inserts them ahead of the first order that needs them. An object serves one import: call
// importar() once, with the database outliving the object.
class Suelo
{
public:
    Suelo(platform::Database& db, const QString& remesa)
        : m_db(db)
        , m_remesa(remesa)
    {
        // Record 049 carries the country's name while the beneficiary row stores its code. The
        // table is read once into a hash, which spares a query per order. This read falls within
        // the floor's measured time.
        platform::Recordset paises = m_db.query("SELECT PaisSwf, Descripcion FROM Paises");
        for (; !paises.eof(); paises.moveNext())
            m_paises.insert(paises.text("Descripcion"), paises.text("PaisSwf"));
    }

    void importar(const QString& ruta)
    {
        QFile fichero(ruta);
        if (!fichero.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", qPrintable(ruta));
        // readLine keeps one byte for the terminator, so a line of up to 4,095 bytes arrives
        // whole, line end included. The same buffer serves every line, without an allocation for
        // each.
        char bytes[4096];
        for (qint64 leidos; (leidos = fichero.readLine(bytes, sizeof bytes)) > 0;) {
            // Removes LF and CR alike. The length test comes first, so an empty line does not read
            // before the buffer.
            while (leidos > 0 && (bytes[leidos - 1] == '\n' || bytes[leidos - 1] == '\r'))
                --leidos;
            linea(CodePage::fromWindows1252(bytes, leidos));
        }
        // Stores an order still open when the file ends without a closing record; after an 08
        // record it does nothing. The last group is then committed, and there is none if the file
        // held no orders.
        grabarOrden();
        if (m_tx)
            m_tx->commit();
    }

private:
    // The record type is in positions 1 and 2 and the data number in 29 to 31. Combinations not
    // listed are skipped, and so are lines too short to have a data number.
    void linea(const QString& texto)
    {
        const QStringView tipo = QStringView(texto).left(2);
        const QStringView dato = QStringView(texto).mid(28, 3);
        if (tipo == u"03") {
            if (dato == u"001") {
                // The date is written as day, month and two-digit year: "070308" becomes 7 March
                // 2008.
                const QString fecha = texto.mid(37, 6);
                m_fecha = QDate(2000 + fecha.right(2).toInt(), fecha.mid(2, 2).toInt(), fecha.left(2).toInt());
                // Starts from an empty payer, so that a field missing from this header does not
                // keep the value of the previous one.
                m_ordenante = Ordenante{};
                m_ordenante.id = campo(texto, 5, 13);
                m_ordenante.sufijo = campo(texto, 14, 16);
                m_ordenante.cuenta = texto.mid(43, 20);
            } else if (dato == u"002") {
                m_ordenante.nombre = campo(texto, 32, 67);
            } else if (dato == u"003") {
                m_ordenante.plaza = campo(texto, 32, 62);
                m_ordenante.numero = campo(texto, 63, 67);
            } else if (dato == u"004") {
                m_ordenante.localidad = campo(texto, 32, 67);
                // The payer is ready to be written at its fourth record, but its rows wait for the
                // first order. A header without orders leaves none.
                m_ordenantePendiente = true;
            }
        } else if (tipo == u"04") {
            // Just a mark: the row is inserted with the batch's first order, so a batch without
            // orders creates no row and uses up no number in the descriptions.
            m_remesaPendiente = true;
        } else if (tipo == u"06") {
            if (dato == u"043") {
                // Nothing in an order's own records marks the last of them, so the start of the
                // next one is what stores the one before. This must happen before m_orden is
                // cleared.
                grabarOrden();
                m_orden = Orden{};
                m_orden.cif = campo(texto, 17, 28).toString();
                // The account is split over two fields, positions 32 to 35 and 36 to 65. Each is
                // trimmed by itself so that no blanks are left in the middle of the joined
                // account.
                m_orden.cuenta = texto.mid(31, 4).trimmed() + texto.mid(35, 30).trimmed();
                m_orden.producto = campo(texto, 67, 72).toString();
                m_enOrden = true;
            } else if (dato == u"044") {
                // Twelve digits in hundredths: "000000123456" becomes 1234.56.
                m_orden.importe = texto.mid(31, 12).toDouble() / 100.0;
                m_orden.gastos = campo(texto, 44, 44);
                m_orden.iso = campo(texto, 45, 46);
                m_orden.swift = campo(texto, 53, 63).toString() + QLatin1String("");
                m_orden.divisa = campo(texto, 64, 66);
            } else if (dato == u"045") {
                m_orden.nombre = campo(texto, 32, 67);
            } else if (dato == u"046") {
                m_orden.plaza = campo(texto, 32, 67);
            } else if (dato == u"048") {
                m_orden.cp = campo(texto, 32, 36);
                m_orden.localidad = campo(texto, 37, 67);
            } else if (dato == u"049") {
                // A name that is not in Paises gives an empty value, not an error.
                m_orden.pais = m_paises.value(texto.mid(31, 36).trimmed());
            } else if (dato == u"053") {
                m_orden.concepto = campo(texto, 32, 66);
            } else if (dato == u"055") {
                m_orden.indicador = campo(texto, 32, 33);
                m_orden.estadistico = campo(texto, 34, 39);
                m_orden.paisMercancia = campo(texto, 40, 41);
            }
        } else if (tipo == u"08") {
            grabarOrden();
        }
    }

    // Every document opens the group or joins it; a group ends at the first document after 250 ms.
    void documento()
    {
        // The clock is looked at when an order arrives, not by a timer. An order at 240 ms joins
        // the open group; one at 260 ms commits that group and opens the next with itself as first
        // member. The commit comes before the reset, and the old transaction is gone before a new
        // one begins.
        if (m_tx && m_reloj.elapsed() >= 250) {
            m_tx->commit();
            m_tx.reset();
        }
        if (!m_tx) {
            m_tx = std::make_unique<platform::Transaction>(m_db);
            // Restarted with each group, so the 250 ms run from the group's first order.
            m_reloj.start();
        }
    }

    void grabarOrden()
    {
        // Reading and clearing the mark in one step lets this be called at each order's start, at
        // an 08 record and at the end of the file, while every order is written once.
        if (!std::exchange(m_enOrden, false))
            return;
        // Called ahead of the first insert, so that a pending payer or batch falls in the same
        // transaction as the order that brought it.
        documento();
        if (std::exchange(m_ordenantePendiente, false)) {
            const Ordenante& p = m_ordenante;
            m_db.execute("INSERT INTO Ordenantes (IdOrdenante, TipoPersona, Nombre, Plaza, Numero, Localidad, NombreRepresentante, "
                         "DomicilioRepresentante, Importada, Sufijo) VALUES (?, 'N', ?, ?, ?, ?, NULL, NULL, 1, ?)",
                         {p.id, p.nombre, p.plaza, p.numero, p.localidad, p.sufijo});
            m_db.execute("INSERT INTO Cuentas_Ordenantes (IdOrdenante, Cuenta, AliasCuenta, DescCuenta) VALUES (?, ?, '', '')", {p.id, p.cuenta});
        }
        if (std::exchange(m_remesaPendiente, false)) {
            // The first batch takes the plain text and later ones add their number: "MEDIDA",
            // "MEDIDA1", "MEDIDA2". The counter goes up after the text is made.
            const QString descripcion = m_remesa + (m_remesas == 0 ? QString() : QString::number(m_remesas));
            ++m_remesas;
            m_db.execute("INSERT INTO Remesas (Descripcion, FEmision) VALUES (?, ?)",
                         {descripcion, m_fecha.toString(Qt::ISODate)});
            // Kept before the log line is written, since that is another insert and would change
            // the last id. The orders that follow in the batch use this value.
            m_idRemesa = m_db.lastInsertId();
            insertarLog(m_idRemesa, QVariant(), QStringLiteral("Se ha creado la remesa ") + descripcion);
        }
        const Orden& o = m_orden;
        // The import updates a beneficiary whose key is already stored: the key is looked up.
        if (!m_db.query("SELECT IdBeneficiario FROM Beneficiarios WHERE CifBeneficiario = ?", {o.cif}).eof())
            qFatal("the floor expects new beneficiaries");
        m_db.execute("INSERT INTO Beneficiarios (CifBeneficiario, Nombre, Plaza, CodPostal, Email, Localidad, Pais, TipoPersona) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                     {o.cif, o.nombre, o.plaza, o.cp, QString(QLatin1String("")), o.localidad, o.pais, tipoPersona(o.cif)});
        // Read at once for the same reason: the account insert below replaces the last id.
        const qlonglong idBenef = m_db.lastInsertId();
        m_db.execute("INSERT INTO Cuentas_Beneficiario (IdBeneficiario, Cuenta, Swift, Pais) VALUES (?, ?, ?, ?)",
                     {idBenef, o.cuenta, o.swift, o.iso});
        const qlonglong idCuenta = m_db.lastInsertId();
        // The amount is rounded to hundredths to clear what the division may leave behind. The
        // product is compared without regard to case: "cheque" gives '2' and any other text, an
        // empty one included, gives '1'.
        m_db.execute("INSERT INTO Ordenes (IdRemesa, IdBeneficiario, Importe, Gastos, Observaciones, Estado, IndicadorEstado, "
                     "CodigoEstadistico, PaisMercancia, ConceptoPagoExterior, IdCuenta, IdTipoProducto, IdDivisa) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                     {m_idRemesa, idBenef, std::round(o.importe * 100.0) / 100.0, o.gastos, QVariant(), 1, o.indicador,
                      o.estadistico, o.paisMercancia, o.concepto, QString::number(idCuenta),
                      o.producto.compare(QLatin1String("CHEQUE"), Qt::CaseInsensitive) == 0 ? QStringLiteral("2") : QStringLiteral("1"),
                      o.divisa});
    }

    // The position starts at 0 and goes on counting through the whole import, without starting
    // again at each batch. It is among the columns compared afterwards, so the number and order of
    // the log lines have to agree with the program's.
    void insertarLog(qlonglong idRemesa, const QVariant& idOrden, const QString& texto)
    {
        m_db.execute("INSERT INTO LogImportaciones (FechaImportacion, Orden, Posicion, IdRemesa, IdOrden, Descripcion) "
                     "VALUES (?, ?, ?, ?, ?, ?)",
                     {QDateTime::currentDateTime().toString(Qt::ISODate), 1, m_posicionLog++, idRemesa, idOrden, texto});
    }

    // The QVariant fields hold what campo() returns, so an empty field reaches the database as
    // NULL. The account is a plain text because it is taken from the record untrimmed.
    struct Ordenante
    {
        QVariant id, sufijo, nombre, plaza, numero, localidad;
        QString cuenta;
    };
    // The key, the account and the product are texts because the code works on them before
    // storing: the key goes to tipoPersona, the account is joined from two parts and the product
    // is compared.
    struct Orden
    {
        QString cif, cuenta, producto;
        double importe = 0;
        QString swift;
        QVariant gastos, iso, divisa, nombre, plaza, cp, localidad, pais, concepto, indicador, estadistico, paisMercancia;
    };

    platform::Database& m_db;
    QString m_remesa;
    QHash<QString, QString> m_paises;
    // Empty until the first order, and for a moment between two groups; documento() alone fills
    // it.
    std::unique_ptr<platform::Transaction> m_tx;
    QElapsedTimer m_reloj;
    QDate m_fecha;
    Ordenante m_ordenante;
    // These three marks are set while reading records and cleared by grabarOrden(), which takes
    // each with std::exchange. They link the reading to the writing, so a new record type that
    // delays a row needs the same pair of steps.
    bool m_ordenantePendiente = false;
    bool m_remesaPendiente = false;
    bool m_enOrden = false;
    int m_remesas = 0;
    qlonglong m_idRemesa = 0;
    qlonglong m_posicionLog = 0;
    Orden m_orden;
};

// --- The check ---------------------------------------------------------------------------------

// The first difference between the rows the program and the floor wrote, table by table; empty
// when there is none. The time of an import log line is left out: each run stamps its own.
QString diferencia(platform::Database& programa, platform::Database& suelo)
{
    // Sorting by rowid compares the rows in the order of their keys, so the floor has to insert
    // them in the same sequence as the program. The same rows written in another order count as a
    // difference.
    const char* tablas[][2] = {
        {"Ordenantes", "SELECT * FROM Ordenantes ORDER BY rowid"},
        {"Cuentas_Ordenantes", "SELECT * FROM Cuentas_Ordenantes ORDER BY rowid"},
        {"Remesas", "SELECT * FROM Remesas ORDER BY rowid"},
        {"Beneficiarios", "SELECT * FROM Beneficiarios ORDER BY rowid"},
        {"Cuentas_Beneficiario", "SELECT * FROM Cuentas_Beneficiario ORDER BY rowid"},
        {"Ordenes", "SELECT * FROM Ordenes ORDER BY rowid"},
        {"LogImportaciones", "SELECT Orden, Posicion, IdRemesa, IdOrden, Descripcion FROM LogImportaciones ORDER BY rowid"},
    };
    for (const auto& [tabla, sql] : tablas) {
        platform::Recordset a = programa.query(sql);
        platform::Recordset b = suelo.query(sql);
        // Both sets move forward together, so the row number, counted from 1, holds for the two of
        // them.
        for (qlonglong fila = 1;; ++fila, a.moveNext(), b.moveNext()) {
            if (a.eof() || b.eof()) {
                // Both ending at once means the table matches, and the next one follows. If the
                // program has 5,000 rows and the floor 4,999, the loop gets here at row 5,000 with
                // the floor at its end, and the message shows the program's extra row.
                if (a.eof() == b.eof())
                    break;
                platform::Recordset& otra = a.eof() ? b : a;
                QStringList valores;
                for (int c = 0; c < otra.fieldCount(); ++c)
                    valores += otra.fieldName(c) + QLatin1Char('=') + otra.field(c).toString();
                return QStringLiteral("%1: the %2 has no row %3 (%4)")
                    .arg(QLatin1String(tabla), a.eof() ? QStringLiteral("program") : QStringLiteral("floor"))
                    .arg(fila)
                    .arg(valores.join(QStringLiteral(", ")));
            }
            for (int c = 0; c < a.fieldCount(); ++c) {
                if (a.field(c) != b.field(c))
                    return QStringLiteral("%1 row %2, %3: program '%4', floor '%5'")
                        .arg(QLatin1String(tabla))
                        .arg(fila)
                        .arg(a.fieldName(c), a.field(c).toString(), b.field(c).toString());
            }
        }
    }
    return {};
}

// A new database like the program's, open as the program opens its file.
std::unique_ptr<platform::Database> baseDelSuelo(const QTemporaryDir& dir)
{
    // The template is built in a folder of its own and closed before the copy, so that the file
    // copied is not in use. This passes through the global connection, which is left closed on
    // return.
    QTemporaryDir plantilla;
    AbrirBaseImportacionMedida(plantilla);
    gobjConexion->closeConnection();
    const QString ruta = dir.filePath(QStringLiteral("suelo.mcr"));
    if (!QFile::copy(plantilla.filePath(QStringLiteral("medida.mcr")), ruta))
        qFatal("cannot copy the floor's database");
    return platform::Database::openInUse(ruta, kClave);
}

void BM_ImportacionFicheroBanco(benchmark::State& state)
{
    const int ordenes = ordenesMedida();
    QTemporaryDir dir;
    gstrValorMinimoIndicador = QStringLiteral("50000");
    gstrFicheroCuentasValidas = dir.filePath(QStringLiteral("cuentas_validas.ini"));
    escribir(gstrFicheroCuentasValidas, "[Cuentas validas]\r\nTipo1=100\r\n");
    const QString ruta = dir.filePath(QStringLiteral("envio.txt"));
    // The input is made once, outside the measured time, and both sides read this same file.
    ficheroOrdenesMedida(ruta, ordenes);

    double segundosPrograma = 0;
    double segundosSuelo = 0;
    for (auto _ : state) {
        // A new folder for each iteration, so both databases start without rows from the run
        // before.
        QTemporaryDir base;
        // Must come before the program's database is opened: baseDelSuelo opens and closes
        // gobjConexion itself, and afterwards it would close the connection the import needs.
        std::unique_ptr<platform::Database> suelo = baseDelSuelo(base);
        AbrirBaseImportacionMedida(base);

        QElapsedTimer reloj;
        reloj.start();
        SinkBanco sink;
        CImportacionBanco(sink).Importacion_global(ruta, QStringLiteral("MEDIDA"));
        const double programa = static_cast<double>(reloj.nsecsElapsed()) / 1e9;

        reloj.start();
        // Building the object is timed as well, with its query of the countries. The last commit
        // happens inside importar(), so it is counted before the clock is read.
        Suelo(*suelo, QStringLiteral("MEDIDA")).importar(ruta);
        const double tiempoSuelo = static_cast<double>(reloj.nsecsElapsed()) / 1e9;

        // Compared after both times are taken, and before the program's connection is closed, as
        // its rows are read through it.
        const QString distinto = diferencia(gobjConexion->database(), *suelo);
        gobjConexion->closeConnection();
        if (!distinto.isEmpty()) {
            // Reporting the error first is what lets the loop be left early under the library's
            // rules. The times of the differing run are not added to the sums.
            state.SkipWithError(qPrintable(QStringLiteral("the floor wrote other rows: ") + distinto));
            break;
        }
        // With UseManualTime the benchmark reports the program's time alone; opening the
        // databases, the floor and the comparison stay out of it. The floor appears through the
        // counters.
        state.SetIterationTime(programa);
        segundosPrograma += programa;
        segundosSuelo += tiempoSuelo;
    }
    const double vueltas = static_cast<double>(state.iterations());
    state.counters["orders"] = ordenes;
    // With 5,000 orders, one iteration and 0.5 seconds this gives 10,000 orders per second.
    state.counters["orders_per_second"] = static_cast<double>(ordenes) * vueltas / segundosPrograma;
    state.counters["floor_orders_per_second"] = static_cast<double>(ordenes) * vueltas / segundosSuelo;
    // A ratio of 2 means the program took twice as long as the floor, so lower is better.
    state.counters["ratio"] = segundosPrograma / segundosSuelo;
}
// One iteration is one full import into an empty database. More samples come from repetitions,
// each of which runs the program and the floor again.
BENCHMARK(BM_ImportacionFicheroBanco)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

} // namespace

BENCHMARK_MAIN();
