#pragma once

#include <functional>

#include "core/ImportacionSink.h"

#include <QElapsedTimer>
#include <QString>
#include <QStringList>

// The imports of the catalogue files that the bank supplies. Each reads its whole file (Windows-
// 1252; records separated by LF, CR LF or CR, a last record without line end included; record k
// is line k of the incidence texts), checks every record, writes the accepted ones, appends an
// incidence text for each rejected one to the sink and, only when it has passed the whole file,
// stores the file's CRC text in the main INI file (registry value "PathINI"), section
// "Datos QMR", under the file's key. Records are written in transactions of a few hundred
// milliseconds; a failure keeps what the finished records wrote and stores no CRC.
//
// The texts that the offices, countries, currencies and favourites imports store go through the
// sink's character filter.
class LoteImportacion;

class CImportacionOrdenantes
{
public:
    explicit CImportacionOrdenantes(ImportacionSink& sink);

    // usuarios_empresa.ini: for each accepted record creates the user (active, without password)
    // or renames it, creates or updates the payer (marked as imported) and its account, and links
    // the account to the user. A record shorter than 169 characters ends the import where it
    // stands; no valid account types (the types file missing) imports nothing. CRC key "CRC".
    // Failures reach the caller as they were raised.
    void Importacion(const QString& StrFicheroImp);

    // Oficinas-HV.ini: replaces the bank's offices (table OficinasHV) by the accepted records, the
    // first record of each key; a file without any accepted record leaves the table as it was.
    // CRC key "CRC OficinasHV". Failures are raised again with the source
    // "CImportacionOrdenantes.Importacion_OficinasHV".
    void Importacion_OficinasHV(const QString& StrFicheroImp);

    // Paises.ini: adds or updates each accepted country; countries absent from the file stay.
    // A European Union flag that is not a digit ends the import with error 13 (type mismatch).
    // CRC key "CRC Paises"; source "CImportacionOrdenantes.Importacion_Paises".
    void Importacion_Paises(const QString& StrFicheroImp);

    // Divisas.ini: replaces the currencies (table Divisas) by the accepted records, the last
    // record of each code; the euro "001" is left out without a word, and a file without any
    // accepted record leaves the table as it was. CRC key "CRC Divisas"; source
    // "CImportacionOrdenantes.Importacion_Divisas".
    void Importacion_Divisas(const QString& StrFicheroImp);

    // Favoritos.ini: creates or updates a favourite beneficiary for each accepted record (found
    // again by its name and street as stored) and, for a transfer, its account. When an account
    // was written without its country, the sink is told once at the end. CRC key
    // "CRC Favoritos"; source "CImportacionOrdenantes.Importacion_Favoritos".
    void Importacion_Favoritos(const QString& StrFicheroImp);

    // The CRC text (8 lower-case hexadecimal digits) of every byte of the file. Throws AppError
    // with the source "CImportacionOrdenantes.Comprobar_CRC" when the file cannot be read.
    static QString Comprobar_CRC(const QString& StrFicheroImpUsu);

    // The records of a catalogue file as text: Windows-1252, split at LF, CR LF or CR; a line end
    // at the very end opens no further record. Throws AppError (70, 57) when the file cannot be read.
    static QStringList LeerRegistros(const QString& strFichero);

private:
    // LeerRegistros, remembering the CRC of the bytes read for guardarCRC.
    QStringList leerRegistros(const QString& strFichero);
    // Appends an incidence text.
    void incidencia(const QString& texto);
    QString filtrar(const QString& texto);
    // Lets the window repaint when 50 ms have passed since it last did.
    void refrescar();
    // Gives each record of a file with its line number (from 1). procesar answers false to stop
    // the walk; the records finished before stay. True when every record was walked.
    using ProcesarRegistro = std::function<bool(const QString& registro, qsizetype linea)>;
    // In import groups (LoteImportacion): each record is a document, checked and written again
    // when its group is read again from its first record, so procesar must give the same rows
    // and report through incidencia(). The last group is committed before it returns.
    bool recorrerRegistros(const QStringList& registros, const ProcesarRegistro& procesar);
    // All in one transaction, for the imports that replace a whole table: any failure keeps the
    // table as it was. Committed before it returns true.
    bool recorrerEnUnaTransaccion(const QStringList& registros, const ProcesarRegistro& procesar);
    // Stores the CRC of the file as it was read (leerRegistros) under the key of section
    // "Datos QMR" of the main INI file.
    void guardarCRC(const QString& strClave);

    ImportacionSink& m_sink;
    QElapsedTimer m_refresco;
    // The group of the running import, which holds its incidences until their records are committed.
    LoteImportacion* m_lote = nullptr;
    // The CRC of the bytes the running import read: the file is not read a second time for it,
    // and what is remembered is what was imported.
    QString m_strCRCLeido;
};
