#pragma once

#include "core/VentanaPrincipal.h"
#include "core/ui/ControlesFwd.h"

#include <QHash>
#include <QIcon>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>

class AppError;

// What the main window hands the order editor: the batch, the order (0 a new one), the layout
// (1 transfer, 2 cheque) and the key of the selected tree node.
struct PeticionEditorOrden
{
    qint32 IdRemesa = 0;
    qint32 IdOrden = 0;
    qint16 mintTipoPantalla = 1;
    QString strClaveNodo;
};
// Shows the order editor modally over the window given; installed by whoever provides the editor.
using AbridorEditorOrdenes = std::function<void(QWidget* parent, const PeticionEditorOrden& peticion)>;

class EdicionCeldas;

// One complete set of command states of the main window: every caller applies a whole set, to the
// toolbar (CargaBotones) and to the menus (CargaMenus). The toolbar's currency button and the
// menu's currency item have a flag each.
struct EstadoComandos
{
    bool blnExportar = false;
    bool blnImportar = false;
    bool blnAlta = false;
    bool blnBaja = false;
    bool blnModificacion = false;
    bool blnModifMasiva = false;
    bool blnCambiamoneda = false; // toolbar
    bool blnBeneficiarios = false;
    bool blnOrdenantes = false;
    bool blnMarcar = false;
    bool blnDesmarcar = false;
    bool blnInformes = false;
    bool blnEurocalc = false;
    bool blnHistoricos = false;
    bool blnBuscar = false;
    bool blnAyuda = false;
    bool blnUsuario = false;
    bool blnSalir = false;
    bool blnCambioMoneda = false; // menu

    static EstadoComandos Inicio();
    static EstadoComandos SinRemesas();
    static EstadoComandos RemesaConHistorico();
    static EstadoComandos RemesaSinHistorico();
    static EstadoComandos SinOrdenes();
    static EstadoComandos ConOrdenes();
};

// The main window: the batches in a tree, the batch grid or the orders of one batch on the right,
// the counts under it, the menus and the toolbar from which every function is reached. It exists
// once while a user works (Mostrar / Descargar), watches idle time with its own timer and ends
// the program (compacting the database) on exit, or returns to the logon window on a change of
// user.
//
// Commands. One table lists every menu item and toolbar button, each a QAction named as its control
// ("mnuHerram_Config") or, on the toolbar, by its key ("EXPORTAR"), with its caption number, icon
// and the rule of its state; the menus, the toolbar and the command states are made from it. What
// an item runs is looked up by the item's name among the registered commands (core/Comandos.h):
// the window registers its own once, the other parts of the program register theirs with the same
// call before the window is shown (the report chooser of the toolbar, which has no menu item, by
// "INFORMES"). An item whose command is not registered is shown disabled. The send-file command
// first refuses while the character filter is not loaded; the two import commands that can change
// the batches are followed by a refresh of the tree and of the grid in front.
//
// The selected tree node is remembered by its key ("R" the root, "R" + IdRemesa a batch); the
// grids and totals are filled by the batch and order rules. Spread over four files: this
// window's shell (frmQMR.cpp), its menu commands (frmQMRComandos.cpp), its tree, grids, totals
// and layout (frmQMRRejillas.cpp) and the grid events with what an ended in-cell edit saves and
// the order states (frmQMREdicion.cpp). The in-cell editing itself is EdicionCeldas.
class frmQMR : public QMainWindow, public VentanaPrincipal
{
    Q_OBJECT

public:
    explicit frmQMR(QWidget* parent = nullptr);

    // The loaded window, or null.
    static frmQMR* instancia();
    // The loaded window, created and loaded when there is none, shown maximised.
    static frmQMR* Mostrar();
    // Unloads the window as the program does (no question; the mouse watch goes) and releases
    // it. Harmless when none is loaded.
    static void Descargar();
    // Makes a user's logon show this window and the logon window's idle close-down unload it,
    // and the start-up settle the send files a killed program left pending and sweep what its
    // imports left beside the files they read (BarrerCarpetasIncidencias).
    static void InstalarEnLogon();
    // Finishes or undoes every send file left pending, telling the user which; a failure is
    // shown and the entry waits for the next start or export.
    static void RecuperarExportacionesPendientes();
    // The order editor behind new item and modify in order mode; none installed: nothing opens.
    static void setAbridorEditorOrdenes(AbridorEditorOrdenes abridor);

    // Window state read and written by other windows.
    bool blnRemesasExpand = false;     // remembered expanded state of the tree's root
    qint32 lngNodeSeleccionado = 0;    // index of the selected tree node (1 the root), 0 none
    QString strDescNewRemesa;          // description of the batch the batch dialog just created
    QString strBusqueda;               // text of the last grid search
    qint32 lngIdSelOrd = 0;            // the order grid's current order (IdOrden), 0 none
    qint32 lngIdSelRem = 0;            // the batch grid's current batch (IdRemesa), 0 none
    qint16 ColElegida = 0;             // column of the last grid search
    bool blnBusqueda = false;          // a search window positioned a grid

    // The text of the language digit followed by the code: "0116" gives "Remesas".
    QString SetlblMemo(const QString& strAux) const;
    // The mode: "Remesas" (batch grid in front) or "Documentos" (orders of one batch).
    QString lblMemo() const;
    // -1 for no node, 0 for the root (picture 11), 1 for any other node.
    int intGet_Nivel_Nodo(const QTreeWidgetItem* nod) const;
    // lngNodeSeleccionado becomes the index of the node with that key; an unknown key changes nothing.
    void getLngnodeSelected(const QString& strKey);
    void ActivarExpand();
    void CompExpand();
    // The tree's click: the root shows the batch list, a batch node its orders.
    void tvwDatos_NodeClick(QTreeWidgetItem* nod);
    // The window became active again (a modal window closed): the grid of the selected node is
    // shown and reloaded.
    void Form_Activate();
    // Reload the batch grid (batch mode) or the order grid of the current batch (order mode). Each
    // grid keeps the sort its header shows, and its remembered record becomes current and
    // highlighted alone wherever the rows put it; when they no longer hold it, the record that took
    // its row (row 1 when that row is past the end), and in another batch's orders the first one.
    // The counts and command states follow the rows shown, also when they could not be read: the
    // batch list's failure goes on to the caller, the orders' leaves the counts at "0".
    void Carga_Spr_remesas();
    void Carga_Spr_ordenes();
    // The three counts back to "0"; in batch mode the count of the current batch row and the
    // active ones from the database; in order mode all from the database. A failure is shown.
    void VaciaTotales();
    void RellenaTotalesRemesa();
    void RellenaTotales();
    // The commands on the grids' selections.
    void EliminaRemesas();
    void EliminaOrdenes();
    void BuscaSeleccionadoRemesa();
    void BuscaSeleccionadoOrden();
    // IdRemesa (column 6) of the first selected batch row; "" when none.
    QString BuscaPrimerSeleccionado() const;
    void ModificaRemesa(qint32 codRemesa);
    void ModificaOrden(qint32 IdOrden);
    // The in-cell edits and the order states. A description not stored is told and gives false.
    bool SaveDescRemesa(const QString& strDesc, qint32 lngremesa);
    void SaveImporteOrdenes(double dblImporte, qint32 lngOrden);
    QVariant GetImporteOrdenes(qint32 lngOrden);
    void CambiaEstado(qint16 IntEstado);
    // The grid events (index 0 the batch grid, 1 the order grid; columns and rows from 1). A click
    // on a column header sorts by that column (not the picture column); the record a click on a
    // row chooses reaches the window as every other move of a grid's current record does.
    void sprGrid_Click(int Index, int Col);
    void sprGrid_DblClick(int Index, int Col, int Row);
    // Sets the column widths of both grids from the width table, in proportion to their widths.
    void AjustaAnchoColumnas();
    void imgLogo_Click();
    void CargaBotones(const EstadoComandos& estado);
    void CargaMenus(const EstadoComandos& estado);

    // What the batch, order, export and import code asks of the window.
    QWidget* widget() override { return this; }
    void RecargarArbol() override;
    qint32 IdRemesaSeleccionada() const override { return mlngIdRemesa; }
    void SeleccionarRemesa(qint32 idRemesa) override;
    void RecargarRemesas() override { Carga_Spr_remesas(); }
    void RecargarOrdenes() override { Carga_Spr_ordenes(); }
    qint32 IdRecordado(RejillaPrincipal rejilla) const override;
    void RecordarId(RejillaPrincipal rejilla, qint32 id) override;
    TotalesRemesa Totales() const override;
    void MostrarTotales(const TotalesRemesa& totales) override;
    QString UltimaBusqueda() const override { return strBusqueda; }
    qint16 ColumnaBusqueda() const override { return ColElegida; }
    void RecordarBusqueda(const QString& texto, qint16 columna) override;
    void PararInactividad() override;
    void ReanudarInactividad() override;
    void RemesaCreada(const QString& strDescripcion, qint32 idRemesa) override;

    // Controls by name, for the windows and classes that work on this one.
    QAction* accion(const QString& strNombre) const;
    SpreadGrid* sprGrid(int index) const;
    QTreeWidget* tvwDatos() const { return m_tvwDatos; }
    QTimer* TmrInactividad() const { return m_TmrInactividad; }
    // A picture of the tree and grids: 1 batch with send history, 2 without, 7 active order,
    // 8 deactivated, 9 other state, 10 batch node, 11 root node.
    QIcon ilsMoreIcons(int index) const { return m_ilsMoreIcons.value(index); }

public Q_SLOTS:
    // One tick of TmrInactividad (the idle watch of this window).
    void TmrInactividad_Timer();
    void mnuArchivo_Generar_Fich_Envio_Click();
    void mnuArchivo_Cambio_Usuario_Click();
    void mnuArchivo_Salir_Click();
    void mnuHerram_Mante_Ordenantes_Click();
    void mnuHerram_Config_Click();
    void mnuHerram_Compact_Click();
    void mnuHerram_Reparar_Click();
    void mnuHerram_CopiaSegur_Click();
    void mnuAyuda_Ayuda_Click();
    void mnuAyuda_AcercaDe_Click();
    void mnuEdicion_Alta_Click();
    void mnuEdicion_Baja_Click();
    void mnuEdicion_Modificacion_Click();
    void mnuEdicion_ModiMasivas_Click();
    void mnuEdicion_Activar_Click();
    void mnuEdicion_Desactivar_Click();
    void mnuEdicion_Buscar_Click();
    void mnuEdicion_BuscarSig_Click();
    void mnuHerram_Mante_Beneficiarios_Click();
    // A toolbar button: the command of its key.
    void tbrBarra_ButtonClick(QAction* boton);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    static void RegistrarComandosPropios();
    void CrearMenus();
    void CrearBarra();
    void CrearPaneles();
    void Form_Load();
    void InicializaPantalla();
    void CargarArbol();
    void RefrescaGrid();
    void AsignaIconosMenu();
    void EjecutarComando(const QString& strNombre);
    void HabilitarAccion(const QString& strNombre, bool blnFlag);
    void CierreInactividad();
    void TerminarSesion();
    QAction* nuevaAccion(QMenu* menu, const QString& strNombre, int intCodigo, const QString& strTexto = {});
    QMenu* nuevoMenu(QMenu* padre, const QString& strNombre, int intCodigo, const QString& strTexto = {});
    QTreeWidgetItem* nodo(int indice) const;
    int indiceDe(const QTreeWidgetItem* nod) const;
    int numeroNodos() const;
    // The node of the remembered key; null when none is remembered or the tree lost it.
    QTreeWidgetItem* nodoSeleccionado() const;
    void RecordarNodo(const QTreeWidgetItem* nod);
    bool blnModoRemesas() const;
    bool blnModoOrdenes() const;
    void AplicarEstados(const EstadoComandos& estado);
    // The header and the status bar name the node whose grid is shown.
    void RotularNodo(const QTreeWidgetItem* nod);
    // No database open: the tools menu closed it and could not open it again, and the program goes
    // on without one. The window then shows nothing read from it and reads nothing again, on
    // activation or otherwise; it offers only the commands that need no database (a command asked
    // for anyway says why it does not run, and what to do); leaving does not compact. The state
    // lasts as long as the window: a change of user opens the database again, in a new one.
    static bool blnBaseAbierta();
    void SinBaseDatos();
    static QString strSinBaseDatos();
    static QString strQueHacerSinBaseDatos();
    // Leaving: the database closed and compacted into its file; with none open, nothing to compact.
    static void CerrarBase();
    // The grids' current records, as the grids tell them after whatever moved them (a key, a
    // click, a sort, a reload, a search, the window's own choice): the only place the window
    // learns them. The batch grid's is remembered and, in batch mode, is the current batch, whose
    // counts and command states are shown (none: no batch, the counts 0); the order grid's is
    // remembered.
    void RemesaActual(const QVariant& id);
    void OrdenActual(const QVariant& id);
    // In batch mode, the command states of the batches the commands act on (none: those of an
    // empty list).
    void AplicarEstadosRemesas();
    void MostrarRejilla(int index);
    qint32 IdDeFila(int index, int Row) const;
    void ImportarConRefresco(const QString& strNombre);
    // A failure inside a command or an edit: its description in an information box with the
    // title given (the window's caption by default). A change refused because the database file
    // has a second name or moved comes in the box every window shows that refusal in, with the
    // window's caption.
    void MostrarFallo(const AppError& error, const QString& titulo = QString());
    // The same for a failure that reading the grids meets again and again, worded as `texto` (its
    // description when empty): told once (MostrarUnaVez).
    void MostrarFalloUnaVez(const AppError& error, const QString& texto = QString());
    // In-cell editing (frmQMREdicion.cpp).
    void ConectarRejillas();
    // A cell of either grid is being edited.
    bool blnEditando() const;
    // Ends an open edit of either grid: saved under the rules of leaving the cell, or dropped.
    void TerminarEdicion(bool blnGuardar);
    void FinEdicion(int index, const QVariant& id, const QString& strTexto);
    void FinEdicionDescripcion(const QVariant& id, const QString& strTexto);
    void FinEdicionImporte(int Row, const QString& strTexto);
    void TrasEdicion(int index, const QVariant& id);
    bool TeclaRejilla(int index, QKeyEvent* event);
    bool blnCambiaEstadoOrden(qint32 lngOrden, qint16 IntEstado);
    void ActivarDesactivar(qint16 IntEstado);
    // Countries exist; otherwise the message that orders need them, and false.
    bool blnHayPaises();
    void AbrirEditorOrdenes(const PeticionEditorOrden& peticion);
    QHash<QString, QAction*> m_acciones;
    QHash<QString, QIcon> m_ilsIcons;
    QHash<int, QIcon> m_ilsMoreIcons;
    QToolBar* m_tbrBarra = nullptr;
    QTreeWidget* m_tvwDatos = nullptr;
    SpreadGrid* m_sprGrid[2] = {nullptr, nullptr};
    QLabel* m_lblMemo = nullptr;
    QLabel* m_lblRemSel = nullptr;
    QLabel* m_lblMoneda = nullptr;
    QLabel* m_lblNumOrdenes = nullptr;
    QLabel* m_lblTotalAct = nullptr;
    QLabel* m_lblTotalDesac = nullptr;
    QLabel* m_lblPanel2Imagen = nullptr;
    QLabel* m_lblPanel2 = nullptr;
    QLabel* m_Gif89 = nullptr;
    QTimer* m_TmrInactividad = nullptr;
    qint32 mlngIdRemesa = 0;
    // The batch whose orders the order grid holds; 0 none.
    qint32 m_idRemesaOrdenes = 0;
    // Per grid, the record on which a search next found nothing more: while it stays current, the
    // next one starts again at the top.
    QVariant m_finBusqueda[2];
    qint32 mlngIdNuevaRemesa = 0;
    bool m_descargando = false;
    bool m_blnSinBaseDatos = false;
    QString m_strClaveNodo;            // key of the selected tree node; "" none
    QSplitter* m_fraResize = nullptr;
    QWidget* m_picVarios = nullptr;
    EdicionCeldas* m_edicion = nullptr;
};
