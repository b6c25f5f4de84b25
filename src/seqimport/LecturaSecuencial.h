#pragma once

#include "core/RitmoRefresco.h"
#include "platform/AppError.h"
#include "platform/LectorLineas.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class DocumentosImportacion;
class QFile;
class LoteImportacion;
template <typename Estado>
class LecturaPorGrupos;
class SinkImportSecuencial;
namespace platform {
class Database;
}

// What the reading of a data file needs of the engine that recognises and stores its lines
// (cImportSecuencial), and nothing more.
class MotorLectura
{
public:
    virtual ~MotorLectura() = default;

    // The characters of a data line that the engine can reach: a longer line is read no further.
    virtual qsizetype alcance() const = 0;
    // The database the documents are written to; null: nothing is written, and no group commit
    // is opened.
    virtual platform::Database* db() const = 0;
    // The documents of the run, which the group commit of the reading runs.
    virtual DocumentosImportacion& documentos() = 0;
    virtual SinkImportSecuencial& sink() = 0;
    // One data line, from 1; false when nothing in the engine recognised it.
    virtual bool LeerLinea(const QString& strLineaFichero, qint64 lngNumeroLinea, bool blnFueraDelBmp) = 0;
    // The end of the reading: the pending records saved, or (a Cancel, a stop) dropped.
    virtual void TerminarLectura(bool blnGuardarPendientes) = 0;
    // A line of the incidences, in the order of the data file.
    virtual void AnadirIncidencia(const QString& strLinea) = 0;
    // Everything the reading of the lines changed in the engine, packed in one block; and such a
    // copy put back, when a group is read again from where it began.
    virtual QByteArray copiaLectura() const = 0;
    virtual void restaurarLectura(const QByteArray& copia) = 0;
    // The documents whose rows the run wrote.
    virtual qint64 lngDocumentosGuardados() const = 0;
    // The engine's half of a stop, once the reading ended the writing: it tells the user why, and
    // what was stored. `blnSinLeer`: the stop came before any line was read (at the first look),
    // and nothing was stored.
    virtual void InformarParada(const AppError& parada, bool blnSinLeer) = 0;
};

// The reading of a sequential import's data file: its lines, one by one, through the engine
// (MotorLectura::LeerLinea), the progress shown, and the lines that no template line
// recognised, counted in one line at the end.
//
// The data file is one file for the whole run. Its first look, the UTF-8 look, reads it to its
// end and keeps each block's size and CRC; every block read after it, forward or when a group is
// read again, must hold the same bytes, whatever the file's times say. Its identity, size and
// modification time are checked too, after every block read, after the UTF-8 question and before
// a group is read again; and when the existing-batch question returns, the whole file is read
// again before the answer acts. When it changed, the run stops before anything read from the
// changed file is stored, and before an answer given meanwhile acts: the finished documents read
// before are kept, the pending ones dropped. A file renamed over the name is read to its end
// through the descriptor opened, which still reads the file as it was.
//
// A document that fails inside a group of the group commit undoes the group
// (LoteImportacion::GrupoDeshecho), which is read again from the line where it began. Everything
// the reading changes is saved there as one value (LecturaGuardada) and put back as one.
class LecturaSecuencial
{
public:
    // The pacing of the window's refreshes and the test seams, set on the engine before its run.
    struct Ajustes
    {
        qint64 lngIntervaloRefresco = 50;          // ms between refreshes (0: after every line)
        std::function<void(qint64)> antesDeBloque; // before every block read, with where it begins
        std::function<void()> antesDeReleer;       // before a group is read again
    };

    // The data file, open for reading, must outlive the reading.
    LecturaSecuencial(MotorLectura& motor, QFile& fichero, const QString& strFichero, const Ajustes& ajustes);
    ~LecturaSecuencial();
    LecturaSecuencial(const LecturaSecuencial&) = delete;
    LecturaSecuencial& operator=(const LecturaSecuencial&) = delete;

    // The UTF-8 look, then the whole file read, or as far as a Cancel. False when the user
    // refused to read a UTF-8 file: nothing was read (the run ends as a cancelled one). A data
    // file that changed throws AppError (ErrorNumber::DataFileChanged), and any failure that
    // reaches the reading stops it (DetenerEscritura) and goes on. A file read as UTF-8 says so once the
    // reading ends, never in a run stopped before.
    bool Importar();
    // A question to the user while the file is read (the existing-batch question): its answer is
    // given only while the file is still the one first looked at, read again whole when the
    // answer comes; otherwise LectorLineas::FicheroCambiado, which stops the run before the
    // answer acts.
    QString Preguntar(const std::function<QString()>& pregunta);

private:
    // The data lines that hold something and that no template line recognised: how many, and the
    // first ones.
    struct LineasSinPlantilla
    {
        qint64 lngLineas = 0;
        std::vector<qint64> primeras;

        void anotar(qint64 lngNumero);
        QString strAviso() const;
    };
    // How far the reading has gone.
    struct Avance
    {
        qint64 lngLeidos = 0;      // bytes, for the progress
        qint64 lngNumeroLinea = 0; // lines read
        LineasSinPlantilla sinPlantilla;
    };
    // Everything the reading changes, as it was where a group began: put back as one when the
    // group is read again. A value the reading changes that is neither here nor in the engine's
    // copy makes a group read again start from a wrong state.
    struct LecturaGuardada
    {
        LectorLineas::Posicion posicion; // where the group's first line begins
        Avance avance;
        QByteArray motor;                // MotorLectura::copiaLectura()
        qint64 lngDocumentos = 0;        // documents given to the group commit so far
    };

    // The file watched and looked at to its end: Windows-1252, or UTF-8 when it is UTF-8 text
    // with multi-byte characters and the user says so; none when the user says no (the run is
    // then cancelled).
    std::optional<LectorLineas::Codificacion> ElegirCodificacion();
    // The lines from where the reader is to the end of the file, or to a Cancel.
    void LeerLineas(LecturaPorGrupos<LecturaGuardada>& lectura);
    LecturaGuardada guardarLectura();
    void volverALectura(const LecturaGuardada& guardada);
    void refrescar(bool blnForzar);
    // The reading's half of a stop, for `error` or, without one, because the data file changed:
    // it ends the writing. The documents finished before are committed (unless the group is what
    // failed: then the engine goes back to what was committed), the lines no template line
    // recognised are told, the engine tells the stop (MotorLectura::InformarParada), and the error
    // goes on. When that commit fails (the database file refuses it), its failure goes on
    // instead, with the first reason in it.
    [[noreturn]] void DetenerEscritura(LoteImportacion* lote, const AppError* error);

    MotorLectura& m_motor;
    QString m_strFichero;
    Ajustes m_ajustes;
    qint64 m_lngTamano = 0;
    // The file is read in blocks, and of each line only what the template can reach.
    LectorLineas m_lector;
    Avance m_avance;
    RitmoRefresco m_ritmoRefresco;
};
