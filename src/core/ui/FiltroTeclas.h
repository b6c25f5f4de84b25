#pragma once

#include "core/ValidaTeclas.h"
#include "core/ui/ControlesFwd.h"

#include <QObject>
#include <QPointer>

// The text and selection of a box as the key checks read them (the caret as a selection of none).
EstadoCajaTexto LeerCajaTexto(const QLineEdit* caja);
// Puts into the box what a key check left of what LeerCajaTexto read (`antes`): the text when it
// changed, then the selection or the caret when either moved.
void EscribirCajaTexto(QLineEdit* caja, const EstadoCajaTexto& antes, const EstadoCajaTexto& despues);

// Applies one key filter to a box, so that a window installs it in one line:
//     FiltroTeclas::numero(txtInactividad);
// The filter lives as a child of the box. Only character keys (and Backspace and Enter) go
// through it; keys that type nothing (arrows, Tab, Esc, Delete) pass untouched, except Delete in
// an amount box, which the amount filter sees in its Delete mode. The editing shortcuts (select
// all, copy, cut, paste, undo, redo) are no typed characters: they always reach the box, and what
// they put there is judged where the window checks the box's value.
class FiltroTeclas : public QObject
{
    Q_OBJECT

public:
    static FiltroTeclas* numero(QLineEdit* caja);
    static FiltroTeclas* letra(QLineEdit* caja);
    static FiltroTeclas* texto(QLineEdit* caja, bool blnSinDigitos, bool blnApostrofe, bool blnAsterisco);
    static FiltroTeclas* decimal(QLineEdit* caja);
    static FiltroTeclas* importe(QLineEdit* caja, int intEnteros, int intDecimales, bool blnSigno);
    // Type-ahead: every character key goes to AutoCompletarCombo.
    static FiltroTeclas* autocompletar(QComboBox* cbo);

    // The character code of a key event as the filters see it; -1 for a key that types nothing.
    // Ctrl with a letter gives its control code (Ctrl+A 1 … Ctrl+Z 26), whatever text the
    // platform put in the event.
    static int intCodigoCaracter(const QKeyEvent* event);

    // Whether the key is an editing shortcut, which a key filter lets through untouched; and
    // whether it is one that may change the box's text (cut, paste, undo, redo).
    static bool blnAtajoEdicion(const QKeyEvent* event);
    static bool blnAtajoModifica(const QKeyEvent* event);

Q_SIGNALS:
    // After every character key that reached the box, also one that was dropped, and after an
    // editing shortcut that may change the text (with the code intCodigoCaracter gives it).
    void teclaPulsada(int intTecla);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Tipo { Numero, Letra, Texto, Decimal, Importe, Autocompletar };

    // What the text and the amount filters are told; the other filters take nothing ({} is all
    // false and 0).
    struct OpcionesTexto
    {
        bool sinDigitos;
        bool apostrofe;
        bool asterisco;
    };
    struct OpcionesImporte
    {
        int enteros;
        int decimales;
        bool signo;
    };

    FiltroTeclas(QObject* destino, Tipo tipo, OpcionesTexto texto = {}, OpcionesImporte importe = {});

    bool filtrarCaja(QLineEdit* caja, QKeyEvent* event);
    bool filtrarCombo(QKeyEvent* event);

    Tipo m_tipo;
    QPointer<QObject> m_destino;
    OpcionesTexto m_texto;
    OpcionesImporte m_importe;
    bool m_reenviando = false;
};
