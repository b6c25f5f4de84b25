#pragma once

#include <QString>

class AppError;

// How the windows tell the user of a run-time error (AppError), in an exclamation box with an
// OK button.

// The description, in a box titled with the error's source ("CConexion.openrecordset").
void MostrarError(const AppError& error);

// The error's number, one blank and the description, in a box with the window's own title; the
// source is not shown.
void MostrarError(const AppError& error, const QString& titulo);
