#include "FuzzSupport.h"

#include "platform/FileChooser.h"
#include "platform/Messages.h"
#include "platform/ScriptedMessages.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>

namespace fuzz {

namespace {

// Answers every dialog with one path and keeps no record of the requests: a fuzzing run asks
// millions of times.
class DialogoFijo : public FileChooser
{
public:
    QString respuesta;

protected:
    QString askOpenFileName(const FileRequest&) override { return respuesta; }
    QString askSaveFileName(const FileRequest&) override { return respuesta; }
    QString askFolderName(const FileRequest&) override { return respuesta; }
};

struct Proceso
{
    int argc = 1;
    char nombre[8] = "quelmar";
    char* argv[2] = {nombre, nullptr};
    QApplication* app = nullptr;
    QTemporaryDir carpeta;
    ScriptedMessages mensajes;
    DialogoFijo dialogo;
};

Proceso* g_proceso = nullptr;

// Every this many rounds the database file is checked whole.
constexpr int kRondasPorComprobacion = 64;
int g_rondas = 0;
qlonglong g_filasIniciales = -1;

qlonglong filas(platform::Database& db)
{
    QStringList tablas;
    for (platform::Recordset rs = db.query("SELECT name FROM sqlite_master WHERE type = 'table'"); !rs.eof(); rs.moveNext())
        tablas << rs.text("name");
    qlonglong total = 0;
    for (const QString& tabla : tablas) {
        // Names read from the schema itself, quoted: nothing from the input reaches this SQL.
        const QByteArray sql = "SELECT count(*) FROM \"" + tabla.toUtf8().replace('"', "\"\"") + '"';
        total += db.query(std::string_view(sql.constData(), static_cast<size_t>(sql.size()))).integer(0);
    }
    return total;
}

} // namespace

void exigir(bool condicion, const char* promesa)
{
    if (condicion)
        return;
    std::fprintf(stderr, "Broken promise: %s\n", promesa);
    std::abort();
}

void iniciar()
{
    if (g_proceso)
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Every import writes its incidence file durably (fsync of the file and its folder) and each
    // round's rollback journal comes and goes: on a disk that is most of an input's time. The
    // scratch files, the database's included, go to memory when the machine has /dev/shm.
    if (qEnvironmentVariableIsEmpty("TMPDIR") && QFileInfo(QStringLiteral("/dev/shm")).isWritable())
        qputenv("TMPDIR", "/dev/shm");
    // Reachable from a global for the whole run: its folder stays while the process lives.
    g_proceso = new Proceso;
    g_proceso->app = new QApplication(g_proceso->argc, g_proceso->argv);
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    exigir(g_proceso->carpeta.isValid(), "a scratch folder can be made");
    Messages::install(&g_proceso->mensajes);
    FileChooser::install(&g_proceso->dialogo);
    std::atexit([] { QDir(g_proceso->carpeta.path()).removeRecursively(); });
}

ScriptedMessages& mensajes()
{
    iniciar();
    return g_proceso->mensajes;
}

void responderDialogos(const QString& ruta)
{
    iniciar();
    g_proceso->dialogo.respuesta = ruta;
}

QByteArray entrada(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

QString ruta(const QString& nombre)
{
    iniciar();
    return g_proceso->carpeta.filePath(nombre);
}

QString escribir(const QString& nombre, const QByteArray& bytes)
{
    const QString camino = ruta(nombre);
    QFile salida(camino);
    exigir(salida.open(QIODevice::WriteOnly | QIODevice::Truncate) && salida.write(bytes) == bytes.size(),
           "the input can be written to the scratch folder");
    return camino;
}

RondaBaseDeDatos::RondaBaseDeDatos(platform::Database& db)
    : m_db(db)
{
    exigir(sqlite3_get_autocommit(m_db.handle()) && !m_db.inTransaction(), "no transaction is open between inputs");
    if (g_filasIniciales < 0)
        g_filasIniciales = filas(m_db);
    m_tx.emplace(m_db);
}

RondaBaseDeDatos::~RondaBaseDeDatos()
{
    g_proceso->mensajes.clear();
    exigir(!sqlite3_get_autocommit(m_db.handle()), "the program does not end a transaction it did not open");
    m_tx.reset();
    // A Transaction the program left open would still count after the round's own is gone.
    exigir(sqlite3_get_autocommit(m_db.handle()) && !m_db.inTransaction(), "the program closes every transaction it opens");
    if (++g_rondas % kRondasPorComprobacion == 0) {
        exigir(m_db.integrityCheck() == QLatin1String("ok"), "PRAGMA integrity_check finds nothing");
        exigir(filas(m_db) == g_filasIniciales, "rolling the round back leaves the rows of the start");
    }
}

} // namespace fuzz
