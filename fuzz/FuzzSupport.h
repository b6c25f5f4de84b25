#pragma once

// Shared by the fuzz targets: the process's Qt application and scratch folder, message boxes
// and file dialogs that answer without showing anything, and a round on a scratch database that
// leaves it as it found it.
//
// A target is built two ways: with libFuzzer (QUELMAR_FUZZ, clang), or with replay_main.cpp,
// which feeds it every file of its corpus folder as a CTest test.

#include "platform/Database.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>

class ScriptedMessages;

namespace fuzz {

// Stops the process with the promise named, so that the fuzzer keeps the input, when a promise
// of the program does not hold.
void exigir(bool condicion, const char* promesa);

// Once per process: a QApplication on the offscreen platform with the Spanish locale, scripted
// message boxes (emptied by each round) and a file dialog that answers responderDialogos().
void iniciar();
ScriptedMessages& mensajes();
// What the file dialogs answer from now on.
void responderDialogos(const QString& ruta);

QByteArray entrada(const uint8_t* data, size_t size);
// Writes the bytes into the process's scratch folder under that name; gives the path.
QString escribir(const QString& nombre, const QByteArray& bytes);
QString ruta(const QString& nombre);

// The target's environment (a database, files, globals), made on the first input and kept for
// the whole run: made per input it would cost far more than the input's own work. It is
// destroyed at exit, before the application and the scratch folder go (atexit runs in reverse
// order), so that its database closes and its folders are removed.
template <class Entorno>
Entorno& entorno()
{
    iniciar();
    static Entorno* unico = [] {
        auto* nuevo = new Entorno;
        std::atexit([] { delete unico; });
        return nuevo;
    }();
    return *unico;
}

// One input's work on a database that is built once per process: a transaction that the
// program's own transactions nest in as savepoints, rolled back at the end so that the next
// input finds the same rows. Checks that the program closed every transaction it opened and
// left the round's own open, and every few rounds that the file passes PRAGMA integrity_check
// and holds as many rows as at the start.
class RondaBaseDeDatos
{
public:
    explicit RondaBaseDeDatos(platform::Database& db);
    ~RondaBaseDeDatos();
    RondaBaseDeDatos(const RondaBaseDeDatos&) = delete;
    RondaBaseDeDatos& operator=(const RondaBaseDeDatos&) = delete;

private:
    platform::Database& m_db;
    std::optional<platform::Transaction> m_tx;
};

// One input of a target that reads a file against its environment's database (the environment
// has db()): the input written as the file `nombre`, then trabajo(entorno, path) inside a
// RondaBaseDeDatos.
template <class Entorno, class Trabajo>
void rondaConFichero(const QString& nombre, const uint8_t* data, size_t size, Trabajo&& trabajo)
{
    Entorno& e = entorno<Entorno>();
    const QString fichero = escribir(nombre, entrada(data, size));
    RondaBaseDeDatos ronda(e.db());
    trabajo(e, fichero);
}

} // namespace fuzz
