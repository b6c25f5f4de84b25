#pragma once

#include <QString>

// Every program-wide variable of the system, in one place. All start empty, 0 or false; Main
// and the start-up sequence set most of them, and each test fixture sets what it needs
// (ResetGlobales() puts everything back as at program start).
// The connection object and the open database (gobjConexion, gdbBaseDatos) live with the
// connection class, in cConexion.h.

// Inactivity close-down
extern bool gblnModificandoOrden;      // the order editor is open modally from the main window
extern qint32 glngMinutosInactivo;     // idle count in timer ticks; -1 once the countdown ran out
extern qint32 glngInactivityTimer;     // allowed idle minutes ("InactivityTimer"); 0 = off
extern bool gblnActividad;             // user activity since the last idle tick

// Start-up and session
extern bool gblnErrorInicio;           // the start-up sequence failed
extern QString gstrFicheroUsuarios;    // default users file name, "usuarios_empresa.ini"
extern QString gstrPasswordBD;         // the database key (never shown or logged)
extern qint32 glngIdUsuario;           // IdUsuario of the user logged on
extern qint16 gintIdioma;              // language number, always 1
extern QString gstrRutaBBDD;           // "BBDD": the database path
extern QString gstrRutaTemporal;       // scratch file of the exit compaction

// Folders and files from the main INI file
extern QString gstrRutaExportacion;    // "Fichero Exportacion"
extern QString gstrRutaHistorico;      // "Historico"
extern QString gstrRutaImportacion;    // "Ficheros Importacion"
extern QString gstrRutaCopiaBBDD;      // "Copia BBDD"
extern QString gstrFicheroFiltro;      // "Fichero Filtro Caracteres"
extern QString gstrFicheroCuentasValidas; // "Fichero Cuentas validas"

// Remembered CRC-32 texts of the catalogue files
extern QString gstrCRCUsuarios;        // "CRC"
extern QString gstrCRCDivisas;         // "CRC Divisas"
extern QString gstrCRCPaises;          // "CRC Paises"
extern QString gstrCRCOficinasHV;      // "CRC OficinasHV"
extern QString gstrCRCFavoritos;       // "CRC Favoritos"

// From the configuration INI file
extern QString gstrValorMinimoIndicador; // "Valor Minimo Indicador Estado Divisa", "." for ","
extern QString gstrURL;                // "URL"
extern QString gstrURLEnvio;           // "URLEnvio"
extern QString gstrURLImportacion;     // "URLImportacion"
extern QString gstrURLDirSwift;        // "URLDirSwift"
extern QString gstrURLCodigoEstadistico; // "URLCodigoEstadistico"

// Locale date format (DetectarFormatoFecha)
extern QString gstrSeparadorFecha;
extern QString gstrFormatoFecha;       // "dd/mm/yyyy" or "mm/dd/yyyy"

// Grids and windows
extern bool gblnOmitirRefresco;        // the batch search positioned the batch grid: skip one refresh
extern qint32 gintColBusqueda;         // column where the next grid search starts
extern qint32 gintFilaBusqueda;        // row where the next grid search starts

// Long operations
extern bool gblnContinuarProceso;      // false once the running export or import was cancelled
extern bool gblnFiltroCaracteres;      // the character filter file was loaded

// Balance-of-payments values last shown or typed in the order editor
extern QString gstrIndicadorEstado;
extern QString gstrCodigoEstadistico;
extern QString gstrPaisMercancia;
extern QString gstrConceptoPagoExterior;

// Every variable above back to its start value.
void ResetGlobales();
