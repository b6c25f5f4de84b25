#pragma once

#include <QString>
#include <QStringList>

// The rules of the logon window over the users store: the logon check, who is active or an
// administrator, the list of codes, and the new password that a user without one (or still with
// the administrator's default word) must choose before he reaches any window.
//
// Failures of the store are AppErrors raised again with their number and description; the logon
// window shows their description. A user that does not exist is no failure: the readers give
// false, 0 or "".
class CLogonCtrl
{
public:
    // The logon check of a code and a password as typed; the caller's text stays as it was. True
    // when accepted; then glngIdUsuario holds the user's id.
    bool blnLogonCtrl(const QString& strUsuario, const QString& strContrasena);
    // The id of the user with exactly that code, 0 when there is none.
    qint32 getIdUsuario(const QString& strCodigo);
    // The user exists and is active (a Null flag counts as inactive).
    bool blnActivo(qint32 idUsuario);
    // The user's rights begin with "11".
    bool blnAdministrador(qint32 idUsuario);
    bool ExisteUsuario(const QString& strCodigo);
    // Every user's code, in the store's order (by description).
    QStringList CodigosUsuarios();
    // The user's description; "" when there is none (also for a Null description).
    QString strGetNombre(qint32 idUsuario);

    // The user has no password, or his password is the configured administrator default word.
    bool blnDebeCambiarPassword(qint32 idUsuario);
    // Checks a new password typed twice, in this order: the trimmed texts differ (message 10620),
    // it holds "|", it is empty or the administrator default word. False with the message to show
    // (its title is text 10618).
    bool blnCompruebaPasswordNueva(const QString& strPassword, const QString& strConfirmar, QString& strMensaje);
    // Stores the trimmed password as the user's; his code, description, rights and active flag
    // stay. True once stored.
    bool blnGuardarPassword(qint32 idUsuario, const QString& strPassword);
};
