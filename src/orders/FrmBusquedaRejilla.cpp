/*
 * One search dialog serves both main grids, and a BusquedaRejilla tells it the window name, the
 * searchable columns, the text limit and the grid it works for. CmdBuscar_Click looks in the
 * column that CboCampos_Change last put in COL_ELEGIDA, and hands a hit to the main window as a
 * remembered search and row id before accepting. For batches, the global gblnOmitirRefresco is
 * cleared on opening and set on a hit. The two functions at the end open the dialog and return
 * whether it was accepted.
 */
#include "orders/FrmBusquedaRejilla.h"

#include "core/Globales.h"
#include "core/StringTable.h"
#include "core/ui/Controles.h"
#include "core/ui/FiltroTeclas.h"
#include "core/ui/Formularios.h"
#include "core/ui/KeyPreview.h"
#include "core/ui/SpreadGrid.h"
#include "core/ui/SpreadHelpers.h"
#include "platform/AppError.h"
#include "platform/Messages.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

const BusquedaRejilla& busquedaRemesas()
{
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    // The number beside a caption is the grid column to search, and has to change if the grid's
    // columns move.
    static const BusquedaRejilla busqueda{QStringLiteral("FrmBusquedaRemesas"),
                                          {{QStringLiteral("Descripción"), 2}},
                                          50,
                                          RejillaPrincipal::Remesas};
    return busqueda;
}

const BusquedaRejilla& busquedaOrdenes()
{
    // The captions must differ from each other, because CboCampos_Change finds the column by
    // comparing them with the combo's text.
    static const BusquedaRejilla busqueda{QStringLiteral("FrmBusquedadeOrdenes"),
                                          {{QStringLiteral("Beneficiario"), 2}, {QStringLiteral("Importe"), 3}},
                                          36,
                                          RejillaPrincipal::Ordenes};
    return busqueda;
}

FrmBusquedaRejilla::FrmBusquedaRejilla(const BusquedaRejilla& busqueda, VentanaPrincipal* principal, SpreadGrid* rejilla,
                                       QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_busqueda(busqueda)
    , m_principal(principal)
    , m_rejilla(rejilla)
{
    setObjectName(m_busqueda.nombre);
    // Cleared on opening, so that a flag set by an earlier hit does not survive a search that is
    // cancelled or finds nothing.
    if (blnEnRemesas())
        gblnOmitirRefresco = false;
    // The string table has no text of its own for the caption.
    setWindowTitle(LoadResString(10752));
    setAttribute(Qt::WA_DeleteOnClose);

    m_CboCampos = new QComboBox(this);
    m_CboCampos->setObjectName(QStringLiteral("CboCampos"));
    // The combo accepts typing, but NoInsert keeps typed text out of the list, which holds just
    // the captions of m_busqueda.
    m_CboCampos->setEditable(true);
    m_CboCampos->setInsertPolicy(QComboBox::NoInsert);
    for (const auto& campo : m_busqueda.campos)
        m_CboCampos->addItem(campo.first);
    m_txtBuscar = crearCaja(this, QStringLiteral("txtBuscar"), m_busqueda.intMaxTexto, 30);
    auto* Label1 = crearEtiqueta(this, QStringLiteral("Label1"), "0122", m_CboCampos);
    auto* Label2 = crearEtiqueta(this, QStringLiteral("Label2"), "0123", m_txtBuscar);
    auto* CmdBuscar = crearBoton(this, QStringLiteral("CmdBuscar"), "0124");
    auto* CmdCancelar = crearBoton(this, QStringLiteral("CmdCancelar"), "0002");

    auto* campos_ = new QGridLayout;
    campos_->setHorizontalSpacing(10);
    campos_->addWidget(Label1, 0, 0);
    campos_->addWidget(m_CboCampos, 0, 1);
    campos_->addWidget(Label2, 1, 0);
    campos_->addWidget(m_txtBuscar, 1, 1);
    auto* botones = crearFilaBotones({CmdBuscar, CmdCancelar});
    auto* capa = new QVBoxLayout(this);
    capa->setContentsMargins(14, 12, 14, 12);
    capa->setSpacing(12);
    // The window keeps the size its contents ask for and cannot be resized by the user.
    capa->setSizeConstraint(QLayout::SetFixedSize);
    capa->addLayout(campos_);
    capa->addLayout(botones);

    FiltroTeclas::autocompletar(m_CboCampos);
    connect(m_CboCampos, &QComboBox::editTextChanged, this, &FrmBusquedaRejilla::CboCampos_Change);
    connect(CmdBuscar, &QPushButton::clicked, this, &FrmBusquedaRejilla::CmdBuscar_Click);
    connect(CmdCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_txtBuscar, &QLineEdit::returnPressed, this, &FrmBusquedaRejilla::CmdBuscar_Click);
    new KeyPreview(this, [this](QKeyEvent* event) { return ControlTeclaFormulario(event, this); });

    TraducirFormulario(this);
    CentrarFormulario(this);
    m_CboCampos->setCurrentIndex(0);
    // Called directly because selecting index 0 when it is already current sends no signal, and
    // COL_ELEGIDA would then never be set for the first field.
    CboCampos_Change();
    m_txtBuscar->setFocus();
}

void FrmBusquedaRejilla::CboCampos_Change()
{
    // The reset comes first so that a text matching no caption leaves 0, which stops the search.
    // The comparison is exact, case included: in the orders dialog "Importe" gives 3, while
    // "importe" gives 0.
    COL_ELEGIDA = 0;
    for (const auto& campo : m_busqueda.campos) {
        if (m_CboCampos->currentText() == campo.first)
            COL_ELEGIDA = campo.second;
    }
}

void FrmBusquedaRejilla::CmdBuscar_Click()
{
    const QString strTexto = m_txtBuscar->text();
    if (COL_ELEGIDA == 0)
        return;
    // Only the test trims; the search below gets the text as typed, outer spaces included.
    if (strTexto.trimmed().isEmpty()) {
        MsgBox(QStringLiteral("Indique texto a buscar."), Msg::OkOnly | Msg::Information, windowTitle());
        return;
    }
    qint32 lngFila = 0;
    try {
        // An AppError from the search is shown and the dialog stays open, so the user can change
        // the text and try again.
        lngFila = lngBuscarEnColumna(m_rejilla, strTexto, COL_ELEGIDA, 1);
    } catch (const AppError& error) {
        MsgBox(error.description(), Msg::OkOnly | Msg::Information, LoadResString(10752));
        return;
    }
    // 0 stands for no matching row; nothing is remembered and the dialog stays open.
    if (lngFila == 0)
        return;
    if (m_principal) {
        m_principal->RecordarBusqueda(strTexto, COL_ELEGIDA);
        // The row's id is remembered, not its number, because a number would point to another
        // record once the grid is sorted or reloaded.
        m_principal->RecordarId(m_busqueda.rejilla, static_cast<qint32>(m_rejilla->rowId(lngFila).toLongLong()));
        // Set only after a hit in the batch grid; a search in the orders grid leaves the global as
        // it was.
        if (blnEnRemesas())
            gblnOmitirRefresco = true;
    }
    accept();
}

namespace {

bool abrirBusqueda(const BusquedaRejilla& busqueda, VentanaPrincipal& principal, SpreadGrid* rejilla)
{
    // The dialog deletes itself when it closes, so a plain pointer could dangle after exec;
    // QPointer becomes null instead. The answer comes from the value exec returns, and the window
    // is not touched again.
    const QPointer<FrmBusquedaRejilla> ventana = new FrmBusquedaRejilla(busqueda, &principal, rejilla, principal.widget());
    return ventana->exec() == QDialog::Accepted;
}

} // namespace

bool AbrirBusquedaRemesas(VentanaPrincipal& principal, SpreadGrid* sprRemesas)
{
    return abrirBusqueda(busquedaRemesas(), principal, sprRemesas);
}

bool AbrirBusquedaOrdenes(VentanaPrincipal& principal, SpreadGrid* sprOrdenes)
{
    return abrirBusqueda(busquedaOrdenes(), principal, sprOrdenes);
}
