/*
 * Builds a small dialog with one button per report and a cancel button, and opens the chosen
 * report's window modally on top of itself. All the work is done in the constructor: controls,
 * layout, fixed size, connections, and last the centring and translation, which work on the
 * finished window. Afterwards only button clicks and key presses drive it.
 */
#include "reports/frmElegirInforme.h"

#include "core/ui/Controles.h"
#include "core/ui/Formularios.h"
#include "platform/AppError.h"
#include "platform/Messages.h"
#include "reports/FrmInfBeneficiarios.h"
#include "reports/FrmInfOrdenes.h"
#include "reports/VentanasInforme.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

frmElegirInforme::frmElegirInforme(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmElegirInforme"));
    setProperty(kPropiedadTag, QStringLiteral("0581"));

    auto* Picture1 = new QFrame(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setFrameShape(QFrame::StyledPanel);
    auto* cmdInformeOrdenes = crearBoton(Picture1, QStringLiteral("cmdInformeOrdenes"), "0599");
    auto* cmdInformeBene = crearBoton(Picture1, QStringLiteral("cmdInformeBene"), "0598");
    auto* CmdCancelar = crearBoton(this, QStringLiteral("CmdCancelar"), "0002", false);
    // Twips become pixels at 15 to one: 2655 / 15 = 177 and 495 / 15 = 33 here, 4680 / 15 = 312
    // and 1500 / 15 = 100 for the window.
    for (QPushButton* boton : {cmdInformeOrdenes, cmdInformeBene}) {
        // 2655 × 495 twips
        boton->setFixedSize(177, 33);
        resaltarAlPasar(boton);
    }

    auto* informes = new QVBoxLayout(Picture1);
    informes->addWidget(cmdInformeOrdenes);
    informes->addWidget(cmdInformeBene);
    auto* derecha = new QVBoxLayout;
    derecha->addStretch(1);
    derecha->addWidget(CmdCancelar);
    auto* principal = new QHBoxLayout(this);
    principal->addWidget(Picture1);
    principal->addLayout(derecha);
    // 4680 × 1500 twips
    setFixedSize(312, 100);

    connect(cmdInformeOrdenes, &QPushButton::clicked, this, [this] { MostrarModal<FrmInfOrdenes>(this); });
    connect(cmdInformeBene, &QPushButton::clicked, this, [this] { MostrarModal<FrmInfBeneficiarios>(this); });
    connect(CmdCancelar, &QPushButton::clicked, this, &QDialog::reject);

    // An AppError is reported and stops here, so the dialog is still constructed. If the centring
    // throws, the translation is skipped too.
    try {
        CentrarFormulario(this);
        TraducirFormulario(this);
    } catch (const AppError& error) {
        MsgBox(QString::number(error.number()) + QLatin1Char(' ') + error.description(), Msg::Critical, windowTitle());
    }
}

void frmElegirInforme::keyPressEvent(QKeyEvent* event)
{
    // The shared key handling goes first; QDialog sees only the keys it does not take, and would
    // otherwise close on Escape by itself.
    if (!ControlTeclaFormulario(event, this))
        QDialog::keyPressEvent(event);
}
