#pragma once

#include "users/UsuarioRecord.h"
#include "platform/Database.h"

#include <QString>

// The users (table Usuarios). Codes are matched without regard to case (also "peña"/"PEÑA"),
// passwords exactly. Values are bound: a code holding apostrophes is just a code. A password is
// stored as an Argon2id hash; a value from before that is no hash is accepted as it always was
// and then replaced by its hash.
//
// Failures are AppErrors raised with the sources "CusuarioDB.UpdateUsuario",
// "CUsuarioDB.GetUsuario", "CUsuarioDB.GetUsuarios", "UsuariosDB.blnLogonDB",
// "CUsuariosDB.ExisteUsuario", "CUsuarioDB.UpdatePermisos", "CUsuariosDB.Count_Admin",
// "CUsuariosDB.lngCount_Usuarios" and "CUsuariosDB.blnCompruebaPassword"; the other members pass
// the connection's source on. A missing user is no failure.
class CUsuariosDB
{
public:
    // Inserts the user, or updates the one with its code (import form: the name only; edit form
    // of an administrator: the stored rights stay and he becomes active). True once written.
    bool UpdateUsuario(const UsuarioRecord& Mycol);
    // The user with that id: lngIdUsuario, strCodUsuario, strPassword, strNombre, strPermisos,
    // strActivo (-1/0); empty when there is none.
    platform::Recordset GetUsuario(qint32 idUsuario);
    // Every user ordered by name: intIdUsuario and the same fields.
    platform::Recordset GetUsuarios();
    // Deletes the user's links to payer accounts, then the user, in one transaction.
    bool DeleteUsuario(qint32 idUsuario);
    // The logon check of a code (strNombre) and a typed password. strPassword receives its
    // transform. True when accepted; then glngIdUsuario holds the user's id, else it is unchanged.
    bool blnLogonDB(const QString& strNombre, QString& strPassword);
    // The id of the user with exactly that code (not trimmed), 0 when there is none.
    qint32 getIdUsuario(const QString& strCodigo);
    bool CambiaEstado(qint32 lngUsuario, bool blnEstado);
    bool ExisteUsuario(const QString& strUsuario);
    // The rights of the user with that code, "" when there is none.
    QString getPermisos(const QString& strCodUsuario);
    // One row: Cuenta, the number of users whose rights begin with "1".
    platform::Recordset Count_Admin();
    // Sets the rights of the user whose id is written in strCodUsuario (a text that is no number
    // names no user).
    bool UpdatePermisosDB(const QString& strCodUsuario, const QString& strPermisos);
    qint32 lngCount_Usuarios();

    // Whether the typed password is the user's one, by the rules of the logon check (an empty
    // text asks whether he has none). Changes nothing.
    bool blnCompruebaPassword(qint32 idUsuario, const QString& strPassword);
};
