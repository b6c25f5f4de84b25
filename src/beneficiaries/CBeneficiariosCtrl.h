#pragma once

#include "beneficiaries/BeneficiarioRecord.h"
#include "beneficiaries/CuentaBeneficiarioRecord.h"
#include "beneficiaries/FilasBeneficiarios.h"
#include "beneficiaries/FormularioBeneficiario.h"

#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

class CatalogoPaises;

// The rules of the beneficiaries for the beneficiary window and the order editor: the rows of
// their grids, the fillers of their boxes, the account kinds, the account counts and the delete
// cascades, and thin wrappers of CBeneficiariosDB.
//
// Keys as in CBeneficiariosDB: a code (CifBeneficiario) or an id (IdBeneficiario in decimal);
// each member says which. Failures of the store reach the caller as they were raised, but for
// ObtenerTipoCuenta and blnTieneCheques, which show them in a box themselves ("number
// description", exclamation icon, titled "Quelmar") and answer 0 or false.
class CBeneficiariosCtrl
{
public:
    // Every lookup queries the countries catalogue afresh.
    CBeneficiariosCtrl() = default;
    // Account kinds and country lookups answered from the catalogue given, read once for the
    // run; it must outlive this object.
    explicit CBeneficiariosCtrl(const CatalogoPaises& catalogo);

    // The rows of the beneficiaries grid, in the order stored; with blnCifNif only codes that are
    // a valid CIF or NIF.
    std::vector<FilaBeneficiario> GetBeneficiarios(bool blnCifNif = false);

    // When the window shows a stored beneficiary (lblCodBen not blank), writes the one with the
    // code in lblCifBenef (the one with lblCodBen's id when the code is stored twice) into
    // txtCodBen, txtNombre, txtPlaza, txtCP, txtLocalidad, txtEmail, txtCodPaisBenef, in that
    // order. Otherwise, or when none is found, the boxes keep their text.
    void GetDatosBeneficiarioElegido(FormularioBeneficiario& frm);

    // The rows of the accounts grid of the beneficiary with that id, in IdCuenta order, by kind:
    // blnTodas kinds 1-3; else blnNacionales kind 1 only; else kinds 2 and 3. An account without
    // country is kind 3; kind 0 is never listed. No rows at all (nullopt: leave the grid as it
    // is) for an empty id.
    std::optional<std::vector<FilaCuentaBeneficiario>> GetCuentasBeneficiario(const QString& strCodBeneficiario,
                                                                              bool blnNacionales = false, bool blnTodas = false);

    // When lblCuenta holds an account id, writes that account into the account boxes by its kind,
    // txtCodPais first (the window lays its boxes out when it changes). In the beneficiary window
    // a Spanish account that an order uses disables txtCodPais and cmdSelPais.
    void GetDatosCuentaElegida(FormularioBeneficiario& frm);

    // Countries and offices.
    QString strGetDescPais(const QString& strCodPais);
    bool blnPaisUE(const QString& strCodPais);
    // The account kind of a country code (TipoCuenta); never raises: a failure is shown and gives 0.
    qint16 ObtenerTipoCuenta(const QString& strCodPaisCta);
    bool blnExisteOficinaHV(const QString& strClaveOficina);

    // Beneficiaries. strBeneficiario is a code where it says so, else an id.
    bool ExisteBeneficiario(const QVariant& strBeneficiario);                 // code
    bool UpdateBeneficiario(const BeneficiarioRecord& colBeneficiario);      // as CBeneficiariosDB, import flag false
    bool blnTieneOrdenesBen(const QVariant& strBeneficiario);                 // id
    bool DeleteBeneficiario(const QString& strBeneficiario);                 // id
    bool DeleteLogOrdenBenef(const QString& strBeneficiario);                // code
    QString strGetIdBeneficiario(const QString& strCifBeneficiario);         // code -> id, "0" when none
    bool blnDeleteCuentas(const QString& strBeneficiario);                   // code
    bool blnDeleteOrdenes(const QString& strBeneficiario);                   // code
    // The beneficiary with that code has cheque orders that are active or deactivated. A
    // failure is shown and gives false.
    bool blnTieneCheques(const QString& strBeneficiario);

    // The number of accounts of the beneficiary with that code that GetCuentasBeneficiario would
    // list for the two flags (an account with an empty country is looked up like any code). With
    // blnDesdeMtoOrdenes and frmMtoOrdenes visible, the first account counted is written into
    // its lblCuenta.
    qint32 lngTieneCuentas(const QString& strBeneficiario, bool blnNacionales = false, bool blnTodas = false,
                           bool blnDesdeMtoOrdenes = false, FormularioBeneficiario* frmMtoOrdenes = nullptr);

    // Accounts. strcuenta is an account number or an IdCuenta, as each says.
    bool blnExisteCuenta(const QString& strcuenta);                                           // number
    bool blnExisteCuentaBeneficiario(const QString& strcuenta, const QString& strIdBeneficiario); // number, code
    qint32 GetIdCuenta(const QString& strBeneficiario, const QString& strcuenta);            // id, number -> IdCuenta, 0
    bool UpdateCuenta(const CuentaBeneficiarioRecord& colCuenta);
    bool blnTieneOrdenesCuenta(const QVariant& strcuenta);                                    // IdCuenta
    bool DeleteCuenta(const QString& strcuenta);                                              // IdCuenta
    bool DeleteLogOrdenesCuenta(const QString& strcuenta);                                    // IdCuenta
    bool DeleteOrdenesCuenta(const QString& strcuenta);                                       // IdCuenta

    // The delete cascades, all or nothing. A beneficiary (by id) takes with it the import-log
    // lines of its orders, its orders and its accounts of every kind; an account (by IdCuenta)
    // the import-log lines of its orders and its orders. True when every step succeeded; a
    // failure is raised, with nothing deleted.
    bool blnBorraBeneficiario(const QString& strIdBeneficiario);
    bool blnBorraCuenta(const QString& strIdCuenta);

private:
    const CatalogoPaises* m_catalogo = nullptr;
};
