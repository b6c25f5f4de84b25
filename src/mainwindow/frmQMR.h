#pragma once

#include <QHash>
#include <QIcon>
#include <QMainWindow>
#include <QString>

#include <functional>

class QAction;
class QLabel;
class QMenu;
class QTimer;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class SpreadGrid;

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
// Commands. Every menu item and toolbar button is a QAction named as its control ("mnuHerram_Config")
// or, on the toolbar, by its key ("EXPORTAR"). A command that another part of the program provides
// is registered by the menu item's name with RegistrarComando before the window is created (the
// report chooser of the toolbar, which has no menu item, by "INFORMES"); an item whose command is
// not there is shown disabled. The send-file command first refuses while the character filter is
// not loaded.
class frmQMR : public QMainWindow
{
    Q_OBJECT

public:
    using Comando = std::function<void(frmQMR&)>;

    explicit frmQMR(QWidget* parent = nullptr);
    ~frmQMR() override;

    // The loaded window, or null.
    static frmQMR* instancia();
    // The loaded window, created and loaded when there is none, shown maximised.
    static frmQMR* Mostrar();
    // Unloads the window as the program does (no question; the mouse watch goes) and releases
    // it. Harmless when none is loaded.
    static void Descargar();
    // Makes a user's logon show this window and the logon window's idle close-down unload it.
    static void InstalarEnLogon();
    // The command run by the menu item (or toolbar key) of that name; an empty function removes it.
    static void RegistrarComando(const QString& strNombre, Comando comando);

    // Window state read and written by other windows.
    bool blnRemesasExpand = false;     // remembered expanded state of the tree's root
    qint32 lngNodeSeleccionado = 0;    // index of the selected tree node (1 the root), 0 none
    QString strDescNewRemesa;          // description of the batch the batch dialog just created
    QString strBusqueda;               // text of the last grid search
    qint32 lngRowSelOrd = 0;           // remembered row of the order grid
    qint32 lngRowSelRem = 0;           // remembered row of the batch grid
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
    // Reload the batch grid (batch mode) or the order grid of the current batch (order mode).
    void Carga_Spr_remesas();
    void Carga_Spr_ordenes();
    // The three counts back to "0".
    void VaciaTotales();
    void CargaBotones(const EstadoComandos& estado);
    void CargaMenus(const EstadoComandos& estado);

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
    // A toolbar button: the command of its key.
    void tbrBarra_ButtonClick(QAction* boton);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void CrearMenus();
    void CrearBarra();
    void CrearPaneles();
    void Form_Load();
    void InicializaPantalla();
    void CargarArbol();
    void RefrescaGrid();
    void AsignaIconosMenu();
    void EjecutarComando(const QString& strNombre);
    bool blnComandoDisponible(const QString& strNombre) const;
    void HabilitarAccion(const QString& strNombre, bool blnFlag);
    void ActualizarSubmenus(bool blnInformes);
    void CierreInactividad();
    void TerminarSesion();
    QAction* nuevaAccion(QMenu* menu, const QString& strNombre, int intCodigo, const QString& strTexto = {});
    QMenu* nuevoMenu(QMenu* padre, const QString& strNombre, int intCodigo, const QString& strTexto = {});
    QTreeWidgetItem* nodo(int indice) const;
    int indiceDe(const QTreeWidgetItem* nod) const;
    int numeroNodos() const;

    QHash<QString, std::function<void()>> m_comandos;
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
    bool m_descargando = false;
};
