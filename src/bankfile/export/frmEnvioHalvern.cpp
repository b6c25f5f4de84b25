/*
 * Asks in a small modal dialog whether a generated send file goes to the bank now or later, and
 * holds the two actions that go with it: storing the charge account in the registry and opening
 * the sending page. Every way of closing the dialog ends in accept(), so the answer comes from the
 * radio buttons and not from the result of exec(). The functions share no state of their own; the
 * page's address comes from the global gstrURLEnvio, which is tested before it is used.
 */
#include "bankfile/export/frmEnvioHalvern.h"

#include "core/ClassRegistry.h"
#include "core/Globales.h"
#include "core/Globals.h"
#include "core/StringTable.h"
#include "core/ui/Controles.h"
#include "core/ui/Formularios.h"
#include "platform/AppError.h"
#include "platform/Desktop.h"
#include "platform/Messages.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

frmEnvioHalvern::frmEnvioHalvern(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmEnvioHalvern"));
    const QString titulo = QStringLiteral("Envío de fichero a Halvern");
    setWindowTitle(titulo);

    auto* Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::StyledPanel);
    auto* Picture1 = new QLabel(Frame1);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setPixmap(style()->standardIcon(QStyle::SP_DriveNetIcon).pixmap(32, 32));
    QLabel* LblRemesa = crearEtiqueta(Frame1, QStringLiteral("LblRemesa"), nullptr, nullptr, titulo);
    QFont negrita = LblRemesa->font();
    negrita.setBold(true);
    LblRemesa->setFont(negrita);
    auto* cabecera = new QHBoxLayout(Frame1);
    cabecera->addWidget(Picture1);
    cabecera->addWidget(LblRemesa, 1);

    auto* FraEleccion = crearMarco(this, QStringLiteral("FraEleccion"));
    m_OptAhora = new QRadioButton(QStringLiteral("Deseo realizar ahora el envío a Halvern."), FraEleccion);
    m_OptAhora->setObjectName(QStringLiteral("OptAccion_0"));
    auto* OptLuego = new QRadioButton(QStringLiteral("Realizaré el envío mas tarde."), FraEleccion);
    OptLuego->setObjectName(QStringLiteral("OptAccion_1"));
    // Sending now is preselected, so Enter on the default button, Esc or closing the window at
    // once all give "1".
    m_OptAhora->setChecked(true);
    auto* eleccion = new QVBoxLayout(FraEleccion);
    eleccion->addWidget(m_OptAhora);
    eleccion->addWidget(OptLuego);

    QPushButton* CmdAceptar = crearBotonTexto(this, QStringLiteral("CmdAceptar"), QStringLiteral("&Aceptar"));
    CmdAceptar->setDefault(true);
    auto* botones = crearFilaBotones({CmdAceptar});

    auto* principal = new QVBoxLayout(this);
    principal->addWidget(Frame1);
    principal->addWidget(FraEleccion);
    principal->addLayout(botones);
    // The hint is read after the layouts are filled, or it would not count the controls. The width
    // is raised to at least 360 and the height stays as hinted: 290 x 150 becomes 360 x 150.
    setFixedSize(sizeHint().expandedTo(QSize(360, 0)));

    connect(CmdAceptar, &QPushButton::clicked, this, &QDialog::accept);
    CentrarFormulario(this);
}

QString frmEnvioHalvern::strEleccion() const
{
    return m_OptAhora->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
}

void frmEnvioHalvern::reject()
{
    // QDialog sends Esc here; turning it into accept() keeps the selected option as the answer.
    accept();
}

void frmEnvioHalvern::closeEvent(QCloseEvent* event)
{
    // The event is ignored because accept() hides the dialog itself.
    event->ignore();
    accept();
}

QString PreguntarEnvioHalvern(QWidget* parent)
{
    // exec() runs its own event loop, in which the parent may be destroyed and this dialog with
    // it. The QPointer then turns null, the answer falls back to "0" and the delete does nothing.
    QPointer<frmEnvioHalvern> frm = new frmEnvioHalvern(parent);
    frm->exec();
    const QString eleccion = frm ? frm->strEleccion() : QStringLiteral("0");
    delete frm;
    return eleccion;
}

void GuardarOrdenanteRegistro(const QString& strIdCuenta)
{
    ClassRegistry().CreateKeyValue(HKEY_LOCAL_MACHINE, kClaveRegistroEscritura, QStringLiteral("Ordenante"), strIdCuenta);
}

void AbrirPaginaEnvio(const QString& strRutaExport, const QString& strTitulo)
{
    const QString faltaInformacion = QStringLiteral("Falta información, revise el fichero INI.");
    if (strTrim(gstrURLEnvio).isEmpty()) {
        MsgBox(faltaInformacion, Msg::Information, strTitulo);
        return;
    }
    switch (estadoConexionInternet()) {
    case EstadoConexion::SinConexion:
        MsgBox(QStringLiteral("No se ha podido mostrar la página."), Msg::Information, LoadResString(11344));
        return;
    case EstadoConexion::Conectado:
    case EstadoConexion::Desconocido:
        break;
    }
    // Only the path is encoded. The address goes in as configured, and "&ruta=" continues its
    // query, so it has to bring its own "?".
    const QString direccion = gstrURLEnvio + QStringLiteral("&ruta=") + strCodificaURL(strRutaExport);
    if (!Desktop::isWebAddress(direccion)) {
        MsgBox(faltaInformacion, Msg::Information, strTitulo);
        return;
    }
    if (!Desktop::current().openUrl(direccion))
        MsgBox(QStringLiteral("No se ha podido mostrar la página."), Msg::Information, LoadResString(11344));
}
