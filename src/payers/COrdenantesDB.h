#pragma once

#include "payers/OrdenanteRecord.h"
#include "platform/Database.h"

#include <QString>

// The payers (Ordenantes), their charge accounts at the bank (Cuentas_Ordenantes) and which user
// may use which account (Cuentas_Ordenantes_Usuarios). Holds no state: create it for a call.
//
// Texts that the program has always quoted are stored and matched in their quoted form
// (strNormalizaSQL: trimmed, "|" as "/", Null as ""). Ids (IdCuenta, IdUsuario) are read from
// their decimal text; an id that is not a number names no row: lookups find nothing and
// changes touch nothing, never an SQL error. Recordsets are forward-only and closed by the
// caller. Every failure is an AppError with the engine's number and description and the source
// "COrdenantesDB.<member>"; the changes that take several statements run in one transaction, so
// a failure leaves none of them done.
class COrdenantesDB
{
public:
    // Every payer: strIdOrdenante, strNombre, strDireccion (Plaza); by IdOrdenante.
    platform::Recordset GetOrdenantes();
    // The accounts linked to the current user (glngIdUsuario), of one payer or (empty key) of
    // all: IdOrdenante, Cuenta, IdCuenta; by IdCuenta.
    platform::Recordset GetCuentasOrdenantesAsoc(const QString& strIdOrdenante = {});
    // The payers with at least one account linked to the user, each once: strIdOrdenante,
    // strNombre, strDireccion; by IdOrdenante.
    platform::Recordset GetOrdenantesUsuario(qint32 idUsuario);
    // With an account number: the payer with that account of its (strIdCuenta, strCuenta,
    // strIdOrdenante, strTipoPersona, strNombre, strPlaza, strNumero, strSufijo,
    // strNombreRepresentante, strDomicilioRepresentante, strDescCuenta, strAliasCuenta,
    // intImportada, strLocalidad), no row when it does not hold the number. Without: the payer
    // alone, the same fields less the four account ones.
    platform::Recordset GetOrdenante(const QString& Idordenante, const QString& IdCuenta = {});
    // Inserts the payer when no Ordenantes row has its key, else updates it; the statement follows
    // the record's form (RegistroOrdenante::Forma). An update leaves the stored suffix as it is
    // when the record is in the short form or its strSufijo is blank; a new payer without one
    // gets "000". strSufijo is padded to three characters with "0" on the left, and the record is
    // left holding the suffix the payer has after the call. A suffix of more than three
    // characters, or a record of no known form, raises AppError 5 before any statement.
    // blnImport is not read. blnExistia, when given, tells whether the payer was stored before.
    bool UpdateOrdenante(OrdenanteRecord& strCOrdenante, bool blnImport = false, bool* blnExistia = nullptr);
    bool ExisteOrdenante(const QString& Idordenante);
    // Removes the user links of the payer's accounts, its accounts and the payer. IdCuenta is not
    // read. Orders are never touched: none refers to a payer.
    bool DeleteOrdenante(const QString& IdCuenta, const QString& Idordenante);
    // The payer's account with that number / that IdCuenta: IdCuenta, Cuenta, alias, descripcion.
    platform::Recordset GetCuentaOrdenante(const QString& strcuenta, const QString& strIdOrdenante);
    platform::Recordset GetCuentaOrdenantebyID(const QString& strIdCuenta, const QString& strIdOrdenante);
    // The accounts of a payer, or of every payer for an empty key: IdOrdenante, Cuenta, IdCuenta;
    // by IdCuenta.
    platform::Recordset GetCuentasOrdenantes(const QString& strIdOrdenante = {});
    // The payers with that name: IdOrdenante, in no set order.
    platform::Recordset GetIdOrdenante(const QString& strOrdenante);
    // Adds the account (strCuenta, strIdOrdenante, strAliasCuenta, strDescCuenta, stored as the
    // record holds them) and links it to the user: strUsuario in decimal, or the current user
    // when it is empty. True. A missing item or a user that is not a number raises and adds
    // nothing.
    bool blninsertarCuenta(const CuentaOrdenanteRecord& strCCuenta, const QString& strUsuario = {});
    // Removes the current user's link to the account, then the account (of that payer).
    bool blnDeleteCuenta(const QString& strIdCuenta, const QString& strIdOrdenante);
    // True when the payer holds that account number; the second form also gives its IdCuenta,
    // unless strIdCuenta holds "-1" (then it is left as it is).
    bool Existe_Cuenta_Ordenante(const QString& IdCuenta, const QString& Idordenante);
    bool Existe_Cuenta_Ordenante(const QString& IdCuenta, const QString& Idordenante, QString& strIdCuenta);
    // Sets alias, description and number of the payer's account strIdCuenta and, when that account
    // exists, links it to the user as blninsertarCuenta does. False when strIdCuenta is not a
    // number.
    bool blnModificarCuenta(const CuentaOrdenanteRecord& strCCuenta, const QString& strUsuario = {});
    qint32 Count_Cuentas_Ordenante(const QString& Idordenante);
    // False at once for an empty or non-numeric id.
    bool ExisteAsociacionUsuarioCuenta(qint32 idUsuario, const QString& IdCuenta);
    // Links the user to the account unless the pair is there (then true, nothing added). False,
    // adding nothing, for an id that is not a number. Idordenante is not read.
    bool UpdateAsociacion(qint32 idUsuario, const QString& Idordenante, const QString& IdCuenta);
    // Removes the user's link to the account, or (empty IdCuenta) to every account of the payer.
    bool DeleteAsociacion(qint32 idUsuario, const QString& Idordenante, const QString& IdCuenta = {});
    // strIdCuenta, strCuenta, strNombre, strIdOrdenante. With an id: that account and its payer, one row per user
    // linked to it. Empty: the current user's account whose payer name sorts first, one row.
    platform::Recordset GetOrdenanteExport(const QString& IdCuenta);
    qint32 lngCount_Ordenantes();
    // True when a user other than idUsuario is linked to the account.
    bool blnCuentaAsociada(qint32 idUsuario, const QString& IdCuenta);
};
