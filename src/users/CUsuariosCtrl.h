#pragma once

#include "core/SpreadModel.h"
#include "platform/Database.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

// What the user edit window holds: the user it edits (0 for a new one), its boxes and its active
// box. The window hands it over to be checked and saved, and is filled from it.
struct FormularioUsuario
{
    qint32 mlngUsuario = 0;
    QString txtUsuario;
    QString txtPassword;
    QString txtConfirmar;
    QString txtDescripcion;
    bool chkActivo = true;
    // An administrator's active flag cannot be changed from the window.
    bool chkActivoHabilitado = true;
};

// The columns of the users grid, counted from 1 as the grid helpers count them.
namespace ColumnaUsuarios {
enum : int {
    Imagen = 1,  // picture: active or inactive
    Codigo,      // CodUsuario
    Descripcion, // Nombre
    IdUsuario,   // hidden
    Password,    // hidden, always empty
    Permisos,    // hidden
    Activo,      // hidden: "-1" active, "0" inactive
};
inline constexpr int kNumero = Activo;
}

// The rules of the users on top of the users store: the logon check, administrators and active
// users, the lists of the logon window and of the users grid, loading and saving the user edit
// window. The saved password is kept as a hash; a stored password is never handed back.
//
// The refusals of UpdateUsuario and CambiarPassword are shown here (title 10618). Any other
// failure is an AppError raised to the window: blnLogonCtrl, GetUsuarios, GetUsuario,
// UpdateUsuario and ExisteUsuario give the sources "CusuariosCtrl.blnLogonCtrl",
// "CUsuarioCtrl.GetUsuarios", "CUsuarioCtrl.GetUsuario", "CUsuariosCtrl.Updateusuario" and
// "CUsuarioCtrl.ExisteUsuario"; the other members pass on the source of the store's failure. A
// user that does not exist is no failure.
class CUsuariosCtrl
{
public:
    // The logon check of a code and a password as typed; strContrasena is left as it was. On
    // success glngIdUsuario holds the user's id.
    bool blnLogonCtrl(const QString& strUsuario, const QString& strContrasena);
    // Every user ordered by name (fields as CUsuariosDB::GetUsuarios gives them).
    platform::Recordset GetUsuarios();
    // Deletes the user and his links to payer accounts; true when done.
    bool EliminarUsuario(qint32 idUsuario);
    platform::Recordset GetUsuario(qint32 idUsuario);
    // The rows of the users grid, in the order of GetUsuarios (by name), one cell per column of
    // ColumnaUsuarios: the picture imgActivo or imgInactivo, code, name, id, "", rights, "-1"/"0".
    // The row id is the user's id.
    std::vector<SpreadRow> loadSpreadUsuarios(const QVariant& imgInactivo, const QVariant& imgActivo);
    // The rights of the user, "" when there is none (or they are empty).
    QString getPermisos(qint32 idUsuario);
    // Fills the edit window from the user: code, description, active flag, and the active box
    // locked for an administrator. The password boxes become empty: a stored password is never
    // shown. False, and the window untouched, when there is no such user.
    bool CargarFormulario(FormularioUsuario& Myform, qint32 idUsuario);
    qint32 getIdUsuario(const QString& strCodigo);
    // Checks the edit window and saves it; true when saved. Refused, with its message: a
    // confirmation that differs from the password (blanks around either ignored, case counts) and
    // a password holding "|". A new user gets the rights of an ordinary user; an administrator
    // keeps his rights and stays active. Editing a user with both password boxes empty keeps his
    // password; a new user without one has none.
    bool UpdateUsuario(const FormularioUsuario& Myform);
    bool blnActivo(qint32 idUsuario);
    // The rights begin with "11".
    bool blnAdministrador(qint32 idUsuario);
    // The codes of every user, in the order of GetUsuarios; the caller fills its list and selects
    // the first entry.
    QStringList CargarCombo();
    bool CambiaEstado(qint32 idUsuario, bool blnEstado);
    // The user's description, "" when there is none (or it is empty).
    QString strGetNombre(qint32 idUsuario);
    bool ExisteUsuario(const QString& strCodigo);
    // The number of users whose rights begin with "1" (0 when no count comes back).
    qint32 Count_Admin();

    // Whether the user has to choose a new password before going on: he has none, or he still
    // has the configured administrator default word.
    bool blnDebeCambiarPassword(qint32 idUsuario);
    // Stores a new password chosen by the user himself, typed twice. Refused, with its message:
    // a mismatch and "|" as in UpdateUsuario, and a password that is empty or the default word
    // (it would have to be changed again). Nothing else of the user changes. True when stored.
    bool CambiarPassword(qint32 idUsuario, const QString& strPassword, const QString& strConfirmar);
};
