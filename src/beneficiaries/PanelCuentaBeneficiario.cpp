/*
 * Builds the account panel and switches it between its layouts. The constructor creates the
 * controls once, and Disponer then changes captions and visibility without touching what the boxes
 * hold. CalcularIBAN reads the boxes, picks the source of the IBAN by the country's kind and
 * passes the text to MostrarIBAN. The lookups by control name let shared code reach the same
 * widgets.
 */
#include "beneficiaries/PanelCuentaBeneficiario.h"

#include "beneficiaries/CBeneficiariosCtrl.h"
#include "beneficiaries/TipoCuenta.h"
#include "core/Globals.h"
#include "core/Validadores.h"
#include "core/ui/FilaIBAN.h"
#include "core/ui/Controles.h"
#include "core/ui/Formularios.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The minimum height comes from the font and not from the text, so an empty label keeps its size:
// a font 16 pixels high gives 24.
QLabel* etiquetaConBorde(QWidget* padre, const QString& nombre)
{
    QLabel* lbl = crearEtiqueta(padre, nombre);
    lbl->setFrameShape(QFrame::StyledPanel);
    lbl->setFrameShadow(QFrame::Sunken);
    lbl->setMinimumHeight(lbl->fontMetrics().height() + 8);
    return lbl;
}

// A "..." lookup button that leaves the focus where it was when clicked.
QPushButton* botonPuntos(QWidget* padre, const QString& nombre)
{
    QPushButton* cmd = crearBotonSeleccion(padre, nombre);
    cmd->setFocusPolicy(Qt::TabFocus);
    return cmd;
}

} // namespace

// Ends without choosing a layout: until Disponer runs, the description box and the four account
// boxes are all unhidden in the same grid row.
PanelCuentaBeneficiario::PanelCuentaBeneficiario(QWidget* parent)
    : QGroupBox(parent)
{
    setObjectName(QStringLiteral("fraCuenta"));
    setProperty(kPropiedadTag, QStringLiteral("0015"));
    setStyleSheet(QStringLiteral("QGroupBox { font-weight: bold; }"));

    m_txtCodPais = crearCaja(this, QStringLiteral("txtCodPais"), 2, 3, true);
    QLabel* lblPaisCta = crearEtiqueta(this, QStringLiteral("lblPaisCta"), nullptr, m_txtCodPais, QStringLiteral("Pais"));
    m_cmdSelPais = botonPuntos(this, QStringLiteral("cmdSelPais"));
    m_lblDescPais = etiquetaConBorde(this, QStringLiteral("lblDescPais"));
    auto* pais = new QHBoxLayout;
    pais->addWidget(lblPaisCta);
    pais->addSpacing(8);
    pais->addWidget(m_txtCodPais);
    pais->addWidget(m_cmdSelPais);
    pais->addWidget(m_lblDescPais, 1);

    // The account row: captions above the boxes; the one-box account lies over the four parts.
    m_lblEntidad = crearEtiqueta(this, QStringLiteral("lblEntidad"), nullptr, nullptr, QStringLiteral("Entidad"));
    // Its column is as wide as the bank's four-digit box of a Spanish account: any caption the
    // kind of account gives it must fit whole.
    int anchoEntidad = 0;
    for (const QString& texto : {QStringLiteral("Entidad"), QStringLiteral("IBAN"), QStringLiteral("Cuenta")})
        anchoEntidad = std::max(anchoEntidad, m_lblEntidad->fontMetrics().horizontalAdvance(texto));
    // The margin counts twice, for the left and the right side; without it the widest caption
    // would be cut.
    m_lblEntidad->setMinimumWidth(anchoEntidad + 2 * m_lblEntidad->margin());
    m_lblOficina = crearEtiqueta(this, QStringLiteral("lblOficina"), "0013");
    m_lblDC = crearEtiqueta(this, QStringLiteral("lblDC"), "0014");
    m_lblNumeroCuenta = crearEtiqueta(this, QStringLiteral("lblNumeroCuenta"), "0015");
    m_txtEntidad = crearCaja(this, QStringLiteral("txtEntidad"), 4, 4, true);
    m_txtOficina = crearCaja(this, QStringLiteral("txtOficina"), 4, 4, true);
    m_txtDC = crearCaja(this, QStringLiteral("txtDC"), 2, 2, true);
    m_txtCuenta = crearCaja(this, QStringLiteral("txtCuenta"), 10, 10, true);
    m_cmdSelEntidad = botonPuntos(this, QStringLiteral("cmdSelEntidad"));
    m_cmdSelOficina = botonPuntos(this, QStringLiteral("cmdSelOficina"));
    m_cmdSelOficina->hide();
    m_txtDescCuenta = crearCaja(this, QStringLiteral("txtDescCuenta"), 34, 0);
    auto* cuenta = new QGridLayout;
    cuenta->setHorizontalSpacing(6);
    cuenta->setVerticalSpacing(2);
    cuenta->addWidget(m_lblEntidad, 0, 0);
    cuenta->addWidget(m_lblOficina, 0, 1);
    cuenta->addWidget(m_lblDC, 0, 2);
    cuenta->addWidget(m_lblNumeroCuenta, 0, 3);
    cuenta->addWidget(m_txtEntidad, 1, 0);
    cuenta->addWidget(m_txtOficina, 1, 1);
    cuenta->addWidget(m_txtDC, 1, 2);
    cuenta->addWidget(m_txtCuenta, 1, 3);
    cuenta->addWidget(m_cmdSelEntidad, 1, 4);
    cuenta->addWidget(m_cmdSelOficina, 1, 5);
    // Spans columns 0 to 6 of the row that holds the four boxes and their buttons, so Disponer
    // must keep one set hidden while the other shows.
    cuenta->addWidget(m_txtDescCuenta, 1, 0, 1, 7);
    // Column 6 holds no box of its own and takes the spare width, which keeps the four boxes
    // together at the left.
    cuenta->setColumnStretch(6, 1);

    // The IBAN row: "ES" and its check digits, then the five groups of the account.
    m_filaIBAN = new QWidget(this);
    m_filaIBAN->setObjectName(QStringLiteral("filaIBAN"));
    m_lblIBANEtq = crearEtiqueta(m_filaIBAN, QStringLiteral("lblIBANEtq"), nullptr, nullptr, QStringLiteral("IBAN"));
    QFont subrayada = m_lblIBANEtq->font();
    subrayada.setUnderline(true);
    m_lblIBANEtq->setFont(subrayada);
    // Serves the first label as well as the five groups: a Spanish IBAN of 24 characters fills six
    // cells of four. The fixed width keeps the row steady when the cells are emptied.
    auto grupo = [this](const QString& nombre) {
        QLabel* lbl = etiquetaConBorde(m_filaIBAN, nombre);
        lbl->setAlignment(Qt::AlignCenter);
        lbl->setFixedWidth(intAnchoCaracteres(lbl, 4));
        return lbl;
    };
    m_lblIBAN = grupo(QStringLiteral("lblIBAN"));
    auto* iban = new QHBoxLayout(m_filaIBAN);
    // These margins belong to the row's own widget, so they disappear with it when Disponer hides
    // the row.
    iban->setContentsMargins(0, 4, 0, 4);
    iban->setSpacing(4);
    iban->addWidget(m_lblIBANEtq);
    iban->addSpacing(8);
    iban->addWidget(m_lblIBAN);
    // Object names count from 1 and the arrays from 0: index 0 holds lblSep1 and lblDatosIBAN1.
    // Each separator goes before its group, so the first one parts the check digits from the
    // account.
    for (int i = 0; i < 5; ++i) {
        m_lblSep[i] = crearEtiqueta(m_filaIBAN, QStringLiteral("lblSep%1").arg(i + 1), nullptr, nullptr, QStringLiteral("-"));
        m_lblDatosIBAN[i] = grupo(QStringLiteral("lblDatosIBAN%1").arg(i + 1));
        iban->addWidget(m_lblSep[i]);
        iban->addWidget(m_lblDatosIBAN[i]);
    }
    iban->addStretch(1);

    m_txtDirSwift = crearCaja(this, QStringLiteral("txtDirSwift"), 11, 11, true);
    m_lblDirSwift = crearEtiqueta(this, QStringLiteral("lblDirSwift"), nullptr, m_txtDirSwift, QStringLiteral("Dirección Swift"));
    m_cmdDirSwift = botonPuntos(this, QStringLiteral("cmdDirSwift"));
    auto* swift = new QHBoxLayout;
    swift->addWidget(m_txtDirSwift);
    swift->addWidget(m_cmdDirSwift);
    swift->addStretch(1);
    // Put in no layout and kept hidden: it carries text for the code and is not meant to be seen.
    m_lblTipoCuenta = crearEtiqueta(this, QStringLiteral("lblTipoCuenta"));
    m_lblTipoCuenta->hide();

    // The order of these calls is the order on screen. Adding the inner layouts here also gives
    // them their owner; until then they are bare pointers.
    auto* marco = new QVBoxLayout(this);
    marco->addLayout(pais);
    marco->addSpacing(6);
    marco->addLayout(cuenta);
    marco->addWidget(m_filaIBAN);
    marco->addSpacing(4);
    marco->addWidget(m_lblDirSwift);
    marco->addLayout(swift);
    marco->addStretch(1);
}

// Any kind other than Nacional and UE falls into the last case, so Invalida (0) gets the single
// box captioned "Cuenta", just as NoUE does. Calling it again with the same kind changes nothing.
void PanelCuentaBeneficiario::Disponer(qint16 intTipo)
{
    const bool blnNacional = intTipo == TipoCuenta::Nacional;
    if (blnNacional)
        m_lblEntidad->setText(QStringLiteral("Entidad"));
    else if (intTipo == TipoCuenta::UE)
        m_lblEntidad->setText(QStringLiteral("IBAN"));
    else
        m_lblEntidad->setText(QStringLiteral("Cuenta"));
    // These share a grid row with the description box, so their visibility is always the opposite
    // of its own.
    for (QWidget* control : std::initializer_list<QWidget*>{m_lblOficina, m_lblDC, m_lblNumeroCuenta, m_txtEntidad,
                                                            m_txtOficina, m_txtDC, m_txtCuenta, m_cmdSelEntidad})
        control->setHidden(!blnNacional);
    // Hidden for every kind, unlike the entity's button in the loop above.
    m_cmdSelOficina->hide();
    m_txtDescCuenta->setHidden(blnNacional);
    m_lblEntidad->show();
    // Without the IBAN row the SWIFT row moves up into its place.
    m_filaIBAN->setHidden(!blnNacional);
    // Qt does not mark a child as hidden because its parent is, so each label's own flag is set
    // too and isHidden() answers correctly for it.
    m_lblIBANEtq->setHidden(!blnNacional);
    m_lblIBAN->setHidden(!blnNacional);
    for (int i = 0; i < 5; ++i) {
        m_lblSep[i]->setHidden(!blnNacional);
        m_lblDatosIBAN[i]->setHidden(!blnNacional);
    }
    m_lblDirSwift->show();
    m_txtDirSwift->show();
    m_cmdDirSwift->show();
}

// The four boxes decide whether there is anything to calculate, even when the IBAN then comes from
// the description box. With a part missing the country is not looked up, and the empty text still
// goes to MostrarIBAN so that an earlier IBAN does not stay on screen.
void PanelCuentaBeneficiario::CalcularIBAN()
{
    const FilaIBAN fila = filaIBAN();
    QString strIBAN;
    if (fila.completa()) {
        // Trimmed before cutting, so that a leading blank does not use up one of the two
        // characters: " ES" gives "ES" and not " E".
        if (CBeneficiariosCtrl().ObtenerTipoCuenta(strTrim(m_txtCodPais->text()).left(2)) == TipoCuenta::Nacional)
            strIBAN = fila.strIBANNacional();
        else
            strIBAN = strCalculaIBAN(strTrim(m_txtDescCuenta->text()), false);
    }
    MostrarIBAN(strIBAN);
}

void PanelCuentaBeneficiario::MostrarIBAN(const QString& strIBAN)
{
    filaIBAN().mostrar(strIBAN);
}

// Bundles the four boxes with the labels of the row, so that the completeness check, the
// calculation and the display all work on the same widgets.
FilaIBAN PanelCuentaBeneficiario::filaIBAN() const
{
    return {m_txtEntidad, m_txtOficina, m_txtDC, m_txtCuenta, m_lblIBAN, m_lblDatosIBAN};
}

// Empties the labels alone: the account boxes keep their text and the row stays visible.
void PanelCuentaBeneficiario::LimpiarIBAN()
{
    m_lblIBAN->clear();
    for (QLabel* lbl : m_lblDatosIBAN)
        lbl->clear();
}

// Covers the same seven boxes as cajas(); a box added to the panel has to go into both. Callers
// must be ready for null, which lblEntidad also gives because it is a label.
QLineEdit* PanelCuentaBeneficiario::caja(ControlBeneficiario control) const
{
    switch (control) {
    case ControlBeneficiario::txtCodPais: return m_txtCodPais;
    case ControlBeneficiario::txtEntidad: return m_txtEntidad;
    case ControlBeneficiario::txtOficina: return m_txtOficina;
    case ControlBeneficiario::txtDC: return m_txtDC;
    case ControlBeneficiario::txtCuenta: return m_txtCuenta;
    case ControlBeneficiario::txtDescCuenta: return m_txtDescCuenta;
    case ControlBeneficiario::txtDirSwift: return m_txtDirSwift;
    default: return nullptr;
    }
}

QLabel* PanelCuentaBeneficiario::etiqueta(ControlBeneficiario control) const
{
    return control == ControlBeneficiario::lblEntidad ? m_lblEntidad : nullptr;
}

// Includes the boxes that the current layout hides, so clearing through this list leaves no old
// account behind in them.
QList<QLineEdit*> PanelCuentaBeneficiario::cajas() const
{
    return {m_txtCodPais, m_txtEntidad, m_txtOficina, m_txtDC, m_txtCuenta, m_txtDescCuenta, m_txtDirSwift};
}
