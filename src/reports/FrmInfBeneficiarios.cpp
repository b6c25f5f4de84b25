/*
 * Lets the user choose the order of the beneficiaries report and runs it. The constructor builds
 * the controls, selects the order by code, and then translates, sizes and centres the window.
 * Accepting reads the choice at that moment and hands it to CInformes through ejecutarInforme;
 * cancelling rejects the dialog.
 */
#include "reports/FrmInfBeneficiarios.h"

#include "core/ui/Controles.h"
#include "core/ui/Formularios.h"
#include "core/StringTable.h"
#include "platform/AppError.h"
#include "platform/Messages.h"
#include "reports/CInformes.h"
#include "reports/VentanasInforme.h"

#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

FrmInfBeneficiarios::FrmInfBeneficiarios(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FrmInfBeneficiarios"));
    setProperty(kPropiedadTag, QStringLiteral("0634"));

    QFrame* Frame1 = crearMarcoCabecera(this, QStringLiteral("LblBeneficiarios"), "0635", "0636");

    auto* FraParametros = new QGroupBox(this);
    FraParametros->setObjectName(QStringLiteral("FraParametros"));
    FraParametros->setProperty(kPropiedadTag, QStringLiteral("0637"));
    // The one option kept as a member: both share a parent, which makes them exclusive, so when
    // this one is off the order is by name.
    m_OptPorClave = new QRadioButton(FraParametros);
    m_OptPorClave->setObjectName(QStringLiteral("OptOrdenacion_0"));
    m_OptPorClave->setProperty(kPropiedadTag, QStringLiteral("0638"));
    auto* OptPorNombre = new QRadioButton(FraParametros);
    OptPorNombre->setObjectName(QStringLiteral("OptOrdenacion_1"));
    OptPorNombre->setProperty(kPropiedadTag, QStringLiteral("0639"));

    auto* CmdAceptar = crearBoton(this, QStringLiteral("CmdAceptar"), "0001", false);
    auto* CmdCancelar = crearBoton(this, QStringLiteral("CmdCancelar"), "0002", false);

    auto* opciones = new QHBoxLayout(FraParametros);
    opciones->addWidget(m_OptPorClave);
    opciones->addWidget(OptPorNombre);
    auto* botones = crearFilaBotones({CmdAceptar, CmdCancelar});
    auto* principal = new QVBoxLayout(this);
    principal->addWidget(Frame1);
    principal->addWidget(FraParametros);
    principal->addLayout(botones);

    connect(CmdAceptar, &QPushButton::clicked, this, &FrmInfBeneficiarios::CmdAceptar_Click);
    aceptarConIntro(this, CmdAceptar);
    connect(CmdCancelar, &QPushButton::clicked, this, &QDialog::reject);

    // One option is set from the start, so CmdAceptar_Click has a definite choice to read.
    m_OptPorClave->setChecked(true);
    // An AppError is reported here and the constructor still completes; the steps after the
    // failing one are skipped.
    try {
        TraducirFormulario(this);
        // 4740 × 2220 twips, or what the texts need in this face
        fijarTamanoVentana(this, QSize(316, 178));
        CentrarFormulario(this);
    } catch (const AppError& error) {
        MsgBox(QString::number(error.number()) + QLatin1Char(' ') + error.description(), Msg::Critical, windowTitle());
    }
}

void FrmInfBeneficiarios::CmdAceptar_Click()
{
    // 0 orders by code and 1 by name. The lambda below holds this variable by reference, so it is
    // valid only while this method runs.
    qint16 orden = m_OptPorClave->isChecked() ? 0 : 1;
    ejecutarInforme(this, true, [&] { CInformes().InfBeneficiariosActRpt(orden); });
}

void FrmInfBeneficiarios::keyPressEvent(QKeyEvent* event)
{
    // Only keys that ControlTeclaFormulario does not take reach QDialog, where Escape would reject
    // the window.
    if (!ControlTeclaFormulario(event, this))
        QDialog::keyPressEvent(event);
}
