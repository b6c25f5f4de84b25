#pragma once

#include "payers/FilasOrdenantes.h"
#include "payers/FormularioExportacionOrdenante.h"
#include "payers/FormularioOrdenantes.h"
#include "platform/Database.h"

#include <QString>

#include <vector>

// The rules of payers and their charge accounts, between the payer and export windows and the
// payer store (COrdenantesDB). Reads and writes the windows through their form interfaces; asks
// the user through Messages where a stored payer or account would change. Keeps nothing between
// calls but mstrCampo.
//
// Failures of the store are AppErrors raised again with a source of this class
// ("COrdenantesCtrl.<member>", or the one each member's comment gives); the user-facing refusals
// are message boxes or answers, never errors.
class COrdenantesCtrl
{
public:
    // The message of the last failed field check (ValidaCamposObligatorios); empty when the check
    // failed with nothing to report.
    QString mstrCampo;

    // --- Lists and account display ---------------------------------------------------------

    // The rows of a payers grid: the current user's payers when blnAsociado, else every payer.
    std::vector<FilaOrdenante> LoadSpreadOrdenantesUsuario(bool blnAsociado);
    platform::Recordset GetOrdenantes();
    // IdCuenta holds an account number, not an id; empty gives the payer alone.
    platform::Recordset GetOrdenante(const QString& Idordenante, const QString& IdCuenta = {});
    platform::Recordset GetOrdenantesUsuario(qint32 idUsuario);
    // The rows of a payer accounts grid: only the accounts linked to the current user when
    // blnAsoc, else all; by IdCuenta.
    std::vector<FilaCuentaOrdenante> LoadsprCuentas(const QString& strIdOrdenante, bool blnAsoc);
    // The display form of a stored account: groups 4, 4, 2 and the rest joined by "·", or for
    // 24 characters 4, 4, 4, 2 and 10 ("" shows as "···").
    static QString strFormatoCuenta(const QString& strCuenta);
    // The stored account of a 23-character display form: drops the characters at positions 5,
    // 10 and 13 whatever they hold, and leaves the result in vntDato too. "" stays "".
    static QString UnirCuenta(QString& vntDato);
    // The same for a 28-character display form (positions 5, 10, 15 and 18).
    static QString UnirCuentaIban(QString& vntDato);
    // Removes the user's link to the account, or (empty IdCuenta) to every account of the payer.
    bool DeleteAsociacion(qint32 idUsuario, const QString& Idordenante, const QString& IdCuenta = {});
    // Links the user to the account, or (empty IdCuenta) to every account of the payer, all or
    // none; the answer of the last link, false when the payer has no account.
    bool UpdateAsociacion(qint32 idUsuario, const QString& Idordenante, const QString& IdCuenta = {});
    bool ExisteAsociacionUsuarioCuenta(qint32 idUsuario, const QString& Idordenante, const QString& IdCuenta);

    // --- The payer account of the send file ------------------------------------------------

    // Proposes the remembered account strIdCuenta when the current user may use it, else the
    // user's account whose payer name sorts first, and fills the export window's payer boxes.
    // False, writing nothing, when the user has no account.
    bool LoadOrdenanteExport(const QString& strIdCuenta, FormularioExportacionOrdenante& frmForm);
    // Fills the export window's payer boxes with that payer and that account (stored form) when
    // the payer holds it; otherwise writes nothing. Failures keep their source.
    void LoadOrdenanteExportacion(const QString& strcuenta, const QString& strIdOrdenante,
                                  FormularioExportacionOrdenante& frmForm);
    // The IdCuenta of the payer's account with that number; "" when there is none.
    QString GetIdCuentaOrdenante(const QString& strcuenta, const QString& Idordenante);
    // The key of the first payer with that name; "" when none has it.
    QString GetIdOrdenante(const QString& strOrdenante);
    // The office key is one of the bank's own (a catalogue failure reaches the caller as it is).
    bool blnExisteOficinaHV(const QString& strClaveOficina);

    // --- Rules -----------------------------------------------------------------------------

    // The required fields of the payer window; moves the focus to the failing box and leaves its
    // message in mstrCampo. Pads the suffix box. Shows the bank office notice itself.
    bool ValidaCamposObligatorios(FormularioOrdenantes& Myform, const QString& strAuxCuentas);
    // The stored payer (with that account, when one is given) is an imported one. Never fails:
    // a database failure answers false.
    bool blnImportado(const QString& strcuenta, const QString& strOrdenante);
    // Accounts of the bank itself (entity "9912") must have one of the listed types (the first
    // three characters of the number); an empty list allows every type. Failures keep their
    // source.
    static bool Comprobar_cuenta_halvern(const QString& strEntidad, const QString& strcuenta, const QString& strAuxCuentas);
    // The valid account types of the file gstrFicheroCuentasValidas, each padded to three
    // characters and followed by "~". No file defined or found: a message and "". An unreadable
    // file, or a type of more than three characters, raises AppError (source
    // "COrdenantesCtrl.Rellenar_strcuentas").
    static QString Rellenar_strcuentas();
    // The end of an import's incidence line for a blank or refused suffix: the suffix the stored
    // payer keeps ("se mantiene '007'") or the one a new payer gets ("sustituido por '000'").
    static QString strSufijoResultante(bool blnConservado, const QString& strSufijo);

    // --- Saving and deleting ---------------------------------------------------------------

    // Saves the payer window: the payer when edited (asking before it changes a stored one) and
    // the typed account when it was edited (asking before it changes a stored one). The payer and
    // its account are written together, after every question. True when what was pending got
    // stored. strAuxCuentas is not consulted.
    bool UpdateOrdenante(FormularioOrdenantes& Myform, const QString& strAuxCuentas);
    // Adds the account typed in the window to the payer shown and links it to the current user;
    // refusals (check digits, type, zeros, existing number) are shown and answer false.
    bool ActuaCuenta(FormularioOrdenantes& Myform, const QString& strauxCuenta);
    // Deletes the selected account (it must be the payer's and hold the number in the boxes), or
    // only the current user's link when another user uses it. A payer keeps at least one account.
    bool DeleteCuenta(FormularioOrdenantes& Myform);
    // Deletes the payer with its accounts and their user links; strIdCuenta is not read.
    bool DeleteOrdenante(const QString& strIdCuenta, const QString& strIdOrdenante);
    // Fills the payer boxes and ChkImportado from the stored payer; no row changes nothing.
    void LoadDatosOrdenante(FormularioOrdenantes& Myform, const QString& Idordenante);
    // Fills the account boxes from the payer's account with that IdCuenta; no row changes nothing.
    void Load_datos_Cuenta(const QString& strcuenta, const QString& strIdOrdenante, FormularioOrdenantes& myfrm);

private:
    bool blnValidaIdOrdenante(FormularioOrdenantes& Myform);
    void SepararCuenta(const QString& strCuenta);

    QString m_strEntidad;
    QString m_strOficina;
    QString m_strDC;
    QString m_strNumero;
};
