/*
 * Builds the About dialog: an icon beside a title and a version, with two buttons below, inside
 * one sunken frame. The title and the version get no text here, only a code in their tag property,
 * and TraducirFormulario() is called on the dialog once the controls exist. Keys are offered to
 * ControlTeclaFormulario() before QDialog sees them.
 */
#include "core/ui/frmAbout.h"

#include "core/ui/Controles.h"
#include "core/ui/Formularios.h"
#include "core/InfoSistema.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

frmAbout::frmAbout(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmAbout"));
    setProperty(kPropiedadTag, QStringLiteral("0669"));

    auto* Frame2 = new QFrame(this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setFrameShape(QFrame::StyledPanel);
    Frame2->setFrameShadow(QFrame::Sunken);

    auto* Picture1 = new QFrame(Frame2);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    auto* Image2 = new QLabel(Picture1);
    Image2->setObjectName(QStringLiteral("Image2"));
    QIcon icono = QApplication::windowIcon();
    // Without an application icon, the style's desktop icon fills the space.
    if (icono.isNull())
        icono = style()->standardIcon(QStyle::SP_DesktopIcon);
    Image2->setPixmap(icono.pixmap(64, 64));
    // An icon may give a pixmap smaller than the size asked for; a 32-pixel one is stretched to
    // fill the fixed 64 by 64 label.
    Image2->setScaledContents(true);
    Image2->setFixedSize(64, 64);
    auto* imagen = new QVBoxLayout(Picture1);
    imagen->setContentsMargins(0, 0, 0, 0);
    imagen->addWidget(Image2);

    auto* lblTitle = new QLabel(Frame2);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setProperty(kPropiedadTag, QStringLiteral("0645"));
    lblTitle->setAlignment(Qt::AlignCenter);
    QFont titulo = lblTitle->font();
    titulo.setBold(true);
    titulo.setPointSize(12);
    lblTitle->setFont(titulo);
    auto* lblVersion = new QLabel(Frame2);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->setProperty(kPropiedadTag, QStringLiteral("1141"));
    lblVersion->setAlignment(Qt::AlignCenter);

    auto* cmdSysInfo = crearBoton(Frame2, QStringLiteral("cmdSysInfo"), "0668");
    auto* cmdCerrar = crearBoton(Frame2, QStringLiteral("cmdCerrar"), "0065");
    // Enter presses whichever of the two has the focus.
    cmdSysInfo->setAutoDefault(true);
    cmdCerrar->setAutoDefault(true);

    // Made without a parent: addLayout() below hands it to the layout around it, which then owns
    // it. The equal stretches above and below keep the two labels centred in height.
    auto* textos = new QVBoxLayout;
    textos->addStretch(1);
    textos->addWidget(lblTitle);
    textos->addWidget(lblVersion);
    textos->addStretch(1);
    auto* arriba = new QHBoxLayout;
    arriba->addWidget(Picture1, 0, Qt::AlignTop);
    arriba->addSpacing(16);
    arriba->addLayout(textos, 1);
    auto* botones = crearFilaBotones({cmdSysInfo, cmdCerrar});
    auto* marco = new QVBoxLayout(Frame2);
    marco->setContentsMargins(16, 16, 16, 12);
    marco->addLayout(arriba);
    marco->addSpacing(16);
    marco->addLayout(botones);

    auto* principal = new QVBoxLayout(this);
    principal->setContentsMargins(8, 8, 8, 8);
    // Holds the dialog at the size its contents ask for, so the user cannot resize it and it
    // follows texts set later.
    principal->setSizeConstraint(QLayout::SetFixedSize);
    principal->addWidget(Frame2);
    // A floor for short texts: with the margins of 8 on either side, the contents are at least 336
    // pixels wide.
    Frame2->setMinimumWidth(320);

    connect(cmdCerrar, &QPushButton::clicked, this, &QWidget::close);
    connect(cmdSysInfo, &QPushButton::clicked, this, [] { MostrarInfoSistema(); });

    TraducirFormulario(this);
    // With the focus here, Enter closes the dialog as soon as it opens.
    cmdCerrar->setFocus();
}

void frmAbout::keyPressEvent(QKeyEvent* event)
{
    // A key handled there stops here, so QDialog's own answer to Enter or Escape does not follow.
    if (ControlTeclaFormulario(event, this))
        return;
    QDialog::keyPressEvent(event);
}
