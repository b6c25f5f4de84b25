/*
 * Keeps the users of the table Usuarios and decides whether a typed password is accepted.
 * UpdateUsuario asks ExisteUsuario whether to insert or update, and getPermisos whether the stored
 * user is an administrator. A password arrives transformed and is saved as a hash of the typed
 * text. blnLogonDB and blnCompruebaPassword share one rule, comprobar; of the two, the logon alone
 * writes, replacing an old password by its hash and setting glngIdUsuario. Every statement goes
 * through the shared gobjConexion, which must be set before a member is called.
 */
#include "users/CUsuariosDB.h"

#include "core/Globales.h"
#include "core/Globals.h"
#include "core/cConexion.h"
#include "users/Passwords.h"
#include "platform/AppError.h"

namespace {

// Rights given to a user created by the import. They begin with "00", so esAdministrador is false
// for him.
const QString kPermisosImportacion = QStringLiteral("0011110000111111");

QVariant Q(const QString& value)
{
    return strNormalizaSQL(value);
}

// Null for exactly the empty text, else the stored form of the value.
QVariant QoNull(const QString& value)
{
    return value.isEmpty() ? QVariant() : Q(value);
}

// What the Pasword column gets for a password handed over transformed: its hash, or "" when
// there is none once trimmed.
QVariant passwordGuardada(const QString& strTransformada)
{
    // The test is made on the normalised text, so a password of blanks alone counts as none, just
    // like an empty one.
    if (strNormalizaSQL(strTransformada).isEmpty())
        return QString(QLatin1String(""));
    // The hash is taken of the typed text, not of its transform. comprobar passes its candidate
    // through the same strPasswordComparable; if one side changed alone, no stored hash would
    // match any more.
    return strHashPassword(strPasswordComparable(strTransformada));
}

// Both leading positions must be "1": "1111" is an administrator, "0000" and "1011" are not.
bool esAdministrador(const QString& permisos)
{
    return permisos.startsWith(QLatin1String("11"));
}

// SiYGuardarHash is an acceptance too: the password matched a stored value that is no hash yet.
// Callers that only want yes or no must compare with No, not with Si.
enum class Acepta { No, Si, SiYGuardarHash };

// The logon rule for one stored value. strTransformada is the typed password's transform.
Acepta comprobar(const QVariant& guardada, const QString& permisos, const QString& strTransformada)
{
    // Null and "" both become the empty text here, so the tests below know a single form of "no
    // password".
    const QString stored = guardada.isNull() ? QString() : guardada.toString();
    // A blank password is accepted only for a user who has none, and the next test refuses any
    // other password for that user.
    if (strNormalizaSQL(strTransformada).isEmpty())
        return stored.isEmpty() ? Acepta::Si : Acepta::No;
    if (stored.isEmpty())
        return Acepta::No;
    // A stored hash is decided here for good. It must not reach the word comparisons below, where
    // the hash text itself could match as if it were the password.
    if (blnEsHashPassword(stored))
        return blnVerificaHashPassword(stored, strPasswordComparable(strTransformada)) ? Acepta::Si : Acepta::No;
    // A password from before: stored transformed, or, for an administrator, as typed.
    if (stored == strNormalizaSQL(strTransformada))
        return Acepta::SiYGuardarHash;
    // The transform is its own inverse, so applying it again gives the typed text. For a typed
    // "Ab1", strTransformada is "zY8": the test above accepts a stored "zY8" for anyone, this one
    // a stored "Ab1" for an administrator. A failed transform gives "", which cannot match because
    // stored is not empty here.
    if (esAdministrador(permisos) && stored == strNormalizaSQL(strTransformaPasswordSeguro(strTransformada)))
        return Acepta::SiYGuardarHash;
    return Acepta::No;
}

} // namespace

// The user is found by code alone and the record's IdUsuario is not read, so a record with a
// changed code inserts another user instead of renaming the old one.
bool CUsuariosDB::UpdateUsuario(const UsuarioRecord& Mycol)
{
    try {
        const bool importacion = Mycol.forma == UsuarioRecord::Forma::Importacion;
        const QVariant codigo = Q(Mycol.strCodUsuario);
        if (!ExisteUsuario(Mycol.strCodUsuario)) {
            if (importacion)
                return gobjConexion->Execute(
                    "INSERT INTO Usuarios (CodUsuario, Pasword, Nombre, Permisos, Activo) VALUES (?, NULL, ?, ?, -1)",
                    {codigo, QoNull(Mycol.strNombre), kPermisosImportacion});
            // An empty password is inserted as Null and one of blanks alone as ""; the logon rule
            // treats both as no password.
            const QVariant password = Mycol.strPassword.isEmpty() ? QVariant() : passwordGuardada(Mycol.strPassword);
            return gobjConexion->Execute(
                "INSERT INTO Usuarios (CodUsuario, Pasword, Nombre, Permisos, Activo) VALUES (?, ?, ?, ?, ?)",
                {codigo, password, QoNull(Mycol.strNombre), Mycol.strPermisos, Mycol.strActivo == QLatin1String("True")});
        }
        // An import of a known code leaves his password, rights and state alone.
        if (importacion)
            return gobjConexion->Execute("UPDATE Usuarios SET Nombre = ? WHERE CodUsuario = ?", {Q(Mycol.strNombre), codigo});

        // Judged by the rights already stored, not by those in the record: a record with "0000"
        // cannot take the rights from an administrator.
        const bool administrador = esAdministrador(getPermisos(Mycol.strCodUsuario));
        // The password and the other columns are written by separate statements, so one
        // transaction covers both.
        platform::Transaction tx(gobjConexion->database());
        // Without the flag an empty strPassword is written as "", which removes the password.
        // Whoever means "unchanged" has to set blnConservarPassword.
        if (!Mycol.blnConservarPassword)
            gobjConexion->Execute("UPDATE Usuarios SET Pasword = ? WHERE CodUsuario = ?", {passwordGuardada(Mycol.strPassword), codigo});
        // CodUsuario is written although it also selects the row: codes match without regard to
        // case, so this stores the new spelling, such as "Peña" over "PEÑA".
        if (administrador)
            gobjConexion->Execute("UPDATE Usuarios SET CodUsuario = ?, Nombre = ?, Activo = -1 WHERE CodUsuario = ?",
                                  {codigo, Q(Mycol.strNombre), codigo});
        else
            gobjConexion->Execute("UPDATE Usuarios SET CodUsuario = ?, Nombre = ?, Permisos = ?, Activo = ? WHERE CodUsuario = ?",
                                  {codigo, Q(Mycol.strNombre), Mycol.strPermisos, Mycol.strActivo == QLatin1String("True"), codigo});
        tx.commit();
        return true;
    } catch (const AppError& error) {
        throw error.withSource(QStringLiteral("CusuarioDB.UpdateUsuario"));
    }
}

platform::Recordset CUsuariosDB::GetUsuario(qint32 idUsuario)
{
    try {
        return gobjConexion->openrecordset(
            "SELECT IdUsuario AS lngIdUsuario, CodUsuario AS strCodUsuario, Pasword AS strPassword, Nombre AS strNombre, "
            "Permisos AS strPermisos, Activo AS strActivo FROM Usuarios WHERE IdUsuario = ?",
            {idUsuario});
    } catch (const AppError& error) {
        throw error.withSource(QStringLiteral("CUsuarioDB.GetUsuario"));
    }
}

platform::Recordset CUsuariosDB::GetUsuarios()
{
    try {
        // ORDEN_U is no built-in collation; the connection must have it registered or the query
        // fails.
        return gobjConexion->openrecordset(
            "SELECT IdUsuario AS intIdUsuario, CodUsuario AS strCodUsuario, Pasword AS strPassword, Nombre AS strNombre, "
            "Permisos AS strPermisos, Activo AS strActivo FROM Usuarios ORDER BY Nombre COLLATE ORDEN_U");
    } catch (const AppError& error) {
        throw error.withSource(QStringLiteral("CUsuarioDB.GetUsuarios"));
    }
}

bool CUsuariosDB::DeleteUsuario(qint32 idUsuario)
{
    platform::Transaction tx(gobjConexion->database());
    // The links go first, so that none is left naming a user already deleted. An id without a user
    // deletes nothing and still gives true.
    gobjConexion->Execute("DELETE FROM Cuentas_Ordenantes_Usuarios WHERE IdUsuario = ?", {idUsuario});
    gobjConexion->Execute("DELETE FROM Usuarios WHERE IdUsuario = ?", {idUsuario});
    tx.commit();
    return true;
}

bool CUsuariosDB::blnLogonDB(const QString& strNombre, QString& strPassword)
{
    try {
        // The caller's text is overwritten before anything is checked, so it stays transformed
        // after a refusal as well. A new attempt needs the typed text again: passing the same
        // variable twice would turn it back.
        strPassword = strTransformaPassword(strPassword);
        platform::Recordset rs = gobjConexion->openrecordset(
            "SELECT IdUsuario AS intIdUsuario, Pasword AS strPassword, Permisos AS strPermisos FROM Usuarios WHERE CodUsuario = ?",
            {Q(strNombre)});
        if (rs.eof())
            return false;
        // Everything needed from the row is read before rs is closed, and rs is closed before the
        // same row may be updated.
        const qint32 id = static_cast<qint32>(rs.integer("intIdUsuario"));
        const Acepta acepta = comprobar(rs.field("strPassword"), rs.text("strPermisos"), strPassword);
        rs.close();
        if (acepta == Acepta::No)
            return false;
        // The password has just matched in its old form, so this is the moment its hash can be
        // made. If hashing or the update raises an error, the logon fails and glngIdUsuario keeps
        // its former value.
        if (acepta == Acepta::SiYGuardarHash)
            gobjConexion->Execute("UPDATE Usuarios SET Pasword = ? WHERE IdUsuario = ?",
                                  {strHashPassword(strPasswordComparable(strPassword)), id});
        glngIdUsuario = id;
        return true;
    } catch (const AppError& error) {
        throw error.withSource(QStringLiteral("UsuariosDB.blnLogonDB"));
    }
}

qint32 CUsuariosDB::getIdUsuario(const QString& strCodigo)
{
    // strCodigo is bound as it comes, without Q, unlike in ExisteUsuario and getPermisos.
    platform::Recordset rs = gobjConexion->openrecordset(
        "SELECT IdUsuario AS lngIdUsuario, CodUsuario AS strCodUsuario, Pasword AS strPassword, Nombre AS strCodigo, "
        "Permisos AS strPermisos, Activo AS strActivo FROM Usuarios WHERE CodUsuario = ?",
        {strCodigo});
    return rs.eof() ? 0 : static_cast<qint32>(rs.integer("lngIdUsuario"));
}

bool CUsuariosDB::CambiaEstado(qint32 lngUsuario, bool blnEstado)
{
    return gobjConexion->Execute("UPDATE Usuarios SET Activo = ? WHERE IdUsuario = ?", {blnEstado, lngUsuario});
}

bool CUsuariosDB::ExisteUsuario(const QString& strUsuario)
{
    try {
        platform::Recordset rs = gobjConexion->openrecordset(
            "SELECT CodUsuario AS strCodUsuario, Pasword AS strPasword FROM Usuarios WHERE CodUsuario = ?", {Q(strUsuario)});
        return !rs.eof();
    } catch (const AppError& error) {
        throw error.withSource(QStringLiteral("CUsuariosDB.ExisteUsuario"));
    }
}

QString CUsuariosDB::getPermisos(const QString& strCodUsuario)
{
    platform::Recordset rs = gobjConexion->openrecordset("SELECT Permisos AS strPermisos FROM Usuarios WHERE CodUsuario = ?",
                                                         {Q(strCodUsuario)});
    // The "" for a missing user makes esAdministrador false.
    return rs.eof() ? QString(QLatin1String("")) : rs.text("strPermisos");
}

platform::Recordset CUsuariosDB::Count_Admin()
{
    try {
        return gobjConexion->openrecordset("SELECT count(IdUsuario) AS Cuenta FROM Usuarios WHERE substr(Permisos, 1, 1) = '1'");
    } catch (const AppError& error) {
        throw error.withSource(QStringLiteral("CUsuariosDB.Count_Admin"));
    }
}

bool CUsuariosDB::UpdatePermisosDB(const QString& strCodUsuario, const QString& strPermisos)
{
    try {
        bool esNumero = false;
        // Despite its name, strCodUsuario holds an id: " 12 " gives 12, while "12a", "" and a
        // number too large for 32 bits are no number and leave the table untouched.
        const qint32 id = strCodUsuario.trimmed().toInt(&esNumero);
        if (!esNumero)
            return true; // no user has such an id: nothing to change
        return gobjConexion->Execute("UPDATE Usuarios SET Permisos = ? WHERE IdUsuario = ?", {strPermisos, id});
    } catch (const AppError& error) {
        throw error.withSource(QStringLiteral("CUsuarioDB.UpdatePermisos"));
    }
}

qint32 CUsuariosDB::lngCount_Usuarios()
{
    try {
        platform::Recordset rs = gobjConexion->openrecordset("SELECT count(IdUsuario) AS Cuenta FROM Usuarios");
        return rs.eof() ? 0 : static_cast<qint32>(rs.integer("Cuenta"));
    } catch (const AppError& error) {
        throw error.withSource(QStringLiteral("CUsuariosDB.lngCount_Usuarios"));
    }
}

bool CUsuariosDB::blnCompruebaPassword(qint32 idUsuario, const QString& strPassword)
{
    try {
        platform::Recordset rs = gobjConexion->openrecordset(
            "SELECT Pasword AS strPassword, Permisos AS strPermisos FROM Usuarios WHERE IdUsuario = ?", {idUsuario});
        if (rs.eof())
            return false;
        // comprobar expects the transform, so the typed text is converted here and the caller's
        // copy stays as it was. An old password that matches counts as right but is not replaced
        // by its hash; that is left to the logon.
        return comprobar(rs.field("strPassword"), rs.text("strPermisos"), strTransformaPassword(strPassword)) != Acepta::No;
    } catch (const AppError& error) {
        throw error.withSource(QStringLiteral("CUsuariosDB.blnCompruebaPassword"));
    }
}
