/*
 * Builds the log box and progress bar of an import window, and appends text to the box with its
 * line breaks made uniform.
 */
#include "core/ui/CajaIncidencias.h"

#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QTextCursor>

QPlainTextEdit* crearCajaIncidencias(QWidget* parent, const QString& name)
{
    auto* caja = new QPlainTextEdit(parent);
    caja->setObjectName(name);
    caja->setReadOnly(true);
    caja->setUndoRedoEnabled(false);
    caja->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return caja;
}

QProgressBar* crearBarraProgreso(QWidget* parent, const QString& name)
{
    auto* barra = new QProgressBar(parent);
    barra->setObjectName(name);
    barra->setRange(0, 1000);
    barra->setValue(0);
    barra->setTextVisible(false);
    return barra;
}

void AnadirTextoIncidencias(QPlainTextEdit* caja, const QString& texto, bool& crPendiente)
{
    QString mostrado;
    mostrado.reserve(texto.size());
    for (const QChar c : texto) {
        // For "a\r" followed by "\nb", the CR makes the break and sets crPendiente, and the LF
        // that opens the next piece is skipped. "\n\n" still gives two breaks, because an LF
        // leaves the flag false.
        const bool saltoYaHecho = c == u'\n' && crPendiente;
        crPendiente = c == u'\r';
        if (saltoYaHecho)
            continue;
        mostrado += c == u'\r' ? QChar(u'\n') : c;
    }
    // A separate cursor puts the text at the end wherever the box's own cursor stands.
    QTextCursor cursor(caja->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(mostrado);
    caja->verticalScrollBar()->setValue(caja->verticalScrollBar()->maximum());
}
