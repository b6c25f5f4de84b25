// The order editor's acceptance and the controls that COrdenesCtrl reads and writes.
#include "orders/FrmMantenimientoOrdenes.h"
#include "orders/FrmMantenimientoOrdenesComun.h"

#include "beneficiaries/CBeneficiariosCtrl.h"
#include "beneficiaries/PanelCuentaBeneficiario.h"
#include "beneficiaries/TipoCuenta.h"
#include "catalogs/CPaisesDb.h"
#include "catalogs/FrmBusquedas.h"
#include "core/Globales.h"
#include "core/Globals.h"
#include "core/StringTable.h"
#include "core/Tools.h"
#include "core/ValidaTeclas.h"
#include "core/Validadores.h"
#include "core/ui/Controles.h"
#include "core/ui/FiltroTeclas.h"
#include "core/ui/Formularios.h"
#include "core/ui/KeyPreview.h"
#include "core/ui/MostrarError.h"
#include "core/ui/SpreadGrid.h"
#include "core/ui/SpreadHelpers.h"
#include "core/VentanaPrincipal.h"
#include "orders/COrdenesCtrl.h"
#include "platform/AppError.h"
#include "platform/Desktop.h"
#include "platform/Messages.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

using namespace editor_ordenes;

// ---------------------------------------------------------------------------------------------
// Acceptance and loading

void FrmMantenimientoOrdenes::CmdxAceptar_Click()
{
    // An AppError thrown by the checks or the save ends up in the one handler below, which shows
    // it and returns before anything is cleared or closed, so the user's entries stay on screen.
    try {
        COrdenesCtrl ctrl;
        // ValidaOrden reads the boxes through the FormularioOrden methods further down. An empty
        // result means the order passed; otherwise it carries the message and, optionally, the
        // control to go to.
        if (const std::optional<FalloValidacionOrden> fallo = ctrl.ValidaOrden(*this)) {
            if (fallo->foco) {
                // The points are taken out here as well as on focus, because a box that already
                // has the focus gets no new FocusIn. Running it twice does no harm: the second
                // pass finds no points.
                if (*fallo->foco == ControlOrden::txtCodEstadistico)
                    txtCodEstadistico_GotFocus();
                if (QWidget* foco = controlDe(*fallo->foco))
                    foco->setFocus(Qt::OtherFocusReason);
            }
            // The focus is set before the message, so the user is back in the faulty box once it
            // closes. eventFilter ignores focus changes caused by window activation, so the
            // message does not run the box's leaving code.
            MsgBox(fallo->strMensaje, Msg::OkOnly | Msg::Information, windowTitle());
            return;
        }
        if (mintPantalla == 1) {
            const QString strSwift = strTrim(txtDirSwift->text());
            // The length test makes index 7, the eighth character, valid to read. "ABCDESM1"
            // triggers the message and "ABCDESMM" does not. This is a warning and not a refusal:
            // the save below goes on.
            if (strSwift.size() >= 8 && strSwift[7] == u'1')
                MsgBox(QStringLiteral("La Dirección Swift introducida no está activa."), Msg::OkOnly | Msg::Exclamation,
                       TextoIdioma(1202));
        }
        // A false result leaves the window as it is, with its edits still marked as unsaved.
        if (!ctrl.GrabarOrden(*this))
            return;
    } catch (const AppError& error) {
        MostrarFalloOTexto(error, windowTitle(), QString::number(error.number()) + u' ' + error.description(),
                           Msg::OkOnly | Msg::Information);
        return;
    }
    if (VentanaPrincipal* principal = VentanaPrincipalActual())
        principal->RecargarOrdenes();
    // The id label decides between new and stored, not IdOrden. Empty or non-numeric text converts
    // to 0 and counts as a new order, while "27" closes the window.
    if (strTrim(lblCodOrden->text()).toLongLong() == 0) {
        LimpiaPantalla(true);
        mblnMostrarSelBeneficiario = true;
        txtCodBen->setFocus(Qt::OtherFocusReason);
        // These flags are set last because clearing the boxes runs their change handling, which
        // can mark the order as modified. Set earlier, the emptied window could ask about unsaved
        // edits on closing.
        mblnCargando = false;
        mblnModificado = false;
    } else {
        mblnModificado = false;
        QDialog::accept();
    }
}

void FrmMantenimientoOrdenes::CargaDatos()
{
    try {
        // GetOrden fills the window by calling back into setTexto, setMarcada and the tab methods
        // below.
        COrdenesCtrl().GetOrden(static_cast<qint32>(strTrim(lblCodOrden->text()).toLongLong()), *this);
    } catch (const AppError& error) {
        MostrarDescripcion(error);
    }
}

// ---------------------------------------------------------------------------------------------
// The controls that COrdenesCtrl reads and writes

QWidget* FrmMantenimientoOrdenes::controlDe(ControlOrden control) const
{
    using C = ControlOrden;
    // With no default label, the compiler can warn about an enumerator that has no case here. The
    // nullptr after the switch is handled by the callers: qobject_cast turns it into another null.
    switch (control) {
    case C::txtCodBen: return txtCodBen;
    case C::txtNombre: return txtNombre;
    case C::txtPlaza: return txtPlaza;
    case C::txtCP: return txtCP;
    case C::txtLocalidad: return txtLocalidad;
    case C::txtEmail: return txtEmail;
    case C::txtCodPaisBenef: return txtCodPaisBenef;
    case C::txtCodPais: return txtCodPais;
    case C::txtEntidad: return txtEntidad;
    case C::txtOficina: return txtOficina;
    case C::txtDC: return txtDC;
    case C::txtCuenta: return txtCuenta;
    case C::txtDescCuenta: return txtDescCuenta;
    case C::txtDirSwift: return txtDirSwift;
    case C::lblIBAN: return lblIBAN;
    case C::lblTipoCuenta: return lblTipoCuenta;
    case C::txtImporte: return txtImporte;
    case C::cboDivPago: return cboDivPago;
    case C::txtCodEstadistico: return txtCodEstadistico;
    case C::txtPaisIE: return txtPaisIE;
    case C::txtConceptoIE: return txtConceptoIE;
    case C::txtObservaciones: return txtObservaciones;
    case C::lblCodOrden: return lblCodOrden;
    case C::lblRemesa: return lblRemesa;
    case C::lblCodBen: return lblCodBen;
    case C::lblCuenta: return lblCuenta;
    case C::optOrdenante: return optOrdenante;
    case C::optBeneficiario: return optBeneficiario;
    case C::optComxOrdeBene: return optComxOrdeBene;
    case C::optMercancias: return optMercancias;
    case C::optNoMercancias: return optNoMercancias;
    }
    return nullptr;
}

qint16 FrmMantenimientoOrdenes::intPantalla() const
{
    return mintPantalla;
}

// Picks the reading call by the widget's real class. An option button or an unmapped control
// matches none of the casts and gives an empty string.
QString FrmMantenimientoOrdenes::strTexto(ControlOrden control) const
{
    QWidget* w = controlDe(control);
    if (auto* txt = qobject_cast<QLineEdit*>(w))
        return txt->text();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(w))
        return memo->toPlainText();
    if (auto* cbo = qobject_cast<QComboBox*>(w))
        return cbo->currentText();
    if (auto* lbl = qobject_cast<QLabel*>(w))
        return lbl->text();
    return {};
}

void FrmMantenimientoOrdenes::setTexto(ControlOrden control, const QString& texto)
{
    QWidget* w = controlDe(control);
    if (auto* txt = qobject_cast<QLineEdit*>(w))
        txt->setText(texto);
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(w))
        memo->setPlainText(texto);
    else if (auto* cbo = qobject_cast<QComboBox*>(w))
        cbo->setEditText(texto);
    else if (auto* lbl = qobject_cast<QLabel*>(w))
        lbl->setText(texto);
}

bool FrmMantenimientoOrdenes::blnMarcada(ControlOrden control) const
{
    auto* opcion = qobject_cast<QRadioButton*>(controlDe(control));
    // A control that is not an option button counts as not marked.
    return opcion && opcion->isChecked();
}

void FrmMantenimientoOrdenes::setMarcada(ControlOrden control, bool blnMarcar)
{
    auto* opcion = qobject_cast<QRadioButton*>(controlDe(control));
    if (!opcion)
        return;
    // Marking can rely on the group to release the other option, but unmarking needs Desmarcar,
    // since a plain setChecked(false) has no effect on the marked button of an exclusive group.
    if (blnMarcar)
        opcion->setChecked(true);
    else
        Desmarcar(opcion);
}

QStringList FrmMantenimientoOrdenes::strClavesPestanas() const
{
    // The keys come out in tab order, so a key's position in this list is its tab index.
    // QuitarPestana and CambiarPestana depend on that.
    QStringList claves;
    for (int i = 0; i < TabStrip1->count(); ++i)
        claves << TabStrip1->tabData(i).toString();
    return claves;
}

void FrmMantenimientoOrdenes::QuitarPestana(const QString& strClave)
{
    // indexOf gives -1 for a key that is not on the strip, so removing a tab that is already gone
    // does nothing.
    const int intTab = static_cast<int>(strClavesPestanas().indexOf(strClave));
    if (intTab >= 0)
        TabStrip1->removeTab(intTab);
}

void FrmMantenimientoOrdenes::CambiarPestana(const QString& strClave, const QString& strTexto, const QString& strNuevaClave)
{
    const int intTab = static_cast<int>(strClavesPestanas().indexOf(strClave));
    if (intTab < 0)
        return;
    TabStrip1->setTabText(intTab, strTexto);
    // From here on the tab answers to the new key alone: later calls with the old one find
    // nothing, and TabStrip1_Click compares the new one.
    TabStrip1->setTabData(intTab, strNuevaClave);
}
