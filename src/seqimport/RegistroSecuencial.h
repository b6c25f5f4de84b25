#pragma once

#include "core/Empaquetado.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

class cImportSecuencial;
namespace platform {
class Database;
}

// What a value would change in the field of a record it is given to.
enum class Cambio {
    Nada,  // nothing: the field holds that value, or the record does not keep the field
    Da,    // the field holds nothing, and takes the value
    Trozo, // one more piece of a field that joins its pieces in the order they come
    Otro,  // a different value where the field holds one, which it would replace or drop
};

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
    // The number the record gives a field name, for AnadirNumero, or -1 when it takes the name
    // with each value. A template names its fields once; the values of a long file then go
    // straight to their fields. A record that numbers its fields overrides both.
    virtual int NumeroCampo(const QString& strCampo) const
    {
        Q_UNUSED(strCampo);
        return -1;
    }
    // Takes one field by the number NumeroCampo gave its name, as Anadir takes it by name. Only
    // numbers NumeroCampo gave reach it, and this one gives none.
    virtual void AnadirNumero(int intCampo, const QString& strValor)
    {
        Q_UNUSED(intCampo);
        Q_UNUSED(strValor);
        Q_ASSERT_X(false, "RegistroSecuencial::AnadirNumero", "NumeroCampo is overridden without AnadirNumero");
    }
    // What a value that is not blank would change in the field it is given to, by the same rule
    // by which Anadir takes it: the engine asks before it hands a value of a line that closes no
    // record, so that such a value never changes what another line gave. A name the record does
    // not keep changes nothing.
    virtual Cambio QueCambiaria(const QString& strCampo, const QString& strValor) const = 0;
    // True for the field whose value begins a new record of its kind (a batch's description, a
    // payer's key), as the line that gives it does.
    virtual bool blnCampoQueAbre(const QString& strCampo) const
    {
        Q_UNUSED(strCampo);
        return false;
    }
    // True when the record holds data worth saving.
    virtual bool Relleno() const = 0;
    // What an incidence line calls the record (a batch: its description); empty when the record
    // has no name of its own.
    virtual QString strNombre() const { return {}; }
    // True when the record may be saved; a refusal has been told and counted.
    virtual bool Comprobar() = 0;
    // Saves the record. Throws AppError when the database refuses it; the engine rolls back the
    // document it belongs to.
    virtual void Grabar() = 0;
    // Forgets the data of the record (what the Part of each record keeps across stays).
    virtual void Vaciar() = 0;

    // The record's whole state added to the end of a block, and put back from the block where
    // origen points, which then moves past it: a document run again after a failure of its group
    // starts from the state it began with.
    virtual void Copiar(QByteArray& bloque) const = 0;
    virtual void Restaurar(const char*& origen) = 0;
};

// A record whose whole state is one struct of data: forgetting, copying and putting it back
// are the same for each.
template <typename TDatos>
class RegistroConDatos : public RegistroSecuencial
{
public:
    using Datos = TDatos;

    void Vaciar() override { m_d = {}; }
    void Copiar(QByteArray& bloque) const override { empaquetado::anadirMiembros(bloque, TDatos::miembros(m_d)); }
    void Restaurar(const char*& origen) override { empaquetado::leerMiembros(origen, TDatos::miembros(m_d)); }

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
