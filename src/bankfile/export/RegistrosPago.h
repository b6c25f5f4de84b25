#pragma once

#include "bankfile/export/TiposBanco.h"

#include <QString>

#include <functional>

// The payment document that the bank-file class holds while it writes or reads one order: its
// four records, their filled and empty tests, and the state of an import run kept beside them.
// The writer and the readers derive from it, so every generation and every run starts from
// empty records and zero counters.
class RegistrosPago
{
public:
    RegistrosPago() = default;
    virtual ~RegistrosPago() = default;

    // The records, declared in the order batch, payer, beneficiary, order.
    TypeRemesa tRemesa;
    TypeOrdenante tOrdenante;
    TypeBenef tBenef;
    TypeOrden tOrden;

    void Rellena_tRemesa_Generales(const QString& strRemesa);
    // Description or issue date holds a value.
    bool TypeRemesaRelleno() const;
    // Empties the description; the issue date read with the payer header stays for every
    // batch that follows it.
    void VaciaTypeRemesa();

    bool TypeOrdenanteRelleno() const;
    void VaciaTypeOrdenante();

    // Any field but CodRemesa holds a value.
    bool TypeOrdenRelleno() const;
    // Empties every field but CodRemesa, which carries the batch id to each order of the batch.
    void VaciaTypeOrden();

    // False when none of the beneficiary's fields but PaisCheque and Iso holds a value. Else
    // true for a preview or a beneficiary with a key. A beneficiary without a key in an import
    // is refused: the import's checks run on it (the hook below), it counts as erroneous, the
    // order loses it (IdBenef 0), the record is emptied and the answer is false.
    bool TypeBenefRelleno(bool blnpreview);
    // The same test for the beneficiaries-only import, without the preview case.
    bool TypeBenefRellenoImportBenef();
    // Empties every field but PaisCheque, which stays until a later order sets it.
    void VaciaTypeBenef();

    // Import-run state.
    QString mintOpcRemImport;          // existing-batch choice: "1", "2", "3"; "" when none pending
    QString strAvisoRem;               // notice about the batch just written; logged once, cleared
    qint16 mintError = 0;              // code (1-49) of the check that failed last
    qint32 mlngIdRemesa = 0;           // id of the batch being imported; 0 when none saved
    QString mstrAuxCuentas;            // the bank's valid account types, joined with "~"
    qint32 mlngIdOrden = 0;            // id of the last order written
    QString mstrErrores;               // incidence messages waiting to be logged
    qint32 mlngOrdenanteImp = 0;
    qint32 mlngOrdenanteError = 0;
    qint32 mlngOrdenanteRepetido = 0;
    qint32 mlngBeneficiariosImp = 0;
    qint32 mlngBeneficiariosErroneos = 0;
    qint32 mlngBeneficiariosRepetidos = 0;
    qint32 mlngOrdenesImp = 0;
    qint32 mlngOrdenesErroneas = 0;
    qint32 mlngContRemesas = 0;

    // The checks that an import runs on a beneficiary without key before it is refused; the flag
    // is true for the beneficiaries-only import (its messages name the beneficiary). Installed
    // by the import; without one nothing is listed.
    std::function<void(bool blnImportBenef)> ComprobarBenefSinClave;

private:
    bool benefTieneValor() const;
    bool rechazarBenefSinClave(bool blnImportBenef);
};
