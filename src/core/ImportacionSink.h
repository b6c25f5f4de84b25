#pragma once

#include <QDate>
#include <QString>

// What a catalogue import needs of the window that accompanies it: a place for its incidence
// lines, the character filter that the window holds, a moment now and then to repaint, and a
// way to tell the user something at its end. frmImportando is the program's; tests give their
// own, so the imports run without a window.
class ImportacionSink
{
public:
    virtual ~ImportacionSink() = default;

    // Appends the text, exactly as given, to the incidence log.
    virtual void AnadirIncidencia(const QString& texto) = 0;

    // The text passed through the character filter for bank texts; unchanged when no filter applies.
    virtual QString FiltrarCaracteres(const QString& texto) = 0;

    // Called by a long import at most every 50 ms: the window may repaint. No user input may be
    // handled here, since the import is not finished.
    virtual void Refrescar() {}

    // A message at the end of an import (MsgBox style and title).
    virtual void Avisar(const QString& texto, int estilo, const QString& titulo) = 0;
};

// What the window of an import that makes batches says was not done when the database file
// refuses a change and the import stops.
inline QString strImportacionDetenida()
{
    return QStringLiteral("La importación se ha detenido: no se ha guardado ningún documento más.");
}

// A batch in the database whose description an import is about to give a new batch: its id, and
// its description and issue date as the batch grid shows them (invalid date: none stored).
struct RemesaExistente
{
    qint32 lngIdRemesa = 0;
    QString strDescripcion;
    QDate fecEmision;
};

// What an import that makes batches (a bank send file, a sequential file) needs of its window
// beyond a catalogue import's: the batch box, the progress bar and the question about a batch
// that already exists. The derived sinks add what their engine needs besides.
class SinkImportacionRemesas : public ImportacionSink
{
public:
    // The text of the window's batch box (txtRemesa).
    virtual QString TextoRemesa() = 0;

    // The progress bar, 0 to 1000.
    virtual void Progreso(int valor) = 0;

    // Asks what to do with the batch found, named as the batch grid shows it with its date: "1"
    // overwrite it, "2" add the orders to it, "3" create another with the same description; ""
    // when the question was closed without an answer (Esc, or a close by the program or the
    // system), which stops the import before that batch.
    virtual QString ElegirRemesaExistente(const RemesaExistente& remesa) = 0;
};
