#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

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
    // before it stay); never raises.
    qint32 LoadSprOrdenes(SpreadModel& ListaOrdenes, qint32 IdRemesa, const QString& strTipo);
    // Gives every order of the list (ids as the grid holds them, in row order) the new text of
    // the field; 3 (Observaciones) is the only field. One transaction: on failure no order is
    // changed and the error is raised as it came. lngremesa is not consulted.
    void UpdateCampoOrden(qint16 intCampo, const QString& strValor, const QList<QVariant>& idsOrdenes, qint32 lngremesa);
    // Deletes the order's import-log lines and the order, in one transaction; 0. On failure
    // nothing is deleted and the error is raised as it came.
    qint32 DeleteOrden(qint32 lngOrden);
    // Deletes every order of the list as DeleteOrden does, all in one transaction.
    void DeleteOrdenes(const QList<qint32>& ids);
    // Sets the state (0 stored as 3); false, raising nothing, when the statement failed.
    bool UpdateEstadoOrden(qint16 IntEstado, qint32 lngCodOrden);
    // Changes the amount of an order of the batch in a transaction, undone (with the message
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
    // The stored order's balance-of-payments data are complete and valid.
    bool blnTieneDatosIE(const QString& strIdOrden);

private:
    // True when the batch holds no active order of amount 0 or less.
    bool Comprobar_cambios(qint32 lngremesa);
};
