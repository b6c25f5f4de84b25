#pragma once

#include "beneficiaries/BeneficiarioRecord.h"
#include "beneficiaries/CuentaBeneficiarioRecord.h"
#include "orders/FormularioOrden.h"
#include "orders/OrdenRecord.h"
#include "platform/AppError.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <optional>

// The first check of the order editor that failed: its message and the control that gets the
// focus (none for some).
struct FalloValidacionOrden
{
    QString strMensaje;
    std::optional<ControlOrden> foco;
};

class SpreadModel;

// Rules of the payment orders on stored orders and on the currencies. Holds no SQL and no
// state; messages go through the installed Messages object.
class COrdenesCtrl
{
public:
    // What a change of amount came to.
    enum class ResultadoImporte {
        Guardado,   // the amount is stored
        SinCambios, // nothing was written (an amount of 0)
        Deshecho,   // written, then undone because the batch would hold an active order <= 0
    };

    // The order's product as a number (1 transfer, 2 cheque); 0 when there is no such order.
    qint16 GetTipoOrden(qint32 lngIdOrden);
    // Fills the order grid's model in one reset with every order of the batch, in the order the
    // store gives: state picture (7 active, 8 deactivated, 9 any other), beneficiary name,
    // amount (empty without one), currency description, "TRANSFERENCIA" or "CHEQUE" (empty
    // without a product), IdOrden; the row's id is IdOrden and its state the stored state (0
    // when empty). strTipo is not consulted. 0, or the error number of a failure (the rows read
    // before it stay), whose error `fallo`, when given, receives for the window to tell; never
    // raises.
    qint32 LoadSprOrdenes(SpreadModel& ListaOrdenes, qint32 IdRemesa, const QString& strTipo,
                          std::optional<AppError>* fallo = nullptr);
    // Gives every order of the list (ids as the grid holds them, in row order) the new text of
    // the field; 3 (Observaciones) is the only field. One transaction: on failure no order is
    // changed and the error is raised as it came. lngremesa is not consulted.
    void UpdateCampoOrden(qint16 intCampo, const QString& strValor, const QList<QVariant>& idsOrdenes, qint32 lngremesa);
    // Deletes the order's import-log lines and the order, in one transaction; 0. On failure
    // nothing is deleted and the error is raised as it came.
    qint32 DeleteOrden(qint32 lngOrden);
    // Deletes every order of the list as DeleteOrden does, all in one transaction.
    void DeleteOrdenes(const QList<qint32>& ids);
    // Sets the state (0 stored as 3); false, raising nothing, when the statement failed, with the
    // failure in `fallo` for the window to tell why.
    bool UpdateEstadoOrden(qint16 IntEstado, qint32 lngCodOrden, std::optional<AppError>& fallo);
    // Changes the amount of an order of the batch, rounded to cents as the order editor stores
    // it, in a transaction, undone (with the message
    // "Los cambios no se realizarán …", title "Modificaciones masivas") when the batch would
    // then hold an active order of amount 0 or less; the check runs also when an amount of 0
    // writes nothing. No transaction stays open: a failure is rolled back and raised with the
    // source "SaveImporteOrdenes".
    ResultadoImporte SaveImporteOrdenes(double dblImporte, qint32 lngOrden, qint32 lngremesa);
    // The stored amount. An order that does not exist raises AppError 91 (source
    // "GetImporteOrdenes"); a stored Null gives 0.
    double GetImporteOrdenes(const QVariant& lngOrden);
    // Every currency as (IdDivisa, Descripcion), for CargarComboDivisas; the window then
    // empties the combo's text so that no currency is chosen. Raises with the source
    // " COrdenesCtrl.GetDivisas ".
    QList<QPair<QString, QString>> GetDivisas();
    // The code of the currency whose description is exactly the text (not trimmed); "" when none.
    QString GetCodigoDivisa(const QString& strDescDivisa);
    // The countervalue in euros: the currency's rate times the amount text read with the
    // locale's rules (thousands separators accepted), not rounded. An unknown code, a Null rate
    // or an amount that is not a number give 0; a database failure is raised.
    double ObtenerCambio(const QString& strCodDivisa, const QString& strImporte);
    bool blnExistenDivisas();
    // The configured minimum countervalue (gstrValorMinimoIndicador, "." as its decimal
    // separator whatever the locale). Raises AppError 13 when it is not a number.
    double dblValorMinimoIndicador();
    // An order of that amount text in the currency of that description needs balance-of-payments
    // data: its countervalue is at or above the minimum. An empty amount or one that is not a
    // number needs none. A database failure is raised.
    bool blnRequiereDatosIE(const QString& strDescDivisa, const QString& strImporte);
    // The stored order's balance-of-payments data are complete and valid.
    bool blnTieneDatosIE(const QString& strIdOrden);

    // The editor's checks in their order; the first that fails, or nothing when all pass. A
    // database failure, or an amount that is not a number, is raised.
    std::optional<FalloValidacionOrden> ValidaOrden(const FormularioOrden& frm);

    // Saves what the editor shows, all or nothing in one transaction: the beneficiary (matched by
    // its code), for a transfer its account (matched by beneficiary and exact account text), then
    // the order, always active. Writes the ids found into lblCodBen and lblCuenta. True once done;
    // a failure is raised with the source "COrdenesCtrl.GrabarOrden" and nothing of it is kept. A
    // new order of neither product is refused the same way.
    bool GrabarOrden(FormularioOrden& frm);

    // Loads the stored order into the editor (laid out for its product), box by box in the order
    // the editor's change handling relies on, and fills the balance-of-payments memory. No such
    // order: nothing is written. A failure is raised as it came; what was written stays. 0.
    qint32 GetOrden(qint32 IdOrden, FormularioOrden& frm);

private:
    BeneficiarioRecord ConstruirColBeneficiario(const FormularioOrden& frm);
    CuentaBeneficiarioRecord ConstruirColCuenta(const FormularioOrden& frm);
    OrdenRecord ContruirColOrden(const FormularioOrden& frm);

    // True when the batch holds no active order of amount 0 or less.
    bool Comprobar_cambios(qint32 lngremesa);
};
