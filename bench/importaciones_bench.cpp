// The five catalogue imports against a minimal reader, in one process and one run: for generated
// files of 10,000 and 100,000 records, each import runs on a fresh database built from the
// schema, and so does a reader that only parses the same file and writes the same rows in one
// transaction, through a connection with the same cipher settings. The table printed gives both
// times and their ratio.
//
//   importaciones_bench [records ...] [--repeticiones N] [--savepoints] [--temp-memoria] [--solo NAME]
//
// Both the wall time and the processor time of the process are measured (the latter does not
// count waits for the disk, which on a busy machine swamp everything else). Each measurement is
// the best of N runs (default 3 for 10,000 records, 1 above). --savepoints
// runs the grouped imports with a savepoint per record instead of replaying a failed group;
// --temp-memoria keeps the engine's temporary files in memory on both connections; --solo runs
// only the import of that name (for a profile of one import).

#include "Medida.h"
#include "SinkMedida.h"
#include "imports/CImportacionOrdenantes.h"
#include "core/ImportacionSink.h"
#include "core/LoteImportacion.h"
#include "core/ClassRegistry.h"
#include "core/Configuracion.h"
#include "core/FiltroCaracteres.h"
#include "core/Globales.h"
#include "core/Globals.h"
#include "core/Validadores.h"
#include "core/cConexion.h"
#include "platform/AppError.h"
#include "platform/CodePage.h"
#include "platform/Database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace {

// Shared by both sides of the comparison: crearBase creates the files with it, lector opens with
// it, and the constructor of Medida puts it in gstrPasswordBD before openConnection is called.
const QString kKey = QStringLiteral("clave-de-medida");


// An unreadable file ends the process through qFatal, so callers need no error check; an empty
// file simply gives an empty array.
QByteArray leer(const QString& ruta)
{
    QFile file(ruta);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(ruta));
    return file.readAll();
}

QString esquema()
{
    return QString::fromUtf8(leer(QStringLiteral(QUELMAR_SOURCE_DIR "/db/schema.sql")));
}

// The catalogues a favourites file is checked against.
const char* const kCatalogosBase[] = {
    "INSERT INTO Paises (PaisSwf, Descripcion, PaisDGA, UE) VALUES ('ES', 'ESPAÑA', '011', -1)",
    "INSERT INTO Paises (PaisSwf, Descripcion, PaisDGA, UE) VALUES ('DE', 'ALEMANIA', '004', -1)",
    "INSERT INTO Paises (PaisSwf, Descripcion, PaisDGA, UE) VALUES ('FR', 'FRANCIA', '001', -1)",
    "INSERT INTO Paises (PaisSwf, Descripcion, PaisDGA, UE) VALUES ('US', 'ESTADOS UNIDOS', '400', 0)",
    "INSERT INTO Paises (PaisSwf, Descripcion, PaisDGA, UE) VALUES ('MA', 'MARRUECOS', '204', 0)",
    "INSERT INTO OficinasHV (ClaveOficina, Domicilio, Plaza, Provincia) VALUES ('0001', 'CL ALCALA 45', 'MADRID', 'MADRID')",
};

// A fresh database at `ruta` with the schema and the base catalogues.
void crearBase(const QString& ruta)
{
    // The same two paths are used again for every repetition, so the file of the previous run has
    // to go before create.
    QFile::remove(ruta);
    auto db = platform::Database::create(ruta, kKey);
    db->executeScript(esquema());
    for (const char* sql : kCatalogosBase)
        db->execute(sql);
}

// ---------------------------------------------------------------------------------------------
// Generated files

QString fijo(const QString& texto, int ancho)
{
    // Cuts first and pads afterwards, so the result is exactly `ancho` characters and the columns
    // after it stay in place. "DIVISA Nº 12345" just fills its 15.
    return texto.left(ancho).leftJustified(ancho);
}

// Pads with zeros but never cuts: 5 in width 3 gives "005", while 1000 would take four characters
// and shift the rest of the record. Callers with narrow columns reduce the value with a modulo
// first.
QString numero(qint64 valor, int ancho)
{
    return QStringLiteral("%1").arg(valor, ancho, 10, QLatin1Char('0'));
}

// Records of 32 characters: code 3, letters 3, description 15, rate 11. Record 12345 gets code 371
// and the rate "5,2345", right-aligned with a decimal comma.
QString divisas(int n)
{
    QString texto;
    for (int i = 0; i < n; ++i) {
        // Codes run from 2 to 999 and start again after 998 records, so larger files contain
        // repeated codes and both sides must cope with them.
        const int codigo = 2 + i % 998;
        texto += numero(codigo, 3) + QStringLiteral("ZZZ") + fijo(QStringLiteral("DIVISA Nº %1").arg(i), 15)
            + QStringLiteral("%1,%2").arg(1 + i % 7).arg(i % 10000, 4, 10, QLatin1Char('0')).rightJustified(11) + u'\n';
    }
    return texto;
}

QString paises(int n)
{
    QString texto;
    for (int i = 0; i < n; ++i) {
        // The first letter changes fastest: AA, BA, CA and so on, with 676 pairs before they
        // repeat. Record 472 gives "ES", which crearBase has already inserted, so even the first
        // round meets existing countries.
        const QString codigo = QString(QChar(u'A' + i % 26)) + QChar(u'A' + (i / 26) % 26);
        texto += codigo + fijo(QStringLiteral("PAÍS NÚMERO %1").arg(i), 36) + numero(i % 1000, 3) + QString::number(i % 2) + u'\n';
    }
    return texto;
}

QString oficinas(int n)
{
    QString texto;
    for (int i = 0; i < n; ++i) {
        const QString ciudad = i % 3 == 0 ? QStringLiteral("A CORUÑA") : QStringLiteral("MÁLAGA");
        // Columns of 4, 11, 27 and 40 characters. The office number is unique up to 10,000
        // records; in a file of 100,000 each number appears ten times.
        texto += numero(i % 10000, 4) + fijo(ciudad, 11) + fijo(ciudad, 27) + fijo(QStringLiteral("CL DE ALCALÁ %1").arg(i), 40) + u'\n';
    }
    return texto;
}

// A company tax code with a valid control character.
QString cif(int i)
{
    const QString cuerpo = numero(1000000 + i, 7);
    int a = 0;
    int b = 0;
    for (int k = 0; k < 7; ++k) {
        const int d = cuerpo[k].digitValue();
        // The second, fourth and sixth digits are added as they are; the others are doubled and
        // the digits of the result added. For i = 12 the body is 1000012, the sums are 1 and 6,
        // and the control digit is 3: "A10000123".
        if (k % 2 == 1) {
            a += d;
        } else {
            const int doble = 2 * d;
            b += doble / 10 + doble % 10;
        }
    }
    // The outer modulo turns a result of 10 into 0 when the sum is a multiple of ten, which keeps
    // the control to one digit.
    return QStringLiteral("A") + cuerpo + QString::number((10 - (a + b) % 10) % 10);
}

// Users with their payer (one company for every ten users) and a charge account, half of them
// accounts of the bank (entity 9912, an accepted type), half of another bank.
QString usuarios(int n)
{
    QString texto;
    for (int i = 0; i < n; ++i) {
        const bool banco = i % 2 == 0;
        // Columns start at 1 (user), 20 (name), 50 (tax code), 60 (company), 90 (bank and office),
        // 98 (account type and number), 110 (description) and 140 (alias). leerUsuarios reads by
        // these positions, so a change of width here must be made there too.
        texto += fijo(QStringLiteral("U%1").arg(i, 6, 10, QLatin1Char('0')), 19) + fijo(QStringLiteral("USUARIO NÚMERO %1").arg(i), 30)
            + fijo(cif(i / 10), 10) + fijo(QStringLiteral("EMPRESA %1 SL").arg(i / 10), 30)
            + (banco ? QStringLiteral("99120001") : QStringLiteral("21000418")) + (banco ? QStringLiteral("10") : QStringLiteral("45"))
            + numero(i, 7) + QStringLiteral("   ") + fijo(QStringLiteral("CUENTA %1").arg(i), 30)
            + fijo(QStringLiteral("ALIAS %1").arg(i), 30) + u'\n';
    }
    return texto;
}

// The check digits need the bank, office and account number, and the IBAN prefix needs the
// complete account, hence the order. favoritos calls this for multiples of 4, so the 9912 entity
// comes up when i is a multiple of 20.
QString ibanEspanol(int i)
{
    const QString entidadOficina = i % 5 == 0 ? QStringLiteral("99120001") : QStringLiteral("21000418");
    const QString cuenta = numero(i, 10);
    const QString ccc = entidadOficina + strCalculaDC(entidadOficina, cuenta) + cuenta;
    return strCalculaIBAN(ccc, true) + ccc;
}

// Favourites: Spanish, German and American transfers and cheques, in turns.
QString favoritos(int n)
{
    QString texto;
    for (int i = 0; i < n; ++i) {
        // The leading %1 is still open here and takes the three-letter type in the switch. With it
        // filled in, the header is 132 characters long, so the part that depends on the type
        // starts at position 133.
        const QString cabecera = QStringLiteral("%1") + QString(57, u' ') + QStringLiteral("840") + QString(16, u' ') + QStringLiteral("840")
            + fijo(QStringLiteral("PROVEEDOR NÚMERO %1").arg(i), 50);
        QString registro;
        switch (i % 4) {
        case 0:
            registro = cabecera.arg(QStringLiteral("TRF")) + QStringLiteral("CAIXESBBXXX") + fijo(ibanEspanol(i), 34) + QString(16, u' ')
                + fijo(QStringLiteral("CL MAYOR %1, MADRID").arg(i), 50);
            break;
        case 1:
            registro = cabecera.arg(QStringLiteral("TRF")) + QStringLiteral("COBADEFFXXX") + fijo(QStringLiteral("DE89370400440532013000"), 34)
                + QString(16, u' ') + fijo(QStringLiteral("HAUPTSTRASSE %1, MÜNCHEN").arg(i), 50);
            break;
        case 2:
            registro = cabecera.arg(QStringLiteral("TRF")) + QStringLiteral("CHASUS33XXX") + fijo(numero(i, 12), 34) + QString(16, u' ')
                + fijo(QStringLiteral("%1 FIFTH AVENUE, NEW YORK").arg(i), 50);
            break;
        default:
            // A cheque has another layout from position 133: one character, four digits, address
            // at 138, town at 188, postcode at 238 and country at 243. leerFavoritos relies on
            // these positions.
            registro = cabecera.arg(QStringLiteral("CHE")) + QStringLiteral("1") + QStringLiteral("0001")
                + fijo(QStringLiteral("DERB %1").arg(i), 50) + fijo(QStringLiteral("MARRAKECH"), 50) + QStringLiteral("40000")
                + QStringLiteral("MA");
            break;
        }
        // Both layouts are filled up to 309 characters, so the closing "000" falls at position 310
        // whatever the type.
        texto += fijo(registro, 309) + QStringLiteral("000") + u'\n';
    }
    return texto;
}

// ---------------------------------------------------------------------------------------------
// The minimal reader: the same file, the same rows, one transaction, nothing checked.

QStringList registros(const QString& ruta)
{
    // Decoding comes before splitting so that positions count characters, accented ones included.
    // The empty piece after the last line feed is dropped.
    return CodePage::fromWindows1252(leer(ruta)).split(u'\n', Qt::SkipEmptyParts);
}

// Positions count from 1, as in a record description: campo(r, 4, 3) takes characters 4 to 6. A
// position beyond the end gives an empty string, and the padding added by fijo is trimmed.
QString campo(const QString& registro, int posicion, int ancho)
{
    return registro.mid(posicion - 1, ancho).trimmed();
}

double cambio(QString texto)
{
    return texto.replace(u',', u'.').toDouble();
}

void leerDivisas(platform::Database& db, const QString& ruta)
{
    platform::Transaction tx(db);
    db.execute("DELETE FROM Divisas");
    // Codes repeat after 998 records. On a key conflict OR REPLACE lets the later record win,
    // where the OR IGNORE of leerOficinas keeps the earlier one.
    for (const QString& r : registros(ruta))
        db.execute("INSERT OR REPLACE INTO Divisas (IdDivisa, Caracteres, Descripcion, Cambio) VALUES (?, ?, ?, ?)",
                   {campo(r, 1, 3), campo(r, 4, 3), campo(r, 7, 15), cambio(campo(r, 22, 11))});
    tx.commit();
}

void leerPaises(platform::Database& db, const QString& ruta)
{
    platform::Transaction tx(db);
    // Nothing is deleted beforehand, so the base countries stay unless a record replaces them. The
    // flag "1" is stored as -1, the same true value the base catalogues use.
    for (const QString& r : registros(ruta))
        db.execute("INSERT OR REPLACE INTO Paises (PaisSwf, Descripcion, PaisDGA, UE) VALUES (?, ?, ?, ?)",
                   {campo(r, 1, 2), campo(r, 3, 36), campo(r, 39, 3), campo(r, 42, 1) == u"1" ? -1 : 0});
    tx.commit();
}

void leerOficinas(platform::Database& db, const QString& ruta)
{
    platform::Transaction tx(db);
    db.execute("DELETE FROM OficinasHV");
    for (const QString& r : registros(ruta))
        db.execute("INSERT OR IGNORE INTO OficinasHV (ClaveOficina, Provincia, Plaza, Domicilio) VALUES (?, ?, ?, ?)",
                   {campo(r, 1, 4), campo(r, 5, 11), campo(r, 16, 27), campo(r, 43, 40)});
    tx.commit();
}

void leerUsuarios(platform::Database& db, const QString& ruta)
{
    platform::Transaction tx(db);
    for (const QString& r : registros(ruta)) {
        db.execute("INSERT INTO Usuarios (CodUsuario, Nombre, Permisos, Activo) VALUES (?, ?, '00', -1)", {campo(r, 1, 7), campo(r, 20, 30)});
        // Must be read before the inserts below, which can change the last id; the link row at the
        // end of the loop needs the id of this user.
        const qlonglong usuario = db.lastInsertId();
        // Ten consecutive users share a company, so the same payer is written repeatedly and a
        // plain INSERT could fail on the second one.
        db.execute("INSERT OR REPLACE INTO Ordenantes (IdOrdenante, Nombre, TipoPersona, Sufijo, Importada) VALUES (?, ?, 'C', '000', -1)",
                   {campo(r, 50, 10), campo(r, 60, 30)});
        db.execute("INSERT INTO Cuentas_Ordenantes (Cuenta, IdOrdenante, AliasCuenta, DescCuenta) VALUES (?, ?, ?, ?)",
                   {campo(r, 90, 8) + QStringLiteral("00") + campo(r, 98, 9), campo(r, 50, 10), campo(r, 140, 30), campo(r, 110, 30)});
        // Here lastInsertId is the account inserted just above; another insert between the two
        // would link the user to the wrong row.
        db.execute("INSERT INTO Cuentas_Ordenantes_Usuarios (IdUsuario, IdCuenta) VALUES (?, ?)", {usuario, db.lastInsertId()});
    }
    tx.commit();
}

void leerFavoritos(platform::Database& db, const QString& ruta)
{
    platform::Transaction tx(db);
    qlonglong id = 0; // the database is fresh: ids from 1
    for (const QString& r : registros(ruta)) {
        // The type decides which layout applies from position 133 on. What a transfer has no
        // column for, such as postcode and town, is stored as a null string.
        const bool cheque = r.startsWith(QStringLiteral("CHE"));
        ++id;
        db.execute("INSERT INTO Beneficiarios (IdBeneficiario, CifBeneficiario, Nombre, TipoPersona, Plaza, CodPostal, Pais, Localidad) "
                   "VALUES (?, ?, ?, 'O', ?, ?, ?, ?)",
                   {id, QString::number(id), campo(r, 83, 36), cheque ? campo(r, 138, 50) : campo(r, 194, 50),
                    cheque ? campo(r, 238, 5) : QString(), cheque ? campo(r, 243, 2) : QString(), cheque ? campo(r, 188, 31) : QString()});
        // Cheques carry no account, so they get no row here. The country is taken from the fifth
        // and sixth letters of the SWIFT code, at position 137: "COBADEFFXXX" gives "DE".
        if (!cheque)
            db.execute("INSERT INTO Cuentas_Beneficiario (IdBeneficiario, Cuenta, Swift, Pais) VALUES (?, ?, ?, ?)",
                       {id, campo(r, 144, 34), campo(r, 133, 11), campo(r, 137, 2)});
    }
    tx.commit();
}

// ---------------------------------------------------------------------------------------------

// Wall and processor milliseconds since start.
struct Tiempo
{
    double pared = 0;
    double cpu = 0;
};

double cpuMs()
{
    return segundosCpu() * 1e3;
}

// Starts on construction: the processor time is noted first, then the wall clock is started.
// tiempo() stops nothing, so it can be read again for a later point.
class Cronometro
{
public:
    Cronometro()
        : m_cpu(cpuMs())
    {
        m_reloj.start();
    }
    Tiempo tiempo() const { return {static_cast<double>(m_reloj.nsecsElapsed()) / 1e6, cpuMs() - m_cpu}; }

private:
    QElapsedTimer m_reloj;
    double m_cpu;
};

// Ties together what must agree for one import: the generator, the import method and the reader
// all work on the same record layout. `nombre` is also what --solo is compared with.
struct Caso
{
    const char* nombre;
    const char* fichero;
    std::function<QString(int)> generar;
    void (CImportacionOrdenantes::*importar)(const QString&);
    std::function<void(platform::Database&, const QString&)> leer;
};

// Prepares the program's global settings once, then times either side on a database of its own.
// The globals and the connection are shared by the process, so measurements run one after another.
// The directory is held by reference and must outlive the object.
class Medida
{
public:
    explicit Medida(const QTemporaryDir& dir)
        : m_dir(dir)
    {
        // Set before ClassRegistry is first used here, so that the PathINI entry written below
        // goes with a registry file in the temporary directory.
        qputenv("QUELMAR_REGISTRY", dir.filePath(QStringLiteral("registry.ini")).toLocal8Bit());
        m_ini = dir.filePath(QStringLiteral("quelmar.ini"));
        ClassRegistry().CreateKeyValue(HKEY_LOCAL_MACHINE, kClaveRegistroEscritura, QStringLiteral("PathINI"), m_ini);
        gstrFicheroFiltro = dir.filePath(QStringLiteral("filtro.ini"));
        escribir(gstrFicheroFiltro, leer(QStringLiteral(QUELMAR_SOURCE_DIR "/dist/filtro_caracteres.ini")));
        gstrFicheroCuentasValidas = dir.filePath(QStringLiteral("cuentas_validas.ini"));
        escribir(gstrFicheroCuentasValidas, leer(QStringLiteral(QUELMAR_SOURCE_DIR "/dist/cuentas_validas.ini")));
        gstrPasswordBD = kKey;
        // Needs gstrFicheroFiltro, set above. The filter is loaded once into the sink shared by
        // the imports, so its loading is in none of the times.
        m_sink.filtro.blnCargarFiltroCaracteres();
    }

    // The time of the import of `fichero` into a fresh database.
    Tiempo importacion(const Caso& caso, const QString& fichero)
    {
        // Written anew before each import, so nothing an earlier run left in the settings file
        // carries over to this one.
        escribir(m_ini, "[Datos QMR]\r\n");
        const QString base = m_dir.filePath(QStringLiteral("importacion.mcr"));
        crearBase(base);
        gobjConexion->openConnection(base);
        if (m_tempMemoria)
            gobjConexion->database().execute("PRAGMA temp_store = MEMORY");
        // Started after the database is created and opened, and read before it is closed: the time
        // covers building the import object and the import itself, commits included.
        const Cronometro cronometro;
        (CImportacionOrdenantes(m_sink).*caso.importar)(fichero);
        const Tiempo tiempo = cronometro.tiempo();
        gobjConexion->closeConnection();
        return tiempo;
    }

    // Times the same stretch as importacion: creating and opening stay outside, reading and
    // decoding the file are inside, and the result is computed before `db` is destroyed.
    Tiempo lector(const Caso& caso, const QString& fichero)
    {
        const QString base = m_dir.filePath(QStringLiteral("lector.mcr"));
        crearBase(base);
        auto db = platform::Database::open(base, kKey);
        if (m_tempMemoria)
            db->execute("PRAGMA temp_store = MEMORY");
        const Cronometro cronometro;
        caso.leer(*db, fichero);
        return cronometro.tiempo();
    }

    qsizetype incidencias() const { return m_sink.incidencias; }
    // To be set before the first measurement. SQLite keeps temp_store per connection, so both
    // methods apply it again after each opening.
    bool m_tempMemoria = false;

private:
    const QTemporaryDir& m_dir;
    QString m_ini;
    SinkMedida m_sink;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Makes default QLocale objects use the decimal comma, as the generated rates do, whatever the
    // settings of the machine.
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    std::vector<int> tamanos;
    // Zero means not given; the number of runs is then chosen by file size in the loop below.
    int repeticiones = 0;
    bool tempMemoria = false;
    QString solo;
    const QStringList argumentos = app.arguments();
    for (qsizetype i = 1; i < argumentos.size(); ++i) {
        if (argumentos[i] == u"--repeticiones" && i + 1 < argumentos.size())
            repeticiones = argumentos[++i].toInt();
        else if (argumentos[i] == u"--savepoints")
            LoteImportacion::setModo(LoteImportacion::Modo::SavepointPorDocumento);
        else if (argumentos[i] == u"--temp-memoria")
            tempMemoria = true;
        else if (argumentos[i] == u"--solo" && i + 1 < argumentos.size())
            solo = argumentos[++i];
        else
            tamanos.push_back(argumentos[i].toInt());
    }
    if (tamanos.empty())
        tamanos = {10000, 100000};

    const std::vector<Caso> casos = {
        {"divisas", "Divisas.ini", divisas, &CImportacionOrdenantes::Importacion_Divisas, leerDivisas},
        {"paises", "Paises.ini", paises, &CImportacionOrdenantes::Importacion_Paises, leerPaises},
        {"oficinas", "Oficinas-HV.ini", oficinas, &CImportacionOrdenantes::Importacion_OficinasHV, leerOficinas},
        {"usuarios", "usuarios_empresa.ini", usuarios, &CImportacionOrdenantes::Importacion, leerUsuarios},
        {"favoritos", "Favoritos.ini", favoritos, &CImportacionOrdenantes::Importacion_Favoritos, leerFavoritos},
    };

    // Declared before `medida` so that it is destroyed after it: QTemporaryDir deletes its files
    // on destruction.
    QTemporaryDir dir;
    Medida medida(dir);
    medida.m_tempMemoria = tempMemoria;
    std::printf("%-10s %8s | %10s %10s %6s | %10s %10s %6s | %9s\n", "import", "records", "import ms", "reader ms", "ratio",
                "import cpu", "reader cpu", "ratio", "records/s");
    try {
        for (const int n : tamanos) {
            const int veces = repeticiones > 0 ? repeticiones : (n <= 10000 ? 3 : 1);
            for (const Caso& caso : casos) {
                if (!solo.isEmpty() && solo != QLatin1String(caso.nombre))
                    continue;
                const QString fichero = dir.filePath(QString::fromLatin1(caso.fichero));
                // Generated once per import and size, outside the timings, so every repetition of
                // both sides reads the same bytes.
                escribir(fichero, CodePage::toWindows1252(caso.generar(n)));
                // Start values larger than any real time, so the first run always replaces them.
                Tiempo importacion{1e300, 1e300};
                Tiempo lector{1e300, 1e300};
                for (int v = 0; v < veces; ++v) {
                    const Tiempo i = medida.importacion(caso, fichero);
                    const Tiempo l = medida.lector(caso, fichero);
                    // Wall and processor minima are kept separately and may come from different
                    // runs; the ratios printed compare these minima.
                    importacion = {std::min(importacion.pared, i.pared), std::min(importacion.cpu, i.cpu)};
                    lector = {std::min(lector.pared, l.pared), std::min(lector.cpu, l.cpu)};
                }
                // Times are in milliseconds, hence the factor of 1000 in the last column: 10,000
                // records in 500 ms give 20,000 records per second.
                std::printf("%-10s %8d | %10.1f %10.1f %6.2f | %10.1f %10.1f %6.2f | %9.0f\n", caso.nombre, n, importacion.pared,
                            lector.pared, importacion.pared / lector.pared, importacion.cpu, lector.cpu, importacion.cpu / lector.cpu,
                            n / importacion.pared * 1000.0);
                // Shows each row as soon as it is ready, also when the output goes to a pipe or
                // file, and keeps the finished rows if a later import fails.
                std::fflush(stdout);
            }
        }
    } catch (const AppError& error) {
        // An AppError from either side ends the whole run with exit code 1; the remaining imports
        // and sizes are not measured.
        std::fprintf(stderr, "%s: %s\n", qPrintable(error.source()), qPrintable(error.description()));
        return 1;
    }
    // The generated files may still cause incidences, and writing them takes import time. The
    // total covers the whole run, repetitions included, and does not change the exit code.
    if (medida.incidencias() > 0)
        std::fprintf(stderr, "note: the imports reported %lld characters of incidences\n", static_cast<long long>(medida.incidencias()));
    return 0;
}
