#pragma once

#include "core/ui/ControlesFwd.h"
#include "platform/TableDefs.h"
#include "seqimport/ClavesPlantilla.h"
#include "seqimport/DisenadorPlantilla.h"

#include <QDialog>
#include <QList>
#include <QSet>
#include <QStringList>

#include <vector>

class ModeloMuestra;
class frmCampo;
class frmLineas;

// The template designer: a sample of the user's file shown one character per cell, the template
// as a tree of lines and fields (trwLineas), the catalogue of database fields (trwCampos) they are
// associated with, and the commands that open a sample, open and save a template (with its
// options, kept meanwhile in "tmp.opc" of the installation folder) and edit its lines and fields.
// Every opening is a fresh window.
class frmCrearPlantilla : public QDialog, public DisenadorPlantilla
{
    Q_OBJECT

public:
    explicit frmCrearPlantilla(QWidget* parent = nullptr);
    ~frmCrearPlantilla() override;

    // -1 for no node, 1 for a field (image 2, 3 or 5), 0 for a line or a table.
    int intGet_Nivel_Nodo(const QTreeWidgetItem* nod) const;
    // Fills the sample grid from the chosen sample file: its first 49 lines, 150 characters each.
    void RellenaSpreadDocumento();
    // The rule of the two association buttons for the selected template and catalogue nodes.
    void ActivaBoton(QTreeWidgetItem* nodLineas, QTreeWidgetItem* nodCampos);
    // Empties the catalogue and builds it again from the database.
    void RellenatrwCampos();

    // Lines and fields. The add operations refuse a key that a node holds already, with their
    // message, and give false; so do the modify operations for a key another node holds. A line
    // is refused too, saying why, when another line has the description it is given (a modified
    // line that keeps its description is not).
    bool AnadirLineaArbol(const DatosLinea& datos) override;
    bool ModificarLineaArbol(const DatosLinea& datos) override;
    bool AnadirCampoArbol(const QString& strClaveLinea, const DatosCampo& datos) override;
    // The node given, or the selected one when none is.
    bool ModificarCampoArbol(const DatosCampo& datos, QTreeWidgetItem* nodo = nullptr);
    // Every field of the line re-keyed with its new description and the current line label.
    void RefrescaDatosCampo(const QString& strClaveLinea, const QString& strDescLinea);
    void ConseguirDatosLinea(const QTreeWidgetItem* nodo);
    void ConseguirDatoscampo(const QTreeWidgetItem* nodo);
    void EnviaDatoslinea(frmLineas& frm);
    void EnviaDatosCampo(frmCampo& frm);

    // Association of the selected template field with the selected catalogue field, and its undoing.
    // A call whose nodes do not fit (no field selected in a tree, a catalogue field that is not
    // the template field's association) changes nothing.
    void cmdAsociar_Click();
    void cmdDesasociar_Click();
    QString ConseguircampoAsociado(const QString& strClave) const;

    // Template files. CrearFichero asks before it replaces an existing file (false: No), keeps
    // the previous file as ".bak" and writes the template with its options (the working options
    // file) together; it raises AppError when they cannot be written, and then neither changed. The reader
    // raises AppError at an entry it cannot read, keeping what it read until then.
    bool CrearFichero(const QString& strNbFichero);
    QStringList RellenarFichero() const;
    void CargarPlantilla(const QString& strRuta);

    // What the data frame shows (the dialogs start from it and write back to it).
    QString strLinea() const override;
    QString strDesde() const override;
    QString strTamano() const override;
    void MostrarDatos(const QString& strDescripcion, const QString& strValor, const QString& strDesde,
                      const QString& strTamano) override;
    void MostrarDatosCampo(const DatosCampo& datos) override;

    // State, for the dialogs and the tests.
    bool blnPlantillaModificada() const { return mblnPlantillaModificada; }
    const TiposLinea& mstrTiposLinea() const { return m_tiposLinea; }
    QTreeWidget* trwLineas() const { return m_trwLineas; }
    QTreeWidget* trwCampos() const { return m_trwCampos; }

    // The files of a template.
    static QString strRutaOpciones(const QString& strPlantilla);
    static QString strRutaCopia(const QString& strPlantilla);

    // The selected template field, for the field dialog.
    bool ModificarCampoSeleccionado(const DatosCampo& datos) override;
    QString strAsociadoCampoSeleccionado() const override;
    void MostrarCampoSeleccionado() override;
    void AsociarCampoSeleccionado() override;

public Q_SLOTS:
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private Q_SLOTS:
    void cmdAbrirFichero_Click();
    void cmdAbrirPlantilla_Click();
    void cmdOpcionesPlantilla_Click();
    void cmdGuardarPlantilla_Click();
    void cmdNuevaLinea_Click();
    void cmdAltaCampo_Click();
    void cmdModificar_Click();
    void cmdBorrar_Click();
    void trwLineas_NodeClick(QTreeWidgetItem* nodo);
    void trwCampos_NodeClick(QTreeWidgetItem* nodo);
    void trwLineas_Collapse(QTreeWidgetItem* nodo);
    void trwCampos_Collapse(QTreeWidgetItem* nodo);
    void sprDocumento_Click();
    void sprDocumento_BlockSelected();

private:
    void construir();
    void Form_Activate();
    void LimpiaDatosLinea();
    void LimpiarPlantilla();
    void MarcarCampoAsociado(const QString& strAsociado, const QString& strDescripcion);
    void SeleccionarCampoPlantilla(const QString& strDescripcion);
    void CargarCampoArbol(const QString& strClave, QTreeWidgetItem* linea, QSet<QString>& claves);
    // The product-type codes of the working options ("TRF (transferencia) y CHQ (cheque)") when
    // the import keeps out every record whose type was not read; empty otherwise.
    QString strTiposProductoExigidos() const;
    // The lines the template file will store with kind "Nula" (no association gave them one)
    // although fields of theirs are associated: a template from elsewhere.
    QStringList strLineasNulasConCampos() const;
    void MostrarTamanoTipo(const QTreeWidgetItem* nodo);
    void Botones(bool blnAsociar, bool blnDesasociar);
    void BotonesEdicion(bool blnActivos);
    bool blnCampoDeAsociacion(const QTreeWidgetItem* campo, const QTreeWidgetItem* catalogo) const;
    bool blnClaveOcupada(const QString& strClave, const QList<const QTreeWidgetItem*>& excepto = {}) const;
    // Whether a line other than `excepto` has that description.
    bool blnDescripcionOcupada(const QString& strDescripcion, const QTreeWidgetItem* excepto = nullptr) const;

    QTreeWidgetItem* nuevoNodo(QTreeWidget* arbol, QTreeWidgetItem* padre, const QString& strClave,
                               const QString& strTexto, int intImagen);
    QList<QTreeWidgetItem*> nodos(const QTreeWidget* arbol) const;
    QTreeWidgetItem* nodoPorClave(const QTreeWidget* arbol, const QString& strClave) const;
    static QString clave(const QTreeWidgetItem* nodo);
    static void setClave(QTreeWidgetItem* nodo, const QString& strClave);
    static int imagen(const QTreeWidgetItem* nodo);
    void setImagen(QTreeWidgetItem* nodo, int intImagen) const;

    QLabel* m_lblPath = nullptr;
    QPushButton* m_cmdAbrirFichero = nullptr;
    QTableView* m_sprDocumento = nullptr;
    ModeloMuestra* m_modelo = nullptr;
    QLabel* m_lblLinea = nullptr;
    QLabel* m_lbldesde = nullptr;
    QLabel* m_lblValor = nullptr;
    QLabel* m_lblTamanoLinea = nullptr;
    QLabel* m_lblDescripcion = nullptr;
    QLabel* m_lblTipoLinea = nullptr;
    QLabel* m_lblValor2 = nullptr;
    QLabel* m_lblDesde2 = nullptr;
    QLabel* m_lblTamano2 = nullptr;
    QPushButton* m_cmdBorrar = nullptr;
    QPushButton* m_cmdModificar = nullptr;
    QPushButton* m_cmdNuevaLinea = nullptr;
    QPushButton* m_cmdAltaCampo = nullptr;
    QTreeWidget* m_trwLineas = nullptr;
    QPushButton* m_cmdAsociar = nullptr;
    QPushButton* m_cmdDesasociar = nullptr;
    QTreeWidget* m_trwCampos = nullptr;
    QLabel* m_lblTamano = nullptr;
    QLabel* m_lblTipo = nullptr;
    QLabel* m_lblPlantilla = nullptr;
    QPushButton* m_cmdAbrirPlantilla = nullptr;
    QPushButton* m_cmdOpcionesPlantilla = nullptr;
    QPushButton* m_cmdGuardarPlantilla = nullptr;
    QPushButton* m_cmdCerrar = nullptr;

    QString m_strFichero;
    std::vector<platform::TableDef> m_tablas;
    // The catalogue nodes in the order they were added (the catalogue never changes its nodes).
    QList<QTreeWidgetItem*> m_catalogo;
    TiposLinea m_tiposLinea;
    bool mblnPlantillaModificada = false;
    int mintNivelLineas = 0;
    int mintNivelCampos = 0;
    quint64 m_secuencia = 0;
    bool m_cierreConfirmado = false;
};

// Opens a fresh designer modally over the parent (the main window's "Elaborar Plantilla").
void AbrirCrearPlantilla(QWidget* parent);
