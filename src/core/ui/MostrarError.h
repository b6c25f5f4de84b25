#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class AppError;

// How the windows tell the user of a run-time error (AppError), in an exclamation box with an
// OK button.

// A change refused because the database file has another name, or is no longer at its path
// (platform::isFileRefusal), is shown in one box whatever window meets it: the warning icon, the
// refusal's text (why, and what to do) ending with what was not done (`noHecho`, "No se ha
// generado el fichero de envío."; without it, that the change was not saved), OK, and the
// window's title. Gives whether the error was such a refusal; nothing is shown for another.
// Every function below shows those refusals so.
bool MostrarRechazoDelFichero(const AppError& error, const QString& titulo, const QString& noHecho = QString());

// Such a refusal in its box (ending with `noHecho`, as above); any other error as the window words
// it: `texto`, with the buttons and icon of `estilo` (a Msg style) and the window's title, or
// `tituloTexto` where the window titles its own failures otherwise.
void MostrarFalloOTexto(const AppError& error, const QString& titulo, const QString& texto, int estilo,
                        const QString& noHecho = QString(), const QString& tituloTexto = QString());

// The box of an import that stopped, `strDetenida` saying that it stored nothing more: a stop made
// on purpose (blnParadaPrevista) in its own words (strTextoParada) with the warning icon and the
// window's title, never as a fault of the program; any other failure as MostrarFalloOTexto shows
// it, the window's `strPrefijo` (its number, say) before those words.
void MostrarParadaImportacion(const AppError& error, const QString& titulo, const QString& strDetenida,
                              const QString& strPrefijo, int estilo, const QString& tituloTexto = QString());

// One box for one error, never one per event, whoever meets it (a window's refresh, the
// application's last net): `caja` shows the error as its caller words it, unless the same error
// (its number and description) was shown since the user last pressed a key or a mouse button
// outside such a box. A timer or the activation that closing the box brings meets it again
// unseen. Another error met while such a box is up is shown once that box closes, in its turn;
// none is dropped.
void MostrarUnaVez(const AppError& error, std::function<void()> caja);

// The description, in a box titled with the error's source ("CConexion.openrecordset").
void MostrarError(const AppError& error);

// The description, one blank and the error's number, with the icon given (a Msg style) and the
// title given; the source is not shown.
void MostrarErrorYNumero(const AppError& error, int icono, const QString& titulo);

// The error's number, one blank and the description, in a box with the window's own title; the
// source is not shown.
void MostrarError(const AppError& error, const QString& titulo);

// The archived copies of send files that could not be deleted, although their history entries
// are gone: one path a line, in an exclamation box with the window's own title. Nothing is shown
// when the list is empty.
void AvisarArchivosNoBorrados(const QStringList& archivos, const QString& titulo);

// The files at the names of deleted history entries (`entradas` of them deleted at once) that
// were kept because they are not the ones their send files wrote (another database's, say): one
// path a line, in an information box with the window's own title, worded by the number of files
// and of entries. Nothing is shown when the list is empty.
void AvisarArchivosConservados(const QStringList& archivos, int entradas, const QString& titulo);
