#include "core/ui/CajaIncidencias.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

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

void LimitarIncidencias(QPlainTextEdit* caja, int maximoLineas, const QString& aviso, bool& recortada)
{
    QTextDocument* documento = caja->document();
    const int primera = recortada ? 1 : 0;
    int lineas = documento->blockCount() - primera;
    // A text that ends with a line end leaves an empty block after its last line.
    if (documento->lastBlock().length() <= 1)
        --lineas;
    if (lineas <= maximoLineas)
        return;
    // Removing the oldest lines lays out again the lines that stay, so they go a tenth of the
    // limit at a time: the box keeps from 90% of the limit up to the limit.
    const int quitar = lineas - maximoLineas + std::max(1, maximoLineas / 10) - 1;
    QTextCursor cursor(documento->findBlockByNumber(primera));
    cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, quitar);
    cursor.removeSelectedText();
    if (!recortada) {
        cursor.movePosition(QTextCursor::Start);
        cursor.insertText(aviso + QLatin1Char('\n'));
        recortada = true;
    }
    caja->verticalScrollBar()->setValue(caja->verticalScrollBar()->maximum());
}
