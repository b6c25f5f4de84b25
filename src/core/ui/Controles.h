#pragma once

#include <QPalette>
#include <QString>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// Building blocks of the program's windows. Each control gets its control name (objectName, by
// which tests and the translator find it) and, where it has one, the four-digit code of its text
// in the "tag" property that TraducirFormulario reads.

// A command button (flat unless plano is false) that Enter does not press unless it has the focus.
QPushButton* crearBoton(QWidget* parent, const QString& name, const char* tag, bool plano = true);

// A label with its text code, or with a literal text when it has none; the buddy gets the focus
// through the label's accelerator.
QLabel* crearEtiqueta(QWidget* parent, const QString& name, const char* tag = nullptr,
                      QWidget* buddy = nullptr, const QString& text = {});

// A one-line box of at most maxLength characters, wide enough for about anchoEnCaracteres.
QLineEdit* crearCaja(QWidget* parent, const QString& name, int maxLength, int anchoEnCaracteres);

// A password box of at most 20 characters that shows "*" for each character typed.
QLineEdit* crearCajaPassword(QWidget* parent, const QString& name);

// A one-pixel separating line.
QFrame* crearLinea(QWidget* parent, const QString& name, QPalette::ColorRole color);
