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
    // How a field takes a second value within one record, so that the engine can tell a value of
    // another record from a piece of this one: true when the record joins every value the field
    // gets, in the order they arrive (a long remark given in pieces).
    virtual bool blnJuntaTrozos(const QString& strCampo) const
    {
        Q_UNUSED(strCampo);
        return false;
    }
    // True when the field holds a value that is not blank (an amount: one that is not 0); false
    // for a name the record does not keep.
    virtual bool blnCampoConValor(const QString& strCampo) const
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
