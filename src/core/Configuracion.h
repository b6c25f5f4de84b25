#pragma once

#include "core/ClassRegistry.h"

#include <QString>

// The section of both INI files.
inline const QString kSeccionINI = QStringLiteral("Datos QMR");

// Reads the registry key and the two INI files into the program-wide variables (the database key
// into gstrPasswordBD, which the connection opens with) and says whether the program may start.
// Refusals show their message (warning icon, title "Quelmar") and give false; a store without
// "PasswordBD" or "PasswordAdmin" is refused last. strUsuario receives the last user's code.
bool blnCargarConfiguracion(QString& strUsuario);

// One value of an INI file, trimmed and cut to 254 characters. For the minimum amount key, ","
// becomes "." and a blank, non-numeric or negative value becomes "0".
QString strLeerINI(const QString& strFichero, const QString& strSeccion, const QString& strClave);

// Writes the key into the section "Datos QMR" of the file. False (after telling the user) when
// the file cannot be written.
bool blnEscribirINI(const QString& strFichero, const QString& strClave, const QString& strValor);

// The registry value "Ordenante" (the payer account of the last export); "" when anything fails.
QString strGetOrdenanteRegistro();

// One text value of any key. A number value gives "&h" and its hexadecimal digits.
bool blnLeerValorRegistro(RootKey hKey, const QString& strClave, const QString& strValor, QString& strResultado);

// Sets gstrFormatoFecha and gstrSeparadorFecha from the locale's short date format.
void DetectarFormatoFecha();

// The database key and the administrator's default word: registry values "PasswordBD" and
// "PasswordAdmin", which the installation delivers; "" when absent. Never shown or logged.
QString strPasswordBDConfigurada();
QString strPasswordAdminConfigurada();

// The folder part of a path, with its separator ("/" and "\" both count); "" when it has none.
QString strCarpetaDe(const QString& strRuta);
// The database's storage name: every ".mdb" of the path replaced by ".mcr".
QString strNombreAlmacen(const QString& strRutaBBDD);
