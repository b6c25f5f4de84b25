#include "mainwindow/frmQMR.h"

#include "core/Globales.h"
#include "core/Globals.h"
#include "core/StringTable.h"
#include "core/Tools.h"
#include "core/ValidaTeclas.h"
#include "core/ui/SpreadGrid.h"
#include "core/ui/SpreadHelpers.h"
#include "orders/COrdenesCtrl.h"
#include "orders/CRemesasCtrl.h"
#include "platform/AppError.h"
#include "platform/Messages.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cmath>
#include <iterator>

// The grid events of the main window: selection of a batch row, the keys of the grids, in-cell
// editing of a batch's description and of an order's amount, and the order states.

// The box in which a description or an amount is edited. It writes nothing into the grid: when
// the edit ends the window checks the text and saves it.
class EditorCeldaQMR : public QStyledItemDelegate
{
public:
    EditorCeldaQMR(frmQMR* ventana, SpreadGrid* grid)
        : QStyledItemDelegate(grid)
        , m_ventana(ventana)
        , m_grid(grid)
    {
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        auto* caja = new QLineEdit(parent);
        caja->setObjectName(QStringLiteral("txtCelda"));
        caja->setFrame(false);
        caja->installEventFilter(m_ventana);
        m_caja = caja;
        m_fila = index.row() + 1;
        return caja;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* caja = static_cast<QLineEdit*>(editor);
        const SpreadModel* model = m_grid->spreadModel();
        if (model->column(index.column()).type == SpreadCellType::Number) {
            const std::optional<double> importe = model->cellNumber(index.row(), index.column());
            QLocale locale;
            locale.setNumberOptions(QLocale::OmitGroupSeparator);
            caja->setText(importe ? locale.toString(*importe, 'f', 2) : QString());
        } else {
            caja->setText(model->cellText(index.row(), index.column()));
        }
    }

    void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_caja && event->type() == QEvent::KeyPress) {
            const int tecla = static_cast<QKeyEvent*>(event)->key();
            // Enter ends the edit as leaving the cell does, and stops here: on the grid it would
            // open the row.
            if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
                terminar(false, false);
                return true;
            }
        }
        // Another window taking the focus (a message box, the countdown of the idle close) does
        // not end the edit: after its answer the edit goes on with what was typed.
        if (watched == m_caja && event->type() == QEvent::FocusOut
            && static_cast<QFocusEvent*>(event)->reason() == Qt::ActiveWindowFocusReason)
            return false;
        return QStyledItemDelegate::eventFilter(watched, event);
    }

    // Ends the edit: by a double-click in the box, as leaving the cell, or without saving anything.
    void terminar(bool blnDobleClic, bool blnDescartar)
    {
        if (!m_caja)
            return;
        m_dobleClic = blnDobleClic;
        m_descartar = blnDescartar;
        Q_EMIT closeEditor(m_caja, blnDescartar ? QAbstractItemDelegate::RevertModelCache : QAbstractItemDelegate::NoHint);
    }

    bool editando() const { return !m_caja.isNull(); }
    QLineEdit* caja() const { return m_caja.data(); }

    frmQMR* m_ventana;
    SpreadGrid* m_grid;
    mutable QPointer<QLineEdit> m_caja;
    mutable int m_fila = 0;
    bool m_dobleClic = false;
    bool m_descartar = false;
};

void frmQMR::ConectarRejillas()
{
    for (int i = 0; i < 2; ++i) {
        SpreadGrid* grid = m_sprGrid[i];
        auto* editor = new EditorCeldaQMR(this, grid);
        m_editor[i] = editor;
        grid->setItemDelegate(editor);
        connect(editor, &QAbstractItemDelegate::closeEditor, this, [this, i, editor](QWidget* caja) {
            const QString texto = qobject_cast<QLineEdit*>(caja) ? static_cast<QLineEdit*>(caja)->text() : QString();
            const bool dobleClic = editor->m_dobleClic;
            const bool descartar = editor->m_descartar;
            const int fila = editor->m_fila;
            editor->m_dobleClic = editor->m_descartar = false;
            editor->m_caja = nullptr;
            if (!descartar)
                FinEdicion(i, fila, texto, dobleClic);
        });
        connect(grid, &SpreadGrid::cellClicked, this, [this, i](int col, int row) { sprGrid_Click(i, col, row); });
        connect(grid, &SpreadGrid::headerClicked, this, [this, i](int col) { sprGrid_Click(i, col, 0); });
        connect(grid, &QAbstractItemView::doubleClicked, this,
                [this, i](const QModelIndex& index) { sprGrid_DblClick(i, index.column() + 1, index.row() + 1); });
        connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
                [this, i](const QModelIndex& actual) {
                    if (actual.isValid())
                        CeldaEntrada(i, actual.column() + 1, actual.row() + 1);
                });
        connect(grid->spreadModel(), &QAbstractItemModel::modelReset, this, [this, i] {
            const QModelIndex actual = m_sprGrid[i]->currentIndex();
            if (actual.isValid())
                CeldaEntrada(i, actual.column() + 1, actual.row() + 1);
        });
    }
}

bool frmQMR::eventFilter(QObject* watched, QEvent* event)
{
    if (watched->objectName() == QLatin1String("imgLogo") && event->type() == QEvent::MouseButtonRelease) {
        imgLogo_Click();
        return true;
    }
    for (int i = 0; i < 2; ++i) {
        if (m_editor[i] && watched == m_editor[i]->caja()) {
            if (event->type() == QEvent::MouseButtonDblClick) {
                m_editor[i]->terminar(true, false);
                return true;
            }
            if (i == 1 && event->type() == QEvent::KeyPress)
                return FiltrarTeclaImporte(m_editor[i]->caja(), static_cast<QKeyEvent*>(event));
            return false;
        }
        if (watched == m_sprGrid[i]) {
            if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
                return TeclaRejilla(i, static_cast<QKeyEvent*>(event));
            if (event->type() == QEvent::Resize)
                AjustaAnchoColumnas();
            return false;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// Selection and keys

void frmQMR::sprGrid_Click(int Index, int Col, int Row)
{
    SpreadGrid* grid = m_sprGrid[Index];
    if (Row > 0) {
        if (Index == 1 || !m_sprGrid[0]->isVisible()) {
            lngRowSelOrd = Row;
            return;
        }
        lngRowSelRem = Row;
        EstadosFilaRemesa(Row);
    } else {
        if (Col == 1)
            return;
        OrdenarSpread(grid, Col, false);
        if (Index != 0 || grid->maxRows() == 0)
            return;
    }
    const int activa = m_sprGrid[0]->activeRow();
    if (activa < 1)
        return;
    mlngIdRemesa = IdDeFila(0, activa);
    RellenaTotalesRemesa();
}

bool frmQMR::TeclaRejilla(int index, QKeyEvent* event)
{
    SpreadGrid* grid = m_sprGrid[index];
    const int mods = int(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
    const int tecla = event->key();
    // While a cell is edited its keys belong to the edit.
    if (event->type() == QEvent::KeyPress && m_editor[index]->editando())
        return false;
    if (event->type() == QEvent::KeyRelease) {
        const bool movimiento = tecla == Qt::Key_Down || tecla == Qt::Key_Up || tecla == Qt::Key_PageUp || tecla == Qt::Key_PageDown;
        if (index == 0 && movimiento && grid->isVisible() && grid->activeRow() > 0)
            sprGrid_Click(0, grid->currentIndex().column() + 1, grid->activeRow());
        return false;
    }
    if (mods == 0) {
        // Delete and Enter reach their commands whatever the commands' states.
        if (tecla == Qt::Key_Delete) {
            mnuEdicion_Baja_Click();
            return true;
        }
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            mnuEdicion_Modificacion_Click();
            return true;
        }
    } else if (mods == int(Qt::ShiftModifier)) {
        if (tecla == Qt::Key_Delete)
            return true;
    } else {
        return false;
    }
    if (index == 0)
        return false;
    // The order grid answers only to moving keys in row selection.
    switch (tecla) {
    case Qt::Key_Control:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Up:
    case Qt::Key_Down:
        return false;
    default:
        return true;
    }
}

// ---------------------------------------------------------------------------------------------
// In-cell editing

void frmQMR::CeldaEntrada(int index, int Col, int Row)
{
    if (Row < 1 || m_editor[index]->editando())
        return;
    if (index == 0 && Col == 2)
        strDescAnterior = m_sprGrid[0]->text(2, Row);
    else if (index == 1 && Col == 3)
        dblImporteAnterior = m_sprGrid[1]->spreadModel()->cellNumber(Row - 1, 2).value_or(0.0);
}

void frmQMR::IniciarEdicion(int index, int Row)
{
    SpreadGrid* grid = m_sprGrid[index];
    const QModelIndex celda = grid->spreadModel()->index(Row - 1, index == 0 ? 1 : 2);
    grid->setActiveCell(celda.column() + 1, Row);
    CeldaEntrada(index, celda.column() + 1, Row);
    grid->edit(celda);
}

bool frmQMR::blnEditando() const
{
    return std::any_of(std::begin(m_editor), std::end(m_editor),
                       [](const EditorCeldaQMR* editor) { return editor && editor->editando(); });
}

void frmQMR::TerminarEdicion(bool blnGuardar)
{
    for (EditorCeldaQMR* editor : m_editor) {
        if (editor && editor->editando())
            editor->terminar(false, !blnGuardar);
    }
}

void frmQMR::FinEdicion(int index, int Row, const QString& strTexto, bool blnDobleClic)
{
    if (Row < 1 || Row > m_sprGrid[index]->maxRows())
        return;
    if (index == 0)
        FinEdicionDescripcion(Row, strTexto, blnDobleClic);
    else
        FinEdicionImporte(Row, strTexto);
}

void frmQMR::FinEdicionDescripcion(int Row, const QString& strTexto, bool blnDobleClic)
{
    const qint32 lngremesa = IdDeFila(0, Row);
    if (blnDobleClic) {
        m_sprGrid[0]->setText(2, Row, strTexto);
        SaveDescRemesa(strTexto, lngremesa);
        return;
    }
    const QString strDesc = strEscapaComillas(strTexto).trimmed();
    if (strDesc.isEmpty()) {
        MsgBox(QStringLiteral("Los cambios no se realizarán porque la descripción de la remesa no puede ser vacía."),
               Msg::OkOnly | Msg::Information, windowTitle());
        m_sprGrid[0]->setText(2, Row, strDescAnterior);
        return;
    }
    m_sprGrid[0]->setText(2, Row, strRestauraComillas(strDesc));
    SaveDescRemesa(strDesc, lngremesa);
}

// However the edit ends (a double-click, Enter or leaving the cell), the same rules decide: an
// amount is never stored by one way that another refuses.
void frmQMR::FinEdicionImporte(int Row, const QString& strTexto)
{
    const QString separador(QLocale().decimalPoint());
    const double dblImporte = vntConvertirNumero(strTexto, separador);
    const qint32 lngOrden = IdDeFila(1, Row);
    const QString titulo = windowTitle();
    try {
        if (dblImporte < 0 && dblImporteAnterior > 0) {
            MsgBox(QStringLiteral("Los cambios no se realizarán porque el importe no puede ser negativo."), Msg::OkOnly | Msg::Information, titulo);
        } else if (dblImporte == 0 && dblImporteAnterior > 0) {
            MsgBox(QStringLiteral("Los cambios no se realizarán porque el importe no puede ser 0."), Msg::OkOnly | Msg::Information, titulo);
        } else if (dblImporte <= 0 && dblImporteAnterior <= 0) {
            MsgBox(QStringLiteral("El importe del pago es erróneo, debe ser mayor de 0."), Msg::OkOnly | Msg::Information, titulo);
        } else {
            COrdenesCtrl ctrl;
            const QString strDivisa = ctrl.GetCodigoDivisa(m_sprGrid[1]->text(4, Row));
            const double dblContravalor = ctrl.ObtenerCambio(strDivisa, strTexto);
            // The setting is kept with "." as its decimal point.
            const double dblMinimo = QLocale::c().toDouble(gstrValorMinimoIndicador.trimmed());
            if (dblContravalor < dblMinimo || ctrl.blnTieneDatosIE(QString::number(lngOrden))) {
                m_sprGrid[1]->spreadModel()->setCellValue(Row - 1, 2, dblImporte);
                SaveImporteOrdenes(dblImporte, lngOrden);
            } else {
                MsgBox(QStringLiteral("Los cambios no se realizarán porque el importe no puede ser mayor de ") + gstrValorMinimoIndicador
                           + QStringLiteral(" €,\r\nya que el Pago no tiene información de Indicador de Estado o la tiene errónea."),
                       Msg::OkOnly | Msg::Information, titulo);
            }
        }
    } catch (const AppError& error) {
        MostrarFallo(error);
    }
    lngRowSelOrd = Row;
    Carga_Spr_ordenes();
}

void frmQMR::SaveDescRemesa(const QString& strDesc, qint32 lngremesa)
{
    try {
        CRemesasCtrl().SaveDescRemesa(strDesc, lngremesa);
        CompExpand();
        CargarArbol();
        ActivarExpand();
    } catch (const AppError& error) {
        MsgBox(error.description(), Msg::OkOnly | Msg::Information, LoadResString(10675));
    }
}

void frmQMR::SaveImporteOrdenes(double dblImporte, qint32 lngOrden)
{
    const int fila = m_sprGrid[1]->spreadModel()->rowOfId(qlonglong(lngOrden));
    const auto restaurar = [this, fila, lngOrden] {
        const QVariant guardado = GetImporteOrdenes(lngOrden);
        if (fila >= 0)
            m_sprGrid[1]->spreadModel()->setCellValue(fila, 2, guardado);
    };
    if (QString::number(std::abs(dblImporte), 'f', 2) == QLatin1String("0.00")) {
        MsgBox(LoadResString(10837), Msg::OkOnly | Msg::Information, LoadResString(10675));
        restaurar();
        return;
    }
    try {
        const COrdenesCtrl::ResultadoImporte resultado = COrdenesCtrl().SaveImporteOrdenes(dblImporte, lngOrden, mlngIdRemesa);
        if (resultado == COrdenesCtrl::ResultadoImporte::SinCambios) {
            MsgBox(LoadResString(10834), Msg::OkOnly | Msg::Information, LoadResString(10675));
            restaurar();
        } else if (resultado == COrdenesCtrl::ResultadoImporte::Deshecho) {
            restaurar();
        }
    } catch (const AppError& error) {
        MsgBox(error.description(), Msg::OkOnly | Msg::Information, LoadResString(10675));
    }
}

QVariant frmQMR::GetImporteOrdenes(qint32 lngOrden)
{
    try {
        return COrdenesCtrl().GetImporteOrdenes(qlonglong(lngOrden));
    } catch (const AppError& error) {
        MsgBox(error.description(), Msg::OkOnly | Msg::Information, LoadResString(10675));
        return {};
    }
}

bool frmQMR::FiltrarTeclaImporte(QLineEdit* caja, QKeyEvent* event)
{
    const QString tecleado = event->text();
    if (tecleado.size() != 1 || !tecleado.at(0).isPrint())
        return false;
    QChar c = tecleado.at(0);
    const QString texto = caja->text();
    const QChar separador = QLocale().decimalPoint().at(0);
    const bool negativo = texto.startsWith(u'-');
    // Ten digits before the separator at most, with or without a sign.
    const QString formateado = QString::number(vntConvertirNumero(texto, QString(separador)), 'f', 2);
    if (negativo) {
        if (c == u'+') {
            caja->setText(texto.mid(1));
            return true;
        }
        if (formateado.size() >= 14)
            return true;
    } else {
        if (c == u'-') {
            caja->setText(QStringLiteral("-") + texto);
            return true;
        }
        if (formateado.size() >= 13)
            return true;
    }
    if (c == separador || c == u'.' || c == u',') {
        // With a separator in the text the key reaches the decimals; without one it types the
        // separator at the caret ("2000" and "." give "2000,").
        const qsizetype posicion = texto.indexOf(separador);
        if (posicion < 0)
            caja->insert(QString(separador));
        else
            caja->setCursorPosition(int(posicion) + 1);
        return true;
    }
    if (c == u'+')
        return false;
    return ValidaTeclaDecimal(c.unicode(), texto) == 0;
}

// ---------------------------------------------------------------------------------------------
// Double-click and order states

void frmQMR::sprGrid_DblClick(int Index, int Col, int Row)
{
    if (Row < 1)
        return;
    SpreadGrid* grid = m_sprGrid[Index];
    if ((Index == 0 && Col == 2) || (Index == 1 && Col == 3)) {
        IniciarEdicion(Index, Row);
        return;
    }
    if (Col != 1) {
        const qint32 id = IdDeFila(Index, Row);
        if (Index == 1)
            ModificaOrden(id);
        else
            ModificaRemesa(id);
        return;
    }
    const int imagen = grid->spreadModel()->cellValue(Row - 1, 0).toInt();
    if (Index == 1) {
        lngRowSelOrd = Row;
        const qint32 lngOrden = IdDeFila(1, Row);
        const qint16 nuevo = imagen == 7 ? 2 : (imagen == 8 ? 1 : 0);
        if (nuevo != 0 && blnCambiaEstadoOrden(lngOrden, nuevo))
            grid->spreadModel()->setCellValue(Row - 1, 0, nuevo == 1 ? 7 : 8);
        return;
    }
    if (grid->spreadModel()->row(Row - 1).estado.toInt() == int(EstadoRemesa::ConHistorico)) {
        // The history window reads the current batch.
        mlngIdRemesa = IdDeFila(0, Row);
        grid->clearRowSelection();
        grid->setRowSelected(Row, true);
        EjecutarComando(QStringLiteral("mnuHerram_Historicos"));
    }
}

bool frmQMR::blnCambiaEstadoOrden(qint32 lngOrden, qint16 IntEstado)
{
    if (IntEstado == 1) {
        const double importe = m_sprGrid[1]->spreadModel()->cellNumber(lngRowSelOrd - 1, 2).value_or(0.0);
        if (!(importe > 0)) {
            MsgBox(QStringLiteral("No se puede Activar/Desactivar el Pago porque generaría Pagos\rcon importe inferior o igual a 0 €."),
                   Msg::OkOnly | Msg::Information, windowTitle());
            return false;
        }
    }
    if (!COrdenesCtrl().UpdateEstadoOrden(IntEstado, lngOrden))
        return false;
    RellenaTotales();
    return true;
}

void frmQMR::CambiaEstado(qint16 IntEstado)
{
    SpreadGrid* grid = m_sprGrid[1];
    SpreadModel* model = grid->spreadModel();
    for (int fila = 1; fila <= grid->maxRows(); ++fila) {
        if (!grid->rowSelected(fila))
            continue;
        const qint32 lngOrden = IdDeFila(1, fila);
        if (model->cellValue(fila - 1, 0).toInt() == 9)
            continue;
        if (!(model->cellNumber(fila - 1, 2).value_or(0.0) > 0)) {
            MsgBox(QStringLiteral("No se puede Activar/Desactivar la orden porque crearia pagos cuyo importe seria menor o igual a 0"),
                   Msg::OkOnly, LoadResString(10675));
            continue;
        }
        if (COrdenesCtrl().UpdateEstadoOrden(IntEstado, lngOrden))
            model->setCellValue(fila - 1, 0, IntEstado == 2 ? 8 : 7);
    }
}
