/*
 * Applies the rules on users between the windows and the users store. Each method works through a
 * CUsuariosDB of its own, so no state is kept here between calls. Reads turn the store's rows into
 * grid rows, form fields or single values; the two saving paths share one password check, then
 * build a UsuarioRecord and hand it to the same store update. Administrator rights and the active
 * flag are interpreted by the two helpers below, so that lists, form and saving agree.
 */
#include "users/CUsuariosCtrl.h"

#include "core/Configuracion.h"
#include "core/StringTable.h"
#include "users/CUsuariosDB.h"
#include "users/Passwords.h"
#include "users/UsuarioRecord.h"
#include "platform/AppError.h"
#include "platform/Messages.h"

namespace {

// Both of the first two characters must be "1": "1111" is an administrator, while "1000", "0000"
// and an empty text are not.
bool esAdministrador(const QString& permisos)
{
    return permisos.left(2) == QLatin1String("11");
}

// A null flag counts as inactive and any number other than 0 as active, so both 1 and -1 will do.
bool esActivo(const platform::Recordset& rs)
{
    const QVariant activo = rs.field("strActivo");
    return !activo.isNull() && activo.toLongLong() != 0;
}

void rechazar(const QString& texto)
{
    MsgBox(texto, Msg::OkOnly | Msg::Information, LoadResString(10618));
}

// The checks shared by the edit window and the change of one's own password.
bool blnPasswordValida(const QString& strPassword, const QString& strConfirmar)
{
    // Two empty texts match and pass. What an empty password means is left to the callers:
    // UpdateUsuario accepts it, CambiarPassword refuses it.
    if (strConfirmar.trimmed() != strPassword.trimmed()) {
        rechazar(LoadResString(10620));
        return false;
    }
    if (strPassword.trimmed().contains(u'|')) {
        rechazar(QStringLiteral("Caracter '|' Inválido. Indique la password de nuevo"));
        return false;
    }
    return true;
}

} // namespace

bool CUsuariosCtrl::blnLogonCtrl(const QString& strUsuario, const QString& strContrasena)
{
    try {
        // The store works on a copy, so nothing it does to the text reaches the caller's password.
        QString copia = strContrasena;
        return CUsuariosDB().blnLogonDB(strUsuario, copia);
    } catch (const AppError& error) {
        // The error goes on with this method's name as its source. The spelling is the one the
        // header documents, so it should stay as it is.
        throw error.withSource(QStringLiteral("CusuariosCtrl.blnLogonCtrl"));
    }
}

platform::Recordset CUsuariosCtrl::GetUsuarios()
{
    try {
        return CUsuariosDB().GetUsuarios();
    } catch (const AppError& error) {
        throw error.withSource(QStringLiteral("CUsuarioCtrl.GetUsuarios"));
    }
}

bool CUsuariosCtrl::EliminarUsuario(qint32 idUsuario)
{
    return CUsuariosDB().DeleteUsuario(idUsuario);
}

platform::Recordset CUsuariosCtrl::GetUsuario(qint32 idUsuario)
{
    try {
        return CUsuariosDB().GetUsuario(idUsuario);
    } catch (const AppError& error) {
        throw error.withSource(QStringLiteral("CUsuarioCtrl.GetUsuario"));
    }
}

std::vector<SpreadRow> CUsuariosCtrl::loadSpreadUsuarios(const QVariant& imgInactivo, const QVariant& imgActivo)
{
    std::vector<SpreadRow> filas;
    platform::Recordset rs = CUsuariosDB().GetUsuarios();
    for (; !rs.eof(); rs.moveNext()) {
        const qint32 id = static_cast<qint32>(rs.integer("intIdUsuario"));
        const bool activo = esActivo(rs);
        SpreadRow fila;
        fila.id = id;
        // Gives the row its seven cells. The columns count from 1 and the cells from 0, hence the
        // "- 1" below: Codigo is column 2 and goes to cells[1]. The Password cell is not assigned
        // and stays empty.
        fila.cells.resize(ColumnaUsuarios::kNumero);
        fila.cells[ColumnaUsuarios::Imagen - 1] = activo ? imgActivo : imgInactivo;
        fila.cells[ColumnaUsuarios::Codigo - 1] = rs.text("strCodUsuario");
        fila.cells[ColumnaUsuarios::Descripcion - 1] = rs.text("strNombre");
        fila.cells[ColumnaUsuarios::IdUsuario - 1] = QString::number(id);
        fila.cells[ColumnaUsuarios::Permisos - 1] = rs.text("strPermisos");
        fila.cells[ColumnaUsuarios::Activo - 1] = activo ? QStringLiteral("-1") : QStringLiteral("0");
        filas.push_back(std::move(fila));
    }
    return filas;
}

QString CUsuariosCtrl::getPermisos(qint32 idUsuario)
{
    platform::Recordset rs = CUsuariosDB().GetUsuario(idUsuario);
    // For a user that does not exist the empty text makes blnAdministrador answer false without a
    // check of its own.
    return rs.eof() ? QString(QLatin1String("")) : rs.text("strPermisos");
}

bool CUsuariosCtrl::CargarFormulario(FormularioUsuario& Myform, qint32 idUsuario)
{
    platform::Recordset rs = CUsuariosDB().GetUsuario(idUsuario);
    // Tested before the form is touched, so a failed load leaves it as it was. The method does not
    // set mlngUsuario; the caller must, because UpdateUsuario uses it to tell a new user from an
    // existing one.
    if (rs.eof())
        return false;
    Myform.txtUsuario = rs.text("strCodUsuario");
    Myform.txtPassword.clear();
    Myform.txtConfirmar.clear();
    Myform.txtDescripcion = rs.text("strNombre");
    Myform.chkActivo = esActivo(rs);
    Myform.chkActivoHabilitado = !esAdministrador(rs.text("strPermisos"));
    rs.close();
    return true;
}

qint32 CUsuariosCtrl::getIdUsuario(const QString& strCodigo)
{
    return CUsuariosDB().getIdUsuario(strCodigo);
}

bool CUsuariosCtrl::UpdateUsuario(const FormularioUsuario& Myform)
{
    try {
        // The refusal has already been shown by the check, so the caller gets false and need not
        // show another message.
        if (!blnPasswordValida(Myform.txtPassword, Myform.txtConfirmar))
            return false;
        const QString password = Myform.txtPassword.trimmed();
        UsuarioRecord record;
        record.IdUsuario = Myform.mlngUsuario;
        record.strCodUsuario = Myform.txtUsuario.trimmed();
        record.strPassword = strTransformaPassword(password);
        record.strNombre = Myform.txtDescripcion.trimmed();
        // The form carries no rights, so they are looked up again by user id: those beginning with
        // "11" are saved as "1111", any others as "0000".
        record.strPermisos = blnAdministrador(Myform.mlngUsuario) ? QStringLiteral("1111") : QStringLiteral("0000");
        record.strActivo = Myform.chkActivo ? QStringLiteral("True") : QStringLiteral("False");
        // The boxes of an existing user start empty: left so, his password stays.
        record.blnConservarPassword = Myform.mlngUsuario != 0 && password.isEmpty();
        return CUsuariosDB().UpdateUsuario(record);
    } catch (const AppError& error) {
        throw error.withSource(QStringLiteral("CUsuariosCtrl.Updateusuario"));
    }
}

bool CUsuariosCtrl::blnActivo(qint32 idUsuario)
{
    platform::Recordset rs = CUsuariosDB().GetUsuario(idUsuario);
    // The end test comes first because the flag can be read only when there is a current row.
    return !rs.eof() && esActivo(rs);
}

bool CUsuariosCtrl::blnAdministrador(qint32 idUsuario)
{
    return esAdministrador(getPermisos(idUsuario));
}

QStringList CUsuariosCtrl::CargarCombo()
{
    QStringList codigos;
    platform::Recordset rs = CUsuariosDB().GetUsuarios();
    for (; !rs.eof(); rs.moveNext())
        codigos.append(rs.text("strCodUsuario"));
    rs.close();
    return codigos;
}

bool CUsuariosCtrl::CambiaEstado(qint32 idUsuario, bool blnEstado)
{
    return CUsuariosDB().CambiaEstado(idUsuario, blnEstado);
}

QString CUsuariosCtrl::strGetNombre(qint32 idUsuario)
{
    platform::Recordset rs = CUsuariosDB().GetUsuario(idUsuario);
    return rs.eof() ? QString(QLatin1String("")) : rs.text("strNombre");
}

bool CUsuariosCtrl::ExisteUsuario(const QString& strCodigo)
{
    try {
        return CUsuariosDB().ExisteUsuario(strCodigo);
    } catch (const AppError& error) {
        throw error.withSource(QStringLiteral("CUsuarioCtrl.ExisteUsuario"));
    }
}

qint32 CUsuariosCtrl::Count_Admin()
{
    platform::Recordset rs = CUsuariosDB().Count_Admin();
    // The count is read by its column name, "Cuenta", which the store's query has to provide.
    return rs.eof() ? 0 : static_cast<qint32>(rs.integer("Cuenta"));
}

bool CUsuariosCtrl::blnDebeCambiarPassword(qint32 idUsuario)
{
    CUsuariosDB usuarios;
    // The empty password is tried first; the configured default word is looked up and tried when
    // that one does not match.
    return usuarios.blnCompruebaPassword(idUsuario, QString())
           || usuarios.blnCompruebaPassword(idUsuario, strPasswordAdminConfigurada());
}

bool CUsuariosCtrl::CambiarPassword(qint32 idUsuario, const QString& strPassword, const QString& strConfirmar)
{
    if (!blnPasswordValida(strPassword, strConfirmar))
        return false;
    const QString password = strPassword.trimmed();
    // The default word is trimmed as well because the new password is stored trimmed; otherwise a
    // blank around the configured word would let the same word through.
    if (password.isEmpty() || password == strPasswordAdminConfigurada().trimmed()) {
        rechazar(QStringLiteral("Debe Introducir una Password nueva"));
        return false;
    }
    // The current row is read because the store update takes a whole record: code, name, rights
    // and active flag are copied from it so that the save gives them back unchanged.
    platform::Recordset rs = CUsuariosDB().GetUsuario(idUsuario);
    if (rs.eof())
        return false;
    UsuarioRecord record;
    record.IdUsuario = idUsuario;
    record.strCodUsuario = rs.text("strCodUsuario");
    record.strPassword = strTransformaPassword(password);
    record.strNombre = rs.text("strNombre");
    record.strPermisos = rs.text("strPermisos");
    // The stored flag is turned into the same "True" or "False" text that UpdateUsuario puts in
    // the record.
    record.strActivo = esActivo(rs) ? QStringLiteral("True") : QStringLiteral("False");
    rs.close();
    return CUsuariosDB().UpdateUsuario(record);
}
