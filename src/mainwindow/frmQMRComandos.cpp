// The main window's menu commands: files, tools, help, and the editing of batches and orders.
#include "mainwindow/frmQMR.h"
#include "bankfile/export/FrmHistorico.h"
#include "bankfile/export/RecuperacionExportaciones.h"
#include "bankfile/import/FrmImportacion.h"
#include "beneficiaries/FrmMtoBeneficiarios.h"
#include "imports/ImportacionCatalogos.h"

#include "core/BBDDFichero.h"
#include "core/Comandos.h"
#include "core/IdFila.h"
#include "catalogs/CPaisesDb.h"
#include "orders/COrdenesCtrl.h"
#include "orders/CRemesasCtrl.h"
#include "orders/FrmBusquedaRejilla.h"
#include "orders/FrmMantenimientoOrdenes.h"
#include "orders/FrmMantenimientoRemesas.h"
#include "orders/RejillasRemesas.h"
#include "orders/frmModifMasivas.h"
#include "core/ui/Controles.h"
#include "core/ui/Formularios.h"
#include "core/ui/FrmConfiguracion.h"
#include "core/Globales.h"
#include "core/ui/KeyPreview.h"
#include "core/ui/MostrarError.h"
#include "core/ui/SpreadGrid.h"
#include "core/ui/SpreadHelpers.h"
#include "core/StringTable.h"
#include "core/ui/frmAbout.h"
#include "users/CUsuariosCtrl.h"
#include "logon/FrmCerrarApp.h"
#include "logon/Inactividad.h"
#include "logon/frmLogon.h"
#include "payers/frmMantenimientoOrdenantes.h"
#include "platform/AppError.h"
#include "platform/Messages.h"
#include "reports/FrmInfBeneficiarios.h"
#include "reports/FrmInfOrdenes.h"
#include "reports/VentanasInforme.h"
#include "reports/frmElegirInforme.h"
#include "seqimport/frmImportar.h"
#include "seqimport/frmCrearPlantilla.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>

namespace {

const QString kCRLF = QStringLiteral("\r\n");

// The opener lives in a function-local static, built on the first call, so the setter and
// AbrirEditorOrdenes share one object, whichever main window is using it.
AbridorEditorOrdenes& abridorEditor()
{
    static AbridorEditorOrdenes abridor;
    return abridor;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Opening the order editor

void frmQMR::setAbridorEditorOrdenes(AbridorEditorOrdenes abridor)
{
    // Replaces the opener set before, for all main windows. While none is set, or after an empty
    // one is passed, AbrirEditorOrdenes does nothing.
    abridorEditor() = std::move(abridor);
}

// ---------------------------------------------------------------------------------------------
// Commands

void frmQMR::mnuArchivo_Generar_Fich_Envio_Click()
{
    EjecutarComando(QStringLiteral("mnuArchivo_Generar_Fich_Envio"));
}

void frmQMR::mnuArchivo_Cambio_Usuario_Click()
{
    if (MsgBox(LoadResString(10674) + QStringLiteral(" ") + LoadResString(10051), Msg::YesNo | Msg::Question,
               LoadResString(10675))
        != Msg::Yes)
        return;
    Descargar();
    // Cleared just before the logon window is loaded because it is read straight after: a value
    // left over from earlier would end the program as if this loading had failed.
    gblnErrorInicio = false;
    frmLogon* logon = frmLogon::Cargar();
    if (gblnErrorInicio) {
        // Nothing to log on to: the program ends as when its first start fails.
        frmLogon::Descargar();
        FinalizarPrograma();
        return;
    }
    logon->setHelpContextID(8000);
    logon->show();
    logon->activateWindow();
}

void frmQMR::mnuArchivo_Salir_Click()
{
    if (MsgBox(LoadResString(10676), Msg::YesNo | Msg::Question, LoadResString(11202)) != Msg::Yes)
        return;
    // The database is closed while the main window still exists; the window goes next, and ending
    // the program comes last.
    CerrarBase();
    Descargar();
    FinalizarPrograma();
}

void frmQMR::mnuHerram_Mante_Ordenantes_Click()
{
    // Opened only with a list of valid account types; the list's reader tells why there is none.
    try {
        AbrirMantenimientoOrdenantes(this);
    } catch (const AppError& error) {
        MsgBox(error.description(), Msg::OkOnly | Msg::Critical, windowTitle());
    }
}

void frmQMR::mnuHerram_Config_Click()
{
    // The dialog must be on the heap: with WA_DeleteOnClose Qt deletes it when exec ends, so
    // nothing here deletes it or uses it afterwards.
    const QPointer<FrmConfiguracion> ventana = new FrmConfiguracion(this);
    ventana->setAttribute(Qt::WA_DeleteOnClose);
    ventana->exec();
}

void frmQMR::mnuHerram_Compact_Click()
{
    // The result is judged by whether the database is open afterwards, not by a return value. If
    // it is left closed, the window goes over to its state without a database.
    CompactarBBDD(QString());
    if (!blnBaseAbierta())
        SinBaseDatos();
}

void frmQMR::mnuHerram_Reparar_Click()
{
    // Repairing goes through the same function as compacting; only the argument tells the two
    // apart.
    CompactarBBDD(QStringLiteral("R"));
    if (!blnBaseAbierta())
        SinBaseDatos();
}

void frmQMR::mnuHerram_CopiaSegur_Click()
{
    CopiaSeguridadBBDD();
    if (!blnBaseAbierta())
        SinBaseDatos();
}

void frmQMR::mnuAyuda_Ayuda_Click()
{
    const QString fichero = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Quelmar.chm"));
    // A missing file and one the system cannot open end in the same message; the opening is not
    // tried when the file is missing.
    if (!QFileInfo::exists(fichero) || !QDesktopServices::openUrl(QUrl::fromLocalFile(fichero)))
        MsgBox(LoadResString(10815), Msg::OkOnly | Msg::Information, LoadResString(10675));
}

void frmQMR::mnuHerram_Mante_Beneficiarios_Click()
{
    if (CPaisesDb().lngCount_Paises() == 0) {
        MsgBox(QStringLiteral("No existe ningún país definido en la Base de Datos, no se pueden\rdar de alta ni modificar "
                              "Beneficiarios.\rImporte el fichero de países."),
               Msg::OkOnly | Msg::Information, windowTitle());
        return;
    }
    AbrirMantenimientoBeneficiarios(this);
}

// In batch mode this creates a batch and then goes on to its first order; in order mode it creates
// an order in the current batch. In any other mode it does nothing.
void frmQMR::mnuEdicion_Alta_Click()
{
    if (blnModoRemesas()) {
        if (!nodoSeleccionado()) {
            MsgBox(QStringLiteral("No puede dar de alta remesas por no tener ningún Tipo de Remesa seleccionado en el arbol"),
                   Msg::OkOnly | Msg::Information, windowTitle());
            return;
        }
        // Both values are read after the dialog as its result. An empty description means that no
        // batch was created, so the one from an earlier creation must be cleared first.
        strDescNewRemesa.clear();
        mlngIdNuevaRemesa = 0;
        // The window may be destroyed while the dialog is open, so this pointer is tested before
        // any member is read again.
        const QPointer<frmQMR> self(this);
        // Id 0 asks for a new batch; ModificaRemesa passes the id of an existing one.
        AbrirMantenimientoRemesas(*this, 0);
        if (!self || strDescNewRemesa.isEmpty())
            return;
        // The new batch is selected by its id, and a new order of it follows.
        if (QTreeWidgetItem* nod = NodoDeClave(m_tvwDatos, QStringLiteral("R%1").arg(mlngIdNuevaRemesa))) {
            // The click handler is called directly so that the mode tested next is that of the new
            // batch's node. With id 57 the key looked for is "R57". The nested call is meant for
            // the order branch below, so it goes no deeper.
            tvwDatos_NodeClick(nod);
            if (blnModoOrdenes())
                mnuEdicion_Alta_Click();
        }
        return;
    }
    if (!blnModoOrdenes())
        return;
    if (!blnHayPaises())
        return;
    // Order id 0 asks for a new order, of type 1; ModificaOrden passes the order's id and its
    // stored type instead.
    AbrirEditorOrdenes({mlngIdRemesa, 0, 1, m_strClaveNodo});
}

// Shows the message itself when there are no countries, so callers only have to return on false.
bool frmQMR::blnHayPaises()
{
    if (CPaisesDb().lngCount_Paises() > 0)
        return true;
    MsgBox(strSinPaisesDocumentos(), Msg::OkOnly | Msg::Information, windowTitle());
    return false;
}

void frmQMR::AbrirEditorOrdenes(const PeticionEditorOrden& peticion)
{
    if (abridorEditor())
        abridorEditor()(this, peticion);
}

// The Delete key in the grids calls this directly, whatever the state of the menu command, so the
// mode and the empty grid are checked here.
void frmQMR::mnuEdicion_Baja_Click()
{
    if (blnModoRemesas()) {
        if (m_sprGrid[0]->maxRows() == 0)
            return;
        if (MsgBox(LoadResString(10050) + kCRLF + LoadResString(10051), Msg::YesNo | Msg::Question, LoadResString(10047))
            == Msg::Yes)
            EliminaRemesas();
    } else if (blnModoOrdenes()) {
        if (m_sprGrid[1]->maxRows() == 0)
            return;
        if (MsgBox(LoadResString(10633) + kCRLF + LoadResString(10051), Msg::YesNo | Msg::Question, LoadResString(10057))
            == Msg::Yes)
            EliminaOrdenes();
    }
}

namespace {

// The ids (column 6) of a grid's selected rows, in row order; a cell that is no number is left out.
QList<qint32> idsSeleccionados(const SpreadGrid* grid)
{
    QList<qint32> ids;
    // Grid rows count from 1, unlike the rows of the grid's model, which count from 0.
    for (int fila = 1; fila <= grid->maxRows(); ++fila) {
        if (!grid->rowSelected(fila))
            continue;
        if (const std::optional<qlonglong> id = IdFila(grid->text(6, fila)))
            ids.append(static_cast<qint32>(*id));
    }
    return ids;
}

} // namespace

void frmQMR::EliminaRemesas()
{
    const QList<qint32> ids = idsSeleccionados(m_sprGrid[0]);
    QStringList noBorrados;
    QStringList conservados;
    try {
        // A failure is shown and the reload below still runs. The kept files are collected through
        // a pointer, so entries added before an exception survive it, while the returned list is
        // assigned only on a normal return.
        noBorrados = CRemesasCtrl().DeleteRemesas(ids, &conservados);
    } catch (const AppError& error) {
        MostrarFallo(error);
    }
    // The node noted before the rebuild is selected again; when there is none, the root.
    QString strClave;
    // The node's key is kept, not its pointer, because the tree is loaded again below. Without a
    // current node that has text, the key the window remembers is used.
    if (const QTreeWidgetItem* actual = m_tvwDatos->currentItem(); actual && !actual->text(0).isEmpty())
        strClave = actual->data(0, kRolClaveNodo).toString();
    else
        strClave = m_strClaveNodo;
    CompExpand();
    CargarArbol();
    ActivarExpand();
    QTreeWidgetItem* nod = NodoDeClave(m_tvwDatos, strClave);
    if (!nod)
        nod = nodo(1);
    RecordarNodo(nod);
    m_tvwDatos->setCurrentItem(nod);
    RefrescaGrid();
    // These notices wait until the tree and the grid show the result of the deletion.
    AvisarArchivosNoBorrados(noBorrados, LoadResString(10047));
    // Each kept file stands at the name of one deleted entry's copy.
    AvisarArchivosConservados(conservados, int(conservados.size()), LoadResString(10047));
}

void frmQMR::EliminaOrdenes()
{
    const QList<qint32> ids = idsSeleccionados(m_sprGrid[1]);
    try {
        COrdenesCtrl().DeleteOrdenes(ids);
    } catch (const AppError& error) {
        MostrarFallo(error);
    }
    // Read again even after a failure, so that the grid shows what is stored.
    Carga_Spr_ordenes();
}

void frmQMR::mnuEdicion_Modificacion_Click()
{
    if (blnModoRemesas())
        BuscaSeleccionadoRemesa();
    else if (blnModoOrdenes())
        BuscaSeleccionadoOrden();
}

void frmQMR::BuscaSeleccionadoRemesa()
{
    // Only the first selected row is edited: with rows 3 and 5 selected, the batch of row 3 opens.
    // The grid is refreshed even when no row is selected.
    const QList<qint32> ids = idsSeleccionados(m_sprGrid[0]);
    const QPointer<frmQMR> self(this);
    if (!ids.isEmpty())
        ModificaRemesa(ids.first());
    if (self)
        RefrescaGrid();
}

void frmQMR::BuscaSeleccionadoOrden()
{
    const QList<qint32> ids = idsSeleccionados(m_sprGrid[1]);
    const QPointer<frmQMR> self(this);
    if (!ids.isEmpty())
        ModificaOrden(ids.first());
    if (self)
        Carga_Spr_ordenes();
}

// Returns the text of column 6 as it stands, without the number check of idsSeleccionados, and an
// empty string when no row is selected.
QString frmQMR::BuscaPrimerSeleccionado() const
{
    for (int fila = 1; fila <= m_sprGrid[0]->maxRows(); ++fila) {
        if (m_sprGrid[0]->rowSelected(fila))
            return m_sprGrid[0]->text(6, fila);
    }
    return {};
}

void frmQMR::ModificaRemesa(qint32 codRemesa)
{
    TerminarEdicion(true);
    // The batch edited is the one the reload after the dialog keeps.
    m_sprGrid[0]->setCurrentRecord(qlonglong(codRemesa));
    AbrirMantenimientoRemesas(*this, codRemesa);
}

void frmQMR::ModificaOrden(qint32 IdOrden)
{
    // An open cell edit is ended and saved first. That can reload the grid and make the edited
    // order current again (see TrasEdicion), so the order to modify is made current only
    // afterwards, and by id, since its row may have moved.
    TerminarEdicion(true);
    m_sprGrid[1]->setCurrentRecord(qlonglong(IdOrden));
    if (!blnHayPaises())
        return;
    const qint16 tipo = COrdenesCtrl().GetTipoOrden(IdOrden);
    // Set only around the opening of the editor: the returns and the type lookup above must not
    // leave it on.
    gblnModificandoOrden = true;
    AbrirEditorOrdenes({mlngIdRemesa, IdOrden, tipo, m_strClaveNodo});
    gblnModificandoOrden = false;
}

void frmQMR::mnuEdicion_ModiMasivas_Click()
{
    AbrirModifMasivas(*this, m_sprGrid[1]);
}

void frmQMR::mnuEdicion_Activar_Click()
{
    // State 1 activates and 2 deactivates; CambiaEstado then shows image 7 or 8 in the order's
    // row.
    ActivarDesactivar(1);
}

void frmQMR::mnuEdicion_Desactivar_Click()
{
    ActivarDesactivar(2);
}

void frmQMR::ActivarDesactivar(qint16 IntEstado)
{
    CambiaEstado(IntEstado);
    // Totals are refreshed once, after all the selected orders. This also covers a run that
    // stopped at a failure, since the orders before it may already have changed.
    RellenaTotales();
}

void frmQMR::mnuEdicion_Buscar_Click()
{
    // The record found is made current by the search, and so counted and acted on.
    const int index = blnModoRemesas() ? 0 : (blnModoOrdenes() ? 1 : -1);
    if (index < 0)
        return;
    const QPointer<frmQMR> self(this);
    const bool encontrado = index == 0 ? AbrirBusquedaRemesas(*this, m_sprGrid[0]) : AbrirBusquedaOrdenes(*this, m_sprGrid[1]);
    // A new hit forgets where an earlier search next ran out, so the next one continues below the
    // record found.
    if (encontrado && self)
        m_finBusqueda[index] = QVariant();
}

void frmQMR::mnuEdicion_BuscarSig_Click()
{
    // Needs the text and the column of an earlier search; column 0 means that none was chosen.
    if (strBusqueda.isEmpty() || ColElegida == 0)
        return;
    const int index = blnModoRemesas() ? 0 : (blnModoOrdenes() ? 1 : -1);
    if (index < 0)
        return;
    // From the row after the current one; after a search next that found nothing more, from the
    // top. A miss leaves the current record.
    SpreadGrid* grid = m_sprGrid[index];
    // The mark holds the id of the record that was current at the last miss. If row 8 was current
    // then and still is, the search restarts at row 1; if the user has moved to row 4, the ids
    // differ and it starts at row 5. The validity test keeps an empty mark from matching when
    // there is no current record.
    const bool desdeArriba = m_finBusqueda[index].isValid() && m_finBusqueda[index] == grid->currentId();
    const qint32 lngFila = lngBuscarEnColumna(grid, strBusqueda, ColElegida, desdeArriba ? 1 : grid->activeRow() + 1);
    m_finBusqueda[index] = lngFila == 0 ? grid->currentId() : QVariant();
}

void frmQMR::mnuAyuda_AcercaDe_Click()
{
    const QPointer<frmAbout> ventana = new frmAbout(this);
    ventana->setAttribute(Qt::WA_DeleteOnClose);
    ventana->exec();
}
