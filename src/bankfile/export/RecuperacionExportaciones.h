#pragma once

#include <QList>
#include <QString>

class BloqueoExportaciones;

// How a send file left pending was settled.
enum class DesenlaceRecuperacion {
    Completada,  // the generation was interrupted after its record; both files are in place now
    Terminada,   // the send file was already in place: the mark was left (the history copy is
                 // written again when it is missing)
    Retirada,    // the send file was put in place and has been taken away since: not written again
    Deshecha,    // its files were never placed and are gone from the very folders they were
                 // written into: the history entry and the issue dates were undone
    Pendiente,   // nothing could be established or done: it stays pending (Motivo says why)
};

struct ExportacionRecuperada
{
    QString FicheroExport;
    QString FicheroHistorico;
    DesenlaceRecuperacion Desenlace = DesenlaceRecuperacion::Pendiente;
    QString Motivo;  // Pendiente: why it could not be settled
};

// Settles the send files whose history entry was committed but whose files a program that died
// (killed, a power cut) may not have put in place: afterwards either the send file, its history
// copy, the history entry and the batches' issue dates all exist, or none of them does. Runs
// when the database opens and before every export, so that the same orders are never written
// into a second send file while the first one stands.
//
// It acts only on what it can show: a file it cannot find in a folder that is no longer the
// folder it was written into (a disk or share not mounted yet, a folder moved) may still exist,
// so the entry stays pending, and no export runs while one does. The send file is renamed into
// place after its history copy, so a placed history copy beside a missing send file means the
// send file was placed and taken away (sent, most likely): it is never written again. It never
// asks: the caller tells the user what each result says.
class RecuperacionExportaciones
{
public:
    // Takes the export lock and settles every pending send file. While another program holds
    // the lock its export is live, and its entries are its own: nothing is settled or given.
    QList<ExportacionRecuperada> Recuperar();
    // The same, for a caller that holds the lock already.
    QList<ExportacionRecuperada> Recuperar(const BloqueoExportaciones& bloqueo);

    // Whether any result stays pending.
    static bool blnQuedanPendientes(const QList<ExportacionRecuperada>& recuperadas);
    // What the user is told of one result, and the icon of its message box (Msg flags).
    static QString strMensaje(const ExportacionRecuperada& recuperada);
    static int intIcono(const ExportacionRecuperada& recuperada);
};
