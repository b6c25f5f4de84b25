#pragma once

#include "beneficiaries/BeneficiarioImportRecord.h"
#include "beneficiaries/BeneficiarioRecord.h"
#include "beneficiaries/CuentaBeneficiarioRecord.h"
#include "beneficiaries/FavoritoRecord.h"
#include "platform/Database.h"

#include <QString>
#include <QVariant>

// The beneficiaries (table Beneficiarios) and their accounts (Cuentas_Beneficiario): the only
// code that writes them, and the deletes of orders and import-log lines that their delete
// cascades need.
//
// A beneficiary has two keys: its code (CifBeneficiario, what the user types; codes compare
// without regard to case) and its IdBeneficiario, given here as decimal text. Each member says
// which one it takes. Ids (IdBeneficiario, IdCuenta) are read as integers: a text that is not a
// whole number names no row. Texts are matched and stored as the program has always quoted them:
// trimmed, "|" as "/".
//
// Failures: every database failure reaches the caller as the connection raised it (source
// "CConexion.openrecordset" or "CConexion.Execute"); nothing is shown. A statement that matches
// no row is no failure. Recordsets returned are the caller's; where a member says it gives "no
// recordset", the one returned is not open (isOpen() false).
class CBeneficiariosDB
{
public:
    // Import of bank-format and sequential files. Updates the beneficiary with the record's code,
    // leaving every stored value whose new value is blank as it was, or adds it (a blank code
    // gives the new row its own IdBeneficiario as code). Gives the IdBeneficiario written.
    qint32 UpdateBeneficiarioImport(const BeneficiarioImportRecord& ColBenef);

    // Writes the record's account (Cuenta, Swift, Iso) for the owner lngIdBenef: updates the
    // owner's account with that number (a blank Swift or Iso keeps the stored one) or adds one.
    // Gives the IdCuenta written; 0, writing nothing, when lngIdBenef is not a positive id.
    qint32 UpdateCuentaImport(const BeneficiarioImportRecord& ColCta, qint32 lngIdBenef);
    qint32 UpdateCuentaImport(const FavoritoRecord& ColCta, qint32 lngIdBenef);

    // The window save and the order editor: updates the beneficiary with the record's code, every
    // column written (an empty box empties the stored value, a Null item stores NULL), or adds it.
    // With blnImport true the postcode, town, e-mail and country are written only when not blank.
    // True once written; *plngIdBeneficiario (when given) receives the id of the row written.
    // A Null or blank code raises AppError 5 (source "CBeneficiariosDB.UpdateBeneficiario") and
    // writes nothing: no beneficiary is stored without its key.
    bool UpdateBeneficiario(const BeneficiarioRecord& ColBenef, bool blnImport = false, qint32* plngIdBeneficiario = nullptr);

    // Catalogue of favourites: finds the favourite by its name cut to 36 and street cut to 72 and
    // updates it (blank street, postcode, town and country keep the stored ones), or adds it with
    // TipoPersona "O" and its own id as code. lngIdBeneficiario receives the id; -1 on failure,
    // before the failure is raised again. Gives -1 (true).
    qint32 UpdateBeneficiariodeFavorito(const FavoritoRecord& ColBenef, qint32& lngIdBeneficiario);

    // Deletes the beneficiary row with that id; 1.
    qint32 DeleteBeneficiario(const QString& idBeneficiario);

    // Every beneficiary: codbeneficiario (IdBeneficiario), CifBeneficiario, strnombre, strPlaza.
    platform::Recordset rsGetBeneficiariosLista();

    // The beneficiaries with the record's code: CodBeneficiario (IdBeneficiario), CifBeneficiario,
    // strnombre, strPlaza, CP, strEmail, strLocalidad, strPais. No recordset when the code is
    // Null or blank.
    platform::Recordset rsGetBeneficiarios(const BeneficiarioRecord& colBeneficiario);

    // A beneficiary has that code. A Null or blank code names none.
    bool blnExisteBeneficiario(const QVariant& strBeneficiario);

    // A beneficiary has exactly that name and street (as quoted); lndIdBenef receives the id of
    // the first such row, or -1.
    bool blnExisteBeneficiarioPorNombreyDir(const QString& strNombre, const QString& strDir, qint32& lndIdBenef);

    // Some order, of any state or product, names the beneficiary with that id.
    bool blnTieneOrdenesBen(const QVariant& strBeneficiario);

    // The accounts of the beneficiary with that id, in IdCuenta order: CodCuentaBeneficiario
    // (IdCuenta), CuentaBeneficiario (Cuenta), PaisCuentaBeneficiario (Pais). No recordset for
    // an empty id.
    platform::Recordset rsGetCuentasBeneficiario(const QString& strCodBeneficiario);

    // The account whose IdCuenta is the record's Cuenta item: CodCuentaBeneficiario, CuentaBeneficiario,
    // DirSwift, PaisCuentaBeneficiario, CodBeneficiario (IdBeneficiario).
    platform::Recordset rsGetDatosCuenta(const CuentaBeneficiarioRecord& colCuenta);

    // Some beneficiary has an account with that number.
    bool blnExisteCuenta(const QString& strcuenta);

    // The beneficiary with that code has an account with that number.
    bool blnExisteCuentaBeneficiario(const QString& strcuenta, const QString& strBeneficiario);

    // The IdCuenta of the account with that number of the beneficiary with that id: the last
    // one (highest IdCuenta) when the number is stored twice; 0 when there is none.
    qint32 ObtieneIdCuenta(const QString& idBeneficiario, const QString& strcuenta);

    // The IdBeneficiario, in decimal, of the beneficiary with that code (the lowest when the code
    // is stored twice); "0" when there is none.
    QString ObtieneIdBeneficiario(const QVariant& strCifBeneficiario);

    // Updates the account with the record's IdCuenta (its leading number), or adds an account for
    // the owner CodBeneficiario when that number is 0. A blank number or BIC is stored as one
    // space. An IdCuenta that no longer exists changes nothing and is no failure. Adding with an
    // owner that is not a positive whole number raises AppError 13 (source
    // "CBeneficiariosDB.UpdateCuenta") and writes nothing. True once written.
    bool UpdateCuenta(const CuentaBeneficiarioRecord& ColCta);

    // Some order is paid to the account with that IdCuenta.
    bool blnTieneOrdenesCuenta(const QVariant& strcuenta);

    // Each deletes by IdCuenta and gives 1: the account; the orders paid to it; the import-log
    // lines of those orders.
    qint32 DeleteCuenta(const QString& strcuenta);
    qint32 DeleteOrdenesCuenta(const QString& strcuenta);
    qint32 DeleteLogOrdenesCuenta(const QString& strcuenta);

    // The code of the beneficiary with that id: CifBeneficiario.
    platform::Recordset rsGetCifBeneficiario(const QString& strCodBeneficiario);

    // One row, NumReg: the cheque orders of the beneficiary with that id that are active or
    // deactivated (states other than 3 and 0).
    platform::Recordset rsGetChequesBeneficiario(const QString& strIdBeneficiario);

    // Each deletes by IdBeneficiario and gives true: every account of the beneficiary; every
    // order of it, whatever its batch, state or product; the import-log lines of those orders.
    bool blnDeleteCuentas(const QString& strIdBeneficiario);
    bool blnDeleteOrdenes(const QString& strIdBeneficiario);
    bool blnDeleteLogOrdenes(const QString& strIdBeneficiario);

    // Sets the code of the beneficiary with that id to the id in decimal. True once run.
    bool UpdateCifBeneficiario(qint32 lngIdBenef);

    // The code of the first beneficiary with that name and, when strPlazaBeneficiario is not
    // empty, that street; "" when there is none.
    QString GetCIFBeneficiarioNombrePlaza(const QString& strNombreBeneficiario, const QString& strPlazaBeneficiario);

private:
    qint32 EscribeCuentaImport(const QVariant& vntCuenta, const QVariant& vntSwift, const QVariant& vntIso, qint32 lngIdBenef);

    // The beneficiary the last import writer call of this object added, 0 when it found one
    // stored or an account was written since. The imports write a beneficiary and then its
    // account with one object: a beneficiary just added has no account, so none is looked up.
    qint32 m_lngIdAnadido = 0;
};
