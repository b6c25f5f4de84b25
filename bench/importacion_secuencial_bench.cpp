// The sequential import. BM_ImportacionSecuencial: a 200,000-line data file (a batch line, then
// orders of two lines each: an order line with five fields, one a date, and a beneficiary line
// with three) through recognition, grouping, cutting and routing, into records that keep nothing:
// the engine alone. BM_ImportacionSecuencialRegistros: 20,000 orders with their beneficiaries and
// Spanish accounts into an empty database through the records, every document one unit inside
// groups committed every 250 ms, with the full durability of the database file; on its file every
// order is a cheque without an address, so it measures the path of erroneous orders.
// BM_ImportacionSecuencialBuena: a file whose orders are all good (transfers to beneficiaries of
// their own, with Spanish and foreign accounts; no incidence line about any document), against a
// floor in the same run: a minimal reader on the same SQLCipher connection (same key and
// settings) that cuts the same fixed positions and writes the same rows with the same 250 ms
// groups. Program and floor run five times alternately, each on a new database; the rows the two
// wrote are checked table by table. Printed: the ratio program/floor (min and median) and the
// microseconds per order of each (median). 20,000 orders; with QUELMAR_BENCH_GRANDE=1 also
// 200,000.

#include "Medida.h"
#include "BaseImportacionMedida.h"
#include "core/Globales.h"
#include "core/Validadores.h"
#include "core/cConexion.h"
#include "platform/CodePage.h"
#include "platform/Database.h"
#include "seqimport/RegistrosImportacion.h"
#include "seqimport/RegistroSecuencial.h"
#include "seqimport/SinkImportSecuencial.h"
#include "seqimport/cImportSecuencial.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <vector>

namespace {

// Order and beneficiary lines in the data; the batch line comes on top. The loop in datos() takes
// i = 1, 3, ... 199999, which gives 100,000 pairs.
constexpr int kLineas = 200000;

// Answers the engine's questions with constants, so a run never waits for a person, and keeps the
// two results a benchmark can check afterwards: the incidence text and the counters. Characters
// pass through unfiltered, so no filter cost enters the figures.
struct SinkSecuencialMedida : SinkImportSecuencial
{
    // Grows by plain appending, with no separator added here. A sink serves one run; reusing it
    // would mix the incidences of several.
    QString incidencias;
    ContadoresSecuencial contadores;
    void AnadirIncidencia(const QString& texto) override { incidencias += texto; }
    QString FiltrarCaracteres(const QString& texto) override { return texto; }
    void Avisar(const QString&, int, const QString&) override {}
    QString TextoRemesa() override { return QStringLiteral("MEDIDA"); }
    void Progreso(int) override {}
    QString Incidencias() override { return incidencias; }
    void MostrarContadores(const ContadoresSecuencial& c) override { contadores = c; }
    QString ElegirRemesaExistente(const RemesaExistente&) override { return QStringLiteral("3"); }
};

// Takes every field and saves nothing, counting what it was handed.
struct RegistroNulo : RegistroSecuencial
{
    // Sum of the lengths of the values in UTF-16 units, not a number of fields: a value "840" adds
    // 3. Vaciar leaves it running.
    qint64 campos = 0;
    bool relleno = false;
    // An empty value adds nothing to the sum but still marks the record as filled.
    void Anadir(const QString&, const QString& valor) override
    {
        campos += valor.size();
        relleno = true;
    }
    void AnadirSinTipo(const QString& campo, const QString& valor) override { Anadir(campo, valor); }
    // Gives the same answer for every field and value, whatever the record already holds.
    Cambio QueCambiaria(const QString&, const QString&, Procedencia) const override { return Cambio::Da; }
    bool Relleno() const override { return relleno; }
    bool Comprobar() override { return true; }
    void Grabar() override {}
    void Vaciar() override { relleno = false; }
    // Copiar and Restaurar must name the same members in the same order, since the block is read
    // back as it was written. The running sum is left out, so restoring a record does not rewind
    // it.
    void Copiar(QByteArray& bloque) const override { empaquetado::anadirMiembros(bloque, std::tie(relleno)); }
    void Restaurar(const char*& origen) override { empaquetado::leerMiembros(origen, std::tie(relleno)); }
};

// Order and beneficiary lines both begin with 02, so the order needs its second condition, an O in
// column 80. datos() puts that O there, while its beneficiary lines end at column 68. Positions
// count from 1 and are followed by a width: Importe=3,12 is columns 3 to 14. Any change of a width
// here must be made in datos() too.
QByteArray plantilla()
{
    return "[LINEAS]\r\n"
           "Remesa=01,1,2/Remesas<0>0(2\\\r\n"
           "Orden=02,1,2@O,80,1#/Linea<0>5(0\\\r\n"
           "Benef=02,1,2/Linea<0>3(0\\\r\n"
           "[CAMPOS]\r\n"
           "[Remesa]\r\n"
           "Descripcion=3,30,ALFANUMERICO,[7-Remesas].Descripcion\r\n"
           "Fecha=33,6,FECHA_DDMMAA,[7-Remesas].FEmision\r\n"
           "[Orden]\r\n"
           "Importe=3,12,NUMERICO,[3-Ordenes].Importe\r\n"
           "Divisa=15,3,ALFANUMERICO,[3-Ordenes].IdDivisa\r\n"
           "Gastos=18,3,ALFANUMERICO,[3-Ordenes].Gastos\r\n"
           "Libre=21,10,ALFANUMERICO\r\n"
           "Observaciones=31,40,ALFANUMERICO,[3-Ordenes].Observaciones\r\n"
           "Fecha=71,6,FECHA_DDMMAA,[3-Ordenes].FechaValor\r\n"
           "[Benef]\r\n"
           "Nombre=3,40,ALFANUMERICO,[5-Beneficiarios].Nombre\r\n"
           "Cuenta=43,24,ALFANUMERICO,[6-Cuentas_Beneficiario].Cuenta\r\n"
           "Pais=67,2,ALFANUMERICO,[5-Beneficiarios].Pais\r\n";
}

QByteArray datos()
{
    QByteArray texto;
    texto.reserve(kLineas * 84);
    texto += "01REMESA DE MEDIDA                150326\r\n";
    for (int i = 1; i < kLineas; i += 2) {
        // Columns: 2 of key, 12 of amount, 3 of currency, 3 of charges, 10 blanks, 40 of remarks,
        // which end at column 70. The date then fills 71 to 76, and three blanks bring the O to
        // column 80. For i = 1 the amount is 000000100001.
        QByteArray orden = "02" + QByteArray::number(100000 + i).rightJustified(12, '0') + "840SHA" + QByteArray(10, ' ')
                           + QByteArray("PAGO NUMERO ") + QByteArray::number(i).leftJustified(28, ' ') + "150326   O";
        texto += orden + "\r\n";
        texto += "02" + QByteArray("BENEFICIARIO ") + QByteArray::number(i).leftJustified(27, ' ') + "ES9121000418450200051332"
                 + "ES\r\n";
    }
    return texto;
}

// The files are written once, before the timed loop, and no database is opened here. Each pass
// builds its own sink and engine, so neither incidences nor grouping state carry over from one
// pass to the next.
void BM_ImportacionSecuencial(benchmark::State& state)
{
    QTemporaryDir carpeta;
    const QString rutaPlantilla = carpeta.filePath(QStringLiteral("medida.sec"));
    const QString rutaDatos = carpeta.filePath(QStringLiteral("medida.txt"));
    const QString rutaCuentas = carpeta.filePath(QStringLiteral("cuentas.ini"));
    escribir(rutaPlantilla, plantilla());
    escribir(rutaDatos, datos());
    escribir(rutaCuentas, "X=100\r\n");
    gstrFicheroCuentasValidas = rutaCuentas;
    gstrFormatoFecha = QStringLiteral("dd/mm/yyyy");

    for (auto _ : state) {
        SinkSecuencialMedida sink;
        // The factory hands over null records for all four roles, so what is timed ends where a
        // real record would begin its work. The sink is declared first and therefore outlives the
        // engine that was given it.
        cImportSecuencial motor(sink, [](cImportSecuencial&) {
            RegistrosSecuencial r;
            r.tRemesa = std::make_unique<RegistroNulo>();
            r.tOrdenante = std::make_unique<RegistroNulo>();
            r.tOrden = std::make_unique<RegistroNulo>();
            r.tBeneficiario = std::make_unique<RegistroNulo>();
            return r;
        });
        motor.ImportacionSecuencial(rutaPlantilla, rutaDatos, QString());
        benchmark::DoNotOptimize(sink.incidencias);
    }
    // Makes the reported rate one of lines, not orders; two lines make an order.
    state.SetItemsProcessed(state.iterations() * kLineas);
}
BENCHMARK(BM_ImportacionSecuencial)->Unit(benchmark::kMillisecond);

// Orders in the data of the benchmark through the records; it also scales that benchmark's rate,
// so both follow a change here.
constexpr int kOrdenes = 20000;

// Here each kind of line has a key of its own, so the first two columns are enough to tell them
// apart. The widths must agree with the padding in datosRegistros(): the name, for example, is
// "PROVEEDOR " (10) and a number padded to 20, the 30 columns from 12 to 41.
QByteArray plantillaRegistros()
{
    return "[LINEAS]\r\n"
           "Remesa=01,1,2/Remesas<0>0(1\\\r\n"
           "Orden=02,1,2/Linea<0>4(0\\\r\n"
           "Benef=03,1,2/Linea<0>6(0\\\r\n"
           "[CAMPOS]\r\n"
           "[Remesa]\r\n"
           "Descripcion=3,30,ALFANUMERICO,[7-Remesas].Descripcion\r\n"
           "[Orden]\r\n"
           "Importe=3,13,NUMERICO,[3-Ordenes].Importe\r\n"
           "Divisa=16,3,ALFANUMERICO,[3-Ordenes].IdDivisa\r\n"
           "Gastos=19,3,ALFANUMERICO,[3-Ordenes].Gastos\r\n"
           "Observaciones=22,30,ALFANUMERICO,[3-Ordenes].Observaciones\r\n"
           "[Benef]\r\n"
           "Clave=3,9,ALFANUMERICO,[5-Beneficiarios].CifBeneficiario\r\n"
           "Nombre=12,30,ALFANUMERICO,[5-Beneficiarios].Nombre\r\n"
           "Plaza=42,20,ALFANUMERICO,[5-Beneficiarios].Plaza\r\n"
           "IBAN=62,4,ALFANUMERICO,[6-Cuentas_Beneficiario].IBAN\r\n"
           "BBAN=66,20,ALFANUMERICO,[6-Cuentas_Beneficiario].BBAN\r\n"
           "ISO=86,2,ALFANUMERICO,[6-Cuentas_Beneficiario].ISO\r\n";
}

QByteArray datosRegistros()
{
    QString texto = QStringLiteral("01REMESA DE MEDIDA\r\n");
    for (int i = 0; i < kOrdenes; ++i) {
        const QString numero = QStringLiteral("%1").arg(i, 10, 10, QLatin1Char('0'));
        // Eight digits of bank and branch, the check digits and a ten-digit account number make
        // the 20 columns of the BBAN field. As the number comes from i (7 gives 0000000007), each
        // order has an account of its own.
        const QString bban = QStringLiteral("21000418") + strCalculaDC(QStringLiteral("21000418"), numero) + numero;
        // Every order has the same amount, 0000000012345, which the two decimals set in the
        // options make 123.45. A negative width in arg() pads on the right, which keeps the
        // columns after it in place.
        texto += QStringLiteral("020000000012345840SHAPAGO %1\r\n").arg(i, -25);
        texto += QStringLiteral("03B%1PROVEEDOR %2CALLE %3%4%5ES\r\n")
                     .arg(i, 8, 10, QLatin1Char('0'))
                     .arg(i, -20)
                     .arg(i, -14)
                     .arg(strCalculaIBAN(bban, true), bban);
    }
    return CodePage::toWindows1252(texto);
}

// Database, template, options and data are all prepared outside the timed loop. The engine also
// depends on the global settings given here, so they must be in place before it runs.
void BM_ImportacionSecuencialRegistros(benchmark::State& state)
{
    QTemporaryDir dir;
    AbrirBaseImportacionMedida(dir);
    gstrValorMinimoIndicador = QStringLiteral("50000");
    gstrFormatoFecha = QStringLiteral("dd/mm/yyyy");
    gstrFicheroCuentasValidas = dir.filePath(QStringLiteral("cuentas.ini"));
    escribir(gstrFicheroCuentasValidas, "X=100\r\n");
    const QString rutaPlantilla = dir.filePath(QStringLiteral("medida.sec"));
    const QString rutaOpciones = dir.filePath(QStringLiteral("medida.opc"));
    escribir(rutaPlantilla, plantillaRegistros());
    escribir(rutaOpciones, "Separador Decimal =  \r\nNumero de decimales = 2\r\nGastos Beneficiario = BEN\r\n"
                           "Gastos Compartidos = SHA\r\nGastos Ordenante = OUR\r\n");
    const QString rutaDatos = dir.filePath(QStringLiteral("medida.txt"));
    escribir(rutaDatos, datosRegistros());

    for (auto _ : state) {
        SinkSecuencialMedida sink;
        cImportSecuencial motor(sink, FabricaRegistrosImportacion());
        motor.ImportacionSecuencial(rutaPlantilla, rutaDatos, rutaOpciones);
        benchmark::DoNotOptimize(sink.incidencias);
    }
    // kIsRate divides the total of orders by the measured time, which is elapsed time because of
    // UseRealTime.
    state.counters["orders_per_second"] =
        benchmark::Counter(static_cast<double>(kOrdenes) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // The connection is global and would outlive this function, while the directory holding its
    // file is removed on return.
    gobjConexion->closeConnection();
}
// One iteration only: the database is made before the loop, so a second pass would import the same
// file into tables already filled. Elapsed time is used because waiting for the disk at a commit
// does not show as processor time.
BENCHMARK(BM_ImportacionSecuencialRegistros)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// --- A file of good orders, against its floor ---------------------------------------------------

QByteArray plantillaBuena()
{
    // The same positions are written a second time as numbers in importarSuelo() and a third as
    // padding in datosBuenos(). All three must change together, or the floor cuts other values
    // than the program and compararBases() stops the run.
    return "[LINEAS]\r\n"
           "Remesa=01,1,2/Remesas<0>0(2\\\r\n"
           "Orden=02,1,2/Linea<0>5(0\\\r\n"
           "Benef=03,1,2/Linea<0>10(0\\\r\n"
           "[CAMPOS]\r\n"
           "[Remesa]\r\n"
           "Descripcion=3,30,ALFANUMERICO,[7-Remesas].Descripcion\r\n"
           "Fecha=33,6,FECHA_DDMMAA,[7-Remesas].FEmision\r\n"
           "[Orden]\r\n"
           "Importe=3,13,NUMERICO,[3-Ordenes].Importe\r\n"
           "Divisa=16,3,ALFANUMERICO,[3-Ordenes].IdDivisa\r\n"
           "Gastos=19,3,ALFANUMERICO,[3-Ordenes].Gastos\r\n"
           "Concepto=22,2,ALFANUMERICO,[3-Ordenes].Concepto_Orden\r\n"
           "Observaciones=24,30,ALFANUMERICO,[3-Ordenes].Observaciones\r\n"
           "[Benef]\r\n"
           "Clave=3,9,ALFANUMERICO,[5-Beneficiarios].CifBeneficiario\r\n"
           "Nombre=12,30,ALFANUMERICO,[5-Beneficiarios].Nombre\r\n"
           "Plaza=42,20,ALFANUMERICO,[5-Beneficiarios].Plaza\r\n"
           "CP=62,5,ALFANUMERICO,[5-Beneficiarios].CodPostal\r\n"
           "Localidad=67,15,ALFANUMERICO,[5-Beneficiarios].Localidad\r\n"
           "Pais=82,14,ALFANUMERICO,[5-Beneficiarios].Descripcion_Pais\r\n"
           "IBAN=96,4,ALFANUMERICO,[6-Cuentas_Beneficiario].IBAN\r\n"
           "BBAN=100,20,ALFANUMERICO,[6-Cuentas_Beneficiario].BBAN\r\n"
           "Swift=120,11,ALFANUMERICO,[6-Cuentas_Beneficiario].Swift\r\n"
           "ISO=131,2,ALFANUMERICO,[6-Cuentas_Beneficiario].ISO\r\n";
}

// The TR in the concept columns of every order line of datosBuenos() matches the transfer concept
// set here, and SHA matches the shared charges.
const QByteArray kOpcionesBuenas = "Separador Decimal =  \r\nNumero de decimales = 2\r\nGastos Beneficiario = BEN\r\n"
                                   "Gastos Compartidos = SHA\r\nGastos Ordenante = OUR\r\nEspecial Tipo Transferencia = \r\n"
                                   "Especial Tipo Cheque = \r\nEspecial Concepto Orden Transferencia = TR\r\n"
                                   "Especial Concepto Orden Cheque = CH\r\nEspecial Indicador Mercancia = 01\r\n"
                                   "Especial Indicador No Mercancia = 02\r\n";

// A batch line, then per order an order line and a beneficiary line: even orders pay a Spanish
// account (IBAN prefix and BBAN), odd ones an account in the United States (number and BIC).
QByteArray datosBuenos(int ordenes)
{
    QString texto = QStringLiteral("01") + QStringLiteral("REMESA BUENA").leftJustified(30) + QStringLiteral("150326\r\n");
    for (int i = 0; i < ordenes; ++i) {
        const QString numero = QStringLiteral("%1").arg(i, 10, 10, QLatin1Char('0'));
        // Amounts repeat every 1,000 orders: i = 1234 gives 12345 + 234 = 12579, that is 125.79
        // with two decimals.
        texto += QStringLiteral("02%1").arg(12345 + i % 1000, 13, 10, QLatin1Char('0')) + QStringLiteral("840SHATR")
                 + QStringLiteral("FACTURA %1").arg(i).leftJustified(30) + QStringLiteral("\r\n");
        // Columns 82 to 132 of the beneficiary line, 51 in both cases: country name (14), IBAN
        // prefix (4), number (20), BIC (11), ISO code (2). The Spanish case leaves the BIC blank
        // and the other leaves the IBAN prefix blank, so the fields behind them stay in place.
        QString cuenta;
        if (i % 2 == 0) {
            const QString bban = QStringLiteral("21000418") + strCalculaDC(QStringLiteral("21000418"), numero) + numero;
            cuenta = QStringLiteral("ESPAÑA").leftJustified(14) + strCalculaIBAN(bban, true) + bban + QString(11, u' ') + QStringLiteral("ES");
        } else {
            cuenta = QStringLiteral("ESTADOS UNIDOS    0000000000") + numero + QStringLiteral("CHASUS33XXXUS");
        }
        // The code is PRV and six digits, which fills its nine columns exactly for i up to
        // 999,999; a longer number would shift the rest of the line. Being different for each
        // order, it makes every beneficiary a new one.
        texto += QStringLiteral("03PRV%1%2%3%4%5%6\r\n")
                     .arg(i, 6, 10, QLatin1Char('0'))
                     .arg(QStringLiteral("PROVEEDOR %1").arg(i), -30)
                     .arg(QStringLiteral("CALLE %1").arg(i), -20)
                     .arg(i % 2 == 0 ? QStringLiteral("28001") : QStringLiteral("10001"))
                     .arg(i % 2 == 0 ? QStringLiteral("MADRID") : QStringLiteral("NEW YORK"), -15)
                     .arg(cuenta);
    }
    // Fields are cut by position, so each character must take one byte. The Ñ of ESPAÑA does in
    // Windows-1252; in UTF-8 it would take two.
    return CodePage::toWindows1252(texto);
}

// The program's files and database settings for the good file of that many orders.
struct EscenarioBueno
{
    // Must stay the first member: the paths below are initialised from it, in order of
    // declaration. The object has to live as long as the imports, because its destruction removes
    // the files.
    QTemporaryDir dir;
    QString rutaPlantilla = dir.filePath(QStringLiteral("buena.sec"));
    QString rutaOpciones = dir.filePath(QStringLiteral("buena.opc"));
    QString rutaDatos = dir.filePath(QStringLiteral("buena.txt"));

    // Sets globals as well as writing files. They stay set after the object is gone, and the
    // accounts path then names a file that has been removed with the directory.
    explicit EscenarioBueno(int ordenes)
    {
        gstrValorMinimoIndicador = QStringLiteral("50000");
        gstrFormatoFecha = QStringLiteral("dd/mm/yyyy");
        gstrFicheroCuentasValidas = dir.filePath(QStringLiteral("cuentas.ini"));
        escribir(gstrFicheroCuentasValidas, "X=100\r\n");
        escribir(rutaPlantilla, plantillaBuena());
        escribir(rutaOpciones, kOpcionesBuenas);
        escribir(rutaDatos, datosBuenos(ordenes));
    }
};

// A sqlite3 statement prepared once and run with its values bound as text, numbers or NULL.
class Sentencia
{
public:
    // A statement that does not compile ends the process, so every constructed object holds a
    // usable one.
    Sentencia(sqlite3* db, const char* sql)
        : m_db(db)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK)
            qFatal("floor: %s", sqlite3_errmsg(db));
    }
    // Must run before the connection closes, since SQLite does not fully close a connection with
    // statements pending. In importarSuelo() the statements are locals and the caller owns the
    // database, which gives that order.
    ~Sentencia() { sqlite3_finalize(m_stmt); }
    Sentencia(const Sentencia&) = delete;
    Sentencia& operator=(const Sentencia&) = delete;

    Sentencia& texto(int i, QStringView valor)
    {
        // The length is in bytes, two for each UTF-16 unit. SQLITE_TRANSIENT makes SQLite copy the
        // text at once, which is needed because callers pass views of temporaries, such as the
        // batch date. A blank field trimmed to length 0 still has a pointer and is stored as ''; a
        // null pointer would be stored as NULL.
        sqlite3_bind_text16(m_stmt, i, valor.utf16(), static_cast<int>(valor.size() * 2), SQLITE_TRANSIENT);
        return *this;
    }
    Sentencia& entero(int i, qint64 valor)
    {
        sqlite3_bind_int64(m_stmt, i, valor);
        return *this;
    }
    Sentencia& real(int i, double valor)
    {
        sqlite3_bind_double(m_stmt, i, valor);
        return *this;
    }
    Sentencia& nulo(int i)
    {
        sqlite3_bind_null(m_stmt, i);
        return *this;
    }
    // Runs it; true when it gave a row.
    bool ejecutar()
    {
        const int rc = sqlite3_step(m_stmt);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            qFatal("floor: %s", sqlite3_errmsg(m_db));
        // The reset makes the statement ready for its next run and ends the read of a SELECT. It
        // keeps the bound values, so a caller must bind again each parameter that changes. After
        // it the row can no longer be read, hence the plain yes or no as result.
        sqlite3_reset(m_stmt);
        return rc == SQLITE_ROW;
    }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

// The floor: on its open database, reads the same file, cuts the same positions and writes the same rows (the batch,
// then per order a look-up of the beneficiary by its code, the beneficiary, its account and the
// order), in groups committed every 250 ms.
void importarSuelo(platform::Database& base, const QString& rutaDatos)
{
    sqlite3* db = base.handle();
    QFile fichero(rutaDatos);
    if (!fichero.open(QIODevice::ReadOnly))
        qFatal("floor: cannot read %s", qPrintable(rutaDatos));
    // Read whole, so the lines below can be cut out of this buffer without copying their bytes; it
    // must stay unchanged until the loop ends.
    const QByteArray datos = fichero.readAll();

    Sentencia remesa(db, "INSERT INTO Remesas (Descripcion, FEmision) VALUES (?, ?)");
    Sentencia existe(db, "SELECT IdBeneficiario FROM Beneficiarios WHERE CifBeneficiario = ? LIMIT 1");
    Sentencia beneficiario(db, "INSERT INTO Beneficiarios (CifBeneficiario, Nombre, Plaza, CodPostal, Email, Localidad, Pais, "
                               "TipoPersona) VALUES (?, ?, ?, ?, '', ?, ?, 'O')");
    Sentencia cuenta(db, "INSERT INTO Cuentas_Beneficiario (IdBeneficiario, Cuenta, Swift, Pais) VALUES (?, ?, ?, ?)");
    // The constants in this statement and in the beneficiary's are the values that the program's
    // rows must also hold for this file; compararBases() stops the run if they differ.
    Sentencia orden(db, "INSERT INTO Ordenes (IdRemesa, IdBeneficiario, Importe, Gastos, Observaciones, Estado, IdCuenta, "
                        "IdTipoProducto, IdDivisa) VALUES (?, ?, ?, '3', ?, 1, ?, '1', ?)");

    // Measures the age of the open transaction, not of the run: it restarts with each BEGIN.
    QElapsedTimer reloj;
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    reloj.start();
    // Called before the first write of a document, never in the middle, so a commit cannot
    // separate a beneficiary from its account and order. The age is looked at only here: a group
    // that reaches 250 ms during a document is closed when the next one begins.
    const auto documento = [&] {
        if (reloj.elapsed() >= 250) {
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
            sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            reloj.start();
        }
    };
    qint64 idRemesa = 0;
    // An order row needs the ids of its beneficiary and account, which exist only after the line
    // that follows, so the order line waits here until then.
    QString lineaOrden;
    for (qsizetype inicio = 0; inicio < datos.size();) {
        // A line ends at CR, and the step of two passes over CR and LF. Without a CR the rest of
        // the file is the last line, and the start then lies beyond the size, which ends the loop.
        qsizetype fin = datos.indexOf('\r', inicio);
        if (fin < 0)
            fin = datos.size();
        const QString linea = CodePage::fromWindows1252(QByteArray::fromRawData(datos.constData() + inicio, fin - inicio));
        inicio = fin + 2;
        // Takes positions as the template gives them, from 1: campo(33, 6) is mid(32, 6). The
        // result is a view into this line's text and must not be kept for the next pass.
        const auto campo = [&linea](int desde, int tamano) { return QStringView(linea).mid(desde - 1, tamano).trimmed(); };
        if (linea.startsWith(u"01")) {
            documento();
            const QStringView fecha = campo(33, 6);
            // DDMMAA turned into an ISO date, with the century fixed at 20: 150326 gives 26, 03
            // and 15, so 2026-03-15.
            remesa.texto(1, campo(3, 30)).texto(2, QStringLiteral("20%1-%2-%3").arg(fecha.mid(4, 2), fecha.mid(2, 2), fecha.left(2))).ejecutar();
            idRemesa = sqlite3_last_insert_rowid(db);
        } else if (linea.startsWith(u"02")) {
            lineaOrden = linea;
        } else if (linea.startsWith(u"03")) {
            documento();
            const QStringView cif = campo(3, 9);
            // The look-up is part of the work being measured, but it must find nothing: each order
            // brings a new code, so a hit means that the database was not empty.
            if (existe.texto(1, cif).ejecutar())
                qFatal("floor: the beneficiary exists");
            const bool espana = campo(131, 2) == u"ES";
            // The country stored is the two-letter code chosen by the account's ISO columns, not
            // the name in columns 82 to 95: ESPAÑA becomes ES.
            beneficiario.texto(1, cif)
                .texto(2, campo(12, 30))
                .texto(3, campo(42, 20))
                .texto(4, campo(62, 5))
                .texto(5, campo(67, 15))
                .texto(6, espana ? u"ES" : u"US")
                .ejecutar();
            const qint64 idBeneficiario = sqlite3_last_insert_rowid(db);
            // Prefix and number are trimmed apart and then joined. A Spanish account gives 24
            // characters; for an account in the United States the prefix is blank and only the 20
            // digits remain.
            QString numero = campo(96, 4).toString();
            numero += campo(100, 20);
            cuenta.entero(1, idBeneficiario).texto(2, numero).texto(3, campo(120, 11)).texto(4, campo(131, 2)).ejecutar();
            const qint64 idCuenta = sqlite3_last_insert_rowid(db);
            const QStringView o(lineaOrden);
            // The offsets into the waiting order line count from 0, unlike those of campo():
            // mid(2, 13) is columns 3 to 15. There 0000000012345 becomes 12345 and, divided by
            // 100, 123.45.
            orden.entero(1, idRemesa)
                .entero(2, idBeneficiario)
                .real(3, static_cast<double>(o.mid(2, 13).toLongLong()) / 100.0)
                .texto(4, o.mid(23, 30).trimmed())
                .entero(5, idCuenta)
                .texto(6, o.mid(15, 3))
                .ejecutar();
        }
    }
    // Closes the last group, which is still open whatever its age; without it those rows would be
    // rolled back when the connection closes.
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

// Every row of the table, ordered by its id, as text.
QStringList filasTabla(platform::Database& db, const char* tabla, const char* id)
{
    // NULL is written as a word, so it differs from an empty text when rows are compared. The ids
    // are among the columns, so two databases agree only if their rows were also inserted in the
    // same order.
    QStringList filas;
    platform::Recordset rs = db.query(QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(QLatin1String(tabla), QLatin1String(id)).toStdString());
    for (; !rs.eof(); rs.moveNext()) {
        QStringList valores;
        for (int c = 0; c < rs.fieldCount(); ++c)
            valores << (rs.isNull(c) ? QStringLiteral("NULL") : rs.field(c).toString());
        filas << valores.join(u'|');
    }
    return filas;
}

// The rows of the program and of the floor, table by table: the same number, and the same values
// in every 97th row and the last.
void compararBases(const QString& rutaPrograma, const QString& rutaSuelo, int ordenes)
{
    auto programa = platform::Database::open(rutaPrograma, gstrPasswordBD);
    auto suelo = platform::Database::open(rutaSuelo, gstrPasswordBD);
    const std::pair<const char*, const char*> tablas[] = {{"Remesas", "IdRemesa"},
                                                          {"Beneficiarios", "IdBeneficiario"},
                                                          {"Cuentas_Beneficiario", "IdCuenta"},
                                                          {"Ordenes", "IdOrden"}};
    for (const auto& [tabla, id] : tablas) {
        const QStringList a = filasTabla(*programa, tabla, id);
        const QStringList b = filasTabla(*suelo, tabla, id);
        // The name is compared as text through QByteArray; comparing the two char pointers would
        // compare addresses.
        const qsizetype esperadas = QByteArray(tabla) == "Remesas" ? 1 : ordenes;
        if (a.size() != esperadas || b.size() != esperadas)
            qFatal("%s: %lld rows by the program, %lld by the floor, %lld expected", tabla, qint64(a.size()), qint64(b.size()),
                   qint64(esperadas));
        // Steps of 97, with a last step shortened to land on the final row. With 200 rows it
        // visits 0, 97, 194 and 199; from 199 the next index is 296 and the loop ends. With one
        // row it visits 0 and stops.
        for (qsizetype i = 0; i < a.size(); i = (i + 1 < a.size() && i + 97 >= a.size()) ? a.size() - 1 : i + 97) {
            if (a.at(i) != b.at(i))
                qFatal("%s row %lld:\n program %s\n floor   %s", tabla, qint64(i), qPrintable(a.at(i)), qPrintable(b.at(i)));
        }
    }
}


// Each pair runs the program and then the floor on the same data file, close together in time, so
// that a slow spell of the machine tends to touch both sides of a ratio. Creating the databases,
// checking the counters and comparing the rows stay outside both timed stretches.
void BM_ImportacionSecuencialBuena(benchmark::State& state)
{
    const int ordenes = static_cast<int>(state.range(0));
    constexpr int kPares = 5;
    EscenarioBueno escenario(ordenes);
    std::vector<double> ratios;
    std::vector<double> ratiosCpu;
    std::vector<double> programa;
    std::vector<double> suelo;
    for (auto _ : state) {
        for (int par = 0; par < kPares; ++par) {
            QTemporaryDir dirPrograma;
            AbrirBaseImportacionMedida(dirPrograma);
            SinkSecuencialMedida sink;
            QElapsedTimer reloj;
            reloj.start();
            // Processor time of this thread alone. Work done on another thread would show in the
            // elapsed time but not in this figure.
            const double cpuPrograma0 = segundosCpu(CLOCK_THREAD_CPUTIME_ID);
            {
                // The inner block destroys the engine before the clocks are read, so whatever its
                // destruction still has to do is charged to the program.
                cImportSecuencial motor(sink, FabricaRegistrosImportacion());
                motor.ImportacionSecuencial(escenario.rutaPlantilla, escenario.rutaDatos, escenario.rutaOpciones);
            }
            const double segundosPrograma = static_cast<double>(reloj.nsecsElapsed()) / 1e9;
            const double cpuPrograma = segundosCpu(CLOCK_THREAD_CPUTIME_ID) - cpuPrograma0;
            // Closed after the clocks are read and before compararBases() opens the same file.
            gobjConexion->closeConnection();
            // An erroneous order would take another path through the program, and the ratio would
            // compare different work. The run therefore stops unless all orders were imported
            // without an error and no incidence mentions a document.
            if (sink.contadores.lngOrdenesImp != ordenes || sink.contadores.lngOrdenesErr != 0 || sink.contadores.lngBenefErr != 0
                || sink.incidencias.contains(QLatin1String("documento")))
                qFatal("the good file is not good: %d orders, %d erroneous; %s", sink.contadores.lngOrdenesImp,
                       sink.contadores.lngOrdenesErr, qPrintable(sink.incidencias.left(2000)));

            QTemporaryDir dirSuelo;
            // Opened and closed at once just to create the empty database; the floor then opens
            // the file with a handle of its own.
            AbrirBaseImportacionMedida(dirSuelo);
            gobjConexion->closeConnection();
            double segundosSuelo = 0;
            double cpuSuelo = 0;
            {
                // Opened before the clock starts, as the program's own connection is.
                auto baseSuelo = platform::Database::open(dirSuelo.filePath(QStringLiteral("medida.mcr")), gstrPasswordBD);
                reloj.start();
                const double cpuSuelo0 = segundosCpu(CLOCK_THREAD_CPUTIME_ID);
                importarSuelo(*baseSuelo, escenario.rutaDatos);
                segundosSuelo = static_cast<double>(reloj.nsecsElapsed()) / 1e9;
                cpuSuelo = segundosCpu(CLOCK_THREAD_CPUTIME_ID) - cpuSuelo0;
            }

            // Reading back whole tables is slow and the later pairs repeat the same input, so only
            // the first is compared. Both databases are closed by now and their directories still
            // exist.
            if (par == 0)
                compararBases(dirPrograma.filePath(QStringLiteral("medida.mcr")), dirSuelo.filePath(QStringLiteral("medida.mcr")), ordenes);
            programa.push_back(segundosPrograma);
            suelo.push_back(segundosSuelo);
            // Above 1 the program is slower than the floor: 3 s against 2 s gives 1.5. The ratio
            // is taken within a pair, so the median of the ratios need not equal the ratio of the
            // two medians.
            ratios.push_back(segundosPrograma / segundosSuelo);
            ratiosCpu.push_back(cpuPrograma / cpuSuelo);
        }
    }
    state.counters["ratio_min"] = *std::min_element(ratios.begin(), ratios.end());
    state.counters["ratio_median"] = mediana(ratios);
    state.counters["cpu_ratio_min"] = *std::min_element(ratiosCpu.begin(), ratiosCpu.end());
    state.counters["cpu_ratio_median"] = mediana(ratiosCpu);
    // Seconds turned into microseconds and shared among the orders: 1.5 s for 20,000 orders is 75.
    state.counters["program_us_per_order"] = mediana(programa) * 1e6 / ordenes;
    state.counters["floor_us_per_order"] = mediana(suelo) * 1e6 / ordenes;
}

// The sizes measured: 20,000 orders, and 200,000 too when QUELMAR_BENCH_GRANDE is set.
void tamanosBuenos(benchmark::internal::Benchmark* b)
{
    b->Arg(20000);
    // Any value that is not empty turns the large size on, even 0.
    if (!qEnvironmentVariableIsEmpty("QUELMAR_BENCH_GRANDE"))
        b->Arg(200000);
}
// A single iteration, because the five pairs inside it are the repetition. The time the library
// prints covers both sides and their preparation, so the counters are the figures to read.
BENCHMARK(BM_ImportacionSecuencialBuena)->Apply(tamanosBuenos)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
