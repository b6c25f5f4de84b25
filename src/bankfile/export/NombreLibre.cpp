/*
 * Finds a free name for a send file or its history copy and moves to another when a different file
 * takes it first. Colocar tries the target; if it is taken, Ceder asks Libre for a name, records
 * it in the pending mark and the loop tries again. DeAnotado rebuilds the same naming rule from a
 * stored mark, so that a later run can go on with it.
 */
#include "bankfile/export/NombreLibre.h"

#include "core/Globals.h"
#include "orders/CExportacionesPendientesDB.h"
#include "platform/AppError.h"

#include <QDir>
#include <QFileInfo>

#include <limits>

namespace {

// Whether two paths name the same file, existing or not: the same name in the same folder,
// however the folder is spelt.
bool mismoFichero(const QString& a, const QString& b)
{
    // Names are compared exactly. Only the folders are resolved, as the files may not exist yet; a
    // folder that is missing has no canonical path, and then the absolute spellings decide.
    const QFileInfo fa(a);
    const QFileInfo fb(b);
    if (fa.fileName() != fb.fileName())
        return false;
    const QString carpetaA = QFileInfo(fa.absolutePath()).canonicalFilePath();
    const QString carpetaB = QFileInfo(fb.absolutePath()).canonicalFilePath();
    if (carpetaA.isEmpty() || carpetaB.isEmpty())
        return fa.absoluteFilePath() == fb.absoluteFilePath();
    return carpetaA == carpetaB;
}

} // namespace

bool NombreLibre::Ocupado(const QString& strRuta)
{
    // exists follows a link to its target and is false for a broken one, so the link itself is
    // checked too.
    return QFileInfo::exists(strRuta) || QFileInfo(strRuta).isSymLink();
}

QString NombreLibre::Unir(const QString& strCarpeta, const QString& strNombre)
{
    if (strCarpeta.isEmpty() || strCarpeta.back() == u'/' || strCarpeta.back() == u'\\')
        return strCarpeta + strNombre;
    return strCarpeta + u'/' + strNombre;
}

QString NombreLibre::Anotado() const
{
    return automatico ? base + extension : QString();
}

NombreLibre NombreLibre::DeAnotado(const QString& strDestino, const QString& strAnotado)
{
    NombreLibre nombre;
    nombre.carpeta = QFileInfo(strDestino).path();
    nombre.automatico = !strAnotado.isEmpty();
    // The extension is what follows the last dot that does not begin the name, as the export
    // split it: base and extension come back as they were.
    const qsizetype punto = strAnotado.lastIndexOf(u'.');
    // "REM.txt" gives "REM" and ".txt"; ".txt" and "REM" have no dot after the first character and
    // stay whole as the base.
    nombre.base = punto > 0 ? strAnotado.left(punto) : strAnotado;
    nombre.extension = punto > 0 ? strAnotado.mid(punto) : QString();
    return nombre;
}

QString NombreLibre::Libre(const QString& strOcupado) const
{
    const QString limpia = strTrim(carpeta);
    if (!QFileInfo(limpia).isDir())
        QDir().mkpath(limpia);
    // Counter 0 adds no number: ENV.txt, ENV1.txt, ENV2.txt and so on. The name is free only at
    // this moment, which is why Colocar loops.
    for (qint32 contador = 0; contador <= std::numeric_limits<qint16>::max(); ++contador) {
        const QString candidato = Unir(limpia, base + (contador == 0 ? QString() : QString::number(contador)) + extension);
        if (!Ocupado(candidato) && !mismoFichero(candidato, strOcupado))
            return candidato;
    }
    throw AppError(6, QStringLiteral("CExportImport"), QStringLiteral("Desbordamiento"));
}

void NombreLibre::Ceder(QString& strDestino, qint32 IdHistorico, bool blnEnvio, const QString& strOcupado) const
{
    const QString libre = Libre(strOcupado);
    // Recorded before strDestino changes: if this raises, the caller still holds the old target.
    CExportacionesPendientesDB().CambiarDestino(IdHistorico, blnEnvio, libre);
    strDestino = libre;
}

void NombreLibre::Colocar(const std::function<void(const QString&)>& colocar, QString& strDestino, qint32 IdHistorico,
                          bool blnEnvio, const QString& strOcupado) const
{
    // Each pass ends in success, an error passed on or a new name. Libre counts from the start
    // again, so a name released meanwhile can be chosen.
    for (;;) {
        try {
            colocar(strDestino);
            return;
        } catch (const AppError& error) {
            if (error.number() != ErrorNumber::FileAlreadyExists || !automatico)
                throw;
        }
        Ceder(strDestino, IdHistorico, blnEnvio, strOcupado);
    }
}
