#include "mainwindow/frmQMR.h"

#include "core/Globales.h"
#include "core/Globals.h"
#include "core/StringTable.h"
#include "core/Tools.h"
#include "core/ui/MostrarError.h"
#include "core/ui/SpreadGrid.h"
#include "core/ui/SpreadHelpers.h"
#include "mainwindow/EdicionCeldas.h"
#include "orders/COrdenesCtrl.h"
#include "orders/CRemesasCtrl.h"
#include "platform/AppError.h"
#include "platform/Messages.h"

#include <QKeyEvent>
#include <QLocale>

#include <cmath>
#include <optional>

// The grid events of the main window: the header sorts, the keys of the grids, what an
// ended in-cell edit of a batch's description or an order's amount saves, and the order states.

namespace {

// Why an order's state was not changed, and that the selected orders after it were not tried.
void AvisarEstadoNoCambiado(const AppError& fallo, qint16 IntEstado, bool blnSiguientes, const QString& titulo)
{
    const QString noHecho = IntEstado == 1 ? (blnSiguientes ? QStringLiteral("No se ha activado esta orden ni las seleccionadas después de ella.")
                                                            : QStringLiteral("No se ha activado la orden."))
                                           : (blnSiguientes ? QStringLiteral("No se ha desactivado esta orden ni las seleccionadas después de ella.")
                                                            : QStringLiteral("No se ha desactivado la orden."));
    MostrarFalloOTexto(fallo, titulo, fallo.description() + QStringLiteral("\r\n") + noHecho, Msg::OkOnly | Msg::Exclamation, noHecho);
}

} // namespace

void frmQMR::ConectarRejillas()
{
    m_edicion = new EdicionCeldas(m_sprGrid[0], m_sprGrid[1], this);
    connect(m_edicion, &EdicionCeldas::edicionTerminada, this, &frmQMR::FinEdicion);
    connect(m_edicion, &EdicionCeldas::trasEdicion, this, &frmQMR::TrasEdicion);
    connect(m_edicion, &EdicionCeldas::dobleClic, this, &frmQMR::sprGrid_DblClick);
    connect(m_sprGrid[0], &SpreadGrid::currentRecordChanged, this, &frmQMR::RemesaActual);
    connect(m_sprGrid[1], &SpreadGrid::currentRecordChanged, this, &frmQMR::OrdenActual);
    for (int i = 0; i < 2; ++i)
        connect(m_sprGrid[i], &SpreadGrid::headerClicked, this, [this, i](int col) { sprGrid_Click(i, col); });
    // A Shift or Ctrl highlight changes the first highlighted batch, which the history command opens.
    connect(m_sprGrid[0], &SpreadGrid::highlightChanged, this, [this] {
        if (blnModoRemesas())
            AplicarEstadosRemesas();
    });
}

bool frmQMR::eventFilter(QObject* watched, QEvent* event)
{
    if (watched->objectName() == QLatin1String("imgLogo") && event->type() == QEvent::MouseButtonRelease) {
        imgLogo_Click();
        return true;
    }
    for (int i = 0; i < 2; ++i) {
        if (watched == m_sprGrid[i]) {
            if (event->type() == QEvent::KeyPress)
                return TeclaRejilla(i, static_cast<QKeyEvent*>(event));
            if (event->type() == QEvent::Resize)
                AjustaAnchoColumnas();
            return false;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// Sort and keys

void frmQMR::sprGrid_Click(int Index, int Col)
{
    // The grid keeps its current record, and its highlight, through the sort and tells it again.
    if (Col != 1)
        OrdenarSpread(m_sprGrid[Index], Col, false);
}

bool frmQMR::TeclaRejilla(int index, QKeyEvent* event)
{
    const int mods = int(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
    const int tecla = event->key();
    // While a cell is edited its keys belong to the edit.
    if (m_edicion->blnEditando(index))
        return false;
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

bool frmQMR::blnEditando() const
{
    return m_edicion->blnEditando();
}

void frmQMR::TerminarEdicion(bool blnGuardar)
{
    m_edicion->Terminar(blnGuardar);
}

void frmQMR::FinEdicion(int index, const QVariant& id, const QString& strTexto)
{
    const int Row = m_sprGrid[index]->spreadModel()->rowOfId(id) + 1;
    if (Row < 1)
        return;
    if (index == 0)
        FinEdicionDescripcion(id, strTexto);
    else
        FinEdicionImporte(Row, strTexto);
}

// However the edit ends, the description is kept as the batch dialog keeps it: not empty, its
// apostrophes doubled, and within the dialog's length.
void frmQMR::FinEdicionDescripcion(const QVariant& id, const QString& strTexto)
{
    // The batch's row, found again after a box: the reload that a box may bring can move it.
    const auto fila = [this, &id] { return m_sprGrid[0]->spreadModel()->rowOfId(id) + 1; };
    const qint32 lngremesa = IdDeFila(0, fila());
    const QString strDesc = strEscapaComillas(strTexto).trimmed();
    QString strRechazo;
    if (strDesc.isEmpty())
        strRechazo = QStringLiteral("Los cambios no se realizarán porque la descripción de la remesa no puede ser vacía.");
    else if (strDesc.size() > EdicionCeldas::kLargoDescripcion)
        strRechazo = LoadResString(10091);
    if (!strRechazo.isEmpty()) {
        MsgBox(strRechazo, Msg::OkOnly | Msg::Information, windowTitle());
    } else if (SaveDescRemesa(strDesc, lngremesa)) {
        m_sprGrid[0]->setText(2, fila(), strRestauraComillas(strDesc));
        return;
    }
    // Refused or not stored: the cell shows the stored description again.
    m_sprGrid[0]->setText(2, fila(), m_edicion->strDescAnterior());
}

// However the edit ends, the same rules decide: an amount is never stored by one way that another
// refuses.
void frmQMR::FinEdicionImporte(int Row, const QString& strTexto)
{
    // Read as the cell takes keys and rounded to cents before any check: the amount checked is
    // the one stored.
    const std::optional<double> leido = EdicionCeldas::dblImporteCelda(strTexto);
    if (!leido) {
        MsgBox(LoadResString(10834), Msg::OkOnly | Msg::Information, windowTitle());
        return;
    }
    const double dblImporte = *leido;
    const qint32 lngOrden = IdDeFila(1, Row);
    const double dblImporteAnterior = m_edicion->dblImporteAnterior();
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
            const double dblContravalor = ctrl.ObtenerCambio(strDivisa, strFormatoNumero(dblImporte, 2, false));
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
}

void frmQMR::TrasEdicion(int index, const QVariant& id)
{
    // The order grid is read again, and sorted again, to show what is stored; the batch grid is
    // sorted again as its header says. The record the user is on stays current, highlighted alone.
    if (index == 0)
        OrdenarSpread(m_sprGrid[0], -1, false);
    else if (blnModoOrdenes())
        Carga_Spr_ordenes();
    m_sprGrid[index]->setCurrentRecord(id);
}

bool frmQMR::SaveDescRemesa(const QString& strDesc, qint32 lngremesa)
{
    bool blnGuardada = false;
    try {
        CRemesasCtrl().SaveDescRemesa(strDesc, lngremesa);
        blnGuardada = true;
        CompExpand();
        CargarArbol();
        ActivarExpand();
    } catch (const AppError& error) {
        MostrarFallo(error, LoadResString(10675));
    }
    return blnGuardada;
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
        MostrarFallo(error, LoadResString(10675));
    }
}

QVariant frmQMR::GetImporteOrdenes(qint32 lngOrden)
{
    try {
        return COrdenesCtrl().GetImporteOrdenes(qlonglong(lngOrden));
    } catch (const AppError& error) {
        MostrarFallo(error, LoadResString(10675));
        return {};
    }
}

// ---------------------------------------------------------------------------------------------
// Double-click and order states

void frmQMR::sprGrid_DblClick(int Index, int Col, int Row)
{
    if (Row < 1)
        return;
    SpreadGrid* grid = m_sprGrid[Index];
    if ((Index == 0 && Col == 2) || (Index == 1 && Col == 3)) {
        m_edicion->Iniciar(Index, Row);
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
        const qint32 lngOrden = IdDeFila(1, Row);
        const qint16 nuevo = imagen == 7 ? 2 : (imagen == 8 ? 1 : 0);
        if (nuevo != 0 && blnCambiaEstadoOrden(lngOrden, nuevo))
            grid->spreadModel()->setCellValue(Row - 1, 0, nuevo == 1 ? 7 : 8);
        return;
    }
    if (grid->spreadModel()->row(Row - 1).estado.toInt() == int(EstadoRemesa::ConHistorico)) {
        // The history window reads the current batch, highlighted alone.
        grid->setCurrentRecord(grid->rowId(Row));
        EjecutarComando(QStringLiteral("mnuHerram_Historicos"));
    }
}

bool frmQMR::blnCambiaEstadoOrden(qint32 lngOrden, qint16 IntEstado)
{
    if (IntEstado == 1) {
        const SpreadModel* model = m_sprGrid[1]->spreadModel();
        const double importe = model->cellNumber(model->rowOfId(qlonglong(lngOrden)), 2).value_or(0.0);
        if (!(importe > 0)) {
            MsgBox(QStringLiteral("No se puede Activar/Desactivar el Pago porque generaría Pagos\rcon importe inferior o igual a 0 €."),
                   Msg::OkOnly | Msg::Information, windowTitle());
            return false;
        }
    }
    std::optional<AppError> fallo;
    if (!COrdenesCtrl().UpdateEstadoOrden(IntEstado, lngOrden, fallo)) {
        if (fallo)
            AvisarEstadoNoCambiado(*fallo, IntEstado, false, windowTitle());
        return false;
    }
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
        std::optional<AppError> fallo;
        if (COrdenesCtrl().UpdateEstadoOrden(IntEstado, lngOrden, fallo)) {
            model->setCellValue(fila - 1, 0, IntEstado == 2 ? 8 : 7);
        } else if (fallo) {
            // The orders after it would fail alike: one message, and they are left as they are.
            bool blnSiguientes = false;
            for (int siguiente = fila + 1; siguiente <= grid->maxRows() && !blnSiguientes; ++siguiente)
                blnSiguientes = grid->rowSelected(siguiente);
            AvisarEstadoNoCambiado(*fallo, IntEstado, blnSiguientes, windowTitle());
            return;
        }
    }
}
