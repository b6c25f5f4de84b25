/*
 * Builds the small bulk-change menu window and opens the observations window from its one button.
 * AbrirModifMasivas creates the menu and runs it modally; a click runs the second window on top of
 * it, and the menu accepts once that window returns. The order grid is passed through to the
 * second window and not read here. Both windows live on the heap and are held through QPointer,
 * since a window may be destroyed while its event loop runs.
 */
#include "orders/frmModifMasivas.h"

#include "core/VentanaPrincipal.h"
#include "core/ui/Controles.h"
#include "core/ui/Formularios.h"
#include "core/ui/KeyPreview.h"
#include "orders/FrmActualizarObservacionesOrden.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

frmModifMasivas::frmModifMasivas(VentanaPrincipal* principal, SpreadGrid* sprOrdenes, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_principal(principal)
    , m_sprOrdenes(sprOrdenes)
{
    setObjectName(QStringLiteral("frmModifMasivas"));
    setProperty(kPropiedadTag, QStringLiteral("0780"));
    setAttribute(Qt::WA_DeleteOnClose);

    auto* Picture1 = new QFrame(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setFrameShape(QFrame::StyledPanel);
    auto* cmdObservaciones = crearBoton(Picture1, QStringLiteral("cmdObservaciones"), "0039");
    resaltarAlPasar(cmdObservaciones);
    auto* dentro = new QVBoxLayout(Picture1);
    dentro->setContentsMargins(10, 10, 10, 10);
    dentro->addWidget(cmdObservaciones);
    auto* CmdCancelar = crearBoton(this, QStringLiteral("CmdCancelar"), "0002");
    auto* botones = crearFilaBotones({CmdCancelar});
    auto* capa = new QVBoxLayout(this);
    capa->setContentsMargins(14, 12, 14, 12);
    capa->setSpacing(10);
    capa->setSizeConstraint(QLayout::SetFixedSize);
    capa->addWidget(Picture1);
    capa->addLayout(botones);

    connect(cmdObservaciones, &QPushButton::clicked, this, &frmModifMasivas::cmdObservaciones_Click);
    connect(CmdCancelar, &QPushButton::clicked, this, &QDialog::reject);
    new KeyPreview(this, [this](QKeyEvent* event) { return ControlTeclaFormulario(event, this); });

    // Translation comes before the measuring, because the strut is sized from the caption, and
    // centring comes last, when the width is settled.
    TraducirFormulario(this);
    // The window is as small as its one button: it widens to show its whole caption.
    capa->addStrut(intAnchoTitulo(this));
    CentrarFormulario(this);
}

void frmModifMasivas::cmdObservaciones_Click()
{
    // exec() runs a nested event loop in which this menu may be closed and, with WA_DeleteOnClose,
    // destroyed. The pointer then turns null and accept() is skipped.
    const QPointer<frmModifMasivas> self(this);
    const QPointer<FrmActualizarObservacionesOrden> ventana = new FrmActualizarObservacionesOrden(m_principal, m_sprOrdenes, this);
    // Set before exec(), so the window has its field number when it starts.
    ventana->intCampo = 3;
    ventana->exec();
    if (self)
        accept();
}

void AbrirModifMasivas(VentanaPrincipal& principal, SpreadGrid* sprOrdenes)
{
    const QPointer<frmModifMasivas> ventana = new frmModifMasivas(&principal, sprOrdenes, principal.widget());
    ventana->exec();
}
