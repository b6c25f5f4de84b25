/*
 * Answers the questions of the logon window by reading the users store afresh on each call; the
 * class keeps no state of its own. A change of password takes three steps:
 * blnDebeCambiarPassword() tells whether it is due, blnCompruebaPasswordNueva() judges the typed
 * text and blnGuardarPassword() writes it.
 */
#include "logon/CLogonCtrl.h"

#include "core/Configuracion.h"
#include "core/StringTable.h"
#include "logon/CUsuariosDB.h"
#include "logon/Passwords.h"
#include "logon/UsuarioRecord.h"
#include "platform/AppError.h"

namespace {

// Null counts as not set, and any number other than 0 as set, so both 1 and -1 are true.
bool flagDe(const QVariant& value)
{
    return !value.isNull() && value.toLongLong() != 0;
}

} // namespace

bool CLogonCtrl::blnLogonCtrl(const QString& strUsuario, const QString& strContrasena)
{
    try {
        // The store works on a local copy, which is what keeps the caller's text unchanged.
        QString copia = strContrasena;
        return CUsuariosDB().blnLogonDB(strUsuario, copia);
    } catch (const AppError& error) {
        throw error.withSource(QStringLiteral("CusuariosCtrl.blnLogonCtrl"));
    }
}

qint32 CLogonCtrl::getIdUsuario(const QString& strCodigo)
{
    return CUsuariosDB().getIdUsuario(strCodigo);
}

bool CLogonCtrl::blnActivo(qint32 idUsuario)
{
    platform::Recordset rs = CUsuariosDB().GetUsuario(idUsuario);
    // The end test comes first, so no field is read when the user does not exist.
    return !rs.eof() && flagDe(rs.field("strActivo"));
}

bool CLogonCtrl::blnAdministrador(qint32 idUsuario)
{
    platform::Recordset rs = CUsuariosDB().GetUsuario(idUsuario);
    // Only the first two characters count: "110" passes, "101" and an empty text do not.
    return !rs.eof() && rs.text("strPermisos").startsWith(QLatin1String("11"));
}

bool CLogonCtrl::ExisteUsuario(const QString& strCodigo)
{
    try {
        return CUsuariosDB().ExisteUsuario(strCodigo);
    } catch (const AppError& error) {
        throw error.withSource(QStringLiteral("CUsuarioCtrl.ExisteUsuario"));
    }
}

QStringList CLogonCtrl::CodigosUsuarios()
{
    QStringList codigos;
    platform::Recordset rs = CUsuariosDB().GetUsuarios();
    for (; !rs.eof(); rs.moveNext())
        codigos.append(rs.text("strCodUsuario"));
    return codigos;
}

QString CLogonCtrl::strGetNombre(qint32 idUsuario)
{
    platform::Recordset rs = CUsuariosDB().GetUsuario(idUsuario);
    return rs.eof() ? QString() : rs.text("strNombre");
}

bool CLogonCtrl::blnDebeCambiarPassword(qint32 idUsuario)
{
    // The configured word is compared only if the empty password did not match.
    CUsuariosDB usuarios;
    return usuarios.blnCompruebaPassword(idUsuario, QString())
           || usuarios.blnCompruebaPassword(idUsuario, strPasswordAdminConfigurada());
}

bool CLogonCtrl::blnCompruebaPasswordNueva(const QString& strPassword, const QString& strConfirmar, QString& strMensaje)
{
    // Both texts are trimmed, so "abc " and "abc" agree. blnGuardarPassword() trims as well and so
    // stores exactly what was checked here.
    const QString password = strPassword.trimmed();
    if (strConfirmar.trimmed() != password) {
        strMensaje = LoadResString(10620);
        return false;
    }
    if (password.contains(u'|')) {
        strMensaje = QStringLiteral("Caracter '|' Inválido. Indique la password de nuevo");
        return false;
    }
    // Refuses the same two values that blnDebeCambiarPassword() looks for; otherwise the user
    // would be asked for a change again at the next logon.
    if (password.isEmpty() || password == strPasswordAdminConfigurada()) {
        strMensaje = QStringLiteral("Debe indicar una password nueva, distinta de la inicial.");
        return false;
    }
    // Clears any message left from an earlier attempt.
    strMensaje.clear();
    return true;
}

// Applies none of the password rules itself, so the text must have passed
// blnCompruebaPasswordNueva() first.
bool CLogonCtrl::blnGuardarPassword(qint32 idUsuario, const QString& strPassword)
{
    CUsuariosDB usuarios;
    platform::Recordset rs = usuarios.GetUsuario(idUsuario);
    if (rs.eof())
        return false;
    // The update takes a whole record, so the fields that must not change are copied from the row
    // just read. One left out would be written with its default.
    UsuarioRecord record;
    record.IdUsuario = idUsuario;
    record.strCodUsuario = rs.text("strCodUsuario");
    record.strPassword = strTransformaPassword(strPassword.trimmed());
    record.strNombre = rs.text("strNombre");
    record.strPermisos = rs.text("strPermisos");
    // A Null flag is written back as "False", in line with blnActivo(), which already treats it as
    // inactive.
    record.strActivo = flagDe(rs.field("strActivo")) ? QStringLiteral("True") : QStringLiteral("False");
    // Reading ends here, before the same user is updated.
    rs.close();
    return usuarios.UpdateUsuario(record);
}
