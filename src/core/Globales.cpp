/*
 * Defines the program-wide variables and puts them back to their start values. They are plain
 * shared variables without locking or change notification, so whoever reads one sees the last
 * value written. The initial values here and those in ResetGlobales() are written separately and
 * have to be kept in step.
 */
#include "core/Globales.h"

bool gblnModificandoOrden = false;
qint32 glngMinutosInactivo = 0;
qint32 glngInactivityTimer = 0;
bool gblnActividad = false;

bool gblnErrorInicio = false;
QString gstrFicheroUsuarios;
QString gstrPasswordBD;
qint32 glngIdUsuario = 0;
qint16 gintIdioma = 0;
QString gstrRutaBBDD;
QString gstrRutaTemporal;

QString gstrRutaExportacion;
QString gstrRutaHistorico;
QString gstrRutaImportacion;
QString gstrRutaCopiaBBDD;
QString gstrFicheroFiltro;
QString gstrFicheroCuentasValidas;

QString gstrCRCUsuarios;
QString gstrCRCDivisas;
QString gstrCRCPaises;
QString gstrCRCOficinasHV;
QString gstrCRCFavoritos;

QString gstrValorMinimoIndicador;
QString gstrURL;
QString gstrURLEnvio;
QString gstrURLImportacion;
QString gstrURLDirSwift;
QString gstrURLCodigoEstadistico;

QString gstrSeparadorFecha;
QString gstrFormatoFecha;

bool gblnOmitirRefresco = false;
qint32 gintColBusqueda = 0;
qint32 gintFilaBusqueda = 0;

bool gblnContinuarProceso = false;
bool gblnFiltroCaracteres = false;

QString gstrIndicadorEstado;
QString gstrCodigoEstadistico;
QString gstrPaisMercancia;
QString gstrConceptoPagoExterior;

// Only the variables are touched: no file is written, and objects that copied a value earlier keep
// their copy. A new number or flag needs its own line here, or its value survives the reset and
// leaks from one test into the next.
void ResetGlobales()
{
    gblnModificandoOrden = false;
    glngMinutosInactivo = 0;
    glngInactivityTimer = 0;
    gblnActividad = false;
    gblnErrorInicio = false;
    glngIdUsuario = 0;
    gintIdioma = 0;
    gblnOmitirRefresco = false;
    gintColBusqueda = 0;
    gintFilaBusqueda = 0;
    gblnContinuarProceso = false;
    gblnFiltroCaracteres = false;
    // The list holds pointers so that clear() acts on the variables themselves and not on copies.
    // A new text variable has to be added to it as well.
    for (QString* text : {&gstrFicheroUsuarios, &gstrPasswordBD, &gstrRutaBBDD, &gstrRutaTemporal,
                          &gstrRutaExportacion, &gstrRutaHistorico, &gstrRutaImportacion, &gstrRutaCopiaBBDD,
                          &gstrFicheroFiltro, &gstrFicheroCuentasValidas, &gstrCRCUsuarios, &gstrCRCDivisas,
                          &gstrCRCPaises, &gstrCRCOficinasHV, &gstrCRCFavoritos, &gstrValorMinimoIndicador,
                          &gstrURL, &gstrURLEnvio, &gstrURLImportacion, &gstrURLDirSwift,
                          &gstrURLCodigoEstadistico, &gstrSeparadorFecha, &gstrFormatoFecha,
                          &gstrIndicadorEstado, &gstrCodigoEstadistico,
                          &gstrPaisMercancia, &gstrConceptoPagoExterior}) {
        text->clear();
    }
}
