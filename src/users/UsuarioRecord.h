#pragma once

#include <QString>

// A user as the user window (edit form) or the users-file import (import form) hands it to
// CUsuariosDB::UpdateUsuario.
struct UsuarioRecord
{
    enum class Forma {
        Ventana,     // every field below
        Importacion, // strCodUsuario and strNombre only
    };

    Forma forma = Forma::Ventana;
    qint32 IdUsuario = 0;     // the user being edited, 0 for a new one; not read by the store
    QString strCodUsuario;
    QString strPassword;      // transformed (strTransformaPassword); "" for none
    QString strNombre;
    QString strPermisos;      // "1111" or "0000"
    QString strActivo;        // "True" or "False"
    // Edit form of an existing user: the stored password stays as it is (the window's password
    // boxes were left empty), whatever strPassword says.
    bool blnConservarPassword = false;

    static UsuarioRecord importacion(const QString& codigo, const QString& nombre)
    {
        UsuarioRecord record;
        record.forma = Forma::Importacion;
        record.strCodUsuario = codigo;
        record.strNombre = nombre;
        return record;
    }
};
