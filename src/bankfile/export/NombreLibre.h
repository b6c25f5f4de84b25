#pragma once

#include <QString>

#include <functional>

// The name of a send file or of its history copy, and how it gives way when another file takes
// it before the file is placed. An automatic name is a folder, a base and an extension, numbered
// base, base1, base2 … up to 32767 while the name is taken; the user's own name (automatico
// false) is never numbered.
struct NombreLibre
{
    QString carpeta;
    QString base;
    QString extension;
    bool automatico = true;   // false: the user's own name, kept or refused
    bool reemplazar = false;  // the user agreed to replace the file that stood there

    // Whether anything stands at the path, a symbolic link that leads nowhere included: a name
    // that is not free.
    static bool Ocupado(const QString& strRuta);
    // A folder and a file name joined, whether or not the folder ends with a separator.
    static QString Unir(const QString& strCarpeta, const QString& strNombre);

    // What a pending mark records of the name: the unnumbered automatic name (base and
    // extension), "" for the user's own name.
    QString Anotado() const;
    // The name of a file whose target is strDestino, as its mark recorded it (Anotado): numbered
    // in the target's folder; "" gives the user's own name, which never gives way.
    static NombreLibre DeAnotado(const QString& strDestino, const QString& strAnotado);

    // The first free name in the folder, creating the folder when it is missing; a name that is
    // the file strOcupado (however its folder is spelt) is not free either. AppError 6 when every
    // number is taken.
    QString Libre(const QString& strOcupado = {}) const;

    // Gives the file of the pending mark IdHistorico (its send file when blnEnvio, else its
    // history copy) the next free name, recorded first in the mark and, for the history copy, in
    // its history entry (CExportacionesPendientesDB::CambiarDestino), so that a program that dies
    // meanwhile leaves a mark that names where the file goes; strDestino then names it. Failures
    // raise as Libre and CambiarDestino, with nothing changed.
    void Ceder(QString& strDestino, qint32 IdHistorico, bool blnEnvio, const QString& strOcupado) const;

    // Puts a finished file at strDestino through `colocar`, which puts it at the path it is given
    // and raises AppError ErrorNumber::FileAlreadyExists, having changed nothing, when another
    // file stands there. That file is never replaced: an automatic name gives way (Ceder) and the
    // file is put at the next free name; the user's own name lets FileAlreadyExists through.
    // Other failures raise as `colocar` does.
    void Colocar(const std::function<void(const QString&)>& colocar, QString& strDestino, qint32 IdHistorico, bool blnEnvio,
                 const QString& strOcupado) const;
};
