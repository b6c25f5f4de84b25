#pragma once

#include "core/ui/ControlesFwd.h"

#include <QList>
#include <QPair>
#include <QString>

// Shared helpers of every window: texts from the string table, centring, the common key handling,
// clearing a window's fields and filling the currency combos.
//
// Where a window keeps its text codes:
// - the window and each control: the dynamic property "tag", the four-digit code as text ("0059")
//   or as a number (59); an absent or blank tag means "not translated";
// - menu actions: only the property "helpContextId", the code as a number greater than 0 (an
//   action's tag is never read);
// - grid headers: a header text that is a number ("0062") is the code of the text shown there.
inline constexpr char kPropiedadTag[] = "tag";
inline constexpr char kPropiedadAyuda[] = "helpContextId";

// The virtual key code of Esc.
inline constexpr int kTeclaEscVirtual = 27;

// The string-table base of the current language (gintIdioma): 1 gives 10000, 2 gives 20000, any
// other value 30000.
int lngBaseIdioma();

// Puts the texts of the string table on the window and on its controls (child widgets and menu
// actions, in creation order; Qt's own inner widgets, named "qt_…", are no controls):
// window caption, text boxes, buttons, option buttons, check boxes, labels and group boxes take
// the text of their tag; a tab strip gives that text to every tab but the last; a grid without tag
// gets the texts of its numeric header cells and, unless named "sprGrid", a header one line high;
// a label without buddy shows "&" as the platform's labels did, so its mnemonic mark is dropped.
// Throws AppError 13 for a tag that is not a number and 326 for a code without text; the texts
// already placed stay.
void TraducirFormulario(QWidget* frm);

// Centres the window on its screen. A window not shown yet is centred at the size it will open
// with (its layout's), unless it was given a size.
void CentrarFormulario(QWidget* frm);

// The least width of a window that shows its whole caption in the title bar: the caption in a
// bold face of the window's font, plus the room of the bar's icon and buttons.
int intAnchoTitulo(const QWidget* frm);

// First thing in a window's key handling: marks user activity (gblnActividad) and closes the
// window on Esc (virtual key code 27). The window's close handling decides whether it closes.
void ControlTeclaFormulario(int intKeyCode, QWidget* frm);
// The same for a key event; true when the key was Esc, so that the caller consumes it.
bool ControlTeclaFormulario(const QKeyEvent* event, QWidget* frm);
// The key handling of a window that does not preview keys: ControlTeclaFormulario only while the
// window itself has the focus, so that Esc in one of its controls (a text box) closes nothing and
// loses nothing typed; every key marks activity. True when the key was handled (Esc always).
bool blnTeclaVentana(QKeyEvent* event, QWidget* ventana);

// The platform's virtual key code of a key event (27 Esc, 13 Enter, 8 Backspace, 46 Delete,
// 65-90 letters, 48-57 digits, 112-123 F1-F12, 37-40 arrows); 0 for any other key.
int intCodigoTeclaVirtual(const QKeyEvent* event);

// Type-ahead in a combo box: the text before the selection plus the typed character is looked up
// from the first item, ignoring case; a match becomes the current item with the rest of its text
// selected. Only the codes 32-127, 241 ("ñ") and 209 ("Ñ") are looked up; intTecla always comes
// back 0, so the combo's text changes only through a match.
void AutoCompletarCombo(QComboBox* cbo, int& intTecla);

// Empties the window's fields: text boxes (not those inside a combo or spin box) become empty,
// date pickers show today, option buttons and check boxes are switched off. Combos and labels
// stay. The first failure ends the pass quietly.
void LimpiarFormulario(QWidget* frm);

// Fills a currency combo from (code, description) rows: the trimmed descriptions, each with its
// code as item data, in the order given; the combo then shows its first item. The payment-currency
// combo of the order editor ("cboDivPago" on "FrmMantenimientoOrdenes", names compared ignoring
// case) leaves out the row whose description is "EURO".
void CargarComboDivisas(QComboBox* cbo, const QList<QPair<QString, QString>>& divisas);
