#pragma once

#include "bankfile/export/DecisionRecuperacion.h"
#include "platform/AppError.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class BloqueoExportaciones;

// The file steps of a recovery, in their order.
enum class PasoRecuperacion { QuitarSegundoNombre, ReescribirHistorico, ReescribirEnvio, ColocarHistorico, ColocarEnvio };

struct ExportacionRecuperada
{
    qint32 IdHistorico = 0;
    QString FicheroExport;
    QString FicheroHistorico;
    DesenlaceRecuperacion Desenlace = DesenlaceRecuperacion::Pendiente;
    QString Motivo;               // Pendiente: why it could not be settled
    // Pendiente: a change of the database refused because its file has another name or moved
    // (platform::isFileRefusal); it is told as every window tells that refusal.
    std::optional<AppError> Rechazo;
    MotivoPendiente Causa = MotivoPendiente::Ninguno;  // Pendiente: what the table found, when it did
    bool CopiaPerdida = false;    // its history copy is nowhere and could not be written again
    // The names another file had taken, which the send file or its history copy gave up for the
    // next free ones (FicheroExport, FicheroHistorico); "" when it kept its own.
    QString EnvioCedido;
    QString HistoricoCedido;
    // InterrumpidaYDeshecha: another file stood at the send file's name, or at its history copy's.
    bool EnvioOcupado = false;
    bool HistoricoOcupado = false;
    bool SigueExportacion = false;  // a Generar that settled it goes on with its own send file
};

// Settles the send files whose history entry was committed but whose files a program that died
// (killed, a power cut) may not have put in place: afterwards either the send file, its history
// copy, the history entry and the batches' issue dates all exist, or none of them does. Runs
// when the database opens and before every export, so that the same orders are never written
// into a second send file while the first one stands.
//
// What each entry's files show decides what is done (decidirRecuperacion); the files are then
// worked on in that order, and the user is told what happened. A file is never placed over
// another one: where another file took an automatic name, the file takes the next free one,
// recorded first, as the export does; the user's own name stays pending. A temporary file to be placed is
// held under its lock from the moment it is seen, or written again, until it is in place; one
// that another program holds leaves its entry pending. Kept temporary files that no entry names
// any more (of an export that died before its entry was committed, or of an entry undone or
// deleted) are removed. It never asks: the caller tells the user what each result says.
class RecuperacionExportaciones
{
public:
    // At start: removes the temporary files that writers which died left in the configured
    // export and history folders, takes the export lock and settles every pending send file.
    // With none pending (as read
    // without the lock, in a way every schema answers) it gives nothing, and takes the lock only
    // to remove kept files that no entry names or to prepare the tables of an older database:
    // quietly, and never on a database that cannot be written. While another program holds the
    // lock its export is live, and its entries are its own: nothing is settled or given. A lock
    // that cannot be taken while something is pending raises AppError
    // (ErrorNumber::LockUnavailable), nothing settled.
    QList<ExportacionRecuperada> Recuperar();
    // The same, for a caller that holds the lock already.
    QList<ExportacionRecuperada> Recuperar(const BloqueoExportaciones& bloqueo);

    // Whether any result stays pending.
    static bool blnQuedanPendientes(const QList<ExportacionRecuperada>& recuperadas);
    // Whether an export may write after these results: only when every one was undone.
    static bool blnSigueExportacion(const QList<ExportacionRecuperada>& recuperadas);
    // What the user is told of one result, and the icon of its message box (Msg flags). A result
    // left pending by a refusal of the database file (Rechazo) is told as every window tells that
    // refusal: its text ending with what was not done, and the warning icon.
    static QString strMensaje(const ExportacionRecuperada& recuperada);
    static int intIcono(const ExportacionRecuperada& recuperada);

    // Test seam: called before each file step (a test kills the process there or throws).
    static void setGanchoPasoParaPruebas(std::function<void(PasoRecuperacion)> gancho);
};
