#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

#include <cstring>
#include <tuple>
#include <type_traits>

// Members of records packed into one block of bytes, and back: numbers as they are, dates as their
// day number, texts as their length (-1 for a null text) and characters. An import keeps a copy
// of what its documents may change where a group begins, and for a document with a savepoint of
// its own; one block per copy keeps those copies small and lets the texts the records held go
// back to the heap at once.
//
// A struct packed whole names its members in a static miembros(d), a std::tie of them all: a
// member left out there is lost when a group is read again.
namespace empaquetado {

template <typename T>
qsizetype tamano(const T& valor)
{
    if constexpr (std::is_same_v<T, QString>)
        return qsizetype(sizeof(qint32)) + valor.size() * qsizetype(sizeof(char16_t));
    else if constexpr (std::is_same_v<T, QDate>)
        return qsizetype(sizeof(qint64));
    else
        return qsizetype(sizeof(T)); // a number, or an enumeration as its number
}

template <typename T>
void escribir(char*& destino, const T& valor)
{
    if constexpr (std::is_same_v<T, QString>) {
        const qint32 longitud = valor.isNull() ? -1 : qint32(valor.size());
        std::memcpy(destino, &longitud, sizeof longitud);
        destino += sizeof longitud;
        const std::size_t bytes = std::size_t(valor.size()) * sizeof(char16_t);
        if (bytes > 0)
            std::memcpy(destino, valor.constData(), bytes);
        destino += bytes;
    } else if constexpr (std::is_same_v<T, QDate>) {
        escribir(destino, valor.toJulianDay()); // an invalid date has a day number no valid one has
    } else {
        static_assert(std::is_arithmetic_v<T> || std::is_enum_v<T>, "a packed record holds numbers, dates and texts only");
        std::memcpy(destino, &valor, sizeof valor);
        destino += sizeof valor;
    }
}

template <typename T>
void leer(const char*& origen, T& valor)
{
    if constexpr (std::is_same_v<T, QString>) {
        qint32 longitud = 0;
        std::memcpy(&longitud, origen, sizeof longitud);
        origen += sizeof longitud;
        if (longitud < 0) {
            valor = QString();
            return;
        }
        valor = QString(longitud, Qt::Uninitialized);
        const std::size_t bytes = std::size_t(longitud) * sizeof(char16_t);
        if (bytes > 0)
            std::memcpy(valor.data(), origen, bytes);
        origen += bytes;
    } else if constexpr (std::is_same_v<T, QDate>) {
        qint64 dia = 0;
        leer(origen, dia);
        valor = QDate::fromJulianDay(dia);
    } else {
        std::memcpy(&valor, origen, sizeof valor);
        origen += sizeof valor;
    }
}

// Adds the members a tuple of references names to the end of the block.
template <typename... T>
void anadirMiembros(QByteArray& bloque, const std::tuple<T&...>& miembros)
{
    const qsizetype total = std::apply([](const auto&... m) { return (qsizetype(0) + ... + tamano(m)); }, miembros);
    const qsizetype inicio = bloque.size();
    if (bloque.capacity() < inicio + total)
        bloque.reserve(inicio + total); // to the byte: the block is kept until its group commits
    bloque.resize(inicio + total);
    char* destino = bloque.data() + inicio;
    std::apply([&destino](const auto&... m) { (escribir(destino, m), ...); }, miembros);
}

// Reads the members back from where origen points in a block, and moves origen past them.
template <typename... T>
void leerMiembros(const char*& origen, const std::tuple<T&...>& miembros)
{
    std::apply([&origen](auto&... m) { (leer(origen, m), ...); }, miembros);
}

// The members a tuple of references names, in one block.
template <typename... T>
QByteArray empaquetarMiembros(const std::tuple<T&...>& miembros)
{
    QByteArray bloque;
    anadirMiembros(bloque, miembros);
    return bloque;
}

// Puts a block back into the members it was packed from.
template <typename... T>
void desempaquetarMiembros(const QByteArray& bloque, const std::tuple<T&...>& miembros)
{
    const char* origen = bloque.constData();
    leerMiembros(origen, miembros);
}

template <typename TDatos>
QByteArray empaquetar(const TDatos& datos)
{
    return empaquetarMiembros(TDatos::miembros(datos));
}

template <typename TDatos>
TDatos desempaquetar(const QByteArray& bloque)
{
    TDatos datos;
    desempaquetarMiembros(bloque, TDatos::miembros(datos));
    return datos;
}

} // namespace empaquetado
