/*
 * Runs the catalogue imports for the windows: it finds or asks for the file, passes its path to an
 * import of CImportacionOrdenantes and shows the resulting log in frmImportando. One table of rows
 * drives the start-up files and another the menu commands; a row holds the texts and, as a member
 * pointer, the import to call. Around a successful import the order is the same: idle timer off,
 * hourglass on, window shown, import, closing line, window hidden, timer on again. The idle count
 * glngMinutosInactivo is shared with the close-down countdown, which sets it to -1 when the
 * program must end.
 */
#include "imports/ImportacionCatalogos.h"

#include "imports/CImportacionOrdenantes.h"
#include "catalogs/COficinasHVDB.h"
#include "catalogs/CPaisesDb.h"
#include "catalogs/cDivisasDB.h"
#include "imports/frmImportando.h"
#include "core/Globales.h"
#include "core/Globals.h"
#include "core/StringTable.h"
#include "core/ui/MostrarError.h"
#include "users/CUsuariosDB.h"
#include "payers/COrdenantesDB.h"
#include "platform/AppError.h"
#include "platform/FileChooser.h"
#include "platform/Messages.h"

#include <QApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kFiltroFicheros = QStringLiteral("Todos los Archivos (*.*);;Archivos INI (*.ini)");

using Importar = void (CImportacionOrdenantes::*)(const QString&);

// The hourglass over the whole program, put back exactly once.
class CursorEspera
{
public:
    // Leaving the scope by an early return or an exception also gives the pointer back.
    ~CursorEspera() { normal(); }
    void espera()
    {
        // Qt stacks override cursors, so a second push would need a second restore. The flag keeps
        // it to one push however often espera() is called.
        if (!m_activo)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        m_activo = true;
    }
    void normal()
    {
        if (m_activo)
            QApplication::restoreOverrideCursor();
        m_activo = false;
    }

private:
    bool m_activo = false;
};

// Zeroes the count even without a timer. This also overwrites the -1 of a close-down, so
// blnCierreEnCurso() has to be asked before this call.
void pararInactividad(QTimer* tmr)
{
    if (tmr)
        tmr->stop();
    glngMinutosInactivo = 0;
}

void reanudarInactividad(QTimer* tmr)
{
    // With a limit of 0 or less the idle close-down is off: the timer stays stopped and the count
    // is left as it is.
    if (glngInactivityTimer <= 0)
        return;
    if (tmr)
        tmr->start();
    glngMinutosInactivo = 0;
}

// The idle close-down ran while a question or the import window was shown: the program is
// ending, its database closed, and nothing more may be asked, read or shown.
bool blnCierreEnCurso()
{
    return glngMinutosInactivo == -1;
}

// Before an import: its caption on the window and in the log, the window shown and painted once.
frmImportando* empezar(const QString& caption)
{
    frmImportando* frm = frmImportando::instancia();
    frm->Label1()->setText(caption);
    // From here on the log is not empty, which is what makes the start-up import show the window
    // at its end.
    frm->AnadirIncidencia(caption + kCrLf + kCrLf);
    frm->show();
    // The import that follows blocks the event loop, so the window must paint now. Clicks and keys
    // stay queued and cannot start anything else in between.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return frm;
}

// After a failure: the warning in the log.
void anotarAviso(const AppError& error)
{
    // Takes the window through instancia(), so the warning has a log to go to even when the
    // failure came before any window was loaded.
    frmImportando::instancia()->AnadirIncidencia(kCrLf + QStringLiteral("Aviso: ") + error.description() + kCrLf);
}

// ---------------------------------------------------------------------------------------------
// Start-up import

struct FicheroInicio
{
    const char* nombre;
    int pregunta;
    int titulo;
    QString caption;
    QString captionCambiado; // when the table has rows but the file changed
    QString cierre;
    int faltaFichero;        // 0: a missing file is not reported
    std::function<bool()> tablaVacia;
    const QString* crcRecordado;
    Importar importar;
};

QList<FicheroInicio> ficherosInicio()
{
    const QString paises = QStringLiteral("Importando Países...");
    // The order of the rows is the order of the questions. The users row counts as empty without
    // payers or with fewer than two users, so a store with a single user still gets the offer.
    // Favoritos has no emptiness test: only its CRC decides, and its missing file is never
    // reported.
    return {
        {"Divisas.ini", 11154, 11156, QStringLiteral("Importando Divisas..."), QString(), QStringLiteral("Importación de Divisas Finalizada"),
         11157, [] { return cDivisasDB().lngCount_Divisas() < 1; }, &gstrCRCDivisas, &CImportacionOrdenantes::Importacion_Divisas},
        {"Paises.ini", 11159, 11158, paises, QStringLiteral("Importando Paises..."), QStringLiteral("Importación de Países Finalizada"),
         11162, [] { return CPaisesDb().lngCount_Paises() < 1; }, &gstrCRCPaises, &CImportacionOrdenantes::Importacion_Paises},
        {"usuarios_empresa.ini", 11161, 11160, QStringLiteral("Importando Usuarios y Cuentas Ordenante ..."), QString(),
         QStringLiteral("Importación de Usuarios y Cuentas Ordenante Finalizada"), 0,
         [] { return COrdenantesDB().lngCount_Ordenantes() < 1 || CUsuariosDB().lngCount_Usuarios() < 2; }, &gstrCRCUsuarios,
         &CImportacionOrdenantes::Importacion},
        {"Oficinas-HV.ini", 11189, 11183, QStringLiteral("Importando Oficinas HV..."), QString(),
         QStringLiteral("Importación de Oficinas HV Finalizada"), 11190, [] { return COficinasHVDB().lngCount_OficinasHV() < 1; },
         &gstrCRCOficinasHV, &CImportacionOrdenantes::Importacion_OficinasHV},
        {"Favoritos.ini", 11195, 11196, QStringLiteral("Importando Favoritos..."), QString(), QStringLiteral("Importación de Favoritos Finalizada"),
         0, nullptr, &gstrCRCFavoritos, &CImportacionOrdenantes::Importacion_Favoritos},
    };
}

bool existe(const QString& ruta)
{
    return QFileInfo(ruta).isFile();
}

} // namespace

// Takes each row through the same steps: find the file, skip it when nothing changed, ask, import.
// A failure ends the whole loop, so the files after the failing one are not offered in this run.
void ImportarFicherosInicio(QTimer* TmrInactividad, bool& mblnFaltanFicheros)
{
    // The questions and the import run event loops in which the calling window may go away. The
    // guarded pointer then turns null, which the timer helpers accept.
    QPointer<QTimer> tmr(TmrInactividad);
    CursorEspera cursor;
    std::unique_ptr<CImportacionOrdenantes> importacion;
    try {
        for (const FicheroInicio& fichero : ficherosInicio()) {
            const QString nombre = QString::fromLatin1(fichero.nombre);
            // The two texts are joined as they stand, so gstrRutaImportacion must end in its
            // separator.
            QString ruta = gstrRutaImportacion + nombre;
            // Only the users row, recognised by its import function, has a second place to look:
            // the program's own folder.
            if (fichero.importar == &CImportacionOrdenantes::Importacion && !existe(ruta))
                ruta = QCoreApplication::applicationDirPath() + QStringLiteral("/") + nombre;

            if (!existe(ruta)) {
                // The test for 0 must come first: it keeps the row without an emptiness test from
                // calling an empty std::function, which would throw.
                if (fichero.faltaFichero != 0 && fichero.tablaVacia()) {
                    frmImportando::instancia()->AnadirIncidencia(LoadResString(fichero.faltaFichero) + kCrLf + ruta + kCrLf);
                    mblnFaltanFicheros = true;
                }
                continue;
            }

            const bool vacia = fichero.tablaVacia && fichero.tablaVacia();
            // A filled table with an unchanged file is passed over in silence. An empty table is
            // offered even when the CRC matches, and the CRC is then not calculated at all.
            if (!vacia && CImportacionOrdenantes::Comprobar_CRC(ruta) == *fichero.crcRecordado)
                continue;
            const int respuesta = MsgBox(LoadResString(fichero.pregunta) + QStringLiteral("\n") + LoadResString(11155),
                                         Msg::YesNo | Msg::Question, LoadResString(fichero.titulo));
            // The idle timer still runs while the question is open. This must be asked before
            // pararInactividad(), which would set the -1 back to 0 and hide the close-down.
            if (blnCierreEnCurso())
                return;
            if (respuesta != Msg::Yes)
                continue;

            pararInactividad(tmr);
            cursor.espera();
            // For example, Paises.ini with rows in the table and a new CRC gets "Importando
            // Paises...", but with an empty table "Importando Países...". Rows without a second
            // caption use the first in both cases.
            const QString caption = !vacia && !fichero.captionCambiado.isEmpty() ? fichero.captionCambiado : fichero.caption;
            frmImportando* frm = empezar(caption);
            // One importer, built on the first accepted file, serves the later ones too. That
            // works because the window is only hidden between files, never unloaded.
            if (!importacion)
                importacion = std::make_unique<CImportacionOrdenantes>(*frm);
            (importacion.get()->*fichero.importar)(ruta);
            frm->AnadirIncidencia(kCrLf + fichero.cierre + kCrLf + kCrLf);
            frm->hide();
            cursor.normal();
            reanudarInactividad(tmr);
        }

        frmImportando* frm = frmImportando::instancia();
        // The importer was built on the window, so it goes first: both branches below end by
        // unloading that window.
        importacion.reset();
        // Blank text means that no file was imported and none reported missing, so the window is
        // unloaded without being shown.
        if (!strTrim(frm->strIncidencias()).isEmpty()) {
            frm->fraImportando()->setVisible(false);
            frm->fraImpFinalizada()->setVisible(true);
            frm->MostrarModal();
        } else {
            frm->Descargar();
        }
    } catch (const AppError& error) {
        // The timer runs again before the message opens, so an unattended message does not hold up
        // the idle close-down. That is why the close-down is checked once more after it.
        reanudarInactividad(tmr);
        cursor.normal();
        importacion.reset();
        anotarAviso(error);
        MsgBox(QStringLiteral("Error en la importación de ficheros."), Msg::OkOnly | Msg::Information, programTitle());
        if (!blnCierreEnCurso())
            frmImportando::instancia()->MostrarModal();
    }
}

// Unlike the start-up import it asks no question and compares no CRC: choosing the file is the
// consent.
void ImportarUsuarios(QTimer* TmrInactividad)
{
    QPointer<QTimer> tmr(TmrInactividad);
    FileRequest peticion;
    peticion.title = LoadResString(10773);
    peticion.filter = kFiltroFicheros;
    peticion.fileName = gstrFicheroUsuarios;
    const QString ruta = FileChooser::current().openFileName(peticion);
    // Cancelling leaves before the timer, the pointer or the window has been touched.
    if (ruta.isEmpty())
        return;

    CursorEspera cursor;
    try {
        pararInactividad(tmr);
        cursor.espera();
        const QString caption = QStringLiteral("Importando Usuarios y Cuentas Ordenante ...");
        frmImportando* frm = empezar(caption);
        // The importer is a temporary, gone before the window is shown modally and unloaded.
        CImportacionOrdenantes(*frm).Importacion(ruta);
        frm->AnadirIncidencia(kCrLf + QStringLiteral("Importación de Usuarios y Cuentas Ordenante finalizada") + kCrLf + kCrLf);
        // Must be set before MostrarModal(), which reads it to decide which of the two headings
        // stays.
        frm->fraImpFinalizada()->setVisible(true);
        frm->hide();
        // Idle time counts again while the user reads the log.
        reanudarInactividad(tmr);
        cursor.normal();
        frm->MostrarModal();
    } catch (const AppError& error) {
        reanudarInactividad(tmr);
        cursor.normal();
        anotarAviso(error);
        MostrarFalloOTexto(error, LoadResString(10771),
                           LoadResString(10772) + QString::number(error.number()) + QStringLiteral(" ") + error.description(),
                           Msg::OkOnly | Msg::Exclamation);
        // When the import itself failed, fraImpFinalizada is still hidden, so the window keeps the
        // import's caption above the log and the warning.
        frmImportando::instancia()->MostrarModal();
    }
}

// ---------------------------------------------------------------------------------------------
// Commands of the main window

namespace {

// What distinguishes one menu command from another; EjecutarImportacion() does the rest alike for
// the five.
struct Comando
{
    QString tituloDialogo;
    // A function, so that the users name is read from its global when the dialog is about to open.
    std::function<QString()> fichero;
    QString caption;
    Importar importar;
    QString cierre;
    QString fallo;
    bool cursorNormalAlLeer; // the pointer is normal while the user reads the incidences
};

// Builds the row afresh on each call, so texts from the string table are looked up each time.
Comando comando(ComandoImportacion cual)
{
    switch (cual) {
    case ComandoImportacion::Divisas:
        return {QStringLiteral("Selección de ficheros para importar Divisas"),
                [] { return QStringLiteral("Divisas.ini"); }, QStringLiteral("Importando Divisas..."),
                &CImportacionOrdenantes::Importacion_Divisas, QStringLiteral("Importación de Divisas Finalizada"),
                QStringLiteral("Error en la importación de Divisas."), false};
    case ComandoImportacion::Usuarios:
        return {LoadResString(10773), [] { return gstrFicheroUsuarios; },
                QStringLiteral("Importando Usuarios y Cuentas Ordenante ..."), &CImportacionOrdenantes::Importacion,
                QStringLiteral("Importación de Usuarios y Cuentas Ordenante finalizada"), QStringLiteral("Error en la importación de Usuarios."),
                true};
    case ComandoImportacion::Paises:
        return {QStringLiteral("Selección de ficheros para importar Países"),
                [] { return QStringLiteral("Paises.ini"); }, QStringLiteral("Importando Países..."),
                &CImportacionOrdenantes::Importacion_Paises, QStringLiteral("Importación de Países Finalizada"),
                QStringLiteral("Error en la importación de Paises."), true};
    case ComandoImportacion::OficinasHV:
        return {QStringLiteral("Selección de ficheros para importar Oficinas Halvern"), [] { return QStringLiteral("Oficinas-HV.ini"); },
                QStringLiteral("Importando Oficinas HV..."), &CImportacionOrdenantes::Importacion_OficinasHV,
                QStringLiteral("Importación de Oficinas HV Finalizada"), QStringLiteral("Error en la importación de Oficinas Halvern."), false};
    case ComandoImportacion::Favoritos:
        // Favoritos leaves the switch and takes the return below it, which also gives the function
        // a result on every path.
        break;
    }
    return {QStringLiteral("Selección de ficheros para importar Favoritos"),
            [] { return QStringLiteral("Favoritos.ini"); }, QStringLiteral("Importando Favoritos ..."),
            &CImportacionOrdenantes::Importacion_Favoritos, QStringLiteral("Importación de Favoritos Finalizada"),
            QStringLiteral("Error en la importación de Favoritos."), true};
}

} // namespace

// The name is appended directly to the folder text. It is only a proposal: the user may pick a
// file anywhere.
QString strGetFicheroImportacion(const QString& strTitulo, const QString& strFichero)
{
    FileRequest peticion;
    peticion.title = strTitulo;
    peticion.filter = kFiltroFicheros;
    peticion.fileName = gstrRutaImportacion + strFichero;
    return FileChooser::current().openFileName(peticion);
}

// Looks up the row, asks for the file and runs the import through the row's member pointer.
// Nothing is changed until a file has been chosen.
void EjecutarImportacion(ComandoImportacion cual, QTimer* TmrInactividad)
{
    const Comando c = comando(cual);
    const QString ruta = strGetFicheroImportacion(c.tituloDialogo, c.fichero());
    if (ruta.isEmpty())
        return;

    QPointer<QTimer> tmr(TmrInactividad);
    CursorEspera cursor;
    try {
        pararInactividad(tmr);
        cursor.espera();
        frmImportando* frm = empezar(c.caption);
        CImportacionOrdenantes importacion(*frm);
        (importacion.*c.importar)(ruta);
        frm->AnadirIncidencia(kCrLf + c.cierre + kCrLf + kCrLf);
        frm->fraImpFinalizada()->setVisible(true);
        frm->hide();
        reanudarInactividad(tmr);
        // Usuarios, Paises and Favoritos drop the hourglass before the log is read; Divisas and
        // OficinasHV keep it until the window closes.
        if (c.cursorNormalAlLeer)
            cursor.normal();
        frm->MostrarModal();
        // Does nothing when the pointer was already put back above, thanks to the flag in
        // CursorEspera.
        cursor.normal();
    } catch (const AppError& error) {
        reanudarInactividad(tmr);
        cursor.normal();
        anotarAviso(error);
        MsgBox(c.fallo, Msg::OkOnly | Msg::Information);
        frmImportando::instancia()->MostrarModal();
    }
}
