#pragma once

// The engine's files of a child process, through a file system that dies (SIGKILL) at a given
// write into a database file (the main file of a connection or one it attaches; not a journal):
// a program killed amid its writes, wherever they are.

#define SQLITE_HAS_CODEC
#include <sqlite3.h>

#include <csignal>

namespace sistema_mortal {

struct Archivo
{
    sqlite3_file base;
    sqlite3_file* real;
    bool deBaseDeDatos;
};

inline sqlite3_vfs* g_real = nullptr;
inline sqlite3_vfs g_mortal;
inline sqlite3_io_methods g_metodos;
inline int g_escrituras = 0;
inline int g_muereEn = 0;

inline sqlite3_file* real(sqlite3_file* archivo)
{
    return reinterpret_cast<Archivo*>(archivo)->real;
}

inline int abrir(sqlite3_vfs*, const char* nombre, sqlite3_file* archivo, int flags, int* flagsAbierto)
{
    auto* propio = reinterpret_cast<Archivo*>(archivo);
    propio->real = reinterpret_cast<sqlite3_file*>(propio + 1);
    propio->deBaseDeDatos = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    const int rc = g_real->xOpen(g_real, nombre, propio->real, flags, flagsAbierto);
    archivo->pMethods = propio->real->pMethods ? &g_metodos : nullptr;
    return rc;
}

// Makes the default file system one that dies at the `muereEn`-th write into a database file
// (0: never; escrituras() then counts them).
inline void instalar(int muereEn)
{
    g_muereEn = muereEn;
    sqlite3_initialize();
    g_real = sqlite3_vfs_find(nullptr);
    g_mortal = *g_real;
    g_mortal.zName = "quelmar_mortal";
    g_mortal.pNext = nullptr;
    g_mortal.szOsFile = static_cast<int>(sizeof(Archivo)) + g_real->szOsFile;
    g_mortal.xOpen = &abrir;
    g_metodos = {};
    g_metodos.iVersion = 1;
    g_metodos.xClose = [](sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); };
    g_metodos.xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return real(f)->pMethods->xRead(real(f), b, n, o); };
    g_metodos.xWrite = [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
        if (reinterpret_cast<Archivo*>(f)->deBaseDeDatos && ++g_escrituras == g_muereEn)
            ::raise(SIGKILL);
        return real(f)->pMethods->xWrite(real(f), b, n, o);
    };
    g_metodos.xTruncate = [](sqlite3_file* f, sqlite3_int64 s) { return real(f)->pMethods->xTruncate(real(f), s); };
    g_metodos.xSync = [](sqlite3_file* f, int flags) { return real(f)->pMethods->xSync(real(f), flags); };
    g_metodos.xFileSize = [](sqlite3_file* f, sqlite3_int64* s) { return real(f)->pMethods->xFileSize(real(f), s); };
    g_metodos.xLock = [](sqlite3_file* f, int l) { return real(f)->pMethods->xLock(real(f), l); };
    g_metodos.xUnlock = [](sqlite3_file* f, int l) { return real(f)->pMethods->xUnlock(real(f), l); };
    g_metodos.xCheckReservedLock = [](sqlite3_file* f, int* r) { return real(f)->pMethods->xCheckReservedLock(real(f), r); };
    g_metodos.xFileControl = [](sqlite3_file* f, int op, void* a) { return real(f)->pMethods->xFileControl(real(f), op, a); };
    g_metodos.xSectorSize = [](sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); };
    g_metodos.xDeviceCharacteristics = [](sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); };
    sqlite3_vfs_register(&g_mortal, 1);
}

// The writes into database files since instalar().
inline int escrituras()
{
    return g_escrituras;
}

} // namespace sistema_mortal
