/*
 * Shows a countdown before the idle close-down and lets the user stop it. A one-second timer
 * drives it, and the outcome is left in glngMinutosInactivo: -1 when the time ran out, 0 when the
 * user cancelled. Mostrar() runs the dialog and returns that value, while Descargar() can take the
 * window away from outside without changing it.
 */
#include "logon/FrmCerrarApp.h"

#include "core/Globales.h"
#include "core/ui/Controles.h"
#include "core/ui/Formularios.h"
#include "core/ui/KeyPreview.h"
#include "core/ui/VentanaUnica.h"
#include "platform/Messages.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

// Builds the window and starts the clock. The title bar is asked for without a close button, so
// Cancelar is the visible way out.
FrmCerrarApp::FrmCerrarApp(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FrmCerrarApp"));
    setWindowTitle(programTitle());
    VentanaUnica<FrmCerrarApp>::registrar(this);

    auto* Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::StyledPanel);
    Frame1->setFrameShadow(QFrame::Sunken);
    auto* Label1 = crearEtiqueta(Frame1, QStringLiteral("Label1"), nullptr, nullptr, QStringLiteral("La aplicación se cerrará en "));
    m_Label3 = crearEtiqueta(Frame1, QStringLiteral("Label3"), nullptr, nullptr, QStringLiteral("00:30"));
    m_Label3->setAlignment(Qt::AlignCenter);
    QFont negrita = m_Label3->font();
    negrita.setBold(true);
    m_Label3->setFont(negrita);
    // Measured after the bold font is set, so the label keeps its width as the digits change.
    m_Label3->setMinimumWidth(m_Label3->fontMetrics().horizontalAdvance(QStringLiteral("00:00")) + 8);
    auto* Label2 = crearEtiqueta(Frame1, QStringLiteral("Label2"), nullptr, nullptr, QStringLiteral("segundos."));
    m_cmdCancelar = new QPushButton(QStringLiteral("   &Cancelar"), Frame1);
    m_cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    m_cmdCancelar->setMinimumWidth(100);

    auto* texto = new QHBoxLayout;
    texto->addWidget(Label1);
    texto->addWidget(m_Label3);
    texto->addWidget(Label2);
    texto->addStretch(1);
    auto* boton = new QHBoxLayout;
    boton->addStretch(1);
    boton->addWidget(m_cmdCancelar);
    boton->addStretch(1);
    auto* marco = new QVBoxLayout(Frame1);
    marco->setContentsMargins(16, 14, 16, 12);
    marco->setSpacing(12);
    marco->addLayout(texto);
    marco->addLayout(boton);
    auto* principal = new QVBoxLayout(this);
    principal->setContentsMargins(8, 8, 8, 8);
    // The layout keeps the window at its natural size, so the user cannot resize it.
    principal->setSizeConstraint(QLayout::SetFixedSize);
    principal->addWidget(Frame1);

    m_TmrFin = new QTimer(this);
    m_TmrFin->setObjectName(QStringLiteral("TmrFin"));
    m_TmrFin->setInterval(1000);

    connect(m_cmdCancelar, &QPushButton::clicked, this, &FrmCerrarApp::cmdCancelar_Click);
    connect(m_TmrFin, &QTimer::timeout, this, &FrmCerrarApp::TmrFin_Timer);
    new KeyPreview(this, [this](QKeyEvent* event) { return ControlTeclaFormulario(event, this); });

    adjustSize();
    CentrarFormulario(this);
    // The first tick is handled only once an event loop runs, normally that of exec().
    m_TmrFin->start();
}

FrmCerrarApp* FrmCerrarApp::instancia()
{
    return VentanaUnica<FrmCerrarApp>::cargada();
}

qint32 FrmCerrarApp::Mostrar(QWidget* parent)
{
    // Takes away a countdown that is still open, so two never run side by side.
    Descargar();
    auto* ventana = new FrmCerrarApp(parent);
    // The dialog deletes itself when exec() ends, so it must not be touched afterwards. The result
    // is therefore read from the global and not from the window.
    ventana->setAttribute(Qt::WA_DeleteOnClose);
    ventana->exec();
    return glngMinutosInactivo;
}

void FrmCerrarApp::Descargar()
{
    VentanaUnica<FrmCerrarApp>::descargar([](FrmCerrarApp& ventana) {
        // The timer stops first, so no late tick can set the close-down on a window already
        // dismissed.
        ventana.m_TmrFin->stop();
        ventana.hide();
    });
}

// Counts ticks. The first only brings the window forward and leaves "00:30"; ticks 2 to 29 take
// one off each, down to "00:02"; tick 30 ends the countdown.
void FrmCerrarApp::TmrFin_Timer()
{
    ++m_mintSegundos;
    if (m_mintSegundos == 1) {
        // Over every other window of the program, in the middle of the screen.
        CentrarFormulario(this);
        activateWindow();
    } else if (m_mintSegundos >= 2 && m_mintSegundos <= 29) {
        // The label itself holds the remaining seconds: "00:30" gives 30 - 1 = 29. Padding to two
        // digits, as in "09", keeps the last two characters readable as a number on the next tick.
        const int quedan = m_Label3->text().right(2).toInt() - 1;
        m_Label3->setText(QStringLiteral("00:") + QStringLiteral("%1").arg(quedan, 2, 10, QLatin1Char('0')));
    } else if (m_mintSegundos == 30) {
        m_TmrFin->stop();
        // Set before done() ends exec(), because Mostrar() returns it straight afterwards and the
        // import code also takes it as the sign to stop.
        glngMinutosInactivo = -1;
        VentanaUnica<FrmCerrarApp>::olvidar(this);
        done(QDialog::Accepted);
    }
}

void FrmCerrarApp::cmdCancelar_Click()
{
    // Clears the idle count, so the wait for a close-down begins again from zero.
    glngMinutosInactivo = 0;
    gblnActividad = false;
    m_TmrFin->stop();
    // The window is forgotten before done() closes it, so nobody can obtain one that is about to
    // be deleted.
    VentanaUnica<FrmCerrarApp>::olvidar(this);
    done(QDialog::Rejected);
}
