/*
 * Holds the payer rules between the windows and COrdenantesDB: it lists payers and accounts,
 * formats and splits account numbers, checks what was typed, and saves or deletes it. Windows are
 * reached through form interfaces, so a rule reads boxes, sets focus and asks questions without
 * knowing the dialog. In a save, UpdateOrdenante reads the boxes, settles its questions and then
 * writes payer and account in one transaction. ValidaCamposObligatorios leaves its message in
 * mstrCampo, and SepararCuenta leaves the parts of an account in members that Load_datos_Cuenta
 * copies to the window. Many methods catch AppError just to rethrow it with their own name as
 * source.
 */
#include "payers/COrdenantesCtrl.h"

#include "catalogs/COficinasHVDB.h"
#include "core/Globales.h"
#include "core/Globals.h"
#include "core/StringTable.h"
#include "core/Tools.h"
#include "core/Validadores.h"
#include "core/cConexion.h"
#include "payers/COrdenantesDB.h"
#include "payers/OrdenanteRecord.h"
#include "platform/AppError.h"
#include "platform/CodePage.h"
#include "platform/Messages.h"

#include <QFile>
#include <QFileInfo>

namespace {

using Caja = FormularioOrdenantes::Caja;
using CajaExportacion = FormularioExportacionOrdenante::Caja;

const QString kCRLF = QStringLiteral("\r\n");
// It must stay one character long: UnirCuenta and UnirCuentaIban skip exactly one position per
// separator.
const QString kSeparador = QStringLiteral("\u00B7");
// Accounts of this entity alone go through the account type check and the office notice.
const QString kEntidadHalvern = QStringLiteral("9912");

QString source(const char* member)
{
    return QStringLiteral("COrdenantesCtrl.") + QString::fromLatin1(member);
}

QString tituloEmpresas()
{
    return LoadResString(10621);
}

// The account boxes hold entity, office, check digits and number of a Spanish account: 4, 4, 2
// and 10 digits once trimmed.
bool blnCuentaCompleta(const QString& entidad, const QString& oficina, const QString& dc, const QString& numero)
{
    const auto digitos = [](const QString& text, qsizetype size) {
        const QString value = strTrim(text);
        return value.size() == size && blnSoloDigitos(value);
    };
    return digitos(entidad, 4) && digitos(oficina, 4) && digitos(dc, 2) && digitos(numero, 10);
}

// Writes a stored account into the export window's account boxes: a 20-digit account with its
// IBAN check digits computed, any other by the positions of the 24-character form.
void CortarCuentaExportacion(const QString& cuenta, bool veinteDigitos, FormularioExportacionOrdenante& frm)
{
    // Twenty digits split as 4-4-2-10, with the check digits at position 8. The 24-character form
    // has four IBAN characters in front, which moves each later part by four, so its check digits
    // start at 12.
    if (veinteDigitos) {
        frm.setTexto(CajaExportacion::txtIban, strCalculaIBAN(cuenta, true));
        frm.setTexto(CajaExportacion::txtEntidad, cuenta.mid(0, 4));
        frm.setTexto(CajaExportacion::txtOficina, cuenta.mid(4, 4));
        frm.setTexto(CajaExportacion::txtDC, cuenta.mid(8, 2));
    } else {
        frm.setTexto(CajaExportacion::txtIban, cuenta.mid(0, 4));
        frm.setTexto(CajaExportacion::txtEntidad, cuenta.mid(4, 4));
        frm.setTexto(CajaExportacion::txtOficina, cuenta.mid(8, 4));
        frm.setTexto(CajaExportacion::txtDC, cuenta.mid(12, 2));
    }
    // The number is the last ten characters in both forms, so one line serves both.
    frm.setTexto(CajaExportacion::txtCuenta, cuenta.right(10));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Lists and account display

std::vector<FilaOrdenante> COrdenantesCtrl::LoadSpreadOrdenantesUsuario(bool blnAsociado)
{
    try {
        COrdenantesDB db;
        // blnAsociado narrows the list to the payers of the logged-on user; otherwise the list is
        // not tied to a user.
        platform::Recordset rs = blnAsociado ? db.GetOrdenantesUsuario(glngIdUsuario) : db.GetOrdenantes();
        std::vector<FilaOrdenante> filas;
        for (; !rs.eof(); rs.moveNext())
            filas.push_back({rs.text("strIdOrdenante"), rs.text("strNombre"), rs.text("strDireccion")});
        gobjConexion->closerecordset(rs);
        return filas;
    } catch (const AppError& error) {
        throw error.withSource(source("LoadSpreadOrdenantesUsuario"));
    }
}

// Hands back the recordset unread, so looping over it is up to the caller. An error is rethrown
// with this method as its source.
platform::Recordset COrdenantesCtrl::GetOrdenantes()
{
    try {
        return COrdenantesDB().GetOrdenantes();
    } catch (const AppError& error) {
        throw error.withSource(source("GetOrdenantes"));
    }
}

platform::Recordset COrdenantesCtrl::GetOrdenante(const QString& Idordenante, const QString& IdCuenta)
{
    try {
        return COrdenantesDB().GetOrdenante(Idordenante, IdCuenta);
    } catch (const AppError& error) {
        throw error.withSource(source("GetOrdenante"));
    }
}

platform::Recordset COrdenantesCtrl::GetOrdenantesUsuario(qint32 idUsuario)
{
    try {
        return COrdenantesDB().GetOrdenantesUsuario(idUsuario);
    } catch (const AppError& error) {
        throw error.withSource(source("GetOrdenantesUsuario"));
    }
}

std::vector<FilaCuentaOrdenante> COrdenantesCtrl::LoadsprCuentas(const QString& strIdOrdenante, bool blnAsoc)
{
    try {
        COrdenantesDB db;
        // blnAsoc chooses between the associated accounts and the plain account list of the payer.
        platform::Recordset rs = blnAsoc ? db.GetCuentasOrdenantesAsoc(strIdOrdenante) : db.GetCuentasOrdenantes(strIdOrdenante);
        // Each row holds the account with separators first and its IdCuenta second.
        // UpdateOrdenante expects the same order in the window's grid: column 1 for the displayed
        // account, column 2 for the id.
        std::vector<FilaCuentaOrdenante> filas;
        for (; !rs.eof(); rs.moveNext())
            filas.push_back({strFormatoCuenta(rs.text("Cuenta")), rs.text("IdCuenta")});
        return filas;
    } catch (const AppError& error) {
        throw error.withSource(source("LoadsprCuentas"));
    }
}

QString COrdenantesCtrl::strFormatoCuenta(const QString& strCuenta)
{
    // The 24-character form is shown in five groups of 4, 4, 4, 2 and 10 characters, giving 28
    // characters with the four separators. UnirCuentaIban reverses this form.
    if (strCuenta.size() == 24)
        return strCuenta.mid(0, 4) + kSeparador + strCuenta.mid(4, 4) + kSeparador + strCuenta.mid(8, 4) + kSeparador
            + strCuenta.mid(12, 2) + kSeparador + strCuenta.mid(14, 10);
    // Any other length is shown as a 20-digit account: "99120001451234567890" becomes
    // "9912·0001·45·1234567890". Nothing checks the length, so an empty account comes out as three
    // bare separators.
    return strCuenta.mid(0, 4) + kSeparador + strCuenta.mid(4, 4) + kSeparador + strCuenta.mid(8, 2) + kSeparador
        + strCuenta.mid(10);
}

// Takes the separators out of a displayed 20-digit account, changing the argument itself as well
// as returning it. It works by position, dropping characters 4, 9 and 12, so
// "9912·0001·45·1234567890" becomes "99120001451234567890". A text that has no separators would
// lose digits, so pass only the displayed form; an empty text stays empty.
QString COrdenantesCtrl::UnirCuenta(QString& vntDato)
{
    if (vntDato.isEmpty())
        return vntDato;
    vntDato = vntDato.mid(0, 4) + vntDato.mid(5, 4) + vntDato.mid(10, 2) + vntDato.mid(13);
    return vntDato;
}

// The same for the five-group form: the separators dropped are at positions 4, 9, 14 and 17, which
// turns 28 characters back into 24. The caller must know which form it holds, since neither
// function tests the length.
QString COrdenantesCtrl::UnirCuentaIban(QString& vntDato)
{
    if (vntDato.isEmpty())
        return vntDato;
    vntDato = vntDato.mid(0, 4) + vntDato.mid(5, 4) + vntDato.mid(10, 4) + vntDato.mid(15, 2) + vntDato.mid(18);
    return vntDato;
}

bool COrdenantesCtrl::DeleteAsociacion(qint32 idUsuario, const QString& Idordenante, const QString& IdCuenta)
{
    try {
        return COrdenantesDB().DeleteAsociacion(idUsuario, Idordenante, IdCuenta);
    } catch (const AppError& error) {
        throw error.withSource(source("DeleteAsociacion"));
    }
}

bool COrdenantesCtrl::UpdateAsociacion(qint32 idUsuario, const QString& Idordenante, const QString& IdCuenta)
{
    try {
        COrdenantesDB db;
        // With an account id only that account is associated. A blank id stands for the whole
        // payer, and the code below associates each of its accounts.
        if (!strTrim(IdCuenta).isEmpty())
            return db.UpdateAsociacion(idUsuario, Idordenante, IdCuenta);
        // The ids are collected first and the recordset goes out of scope before the transaction
        // starts, so no read is open while the associations are written.
        QStringList ids;
        {
            platform::Recordset rs = db.GetCuentasOrdenantes(Idordenante);
            for (; !rs.eof(); rs.moveNext())
                ids << rs.text("IdCuenta");
        }
        // The result is that of the last account written, and stays false for a payer without
        // accounts.
        bool resultado = false;
        // One transaction covers the whole loop: an error at the third account leaves before the
        // commit, so the first two are not committed either.
        platform::Transaction tx(gobjConexion->database());
        for (const QString& id : ids)
            resultado = db.UpdateAsociacion(idUsuario, Idordenante, id);
        tx.commit();
        return resultado;
    } catch (const AppError& error) {
        throw error.withSource(source("UpdateAsociacion"));
    }
}

// The payer id plays no part in the answer; the user and the account id decide it.
bool COrdenantesCtrl::ExisteAsociacionUsuarioCuenta(qint32 idUsuario, const QString& /*Idordenante*/, const QString& IdCuenta)
{
    try {
        return COrdenantesDB().ExisteAsociacionUsuarioCuenta(idUsuario, IdCuenta);
    } catch (const AppError& error) {
        throw error.withSource(source("ExisteAsociacionUsuarioCuenta"));
    }
}

// ---------------------------------------------------------------------------------------------
// The payer account of the send file

bool COrdenantesCtrl::LoadOrdenanteExport(const QString& strIdCuenta, FormularioExportacionOrdenante& frmForm)
{
    try {
        COrdenantesDB db;
        // A remembered account that was deleted, or that this user may not use, gives way to the
        // user's first account by payer name.
        platform::Recordset rs = db.ExisteAsociacionUsuarioCuenta(glngIdUsuario, strIdCuenta)
            ? db.GetOrdenanteExport(strIdCuenta)
            : db.GetOrdenanteExport(QString());
        // False means that no account was found, and the window's boxes have not been touched.
        if (rs.eof())
            return false;
        // A null name leaves the box with the text it already had.
        if (!rs.isNull("strNombre"))
            frmForm.setTexto(CajaExportacion::txtOrdenante, rs.text("strNombre"));
        frmForm.setIdOrdenante(rs.text("strIdOrdenante"));
        const QString cuenta = rs.text("strCuenta");
        // Only lengths with a known layout are split. An account of another length leaves the
        // account boxes as they were, yet the payer's name and id are set and the result is still
        // true.
        if (cuenta.size() == 20 || cuenta.size() == 24)
            CortarCuentaExportacion(cuenta, cuenta.size() == 20, frmForm);
        return true;
    } catch (const AppError& error) {
        throw error.withSource(source("LoadOrdenanteExport"));
    }
}

void COrdenantesCtrl::LoadOrdenanteExportacion(const QString& strcuenta, const QString& strIdOrdenante,
                                               FormularioExportacionOrdenante& frmForm)
{
    // The account shown is the caller's strcuenta, not one read from the row; the query supplies
    // the name and confirms that the payer exists. There is no catch here, so an AppError reaches
    // the caller without this method's name.
    platform::Recordset rs = COrdenantesDB().GetOrdenante(strIdOrdenante, strcuenta);
    if (rs.eof())
        return;
    if (!rs.isNull("strNombre"))
        frmForm.setTexto(CajaExportacion::txtOrdenante, rs.text("strNombre"));
    // Any length other than 20 is cut by the positions of the 24-character form.
    CortarCuentaExportacion(strcuenta, strcuenta.size() == 20, frmForm);
    gobjConexion->closerecordset(rs);
}

// Turns an account number into its IdCuenta for one payer. An empty text means that the payer has
// no such account, and UpdateOrdenante passes that on as the id when it inserts a new one.
QString COrdenantesCtrl::GetIdCuentaOrdenante(const QString& strcuenta, const QString& Idordenante)
{
    try {
        platform::Recordset rs = COrdenantesDB().GetCuentaOrdenante(strcuenta, Idordenante);
        return rs.eof() ? QString() : rs.text("IdCuenta");
    } catch (const AppError& error) {
        throw error.withSource(source("GetIdCuentaOrdenante"));
    }
}

QString COrdenantesCtrl::GetIdOrdenante(const QString& strOrdenante)
{
    try {
        platform::Recordset rs = COrdenantesDB().GetIdOrdenante(strOrdenante);
        return rs.eof() ? QString() : rs.text("IdOrdenante");
    } catch (const AppError& error) {
        throw error.withSource(source("GetIdOrdenante"));
    }
}

bool COrdenantesCtrl::blnExisteOficinaHV(const QString& strClaveOficina)
{
    return COficinasHVDB().blnExisteOficinaHV(strClaveOficina);
}

// ---------------------------------------------------------------------------------------------
// Rules

bool COrdenantesCtrl::ValidaCamposObligatorios(FormularioOrdenantes& Myform, const QString& strAuxCuentas)
{
    // Cleared first, so that a message from an earlier call cannot be taken for the outcome of
    // this one.
    mstrCampo.clear();
    const auto vacia = [&Myform](Caja caja) { return strTrim(Myform.texto(caja)).isEmpty(); };
    // Puts the focus on the failing box, keeps the message in mstrCampo and gives false, so each
    // rule below can end the check in one statement. The first rule that fails is thus the only
    // one reported.
    const auto falla = [this, &Myform](Caja caja, const QString& mensaje) {
        Myform.setFoco(caja);
        mstrCampo = mensaje;
        return false;
    };
    const QString debe = LoadResString(10630);

    if (Myform.mblnHayCambioOrdenante()) {
        if (vacia(Caja::txtIdOrdenante))
            return falla(Caja::txtIdOrdenante, debe + QStringLiteral(" el Id de Empresa "));
        if (vacia(Caja::txtNombre))
            return falla(Caja::txtNombre, debe + QStringLiteral(" el Nombre de Empresa"));
        // The suffix is filled with zeros on the left to three places: "7" becomes "007" and an
        // empty box "000". A longer text is not cut; it goes back into the box trimmed. This
        // changes the window even if a later rule fails.
        const QString sufijo = strTrim(Myform.texto(Caja::TxtSufijo));
        if (sufijo.size() != 3)
            Myform.setTexto(Caja::TxtSufijo, sufijo.rightJustified(3, u'0'));
        // A change to the payer alone is complete here; the account boxes are checked only when
        // they are visible and changed.
        if (!Myform.FraContratoVisible() || !Myform.mblnHayCambioCuenta())
            return true;
    } else {
        // Nothing has changed. This false comes with an empty mstrCampo, which tells it apart from
        // a broken rule.
        if (!Myform.FraContratoVisible() || !Myform.mblnHayCambioCuenta())
            return false;
        // An account is stored under its payer, so the id is required even when the payer's own
        // data did not change.
        if (vacia(Caja::txtIdOrdenante))
            return falla(Caja::txtIdOrdenante, debe + QStringLiteral(" el Id de Empresa "));
    }

    // From here on an account is being saved, whether or not the payer changed too. Empty boxes
    // are reported one by one before the joint check, so the user learns which box is missing
    // rather than just that the check digits are wrong.
    if (vacia(Caja::txtEntidad))
        return falla(Caja::txtEntidad, debe + QStringLiteral(" la Entidad"));
    if (vacia(Caja::txtOficina))
        return falla(Caja::txtOficina, debe + QStringLiteral(" la Oficina"));
    if (vacia(Caja::txtCuenta))
        return falla(Caja::txtCuenta, debe + QStringLiteral(" la Cuenta"));
    if (vacia(Caja::txtDC))
        return falla(Caja::txtDC, debe + QStringLiteral(" el DC"));

    const QString entidad = Myform.texto(Caja::txtEntidad);
    const QString oficina = Myform.texto(Caja::txtOficina);
    const QString dc = Myform.texto(Caja::txtDC);
    const QString numero = Myform.texto(Caja::txtCuenta);
    // Check digits that happen to match an incomplete account would store a short account.
    if (!blnCuentaCompleta(entidad, oficina, dc, numero)
        || strCalculaDC(strTrim(entidad) + strTrim(oficina), strTrim(numero)) != strTrim(dc))
        return falla(Caja::txtDC, QStringLiteral("Error en la cuenta. el DC es erróneo"));
    // The type check comes after the completeness check, so the number is known to have its ten
    // digits.
    if (!Comprobar_cuenta_halvern(entidad, numero, strAuxCuentas))
        return falla(Caja::txtCuenta, QStringLiteral("El Tipo de cuenta no es un tipo válido."));

    // This is a notice and not a rule: an office missing from the list is reported and the check
    // still ends in true.
    if (entidad == kEntidadHalvern && !blnExisteOficinaHV(oficina)) {
        const QString cr = QStringLiteral("\r");
        MsgBox(QStringLiteral("AVISO INFORMATIVO:") + cr + cr + QStringLiteral("La oficina ( ") + oficina
                   + QStringLiteral(" ) no se encuentra disponible en el") + cr
                   + QStringLiteral("listado por defecto de Oficinas Halvern.") + cr + cr
                   + QStringLiteral("El proceso del programa continuará normalmente."),
               Msg::Information, QStringLiteral("Empresas"));
    }
    return true;
}

bool COrdenantesCtrl::blnValidaIdOrdenante(FormularioOrdenantes& Myform)
{
    const QString caja = Myform.texto(Caja::txtIdOrdenante);
    const QString clave = strTrim(caja);
    // blnValidaNIF gets its own copy, so clave stays as typed for the CIF and NIE tests whatever
    // that check does to its argument.
    QString nif = clave;
    if (blnValidaNIF(nif) || blnValidaCIF(clave)) {
        Myform.setTexto(Caja::txtIdOrdenante, caja.toUpper());
        return true;
    }
    // A NIE: "X" and the number and letter of a NIF.
    if (clave.left(1).toUpper() == u"X") {
        // The box is put in capitals before the outcome is known. The check then drops the first
        // letter: "x1234567l" is tested as the NIF "1234567L".
        Myform.setTexto(Caja::txtIdOrdenante, caja.toUpper());
        QString resto = clave.toUpper().mid(1);
        return blnValidaNIF(resto);
    }
    return false;
}

bool COrdenantesCtrl::blnImportado(const QString& strcuenta, const QString& strOrdenante)
{
    try {
        platform::Recordset rs = COrdenantesDB().GetOrdenante(strOrdenante, strcuenta);
        // A payer that is not found counts as not imported, like any value other than 1.
        const bool importado = !rs.eof() && rs.integer("intImportada") == 1;
        gobjConexion->closerecordset(rs);
        return importado;
    } catch (const AppError&) {
        // The button rule asks this on every load; a payer that cannot be read is treated as
        // one typed in the window.
        return false;
    }
}

bool COrdenantesCtrl::Comprobar_cuenta_halvern(const QString& strEntidad, const QString& strcuenta, const QString& strAuxCuentas)
{
    // An empty list switches the check off, and accounts of other entities are accepted without
    // it. Rellenar_strcuentas returns an empty list when no file of valid accounts is configured.
    if (strAuxCuentas.isEmpty() || strEntidad != kEntidadHalvern)
        return true;
    const QString tipo = strcuenta.left(3);
    bool permitido = false;
    // The list looks like "020~035~", and the first three digits of the number must equal one
    // entry: "0201234567" passes and "0401234567" does not. The empty piece after the last "~"
    // cannot match a number that has digits.
    for (const QString& pieza : strAuxCuentas.split(u'~'))
        permitido = permitido || pieza.left(3) == tipo;
    return permitido;
}

// Words the outcome for a suffix: with "007" it gives "se mantiene '007'" when kept and
// "sustituido por '007'" otherwise.
QString COrdenantesCtrl::strSufijoResultante(bool blnConservado, const QString& strSufijo)
{
    return (blnConservado ? QStringLiteral("se mantiene '") : QStringLiteral("sustituido por '")) + strSufijo + u'\'';
}

QString COrdenantesCtrl::Rellenar_strcuentas()
{
    const QString ruta = strTrim(gstrFicheroCuentasValidas);
    // A missing path or file is not an error: the user is told, and the empty result makes
    // Comprobar_cuenta_halvern accept every account type.
    if (ruta.isEmpty() || !QFileInfo(ruta).isFile()) {
        MsgBox(QStringLiteral("No se ha definido un ini para la comprobación de cuentas Validas"), Msg::Information,
               QStringLiteral("Validación de cuenta"));
        return {};
    }

    QFile fichero(ruta);
    if (!fichero.open(QIODevice::ReadOnly)) {
        // A refusal of access keeps its own error number; any other failure to open is reported as
        // 75.
        const long numero = fichero.error() == QFileDevice::PermissionsError ? ErrorNumber::PermissionDenied : 75;
        throw AppError(numero, source("Rellenar_strcuentas"), strDescripcionError(numero) + QStringLiteral(": ") + ruta);
    }
    const QByteArray bytes = fichero.readAll();
    // readAll can return part of the file when reading fails, so the error state is tested
    // afterwards. A shortened list would otherwise reject account types that the file allows.
    if (fichero.error() != QFileDevice::NoError)
        throw AppError(57, source("Rellenar_strcuentas"), strDescripcionError(57) + QStringLiteral(": ") + ruta);

    QString texto = CodePage::fromWindows1252(bytes);
    // CRLF and lone CR are both reduced to LF, so the split below handles each kind of line
    // ending.
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    texto.replace(u'\r', u'\n');
    QString resultado;
    for (const QString& linea : texto.split(u'\n')) {
        // Lines without "=", such as section headings and blank lines, are skipped. Only the text
        // after the first "=" counts; the key before it is ignored.
        const qsizetype igual = linea.indexOf(u'=');
        if (igual < 0)
            continue;
        const QString tipo = strTrim(linea.mid(igual + 1));
        // Comprobar_cuenta_halvern compares three characters, so a longer type could not be
        // matched as written. It stops the load with an error instead of being cut.
        if (tipo.size() > 3)
            throw AppError(ErrorRegistro::ArgumentoNoValido, source("Rellenar_strcuentas"),
                           QStringLiteral("El tipo de cuenta \"%1\" del fichero de cuentas válidas %2 tiene más de tres caracteres.")
                               .arg(tipo, ruta));
        // Short types are filled with zeros to the three places the comparison uses: "tipo1=20"
        // adds "020~". A line with nothing after "=" adds "000~".
        resultado += tipo.rightJustified(3, u'0') + u'~';
    }
    return resultado;
}

// ---------------------------------------------------------------------------------------------
// Saving and deleting

bool COrdenantesCtrl::UpdateOrdenante(FormularioOrdenantes& Myform, const QString& /*strAuxCuentas*/)
{
    try {
        COrdenantesDB db;
        const bool cambioOrdenante = Myform.mblnHayCambioOrdenante();
        // Account boxes that are hidden do not count, even when the window marks them as changed.
        const bool cambioCuenta = Myform.FraContratoVisible() && Myform.mblnHayCambioCuenta();
        OrdenanteRecord registro;
        // Stays false when the user declines to update an existing payer; the account part can
        // still go ahead without the payer's row being written.
        bool grabarOrdenante = false;
        bool nuevo = false;

        if (cambioOrdenante) {
            // This runs before any question or write, and on success it has already put the id in
            // capitals, so the existence test below sees the id in the form in which it is stored.
            if (!blnValidaIdOrdenante(Myform)) {
                MsgBox(LoadResString(10629), Msg::Information, tituloEmpresas());
                Myform.setFoco(Caja::txtIdOrdenante);
                return false;
            }
            // Yes is the starting answer, so a payer not yet stored is saved without a question.
            int respuesta = Msg::Yes;
            if (db.ExisteOrdenante(Myform.texto(Caja::txtIdOrdenante)))
                respuesta = Myform.Preguntar(QStringLiteral("El ordenante ya existe. ¿Desea actualizarlo?"),
                                             Msg::Question | Msg::YesNo, Myform.caption());
            if (respuesta == Msg::Yes) {
                const QString clave = Myform.texto(Caja::txtIdOrdenante);
                // The person type follows from the id: a valid NIF gives "N", a valid CIF "C".
                // Whatever else passed blnValidaIdOrdenante, such as a NIE, gives "N".
                QString nif = clave;
                const QString tipo = blnValidaNIF(nif) ? QStringLiteral("N") : blnValidaCIF(clave) ? QStringLiteral("C") : QStringLiteral("N");
                Myform.setTexto(Caja::txtIdOrdenante, clave.toUpper());
                const auto caja = [&Myform](Caja c) { return strTrim(Myform.texto(c)); };
                registro.add(QStringLiteral("strTipoPersona"), tipo);
                registro.add(QStringLiteral("strIdOrdenante"), Myform.texto(Caja::txtIdOrdenante));
                registro.add(QStringLiteral("strNombre"), caja(Caja::txtNombre));
                registro.add(QStringLiteral("strPlaza"), caja(Caja::txtPlaza));
                registro.add(QStringLiteral("strLocalidad"), caja(Caja::txtLocalidad));
                registro.add(QStringLiteral("strNombreRepresentante"), caja(Caja::txtRepresentante));
                registro.add(QStringLiteral("strDomicilioRepresentante"), caja(Caja::txtDomicilio));
                registro.add(QStringLiteral("strNumero"), caja(Caja::txtNumero));
                // Saving from the window marks the payer as not imported; blnImportado looks for 1
                // in this field.
                registro.add(QStringLiteral("intImportada"), QStringLiteral("0"));
                registro.add(QStringLiteral("strSufijo"), caja(Caja::TxtSufijo));
                grabarOrdenante = true;
            } else {
                // After a refusal the record carries just the key, enough to store an account
                // under the existing payer while the payer's own data stay as they are.
                registro.add(QStringLiteral("strIdOrdenante"), Myform.texto(Caja::txtIdOrdenante));
            }
            // The tag of the window's button tells whether a payer is being added. If so, the
            // grid's selected row is not used to identify the account.
            nuevo = Myform.cmdAltaOrdenanteTag() == u"Alta";
        } else {
            // Neither payer nor account changed, so there is nothing to write.
            if (!cambioCuenta)
                return false;
            registro.add(QStringLiteral("strIdOrdenante"), Myform.texto(Caja::txtIdOrdenante));
        }

        // Every question is settled before the first write.
        enum class Cambio { Ninguno, Insertar, Modificar };
        Cambio cambio = Cambio::Ninguno;
        if (cambioCuenta) {
            const QString cuenta = strTrim(Myform.texto(Caja::txtEntidad)) + strTrim(Myform.texto(Caja::txtOficina))
                + strTrim(Myform.texto(Caja::txtDC)) + strTrim(Myform.texto(Caja::txtCuenta));
            const QString clave = registro.text(QStringLiteral("strIdOrdenante"));
            const int filas = Myform.sprCuentaMaxRows();
            const int activa = Myform.sprCuentaActiveRow();
            const auto preguntaModificar = [&Myform] {
                return Myform.Preguntar(QStringLiteral("La cuenta ya existe para el ordenante seleccionado.") + kCRLF
                                            + QStringLiteral("¿Desea modificarla?"),
                                        Msg::Information | Msg::YesNo, tituloEmpresas())
                    == Msg::Yes;
            };
            // almacenar says that the account is to be written; confirmada says in addition that
            // the user agreed to change an account already stored. The two part ways for a number
            // new to this payer, which is stored without a question.
            bool almacenar = false;
            bool confirmada = false;
            // A number the payer does not have is stored directly. One it already has needs
            // consent, and with rows in the grid it must also be the selected account or belong to
            // a payer being added. Otherwise the selected account would take a number held by
            // another one, so the user is told and nothing is stored for it.
            if (!db.Existe_Cuenta_Ordenante(cuenta, clave)) {
                almacenar = true;
            } else if (filas <= 0) {
                confirmada = almacenar = preguntaModificar();
            } else {
                // The grid shows the account with separators, so they are removed before the
                // comparison with the plain digits in cuenta.
                QString seleccionada = Myform.sprCuentaTexto(1, activa);
                UnirCuenta(seleccionada);
                if (seleccionada == cuenta || nuevo)
                    confirmada = almacenar = preguntaModificar();
                else
                    MsgBox(QStringLiteral("Los cambios en la cuenta no se realizarán,") + kCRLF
                               + QStringLiteral("porque generarian cuentas repetidas."),
                           Msg::Information, tituloEmpresas());
            }
            if (almacenar) {
                // A confirmed change with no selected row changes the payer's account with that
                // number, never an account picked by position.
                const QString idCuenta = nuevo || (confirmada && filas <= 0)
                    ? GetIdCuentaOrdenante(cuenta, Myform.texto(Caja::txtIdOrdenante))
                    : Myform.sprCuentaTexto(2, activa);
                registro.add(QStringLiteral("strAliasCuenta"), strTrim(Myform.texto(Caja::txtalias)));
                registro.add(QStringLiteral("strCuenta"), cuenta);
                registro.add(QStringLiteral("strIdCuenta"), idCuenta);
                registro.add(QStringLiteral("strDescCuenta"), strTrim(Myform.texto(Caja::txtDescCta)));
                // With consent the account is modified. Without it, a selected row of an existing
                // payer is also a modification: with row 2 active and a number not yet stored, the
                // account in row 2 receives that number. An insert remains for a payer being added
                // or when no row is active.
                cambio = confirmada || (!nuevo && activa > 0) ? Cambio::Modificar : Cambio::Insertar;
            }
        }

        bool resultado = false;
        // Payer and account share one transaction, so an error while writing the account leaves
        // before the commit and the payer's change is not committed alone.
        platform::Transaction tx(gobjConexion->database());
        if (grabarOrdenante) {
            const bool grabado = db.UpdateOrdenante(registro, false);
            // When the account changed as well, the result speaks for the account write. If the
            // user then declined the account, the result is false although the payer was written.
            if (!cambioCuenta)
                resultado = grabado;
        }
        if (cambio == Cambio::Insertar) {
            const bool grabada = db.blninsertarCuenta(registro, QString());
            resultado = resultado || grabada;
        } else if (cambio == Cambio::Modificar) {
            const bool grabada = db.blnModificarCuenta(registro, QString());
            resultado = resultado || grabada;
        }
        tx.commit();
        return resultado;
    } catch (const AppError& error) {
        throw error.withSource(QStringLiteral("COrdenantesCtrl.Updateordenante"));
    }
}

// Adds one account to a payer directly from the boxes and never changes an existing one. Each
// refusal goes through rechazo, which shows the reason, returns the focus to the entity box and
// gives false.
bool COrdenantesCtrl::ActuaCuenta(FormularioOrdenantes& Myform, const QString& strauxCuenta)
{
    try {
        const QString entidad = Myform.texto(Caja::txtEntidad);
        const QString oficina = Myform.texto(Caja::txtOficina);
        const QString dc = Myform.texto(Caja::txtDC);
        const QString numero = Myform.texto(Caja::txtCuenta);
        const auto rechazo = [&Myform](const QString& mensaje) {
            MsgBox(mensaje, Msg::Information, tituloEmpresas());
            Myform.setFoco(Caja::txtEntidad);
            return false;
        };

        // Check digits that happen to match an incomplete account would store a short account.
        if (!blnCuentaCompleta(entidad, oficina, dc, numero) || strCalculaDC(entidad + oficina, numero) != strTrim(dc))
            return rechazo(LoadResString(10108));
        // An empty strauxCuenta skips this test, as it does when the payer window is validated.
        if (!Comprobar_cuenta_halvern(entidad, numero, strauxCuenta))
            return rechazo(QStringLiteral("El Tipo de cuenta no es un tipo válido."));
        const QString cuenta = entidad + oficina + dc + numero;
        // Twenty zeros have the right length and are all digits, so the completeness test lets
        // them through; they are refused here by name.
        if (cuenta == QString(20, u'0'))
            return rechazo(LoadResString(10108));
        COrdenantesDB db;
        const QString clave = Myform.texto(Caja::txtIdOrdenante);
        // A number the payer already has is refused outright, without the offer to modify it that
        // UpdateOrdenante makes.
        if (db.Existe_Cuenta_Ordenante(cuenta, clave))
            return rechazo(QStringLiteral("La cuenta ya existe para el ordenante seleccionado"));

        // Unlike the record built in UpdateOrdenante, this one names a currency, fixed at "001",
        // and has no account id because the account is new.
        const CuentaOrdenanteRecord registro = {
            {QStringLiteral("strCuenta"), cuenta},
            {QStringLiteral("strIdOrdenante"), clave},
            {QStringLiteral("strAliasCuenta"), Myform.texto(Caja::txtalias)},
            {QStringLiteral("strDescCuenta"), Myform.texto(Caja::txtDescCta)},
            {QStringLiteral("strIdDivisa"), QStringLiteral("001")},
        };
        db.blninsertarCuenta(registro, QString());
        return true;
    } catch (const AppError& error) {
        throw error.withSource(QStringLiteral("CordenantesCtrl.ActuaCuenta"));
    }
}

bool COrdenantesCtrl::DeleteCuenta(FormularioOrdenantes& Myform)
{
    try {
        COrdenantesDB db;
        // The boxes are joined as they stand, without trimming, so they should hold the account as
        // Load_datos_Cuenta wrote it.
        const QString cuenta = Myform.texto(Caja::txtEntidad) + Myform.texto(Caja::txtOficina) + Myform.texto(Caja::txtDC)
            + Myform.texto(Caja::txtCuenta);
        const QString clave = Myform.texto(Caja::txtIdOrdenante);
        if (!db.Existe_Cuenta_Ordenante(cuenta, clave))
            return false;
        const QString titulo = LoadResString(11225);
        // A payer keeps at least one account: with a count of 1 the user is told and nothing is
        // deleted.
        if (db.Count_Cuentas_Ordenante(clave) <= 1) {
            MsgBox(LoadResString(11135) + kCRLF + LoadResString(11224), Msg::Information, titulo);
            return false;
        }
        const QString idCuenta = Myform.sprCuentaTexto(2, Myform.sprCuentaActiveRow());
        // The selected row must be this payer's account with the number in the boxes; a grid out
        // of step with the boxes deletes nothing.
        {
            platform::Recordset rs = db.GetCuentaOrdenantebyID(idCuenta, clave);
            // Both sides must be in the same form: the stored number is compared with the box text
            // after strNormalizaSQL.
            if (rs.eof() || rs.text("Cuenta") != strNormalizaSQL(cuenta))
                return false;
        }
        // When the account is reported as associated, only the current user's association is
        // removed and the account itself stays, with a message saying so. Otherwise the account is
        // deleted. Both paths return true, so true does not prove that the account is gone.
        if (db.blnCuentaAsociada(glngIdUsuario, idCuenta)) {
            db.DeleteAsociacion(glngIdUsuario, clave, idCuenta);
            MsgBox(LoadResString(11135) + kCRLF + QStringLiteral("La cuenta está asociada a otro usuario."), Msg::Information, titulo);
        } else {
            db.blnDeleteCuenta(idCuenta, clave);
        }
        return true;
    } catch (const AppError& error) {
        throw error.withSource(QStringLiteral("CordenantesCtrl.DeleteCuenta"));
    }
}

// The account id comes first and the payer id second, the reverse of GetOrdenante. Both are texts,
// so swapped arguments would still compile.
bool COrdenantesCtrl::DeleteOrdenante(const QString& strIdCuenta, const QString& strIdOrdenante)
{
    try {
        return COrdenantesDB().DeleteOrdenante(strIdCuenta, strIdOrdenante);
    } catch (const AppError& error) {
        throw error.withSource(source("DeleteOrdenante"));
    }
}

void COrdenantesCtrl::LoadDatosOrdenante(FormularioOrdenantes& Myform, const QString& Idordenante)
{
    try {
        platform::Recordset rs = COrdenantesDB().GetOrdenante(Idordenante);
        // A payer that is not found leaves the window's boxes as they were.
        if (!rs.eof()) {
            Myform.setTexto(Caja::txtIdOrdenante, rs.text("strIdOrdenante"));
            Myform.setTexto(Caja::txtNombre, rs.text("strNombre"));
            Myform.setChkImportado(rs.integer("intImportada") == 1 ? 1 : 0);
            Myform.setTexto(Caja::txtPlaza, rs.text("strPlaza"));
            Myform.setTexto(Caja::txtLocalidad, rs.text("strLocalidad"));
            Myform.setTexto(Caja::txtNumero, rs.text("strNumero"));
            Myform.setTexto(Caja::txtRepresentante, rs.text("strNombreRepresentante"));
            Myform.setTexto(Caja::txtDomicilio, rs.text("strDomicilioRepresentante"));
            // A blank suffix is shown as "000", the same value ValidaCamposObligatorios gives an
            // empty box.
            const QString sufijo = rs.text("strSufijo");
            Myform.setTexto(Caja::TxtSufijo, strTrim(sufijo).isEmpty() ? QStringLiteral("000") : sufijo);
        }
        gobjConexion->closerecordset(rs);
    } catch (const AppError& error) {
        throw error.withSource(source("LoadDatosOrdenante"));
    }
}

void COrdenantesCtrl::Load_datos_Cuenta(const QString& strcuenta, const QString& strIdOrdenante, FormularioOrdenantes& myfrm)
{
    try {
        // strcuenta is used here as the account's id, not its number; the number comes from the
        // row found.
        platform::Recordset rs = COrdenantesDB().GetCuentaOrdenantebyID(strcuenta, strIdOrdenante);
        if (rs.eof())
            return;
        // This fills the four members that the next lines copy into the boxes, so it has to come
        // first.
        SepararCuenta(rs.text("Cuenta"));
        myfrm.setTexto(Caja::txtEntidad, m_strEntidad);
        myfrm.setTexto(Caja::txtOficina, m_strOficina);
        myfrm.setTexto(Caja::txtDC, m_strDC);
        myfrm.setTexto(Caja::txtCuenta, m_strNumero);
        myfrm.setTexto(Caja::txtalias, rs.text("alias"));
        myfrm.setTexto(Caja::txtDescCta, rs.text("descripcion"));
    } catch (const AppError& error) {
        throw error.withSource(QStringLiteral("CordenantesCtrl.rellenar_cuenta"));
    }
}

// Splits a 20-digit account into the members: "99120001451234567890" gives "9912", "0001", "45"
// and "1234567890". The 24-character form does not fit these positions, as its first four
// characters would land in the entity. The parts stay until the next call replaces them.
void COrdenantesCtrl::SepararCuenta(const QString& strCuenta)
{
    m_strEntidad = strCuenta.mid(0, 4);
    m_strOficina = strCuenta.mid(4, 4);
    m_strDC = strCuenta.mid(8, 2);
    m_strNumero = strCuenta.right(10);
}
