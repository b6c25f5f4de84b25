// The payer window's grids and the reactions of its boxes and keys.
#include "payers/frmMantenimientoOrdenantes.h"
#include "payers/frmMantenimientoOrdenantesComun.h"

#include "catalogs/FrmBusquedas.h"

#include "core/Globales.h"
#include "core/Globals.h"
#include "core/ui/Controles.h"
#include "core/ui/FilaIBAN.h"
#include "core/ui/FiltroTeclas.h"
#include "core/ui/Formularios.h"
#include "core/ui/KeyPreview.h"
#include "core/ui/MostrarError.h"
#include "core/ui/SpreadGrid.h"
#include "core/ui/SpreadHelpers.h"
#include "core/StringTable.h"
#include "core/ValidaTeclas.h"
#include "core/Validadores.h"
#include "users/CUsuariosCtrl.h"
#include "payers/COrdenantesCtrl.h"
#include "platform/AppError.h"
#include "platform/Messages.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScopedValueRollback>

#include <iterator>

using namespace ventana_ordenantes;

namespace {

// The entity code that makes cmdSelOficina visible: txtEntidad_Change compares it with the trimmed
// text of the entity box.
const QString kEntidadHalvern = QStringLiteral("9912");

// Works on a copy of the grid's palette and replaces two roles, so the other colours, such as the
// selection's, stay as they were.
void fondoBlanco(SpreadGrid* grid)
{
    QPalette colores = grid->palette();
    colores.setColor(QPalette::Base, Qt::white);
    colores.setColor(QPalette::Text, Qt::black);
    grid->setPalette(colores);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Grids

QString frmMantenimientoOrdenantes::claveOrdenanteActual() const
{
    return m_sprOrdenantes->currentRecord().toString();
}

void frmMantenimientoOrdenantes::RellenarCuentas(const QString& strIdOrdenante, bool blnAsoc)
{
    // An empty key skips the store but still loads the empty list, which removes the accounts of
    // the payer shown before.
    std::vector<SpreadRow> cuentas;
    if (!strIdOrdenante.isEmpty()) {
        for (FilaCuentaOrdenante& fila : COrdenantesCtrl().LoadsprCuentas(strIdOrdenante, blnAsoc))
            cuentas.push_back({fila.strIdCuenta, {fila.strCuenta, fila.strIdCuenta}});
    }
    // The record of a row is the account id, the value MostrarCuenta takes. NoRow leaves the
    // choice of row to the caller, which has to fill the payer boxes first.
    m_sprCuenta->load(std::move(cuentas), SpreadGrid::LoadChoice::NoRow);
}

void frmMantenimientoOrdenantes::sprOrdenantes_HeaderClick(int Col)
{
    try {
        fondoBlanco(m_sprOrdenantes);
        // The first payer shown is shown in the boxes.
        if (m_sprOrdenantes->maxRows() > 0)
            m_txtIdOrdenante->clear();
        // The sort runs inside load, so the first row is chosen from the new order and not from
        // the old one.
        m_sprOrdenantes->load([this, Col] { OrdenarSpread(m_sprOrdenantes, Col, false); }, SpreadGrid::LoadChoice::FirstRow);
        m_sprOrdenantes->setFocus();
    } catch (const AppError& error) {
        errorCarga(error);
    }
    // Outside the try, so the id box is locked again even when the sort or the load has failed.
    m_txtIdOrdenante->setReadOnly(true);
}

void frmMantenimientoOrdenantes::MostrarOrdenante(const QVariant& idOrdenante)
{
    MostrarOrdenanteYCuenta(idOrdenante, {});
}

void frmMantenimientoOrdenantes::MostrarOrdenanteYCuenta(const QVariant& idOrdenante, const QVariant& idCuenta)
{
    if (!idOrdenante.isValid())
        return;
    // Between LimpiarCampos and LoadDatosOrdenante the id box does not match the highlighted
    // payer. Without this flag MostrarCuenta would take that for another payer and call back into
    // this method. The rollback restores the earlier value on every way out, exceptions included.
    const QScopedValueRollback<bool> mostrando(m_blnMostrandoOrdenante, true);
    try {
        m_FraContrato->setVisible(false);
        COrdenantesCtrl ctrl;
        const QString clave = idOrdenante.toString();
        LimpiarCampos();
        RellenarCuentas(clave, m_OptCUeAsoc->isChecked());
        // Has to come before the account is chosen: MostrarCuenta reads the payer's id from its
        // box to load the account.
        ctrl.LoadDatosOrdenante(*this, clave);
        // The payer's first account, or the one asked for while it is the payer's.
        if (!m_sprCuenta->setCurrentRecord(idCuenta))
            m_sprCuenta->setCurrentRow(1);
        GestionaBotones();
    } catch (const AppError& error) {
        errorCarga(error);
    }
    m_txtIdOrdenante->setReadOnly(true);
}

void frmMantenimientoOrdenantes::sprCuenta_HeaderClick(int Col)
{
    try {
        fondoBlanco(m_sprCuenta);
        m_sprCuenta->load([this, Col] { OrdenarSpread(m_sprCuenta, Col, false); }, SpreadGrid::LoadChoice::FirstRow);
        // With no account the panel still shows, with what its boxes hold, under the button rule.
        if (m_sprCuenta->maxRows() == 0) {
            m_FraContrato->setVisible(true);
            GestionaBotones();
        }
    } catch (const AppError& error) {
        errorCarga(error);
    }
}

void frmMantenimientoOrdenantes::MostrarCuenta(const QVariant& idCuenta)
{
    if (!idCuenta.isValid())
        return;
    try {
        // Boxes that hold another payer (a new one being typed) give way to the payer highlighted.
        if (!m_blnMostrandoOrdenante && strTrim(claveOrdenanteActual()) != strTrim(m_txtIdOrdenante->text())) {
            // Example: the id box holds a half-typed "B7" while payer "A1" is highlighted. A1 is
            // loaded again in full, and idCuenta goes along so that the chosen account is kept
            // instead of falling back to the first row.
            MostrarOrdenanteYCuenta(m_sprOrdenantes->currentRecord(), idCuenta);
            return;
        }
        m_FraContrato->setVisible(true);
        // Emptied before the read, so a failed load does not leave the number of the previous
        // account under the new one.
        for (QLineEdit* box : {m_txtCuenta, m_txtDC, m_txtEntidad, m_txtOficina})
            box->clear();
        COrdenantesCtrl().Load_datos_Cuenta(idCuenta.toString(), m_txtIdOrdenante->text(), *this);
        GestionaBotones();
    } catch (const AppError& error) {
        errorCarga(error);
    }
}

QString frmMantenimientoOrdenantes::UnirCuentaGrid(const QString& strTexto)
{
    QString texto = strTexto;
    if (texto.isEmpty())
        return texto;
    // The untrimmed length picks the format: exactly 23 characters go to UnirCuenta, and any other
    // length, such as 24, goes to UnirCuentaIban. A stray space would therefore change the path.
    return texto.size() == 23 ? COrdenantesCtrl::UnirCuenta(texto) : COrdenantesCtrl::UnirCuentaIban(texto);
}

// ---------------------------------------------------------------------------------------------
// Boxes and keys

QLineEdit* frmMantenimientoOrdenantes::caja(Caja caja) const
{
    switch (caja) {
    case Caja::txtIdOrdenante: return m_txtIdOrdenante;
    case Caja::txtNombre: return m_txtNombre;
    case Caja::txtPlaza: return m_txtPlaza;
    case Caja::txtNumero: return m_txtNumero;
    case Caja::txtLocalidad: return m_txtLocalidad;
    case Caja::txtRepresentante: return m_txtRepresentante;
    case Caja::txtDomicilio: return m_txtDomicilio;
    case Caja::TxtSufijo: return m_TxtSufijo;
    case Caja::txtEntidad: return m_txtEntidad;
    case Caja::txtOficina: return m_txtOficina;
    case Caja::txtDC: return m_txtDC;
    case Caja::txtCuenta: return m_txtCuenta;
    case Caja::txtalias: return m_txtalias;
    case Caja::txtDescCta: return m_txtDescCta;
    }
    // Reached by a value outside the cases above; callers get a real box and never a null pointer.
    return m_txtIdOrdenante;
}

bool frmMantenimientoOrdenantes::esCajaOrdenante(const QLineEdit* box) const
{
    // The container decides which change flag a key sets, so moving a box to another parent widget
    // also changes what its edits count as.
    return box->parentWidget() == m_fradatosOrd;
}

void frmMantenimientoOrdenantes::bloquear(std::initializer_list<QLineEdit*> cajas, bool blnBloquear)
{
    for (QLineEdit* box : cajas)
        box->setReadOnly(blnBloquear);
}

bool frmMantenimientoOrdenantes::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        // Only the fourteen boxes carry this filter.
        if (auto* box = qobject_cast<QLineEdit*>(watched))
            return teclaEnCaja(box, static_cast<QKeyEvent*>(event));
    }
    return QDialog::eventFilter(watched, event);
}

bool frmMantenimientoOrdenantes::teclaEnCaja(QLineEdit* box, QKeyEvent* event)
{
    const bool ordenante = esCajaOrdenante(box);
    const auto marcar = [this, ordenante] {
        if (ordenante)
            GestionaBotonesEdicionOrd();
        else
            GestionaBotonesEdicionCtas();
    };
    // Tested ahead of the character checks: Delete marks the edit here and then goes on to the
    // box, which does the deleting.
    if (event->key() == Qt::Key_Delete) {
        marcar();
        return false;
    }
    // Editing shortcuts reach the box; what they change is an edit through textEdited.
    if (FiltroTeclas::blnAtajoEdicion(event))
        return false;
    const int codigo = FiltroTeclas::intCodigoCaracter(event);
    // A negative code goes on to the box without marking an edit.
    if (codigo < 0)
        return false;

    if (box == m_txtIdOrdenante) {
        // Refused characters are consumed before the read-only test, so they never reach this box,
        // locked or not.
        if (codigo == '-' || ValidaTeclaTexto(codigo, false, true, true) == 0)
            return true;
        // A locked id box takes no typing, so the key must not mark an edit.
        if (box->isReadOnly())
            return false;
        marcar();
        if (codigo >= 'a' && codigo <= 'z') {
            // The key is typed as its capital letter.
            const QChar mayuscula = QChar(codigo).toUpper();
            // For 'c' the key is Qt::Key_A + 2, that is Key_C, sent with Shift and the text "C".
            QKeyEvent sustituta(QEvent::KeyPress, Qt::Key_A + (codigo - 'a'), Qt::ShiftModifier, QString(mayuscula));
            // The filter is off while the substitute is delivered, otherwise it would come back
            // through teclaEnCaja. sendEvent returns after delivery, so the filter can go back on
            // at once.
            box->removeEventFilter(this);
            QCoreApplication::sendEvent(box, &sustituta);
            box->installEventFilter(this);
            // Consumes the original key; passing it on would type the small letter as well.
            return true;
        }
        return false;
    }
    if (box == m_TxtSufijo || box == m_txtNumero || box == m_txtEntidad || box == m_txtOficina || box == m_txtDC
        || box == m_txtCuenta) {
        // A refused key is consumed before marcar, so it neither changes the box nor counts as an
        // edit.
        if (ValidaTeclaNumero(codigo) == 0)
            return true;
        marcar();
        return false;
    }
    // The remaining boxes take any character; a code of 0 passes through without marking.
    if (codigo > 0)
        marcar();
    return false;
}

void frmMantenimientoOrdenantes::GestionaBotonesEdicionOrd()
{
    // This flag tells a payer edit from an account edit, while m_mblnHayCambios is set by both.
    m_mblnHayCambioOrdenante = true;
    m_mblnHayCambios = true;
    m_cmdAceptar->setEnabled(true);
}

void frmMantenimientoOrdenantes::GestionaBotonesEdicionCtas()
{
    m_mblnHayCambioCuenta = true;
    m_mblnHayCambios = true;
    m_cmdAceptar->setEnabled(true);
}

void frmMantenimientoOrdenantes::txtEntidad_Change()
{
    // Spaces around the code do not matter: " 9912 " also shows the button.
    m_cmdSelOficina->setVisible(strTrim(m_txtEntidad->text()) == kEntidadHalvern);
    MostrarIban();
}

void frmMantenimientoOrdenantes::MostrarIban()
{
    const FilaIBAN fila{m_txtEntidad, m_txtOficina, m_txtDC, m_txtCuenta, m_lblIBAN, m_lblDatosIBAN};
    // While the row is incomplete an empty text is passed, so no IBAN is worked out from part of a
    // number.
    fila.mostrar(fila.completa() ? fila.strIBANNacional() : QString());
}
