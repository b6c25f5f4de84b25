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
    Da,    // the field holds no value (nothing, or only blanks), and takes it
    Trozo, // one more piece of a field that joins its pieces in the order they come
    Otro,  // a different value where the field holds one, which it would replace or drop
};

// Where a value comes from. A line with a kind gives each field its values by the field's own rule
// (first value, last value...). A line of no kind ("Nula") gives a field a value only where the
// field holds none, or one more piece of a field that joins its pieces: the import stops rather
// than let it change what a field holds (LineasNulas).
enum class Procedencia { Linea, SinTipo };

// One of the four records that a sequential import fills from the fields of the data file (the
// batch, the payer, the order and the beneficiary with its account). The engine decides when a
// record is complete; the record checks and saves itself and tells the engine's run state what
// happened (counters, incidence lines through cImportSecuencial::AnadirIncidencia).
class RegistroSecuencial
{
public:
    virtual ~RegistroSecuencial() = default;

    // Takes one field of the record, given by a line with a kind: the field name of the
    // template's association ("Importe") and the value cut from the data line, as cut.
    virtual void Anadir(const QString& strCampo, const QString& strValor) = 0;
    // Takes one field given by a line of no kind (Procedencia::SinTipo).
    virtual void AnadirSinTipo(const QString& strCampo, const QString& strValor) = 0;
    // The number the record gives a field name, for AnadirNumero, or -1 when it takes the name
    // with each value. A template names its fields once; the values of a long file then go
    // straight to their fields. Names of one field have one number. A record that numbers its
    // fields overrides both.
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
    // by which Anadir (or, from a line of no kind, AnadirSinTipo) takes it. A name the record does
    // not keep changes nothing.
    virtual Cambio QueCambiaria(const QString& strCampo, const QString& strValor, Procedencia procedencia) const = 0;
    // True for the field whose value begins a new record of its kind (a batch's description, a
    // payer's key): a line stored with no kind that gives it is the batch or payer line it was.
    virtual bool blnCampoQueAbre(const QString& strCampo) const
    {
        Q_UNUSED(strCampo);
        return false;
    }
    // True when the record needs the run's batch saved before it is saved itself (an order whose
    // batch is not saved yet): the engine saves that batch first, as a document of its own.
    virtual bool blnNecesitaRemesa() const { return false; }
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
