#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// How a send file left pending by a program that ended abruptly was settled.
struct ExportacionRecuperada
{
    QString FicheroExport;
    QString FicheroHistorico;
    bool Completada = false;  // true: both files are in place now; false: the generation was undone
};

// Settles the send files whose history entry was committed but whose files a program that died
// (killed, a power cut) may not have put in place: afterwards either the send file, its history
// copy, the history entry and the batches' issue dates all exist, or none of them does. Runs
// when the database opens and before every export, so that the same orders are never written
// into a second send file while the first one stands. It never asks: the caller tells the user
// what each result says.
class RecuperacionExportaciones
{
public:
    // Finishes each pending send file whose bytes survive, in its temporary file or already in
    // place, in the send file or in the history copy (the missing one is copied from the other);
    // undoes it when neither survives. A failure (a file that cannot be renamed or written, the
    // database) raises AppError and leaves that entry pending for the next time.
    QList<ExportacionRecuperada> Recuperar();

    // What the user is told of one result.
    static QString strMensaje(const ExportacionRecuperada& recuperada);
};
