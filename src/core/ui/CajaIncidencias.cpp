#include "core/ui/CajaIncidencias.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>

void AnadirTextoIncidencias(QPlainTextEdit* caja, const QString& texto, bool& crPendiente)
{
    QString mostrado;
    mostrado.reserve(texto.size());
    for (const QChar c : texto) {
        const bool saltoYaHecho = c == u'\n' && crPendiente;
        crPendiente = c == u'\r';
        if (saltoYaHecho)
            continue;
        mostrado += c == u'\r' ? QChar(u'\n') : c;
    }
    QTextCursor cursor(caja->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(mostrado);
    caja->verticalScrollBar()->setValue(caja->verticalScrollBar()->maximum());
}
