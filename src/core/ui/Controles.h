#pragma once

#include "core/SpreadModel.h"
#include "core/ui/ControlesFwd.h"

#include <QList>
#include <QPalette>

#include <initializer_list>
#include <QString>

class QMargins;
class QPixmap;

// Building blocks of the program's windows. Each control gets its control name (objectName, by
// which tests and the translator find it) and, where it has one, the four-digit code of its text
// in the "tag" property that TraducirFormulario reads.

// The width of a box for n characters in the control's font, frame included. Every box of the
// program is measured by this one rule.
int intAnchoCaracteres(const QWidget* control, int n);

// A command button with its text code (flat unless plano is false), at least 90 wide, that Enter
// does not press unless it has the focus.
QPushButton* crearBoton(QWidget* parent, const QString& name, const char* tag, bool plano = true);

// The same with a literal caption, for the buttons whose text has no code.
QPushButton* crearBotonTexto(QWidget* parent, const QString& name, const QString& texto, bool plano = false);

// A flat button that shows its border while the pointer is over it.
void resaltarAlPasar(QPushButton* boton);

// Makes aceptar the dialog's default button, as in Qt's own dialogs: Enter in a box of the dialog
// presses it, Enter on another of its buttons that has the focus presses that one, and Esc still
// cancels. A control that takes Enter for itself (a box of several lines) keeps it. Called once
// the dialog's buttons exist.
void aceptarConIntro(QDialog* dialogo, QPushButton* aceptar);

// A row of buttons kept to the right edge, in the order given.
QHBoxLayout* crearFilaBotones(std::initializer_list<QWidget*> botones);

// Two panels of the same width side by side taking the height, above a bottom row (the buttons),
// laid out in the container.
void colocarMitades(QWidget* contenedor, QWidget* izquierda, QWidget* derecha, QLayout* pie);

// The head of a window in its frame: a picture ("Picture1") at the top left and, beside it, a title
// over a text, the two taking the width left; separacion adds room between picture and texts.
QLabel* colocarCabecera(QWidget* marco, const QPixmap& imagen, QLabel* titulo, QLabel* texto, const QMargins& margenes,
                        int separacion = 0);

// The "…" button beside a box that opens a lookup: just wide enough for "...", and keeping its
// place in the layout while it is hidden.
QPushButton* crearBotonSeleccion(QWidget* parent, const QString& name);

// An option button and a check box with their text codes (none: no text).
QRadioButton* crearOpcion(QWidget* parent, const QString& name, const char* tag);
QCheckBox* crearCasilla(QWidget* parent, const QString& name, const char* tag = nullptr);

// A frame with a title (its text code; none: no title) around a group of controls.
QGroupBox* crearMarco(QWidget* parent, const QString& name, const char* tag = nullptr);

// A read-only grid of whole rows, one selected at a time, whose selection keeps the highlight
// colours when the grid does not have the focus.
SpreadGrid* crearRejilla(QWidget* parent, const QString& name, QList<SpreadColumn> columnas);

// A label with its text code, or with a literal text when it has none; the buddy gets the focus
// through the label's accelerator.
QLabel* crearEtiqueta(QWidget* parent, const QString& name, const char* tag = nullptr,
                      QWidget* buddy = nullptr, const QString& text = {});

// A one-line box of at most maxLength characters, at least (fija: exactly) as wide as
// intAnchoCaracteres gives for anchoEnCaracteres. A text set into it shows from its start.
QLineEdit* crearCaja(QWidget* parent, const QString& name, int maxLength, int anchoEnCaracteres, bool fija = false);

// A box of several lines holding at most maxLength characters, each line break counted as one;
// text typed or pasted beyond it is cut where it was put in, and Tab moves on to the next control.
QPlainTextEdit* crearCajaMultilinea(QWidget* parent, const QString& name, int maxLength);

// A password box of at most 20 characters that shows "*" for each character typed.
QLineEdit* crearCajaPassword(QWidget* parent, const QString& name);

// A one-pixel separating line.
QFrame* crearLinea(QWidget* parent, const QString& name, QPalette::ColorRole color);
