#pragma once

#include <QByteArray>
#include <QString>

#include <any>
#include <cstring>
#include <functional>
#include <memory>
#include <tuple>
#include <type_traits>

class cImportSecuencial;
namespace platform {
class Database;
}

// One of the four records that a sequential import fills from the fields of the data file (the
// batch, the payer, the order and the beneficiary with its account). The engine decides when a
// record is complete; the record checks and saves itself and tells the engine's run state what
// happened (counters, incidence lines through cImportSecuencial::AnadirIncidencia).
class RegistroSecuencial
{
public:
    virtual ~RegistroSecuencial() = default;

    // Takes one field of the record: the field name of the template's association ("Importe")
    // and the value cut from the data line, as cut.
    virtual void Anadir(const QString& strCampo, const QString& strValor) = 0;
    // True when the record holds data worth saving.
    virtual bool Relleno() const = 0;
    // True when the record may be saved; a refusal has been told and counted.
    virtual bool Comprobar() = 0;
    // Saves the record. Throws AppError when the database refuses it; the engine rolls back the
    // document it belongs to.
    virtual void Grabar() = 0;
    // Forgets the data of the record (what the Part of each record keeps across stays).
    virtual void Vaciar() = 0;

    // The record's whole state, and putting it back: a document run again after a failure of its
    // group starts from the state it began with.
    virtual std::any Copia() const = 0;
    virtual void Restaurar(const std::any& copia) = 0;
};

// A struct of record data packed into one block of bytes, and back: numbers as they are, texts
// as their length (-1 for a null text) and characters. The members are the ones the struct's
// static miembros(d) ties, in that order. Every document of a group keeps a copy of the records
// until the group commits; one block per record keeps those copies small and lets the texts
// the record held go back to the heap at once.
namespace empaquetado {

template <typename T>
qsizetype tamano(const T& valor)
{
    if constexpr (std::is_same_v<T, QString>)
        return qsizetype(sizeof(qint32)) + valor.size() * qsizetype(sizeof(char16_t));
    else
        return qsizetype(sizeof(T));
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
    } else {
        static_assert(std::is_arithmetic_v<T>, "a packed record holds numbers and texts only");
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
    } else {
        std::memcpy(&valor, origen, sizeof valor);
        origen += sizeof valor;
    }
}

template <typename TDatos>
QByteArray empaquetar(const TDatos& datos)
{
    const auto miembros = TDatos::miembros(datos);
    const qsizetype total = std::apply([](const auto&... m) { return (qsizetype(0) + ... + tamano(m)); }, miembros);
    QByteArray bloque(total, Qt::Uninitialized);
    char* destino = bloque.data();
    std::apply([&destino](const auto&... m) { (escribir(destino, m), ...); }, miembros);
    return bloque;
}

template <typename TDatos>
TDatos desempaquetar(const QByteArray& bloque)
{
    TDatos datos;
    const char* origen = bloque.constData();
    std::apply([&origen](auto&... m) { (leer(origen, m), ...); }, TDatos::miembros(datos));
    return datos;
}

} // namespace empaquetado

// A record whose whole state is one struct of data: forgetting, copying and putting it back
// are the same for each.
template <typename TDatos>
class RegistroConDatos : public RegistroSecuencial
{
public:
    using Datos = TDatos;

    void Vaciar() override { m_d = {}; }
    std::any Copia() const override { return empaquetado::empaquetar(m_d); }
    void Restaurar(const std::any& copia) override { m_d = empaquetado::desempaquetar<TDatos>(std::any_cast<const QByteArray&>(copia)); }

protected:
    TDatos m_d;
};

// The four records of one run, and the database they write to (null: nothing is written, and no
// group commit is opened).
struct RegistrosSecuencial
{
    std::unique_ptr<RegistroSecuencial> tRemesa;
    std::unique_ptr<RegistroSecuencial> tOrdenante;
    std::unique_ptr<RegistroSecuencial> tOrden;
    std::unique_ptr<RegistroSecuencial> tBeneficiario;
    platform::Database* db = nullptr;
};

// Makes the records of a run for that engine.
using FabricaRegistros = std::function<RegistrosSecuencial(cImportSecuencial&)>;
