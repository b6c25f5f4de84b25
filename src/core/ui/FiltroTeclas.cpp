/*
 * Catches the key presses of a box or combo before the control sees them and lets a key check
 * decide their fate. eventFilter sends each press to filtrarCaja or filtrarCombo, which turn it
 * into a character code, run the check for m_tipo and then pass the key on, swallow it or type
 * another in its place. The static functions build the filters, and teclaPulsada tells the window
 * about the key.
 */
#include "core/ui/FiltroTeclas.h"

#include "core/ui/Formularios.h"
#include "core/ValidaTeclas.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>

EstadoCajaTexto LeerCajaTexto(const QLineEdit* caja)
{
    EstadoCajaTexto estado;
    estado.strTexto = caja->text();
    if (caja->hasSelectedText()) {
        estado.intSelStart = caja->selectionStart();
        estado.intSelLength = static_cast<int>(caja->selectedText().size());
    } else {
        estado.intSelStart = caja->cursorPosition();
    }
    return estado;
}

void EscribirCajaTexto(QLineEdit* caja, const EstadoCajaTexto& antes, const EstadoCajaTexto& despues)
{
    const bool textoCambiado = antes.strTexto != despues.strTexto;
    if (textoCambiado)
        caja->setText(despues.strTexto);
    // setText leaves the caret at the end, so a changed text needs its selection or caret set
    // again even when both positions are the same as before.
    if (textoCambiado || antes.intSelStart != despues.intSelStart || antes.intSelLength != despues.intSelLength) {
        if (despues.intSelLength > 0)
            caja->setSelection(despues.intSelStart, despues.intSelLength);
        else
            caja->setCursorPosition(despues.intSelStart);
    }
}

FiltroTeclas::FiltroTeclas(QObject* destino, Tipo tipo, OpcionesTexto texto, OpcionesImporte importe)
    : QObject(destino)
    , m_tipo(tipo)
    , m_destino(destino)
    , m_texto(texto)
    , m_importe(importe)
{
    destino->installEventFilter(this);
}

FiltroTeclas* FiltroTeclas::numero(QLineEdit* caja)
{
    return new FiltroTeclas(caja, Tipo::Numero);
}

FiltroTeclas* FiltroTeclas::letra(QLineEdit* caja)
{
    return new FiltroTeclas(caja, Tipo::Letra);
}

FiltroTeclas* FiltroTeclas::texto(QLineEdit* caja, bool blnSinDigitos, bool blnApostrofe, bool blnAsterisco)
{
    // The braces fill OpcionesTexto by position; all three are bool, so a change in the order of
    // its fields would compile and swap the options.
    return new FiltroTeclas(caja, Tipo::Texto, {blnSinDigitos, blnApostrofe, blnAsterisco});
}

FiltroTeclas* FiltroTeclas::decimal(QLineEdit* caja)
{
    return new FiltroTeclas(caja, Tipo::Decimal);
}

FiltroTeclas* FiltroTeclas::importe(QLineEdit* caja, int intEnteros, int intDecimales, bool blnSigno)
{
    return new FiltroTeclas(caja, Tipo::Importe, {}, {intEnteros, intDecimales, blnSigno});
}

FiltroTeclas* FiltroTeclas::autocompletar(QComboBox* cbo)
{
    auto* filtro = new FiltroTeclas(cbo, Tipo::Autocompletar);
    // An editable combo gets its keys in its line edit, which must be watched too. The combo has
    // to be editable before this call, or there is no line edit to watch yet.
    if (QLineEdit* caja = cbo->lineEdit())
        caja->installEventFilter(filtro);
    return filtro;
}

int FiltroTeclas::intCodigoCaracter(const QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Backspace: return kTeclaBackspace;
    case Qt::Key_Return:
    case Qt::Key_Enter: return kTeclaEnter;
    // These presses can carry a control character as their text, which the last line would
    // otherwise take for a typed one.
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete: return -1;
    default: break;
    }
    if (event->modifiers().testFlag(Qt::ControlModifier) && event->key() >= Qt::Key_A && event->key() <= Qt::Key_Z)
        return event->key() - Qt::Key_A + 1;
    const QString texto = event->text();
    return texto.isEmpty() ? -1 : texto.front().unicode();
}

bool FiltroTeclas::blnAtajoEdicion(const QKeyEvent* event)
{
    return event->matches(QKeySequence::SelectAll) || event->matches(QKeySequence::Copy) || blnAtajoModifica(event);
}

bool FiltroTeclas::blnAtajoModifica(const QKeyEvent* event)
{
    return event->matches(QKeySequence::Cut) || event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Undo)
        || event->matches(QKeySequence::Redo);
}

bool FiltroTeclas::eventFilter(QObject* watched, QEvent* event)
{
    // While m_reenviando is set, the press is the filter's own substitute and goes straight to the
    // box.
    if (event->type() != QEvent::KeyPress || m_reenviando || !m_destino)
        return QObject::eventFilter(watched, event);
    auto* tecla = static_cast<QKeyEvent*>(event);
    if (m_tipo == Tipo::Autocompletar)
        return filtrarCombo(tecla);
    if (auto* caja = qobject_cast<QLineEdit*>(m_destino.data()))
        return filtrarCaja(caja, tecla);
    return false;
}

bool FiltroTeclas::filtrarCaja(QLineEdit* caja, QKeyEvent* event)
{
    if (blnAtajoEdicion(event)) {
        // The signal goes out although the key is left alone: Ctrl+V is sent as 22, and
        // Shift+Insert, which types nothing, as -1.
        if (blnAtajoModifica(event))
            Q_EMIT teclaPulsada(intCodigoCaracter(event));
        return false;
    }
    if (m_tipo == Tipo::Importe && event->key() == Qt::Key_Delete) {
        EstadoCajaTexto estado = LeerCajaTexto(caja);
        const EstadoCajaTexto antes = estado;
        // The check sees Delete as a Backspace with its last argument true; its answer decides
        // whether the box still gets the key.
        int teclaBorrar = kTeclaBackspace;
        const bool yaBorrado =
            ValidaTeclaImporte(estado, teclaBorrar, m_importe.enteros, m_importe.decimales, m_importe.signo, true);
        EscribirCajaTexto(caja, antes, estado);
        return yaBorrado;
    }

    const int codigo = intCodigoCaracter(event);
    if (codigo < 0)
        return false;

    int resultado = codigo;
    switch (m_tipo) {
    case Tipo::Numero: resultado = ValidaTeclaNumero(codigo); break;
    case Tipo::Letra: resultado = ValidaTeclaLetra(codigo); break;
    case Tipo::Texto: resultado = ValidaTeclaTexto(codigo, m_texto.sinDigitos, m_texto.apostrofe, m_texto.asterisco); break;
    case Tipo::Decimal: resultado = ValidaTeclaDecimal(codigo, caja->text()); break;
    case Tipo::Importe: {
        EstadoCajaTexto estado = LeerCajaTexto(caja);
        const EstadoCajaTexto antes = estado;
        ValidaTeclaImporte(estado, resultado, m_importe.enteros, m_importe.decimales, m_importe.signo, false);
        // The check may have rewritten text and caret, so they go into the box before the key or
        // its substitute is typed there.
        EscribirCajaTexto(caja, antes, estado);
        break;
    }
    case Tipo::Autocompletar: break;
    }
    // Sent before the box handles the key, so a directly connected slot that reads the box does
    // not find the new character yet.
    Q_EMIT teclaPulsada(codigo);

    if (resultado == codigo)
        return false;
    if (resultado != 0) {
        // The filter typed another character in place of the key (the decimal separator for ".").
        QKeyEvent sustituta(QEvent::KeyPress, resultado, Qt::NoModifier, QString(QChar(resultado)));
        // sendEvent returns only when the box has handled the key, so the flag covers just this
        // one event; without it the substitute would be checked and signalled a second time.
        m_reenviando = true;
        QCoreApplication::sendEvent(caja, &sustituta);
        m_reenviando = false;
    }
    return true;
}

bool FiltroTeclas::filtrarCombo(QKeyEvent* event)
{
    auto* cbo = qobject_cast<QComboBox*>(m_destino.data());
    const int codigo = intCodigoCaracter(event);
    if (!cbo || codigo < 0)
        return false;
    // AutoCompletarCombo sets its argument to 0, so it works on a copy and the signal still
    // carries the real code.
    int tecla = codigo;
    AutoCompletarCombo(cbo, tecla);
    Q_EMIT teclaPulsada(codigo);
    return true;
}
