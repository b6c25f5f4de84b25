#pragma once

// What the benchmarks share to measure: CPU clocks, medians, sizes chosen by the environment and
// scratch files.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <algorithm>
#include <ctime>
#include <vector>

// CPU time in seconds, of the whole process or (CLOCK_THREAD_CPUTIME_ID) of this thread alone: on
// a busy machine it moves less than the wall clock.
inline double segundosCpu(clockid_t reloj = CLOCK_PROCESS_CPUTIME_ID)
{
    timespec t{};
    clock_gettime(reloj, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

inline double mediana(std::vector<double> valores)
{
    std::sort(valores.begin(), valores.end());
    const size_t mitad = valores.size() / 2;
    return valores.size() % 2 ? valores[mitad] : (valores[mitad - 1] + valores[mitad]) / 2;
}

// A positive whole number from the environment variable, or the default when it is unset or not one.
inline int enteroDelEntorno(const char* variable, int porDefecto)
{
    bool ok = false;
    const int valor = qEnvironmentVariableIntValue(variable, &ok);
    return ok && valor > 0 ? valor : porDefecto;
}

// The process's own peak resident size in MB (VmHWM): unlike ru_maxrss, it does not carry the
// size of a parent the process was forked from before it started this program.
inline double picoMB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        qFatal("cannot read /proc/self/status");
    for (const QByteArray& linea : status.readAll().split('\n')) {
        if (linea.startsWith("VmHWM:"))
            return linea.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    qFatal("no VmHWM");
}

// Writes the file whole; a benchmark that cannot write its scratch files stops.
inline void escribir(const QString& ruta, const QByteArray& bytes)
{
    QFile file(ruta);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(ruta));
}
