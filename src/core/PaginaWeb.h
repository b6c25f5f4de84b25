#pragma once

#include <QString>

// Opens in the browser a page whose address (trimmed by the caller) the INI file gives. Only a web address is opened:
// an empty or other address shows "Falta información, revise el fichero INI." titled strTitulo;
// without an Internet connection, "No se ha podido mostrar la página.". A failure of the
// desktop is raised (AppError) for the caller to show as its window does.
void AbrirPaginaConfigurada(const QString& strURL, const QString& strTitulo);
