// The order editor's field reactions: layouts by product and account kind, typing and keys in the boxes.
#include "orders/FrmMantenimientoOrdenes.h"
#include "orders/FrmMantenimientoOrdenesComun.h"

#include "beneficiaries/CBeneficiariosCtrl.h"
#include "beneficiaries/PanelCuentaBeneficiario.h"
#include "beneficiaries/TeclasBeneficiario.h"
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

#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace editor_ordenes;
using namespace TeclasBeneficiario;

namespace {

// The statistical code as shown: a point after the second and after the fourth character.
QString strConPuntos(const QString& strCodigo)
{
    // "123456" becomes "12.34.56", "1234" becomes "12.34." and an empty code stays empty. The
    // input must carry no points of its own, because they would be counted as characters and shift
    // the new ones.
    QString strResultado;
    for (qsizetype i = 0; i < strCodigo.size(); ++i) {
        strResultado += strCodigo[i];
        if (i == 1 || i == 3)
            strResultado += u'.';
    }
    return strResultado;
}

QString strSeparadorDecimal()
{
    return QString(chrSeparadorDecimal());
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Layouts by product and account kind

void FrmMantenimientoOrdenes::TabStrip1_Click()
{
    // mintPantalla is set before the layout runs, so intPantalla() already gives the new product
    // to whatever asks during it. A key that matches neither product leaves the layout alone.
    const QString strClave = TabStrip1->tabData(TabStrip1->currentIndex()).toString();
    if (strClave == kTabTransferencia) {
        mintPantalla = 1;
        ConfiguraPantalla(1);
    } else if (strClave == kTabCheque) {
        mintPantalla = 2;
        ConfiguraPantalla(2);
    }
}

void FrmMantenimientoOrdenes::ConfiguraPantalla(qint16 intPantalla)
{
    // First-time setup, done while mblnPrimeraVez is up. Keeping the default options in here means
    // that a later change of tab does not overwrite the expenses and goods options the user has
    // chosen.
    if (mblnPrimeraVez) {
        tabListaBeneficiario->hide();
        TabStrip3->hide();
        setFixedHeight(m_intAltoDiseno - pixeles(500));
        lblEmailBeneficiario->setText(QStringLiteral("E-mail (máximo 72 caracteres)"));
        txtEmail->setMaxLength(72);
        txtCodPais->setReadOnly(false);
        cmdSelPais->setEnabled(true);
        // The account part starts in the one-box look, captioned "IBAN".
        fraBancoBeneficiario->Disponer(TipoCuenta::UE);
        QSizePolicy politica = filaPaisBenef->sizePolicy();
        // Without retained size the hidden country row gives its space back, so the transfer
        // layout shows no gap where the cheque layout has the row.
        politica.setRetainSizeWhenHidden(false);
        filaPaisBenef->setSizePolicy(politica);
        m_espacioImporte->hide();
        optComxOrdeBene->setChecked(true);
        optNoMercancias->setChecked(true);
        mblnPrimeraVez = false;
    }
    txtBuscar->setFixedWidth(pixeles(5340));
    const int intAncho18 = intAnchoCaracteres(sprBeneficiarios, 18);

    if (intPantalla == 1) {
        filaPaisBenef->hide();
        fraBancoBeneficiario->show();
        Frame9->show();
        lblCuentaSelEtq->show();
        lblObservaciones->setText(QStringLiteral("Observaciones"));
        TabStrip3->setTabText(0, QStringLiteral("Beneficiarios y Cuentas"));
        // The Col constants count from 1 and the grid's columns from 0, hence the subtraction.
        sprBeneficiarios->setColumnWidth(ColClave - 1, intAncho18);
        sprBeneficiarios->horizontalHeader()->setSectionResizeMode(ColNombre - 1, QHeaderView::Stretch);
        OrdenTabulacion({txtCodBen, txtNombre, txtPlaza, txtCP, txtLocalidad, txtEmail, txtCodPais, cmdSelPais, txtEntidad,
                         cmdSelEntidad, txtOficina, cmdSelOficina, txtDC, txtCuenta, txtDescCuenta, txtDirSwift, cmdDirSwift,
                         txtImporte, cboDivPago, optOrdenante, optBeneficiario, optComxOrdeBene, optMercancias, optNoMercancias,
                         txtCodEstadistico, cmdCodEstad, txtPaisIE, cmdPais, txtConceptoIE, txtObservaciones, CmdxAceptar,
                         cmdxCancelar, cmdSelBeneficiario});
        // This must follow OrdenTabulacion, which puts each control of its list into the tab
        // order. The separate account boxes go out again here, and ConfiguraPantallaCuenta brings
        // them back for a national account. The payee's country controls belong to the cheque
        // layout.
        for (QWidget* control : std::initializer_list<QWidget*>{txtCodPaisBenef, cmdSelPaisBenef, txtEntidad, cmdSelEntidad,
                                                                txtOficina, cmdSelOficina, txtDC, txtCuenta})
            PonerEnTabulacion(control, false);
        // For a national account the loop above has just removed boxes that the user needs, so the
        // account layout is run again. The other kinds are already right with those boxes out.
        if (lblTipoCuenta->text() == kNacional)
            Protegido([&] { ConfiguraPantallaCuenta(); });
    } else if (intPantalla == 2) {
        fraBancoBeneficiario->hide();
        Frame9->hide();
        lblCuentaSelEtq->hide();
        filaPaisBenef->show();
        lblObservaciones->setText(QStringLiteral("Concepto (para el Beneficiario)"));
        TabStrip3->setTabText(0, QStringLiteral("Beneficiarios"));
        sprBeneficiarios->setColumnWidth(ColClave - 1, intAncho18);
        // The name column has to leave Stretch mode before its width is set, because a stretched
        // section ignores a width given from code.
        sprBeneficiarios->horizontalHeader()->setSectionResizeMode(ColNombre - 1, QHeaderView::Interactive);
        sprBeneficiarios->setColumnWidth(ColNombre - 1, intAnchoCaracteres(sprBeneficiarios, 29));
        sprBeneficiarios->setColumnWidth(ColDomicilio - 1, intAnchoCaracteres(sprBeneficiarios, 38));
        txtBuscar->setFixedWidth(pixeles(9070));
        OrdenTabulacion({txtCodBen, txtNombre, txtPlaza, txtCP, txtLocalidad, txtEmail, txtCodPaisBenef, cmdSelPaisBenef,
                         txtImporte, cboDivPago, optOrdenante, optBeneficiario, optComxOrdeBene, optMercancias, optNoMercancias,
                         txtCodEstadistico, cmdCodEstad, txtPaisIE, cmdPais, txtConceptoIE, txtObservaciones, CmdxAceptar,
                         cmdxCancelar, cmdSelBeneficiario});
        PonerEnTabulacion(txtCodPaisBenef, true);
        PonerEnTabulacion(cmdSelPaisBenef, true);
    }
}

// The tab order: each control's index kept in its "TabIndex" property, the Tab key following it.
void FrmMantenimientoOrdenes::OrdenTabulacion(const QList<QWidget*>& controles)
{
    // Each control is chained to the one before it, so the order of the list is the Tab order.
    // "TabIndex" counts from 0; in the transfer list txtEntidad gets 8, a number
    // ConfiguraPantallaCuenta repeats.
    for (qsizetype i = 0; i < controles.size(); ++i) {
        controles[i]->setProperty("TabIndex", static_cast<int>(i));
        PonerEnTabulacion(controles[i], true);
        if (i > 0)
            setTabOrder(controles[i - 1], controles[i]);
    }
}

// A control out of the tab order is still reached with the mouse.
void FrmMantenimientoOrdenes::PonerEnTabulacion(QWidget* control, bool blnDentro)
{
    control->setProperty("TabStop", blnDentro);
    // Buttons never take the focus by a click, whether in or out of the tab order, so clicking one
    // does not by itself run the leaving code of the current box. Other controls out of the order
    // still accept a click, as the user may want to type there.
    if (qobject_cast<QPushButton*>(control))
        control->setFocusPolicy(blnDentro ? Qt::TabFocus : Qt::NoFocus);
    else
        control->setFocusPolicy(blnDentro ? Qt::StrongFocus : Qt::ClickFocus);
}

void FrmMantenimientoOrdenes::ConfiguraPantallaCuenta()
{
    const QString strPais = strTrim(txtCodPais->text());
    // An empty country counts as NoUE without asking the controller. Otherwise the first two
    // characters of the trimmed text decide.
    const qint16 intTipo = strPais.isEmpty() ? TipoCuenta::NoUE : CBeneficiariosCtrl().ObtenerTipoCuenta(strPais.left(2));
    // CambioTexto comes here on each change of the country box. A code without a valid kind keeps
    // the present layout and account, so an unfinished entry does not wipe them.
    if (intTipo == TipoCuenta::Invalida)
        return;
    CambiaTipoCuenta(intTipo == TipoCuenta::Nacional ? kNacional : intTipo == TipoCuenta::UE ? kUE : kNoUE);
    const bool blnNacional = intTipo == TipoCuenta::Nacional;
    const QList<QWidget*> espanolas{txtEntidad, cmdSelEntidad, txtOficina, cmdSelOficina, txtDC, txtCuenta, txtDescCuenta};
    for (qsizetype i = 0; i < espanolas.size(); ++i) {
        // The base of 8 matches the transfer list in ConfiguraPantalla: txtEntidad 8,
        // cmdSelEntidad 9, and so on up to txtDescCuenta 14. If controls are added before
        // txtEntidad in that list, this number must move too.
        espanolas[i]->setProperty("TabIndex", static_cast<int>(8 + i));
        // txtDescCuenta keeps its place in the tab order for every kind; the other six are reached
        // with Tab just for a national account.
        if (espanolas[i] != txtDescCuenta)
            PonerEnTabulacion(espanolas[i], blnNacional);
    }
    // The panel is arranged after CambiaTipoCuenta has emptied or kept the boxes. That method
    // shows its own AppError, so the arrangement still takes place after one.
    fraBancoBeneficiario->Disponer(intTipo);
}

// Moves the account part to another kind; whether the account typed so far survives depends on
// the old and the new kind (an IBAN survives while it begins with the new country).
void FrmMantenimientoOrdenes::CambiaTipoCuenta(const QString& strTipoCuenta)
{
    try {
        const QString strAnterior = lblTipoCuenta->text();
        // Compares the account's first two characters with the country box. "FR7630" against "FR"
        // is the same country; against "DE" it is another one, and so is an empty account.
        const bool blnOtroPais = txtDescCuenta->text().left(2) != txtCodPais->text();
        bool blnVaciar = false;
        bool blnIniciar = false;
        // Leaving the national kind empties the account, and going to UE then starts the new one
        // with the country code. National to national keeps everything.
        if (strAnterior == kNacional) {
            blnVaciar = strTipoCuenta != kNacional;
            blnIniciar = strTipoCuenta == kUE;
        } else if (strAnterior == kUE) {
            // UE to UE depends on the country: with "FR7630" in the box, choosing "DE" empties it
            // and leaves "DE", while choosing "FR" again keeps it.
            blnVaciar = strTipoCuenta != kUE || blnOtroPais;
            blnIniciar = strTipoCuenta == kUE && blnOtroPais;
        } else if (strAnterior == kNoUE) {
            // From NoUE the account is lost just when the new kind is UE and the text does not
            // begin with the new country. No country code is put in for this change.
            blnVaciar = strTipoCuenta == kUE && blnOtroPais;
        } else {
            // Any other old text, such as an empty label, means there is no known kind to carry an
            // account over from.
            blnVaciar = true;
        }
        if (blnVaciar) {
            for (QLineEdit* txt : {txtEntidad, txtOficina, txtDC, txtCuenta, txtDirSwift, txtDescCuenta})
                txt->setText(QString());
            // The IBAN is cleared after the boxes because emptying the account parts runs
            // CambioTexto, which calculates it again.
            fraBancoBeneficiario->LimpiarIBAN();
        }
        // Has to come after the emptying, which would otherwise wipe the country code just
        // written.
        if (blnIniciar)
            txtDescCuenta->setText(txtCodPais->text());
        // Written once the decisions are made: the next call reads this label as the old kind, and
        // ConfiguraPantalla tests it to see whether the account is national.
        lblTipoCuenta->setText(strTipoCuenta);
        txtCodPais->setEnabled(true);
        cmdSelPais->setEnabled(true);
    } catch (const AppError& error) {
        MostrarError(error);
    }
}

void FrmMantenimientoOrdenes::CalculaIBAN()
{
    fraBancoBeneficiario->CalcularIBAN();
}

// ---------------------------------------------------------------------------------------------
// Field entry

void FrmMantenimientoOrdenes::MarcaModificado()
{
    mblnModificado = true;
    CmdxAceptar->setEnabled(true);
}

void FrmMantenimientoOrdenes::Desmarcar(QRadioButton* opcion)
{
    // Qt refuses to uncheck the checked button of an auto-exclusive group, so exclusivity is
    // lifted for the moment and then put back as it was. This is how both options of a pair can
    // end up unmarked.
    const bool blnExclusiva = opcion->autoExclusive();
    opcion->setAutoExclusive(false);
    opcion->setChecked(false);
    opcion->setAutoExclusive(blnExclusiva);
}

void FrmMantenimientoOrdenes::CambioTexto(QLineEdit* caja)
{
    CBeneficiariosCtrl ctrl;
    if (caja == txtCodPais) {
        lblDescPaisBeneficiario->setText(ctrl.strGetDescPais(strTrim(txtCodPais->text())));
        // Besides the description, a new country can change the account's kind, and with it the
        // boxes shown and the account text.
        ConfiguraPantallaCuenta();
    } else if (caja == txtEntidad) {
        if (strTrim(txtEntidad->text()) == QLatin1String("9912")) {
            MsgBox(QStringLiteral("No está permitido definir pagos para cuentas Halvern."), Msg::OkOnly | Msg::Information,
                   windowTitle());
            // Emptying the box runs this method again with the empty text, and that inner run does
            // the marking and the IBAN. The outer one therefore returns at once.
            txtEntidad->setText(QString());
            return;
        }
    } else if (caja == txtCodPaisBenef) {
        lblDescPaisBenef->setText(ctrl.strGetDescPais(strTrim(txtCodPaisBenef->text())));
    } else if (caja == txtPaisIE) {
        lblDescPaisIE->setText(ctrl.strGetDescPais(strTrim(txtPaisIE->text())));
    } else if (caja == txtImporte) {
        // CambioImporte marks the edit itself, so the common ending below is skipped.
        CambioImporte();
        return;
    }
    // While an order loads, the descriptions, layout and IBAN still follow the boxes; just the
    // marking as an edit is left out.
    if (!mblnCargando)
        MarcaModificado();
    if (caja == txtEntidad || caja == txtOficina || caja == txtDC || caja == txtCuenta)
        CalculaIBAN();
}

// The balance-of-payments data follow the amount's countervalue: from the threshold up they are
// enabled and filled again from what the user entered last; below it they are emptied and locked.
void FrmMantenimientoOrdenes::CambioImporte()
{
    // The question is asked again on each change of the amount, so typing 1000 passes through 1,
    // 10 and 100 first. Boxes may be emptied and filled again on the way, which is why the entries
    // are held in globals outside the window.
    const bool blnRequeridos = COrdenesCtrl().blnRequiereDatosIE(cboDivPago->currentText(), txtImporte->text());
    if (blnRequeridos) {
        for (QWidget* control : std::initializer_list<QWidget*>{optMercancias, optNoMercancias, cmdCodEstad, txtCodEstadistico,
                                                                txtConceptoIE, cmdPais, txtPaisIE})
            control->setEnabled(true);
        // Any value other than "01", the empty one included, selects optNoMercancias.
        if (gstrIndicadorEstado == QLatin1String("01"))
            optMercancias->setChecked(true);
        else
            optNoMercancias->setChecked(true);
        // These texts were stored when the focus left the respective boxes, in
        // txtCodEstadistico_LostFocus and eventFilter. The code was stored with its points, so it
        // goes back in its displayed form.
        txtCodEstadistico->setText(gstrCodigoEstadistico);
        txtPaisIE->setText(gstrPaisMercancia);
        txtConceptoIE->setPlainText(gstrConceptoPagoExterior);
    } else {
        // The memory keeps what was entered.
        const QString strIndicador = gstrIndicadorEstado;
        Desmarcar(optMercancias);
        Desmarcar(optNoMercancias);
        txtCodEstadistico->setText(QString());
        txtPaisIE->setText(QString());
        lblDescPaisIE->clear();
        for (QWidget* control : std::initializer_list<QWidget*>{optMercancias, optNoMercancias, cmdCodEstad, txtCodEstadistico,
                                                                cmdPais, txtPaisIE})
            control->setEnabled(false);
        txtConceptoIE->setPlainText(QString());
        txtConceptoIE->setEnabled(false);
        // Put back in case unmarking the options above changed it through their handlers. Without
        // this, an amount that rises over the threshold again could bring back the wrong option.
        gstrIndicadorEstado = strIndicador;
    }
    if (!mblnCargando)
        MarcaModificado();
}

void FrmMantenimientoOrdenes::txtImporte_GotFocus()
{
    // An empty amount stays empty on entry instead of going through the number conversion.
    if (txtImporte->text().isEmpty())
        return;
    txtImporte->setText(strFormatoNumero(vntConvertirNumero(txtImporte->text(), strSeparadorDecimal()), 2, false));
}

void FrmMantenimientoOrdenes::txtImporte_LostFocus()
{
    // Same conversion and two decimals as on entry; the last argument alone tells the display form
    // from the editing form.
    txtImporte->setText(strFormatoNumero(vntConvertirNumero(txtImporte->text(), strSeparadorDecimal()), 2, true));
}

void FrmMantenimientoOrdenes::txtCodEstadistico_GotFocus()
{
    // The key filter in KeyPressCaja counts characters up to six, so the points must be gone while
    // the user types: "12.34.56" is eight characters long, "123456" is six.
    txtCodEstadistico->setText(txtCodEstadistico->text().remove(u'.'));
}

void FrmMantenimientoOrdenes::txtCodEstadistico_LostFocus()
{
    txtCodEstadistico->setText(strConPuntos(txtCodEstadistico->text()));
    // Kept with its points, as CambioImporte writes it straight back into the box.
    gstrCodigoEstadistico = txtCodEstadistico->text();
}

bool FrmMantenimientoOrdenes::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
        // Another window taking the focus for a while (a message box) is no leaving of a box.
        const Qt::FocusReason motivo = static_cast<QFocusEvent*>(event)->reason();
        // Otherwise a message box or a context menu opening over txtCodBen would start the
        // beneficiary lookup, and one over the amount would reformat it.
        if (motivo == Qt::ActiveWindowFocusReason || motivo == Qt::PopupFocusReason)
            break;
        const bool blnEntra = event->type() == QEvent::FocusIn;
        if (watched == txtCodBen) {
            if (blnEntra)
                txtCodBen->setCursorPosition(static_cast<int>(txtCodBen->text().size()));
            else
                txtCodBen_LostFocus();
        } else if (watched == txtImporte) {
            // The conversion may raise a run-time error. Protegido shows it here, since an
            // exception must not escape from a Qt event handler.
            Protegido([&] { blnEntra ? txtImporte_GotFocus() : txtImporte_LostFocus(); });
        } else if (watched == txtCodEstadistico) {
            blnEntra ? txtCodEstadistico_GotFocus() : txtCodEstadistico_LostFocus();
        } else if (watched == txtPaisIE && !blnEntra) {
            // Stored on leaving the box, so that CambioImporte can restore it after an amount
            // below the threshold has emptied the box.
            gstrPaisMercancia = txtPaisIE->text();
        } else if (watched == txtConceptoIE && !blnEntra) {
            gstrConceptoPagoExterior = txtConceptoIE->toPlainText();
        } else if (watched == cmdxCancelarEleccion && !blnEntra && tabListaBeneficiario->isVisible()) {
            // The focus may not leave the chooser through its Cancel button.
            QMetaObject::invokeMethod(this, [this] {
                // This runs from the event queue, after the focus change in progress has finished;
                // moving the focus inside FocusOut would interfere with it. The chooser may have
                // closed in between, so its visibility is tested again.
                if (!tabListaBeneficiario->isVisible())
                    return;
                if (txtBuscar->isEnabled())
                    txtBuscar->setFocus();
                else
                    cmdxCancelarEleccion->setFocus();
            }, Qt::QueuedConnection);
        }
        break;
    }
    case QEvent::KeyPress:
        // True swallows the key, false lets the box handle it. Focus events, by contrast, go on to
        // the base class after their handling above.
        if (qobject_cast<QLineEdit*>(watched) || qobject_cast<QPlainTextEdit*>(watched))
            return TeclaCaja(static_cast<QWidget*>(watched), static_cast<QKeyEvent*>(event));
        break;
    default: break;
    }
    return QDialog::eventFilter(watched, event);
}

bool FrmMantenimientoOrdenes::TeclaCaja(QWidget* caja, QKeyEvent* event)
{
    if (caja == txtBuscar) {
        if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
            return false;
        if (CmdBuscar->isEnabled())
            Protegido([&] { CmdBuscar_Click(); });
        // Enter is swallowed even while the search button is disabled, so it does not travel on to
        // the dialog and press a default button there.
        return true;
    }
    // Delete is dealt with before the character filters and marks the order even if there is
    // nothing to delete. The box then does the deleting.
    if (event->key() == Qt::Key_Delete) {
        MarcaModificado();
        return false;
    }
    // Editing shortcuts reach the box; what they change marks the order through its text change.
    if (FiltroTeclas::blnAtajoEdicion(event))
        return false;
    const int intCodigo = FiltroTeclas::intCodigoCaracter(event);
    // A negative code means the key has no character to check, so the box gets it untouched.
    if (intCodigo < 0)
        return false;
    if (caja == txtImporte) {
        // The amount filter itself comes next; a key it lets through is an edit.
        EstadoCajaTexto estado;
        estado.strTexto = txtImporte->text();
        // selectionStart() gives -1 when nothing is selected, so the cursor position stands in for
        // it. The filter needs to know where the key would land.
        estado.intSelStart = txtImporte->hasSelectedText() ? txtImporte->selectionStart() : txtImporte->cursorPosition();
        estado.intSelLength = static_cast<int>(txtImporte->selectedText().size());
        int intTecla = intCodigo;
        ValidaTeclaImporte(estado, intTecla, 10, 2, false, false);
        if (intTecla != 0)
            MarcaModificado();
        return false;
    }
    // KeyPressCaja has three outcomes. The same code goes to the box as typed; 0 drops the key;
    // another code replaces it. If 97 comes back as 65, "A" is inserted and the typed "a" is
    // swallowed.
    const int intTecla = KeyPressCaja(caja, intCodigo);
    if (intTecla == intCodigo)
        return false;
    if (intTecla != 0) {
        // insert() replaces a selection as typing would. The two multi-line boxes get their keys
        // back unchanged from KeyPressCaja, so they do not come this far.
        if (auto* txt = qobject_cast<QLineEdit*>(caja))
            txt->insert(QString(QChar(intTecla)));
    }
    return true;
}

int FrmMantenimientoOrdenes::KeyPressCaja(QWidget* caja, int intTecla)
{
    if (caja == txtCodBen) {
        // Raised by a key typed by the user, not by text set from code, so that filling the box
        // with a chosen beneficiary does not by itself ask for another lookup.
        mblnMostrarSelBeneficiario = true;
        MarcaModificado();
        return intMayusculaAZ(intTecla);
    }
    if (caja == txtNombre || caja == txtPlaza || caja == txtLocalidad || caja == txtEmail || caja == txtConceptoIE
        || caja == txtObservaciones) {
        MarcaModificado();
        return intTecla;
    }
    if (caja == txtCP) {
        // Which characters fit depends on the payee's country, so that box is read at each key. A
        // refused key comes back as 0 and does not count as an edit.
        intTecla = intTeclaCP(intTecla, txtCodPaisBenef->text());
        if (intTecla != 0)
            MarcaModificado();
        return intTecla;
    }
    if (caja == txtCodPaisBenef || caja == txtPaisIE) {
        MarcaModificado();
        return intTeclaPais(intTecla);
    }
    if (caja == txtCodPais) {
        // A space is refused before the marking, so it leaves the order unmodified.
        if (intTecla == ' ')
            return 0;
        MarcaModificado();
        return intTeclaPais(intTecla);
    }
    if (caja == txtEntidad || caja == txtOficina || caja == txtDC || caja == txtCuenta) {
        // Entity and office take 4 digits each, txtDC 2 and txtCuenta 10, which makes 20 in all.
        const int intDigitos = caja == txtCuenta ? 10 : caja == txtDC ? 2 : 4;
        intTecla = intTeclaParteCuenta(static_cast<QLineEdit*>(caja), intDigitos, intTecla);
        // For txtDC and txtCuenta the key merely enables the accept button; the edit is marked by
        // CambioTexto once the text has really changed.
        if (caja == txtEntidad || caja == txtOficina)
            MarcaModificado();
        else
            CmdxAceptar->setEnabled(true);
        return intTecla;
    }
    if (caja == txtDescCuenta) {
        CmdxAceptar->setEnabled(true);
        return intTeclaDescCuenta(intTecla);
    }
    if (caja == txtDirSwift) {
        if (intTecla == ' ')
            return 0;
        CmdxAceptar->setEnabled(true);
        return intTeclaSwift(intTecla);
    }
    if (caja == txtCodEstadistico) {
        const qsizetype intLargo = txtCodEstadistico->text().size();
        const bool blnControl = intTecla == kTeclaEnter || intTecla == kTeclaBackspace;
        // At six characters just Enter and Backspace pass; below six, digits pass as well. After
        // "12345" a "6" is accepted and an "a" refused. The count holds because
        // txtCodEstadistico_GotFocus has removed the points.
        if (intLargo == 6 && !blnControl)
            intTecla = 0;
        else if (intLargo < 6 && !blnControl && !blnEsDigito(static_cast<qint16>(intTecla)))
            intTecla = 0;
        if (intTecla != 0)
            MarcaModificado();
        return intTecla;
    }
    // Boxes without a rule of their own get the key back unchanged, which TeclaCaja takes as leave
    // to pass it on.
    return intTecla;
}
