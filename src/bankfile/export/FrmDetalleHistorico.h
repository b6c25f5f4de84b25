#pragma once

#include "core/ui/ControlesFwd.h"

#include <QDialog>
#include <QString>

struct ContenidoPreview;

// "Visor de Pagos": what a send file holds, without importing anything: its batches as a tree,
// its orders as a grid (the orders of the clicked batch only) and the payer's code, charge
// account and date.
class FrmDetalleHistorico : public QDialog
{
    Q_OBJECT

public:
    // The columns of sprOrdenes.
    enum Columna { ColClave = 1, ColNombre, ColImporte, ColDivisa, ColTipo, ColRemesa };

    explicit FrmDetalleHistorico(QWidget* parent = nullptr);

    // Preview mode of the import run: reads the file (path trimmed) into the viewer and selects
    // its first batch node, if any. False, after the message that the file cannot be shown, when
    // it cannot be opened. A failing currency lookup raises AppError.
    bool Importacion_global(const QString& strFichero);
    // Fills the tree, the grid and the labels in one pass.
    void Cargar(const ContenidoPreview& contenido);

    // Shows only the orders of the node's batch and selects the node.
    void trwRemesas_NodeClick(QTreeWidgetItem* Node);

    QLineEdit* txtArchivo() const { return m_txtArchivo; }

private:
    void Form_Load();

    QLineEdit* m_txtArchivo;
    SpreadGrid* m_sprOrdenes;
    QTreeWidget* m_trwRemesas;
    QLabel* m_LblOrdenante;
    QLabel* m_LblcccOrdenante;
    QLabel* m_LblFechaGeneracion;
};

// Shows the payment viewer modally over the parent for the send file at strFichero (shown in the
// file box as given), opened on its first batch; nothing is shown when the file cannot be read
// (the user has been told). A database failure while reading is shown titled with the parent's
// caption. True when the viewer was shown.
bool MostrarVisorPagos(QWidget* parent, const QString& strFichero);

// The import window's preview: shows the payment viewer modally over the parent for the file at
// strRuta, with strRutaTecleada (the path as typed) in its file box, whatever the preview
// answered (a file that cannot be read has been told, and the viewer shows nothing). A path that
// names no file raises AppError 52; a failure while reading is raised as it is. The last flag
// (beneficiaries only) does not change what the viewer shows.
void MostrarVisorImportacion(QWidget* parent, const QString& strRuta, const QString& strRutaTecleada, bool blnSoloBeneficiarios);
