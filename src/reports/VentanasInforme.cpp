/*
 * Supplies what the report choice windows share: a heading frame, a final fixed size and a guarded
 * run of a report. The sizing reads the window's own layout, so the heading and the other controls
 * have to be in that layout first. Running a report turns an AppError into a message box, while
 * any other exception goes on to the caller.
 */
#include "reports/VentanasInforme.h"

#include "core/ui/Controles.h"
#include "core/StringTable.h"
#include "platform/AppError.h"
#include "platform/Messages.h"
#include "reports/FormatoInforme.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <algorithm>

QFrame* crearMarcoCabecera(QWidget* parent, const QString& nombreTitulo, const char* tagTitulo, const char* tagDescripcion)
{
    auto* Frame1 = new QFrame(parent);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::StyledPanel);
    auto* Picture1 = new QLabel(Frame1);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setPixmap(QPixmap::fromImage(imgLogoInformes().scaledToHeight(40, Qt::SmoothTransformation)));
    QLabel* titulo = crearEtiqueta(Frame1, nombreTitulo, tagTitulo);
    QFont negrita = titulo->font();
    negrita.setBold(true);
    titulo->setFont(negrita);
    QLabel* LblDesc = crearEtiqueta(Frame1, QStringLiteral("LblDesc"), tagDescripcion);
    LblDesc->setWordWrap(true);

    auto* textos = new QVBoxLayout;
    textos->addWidget(titulo);
    textos->addWidget(LblDesc);
    auto* cabecera = new QHBoxLayout(Frame1);
    cabecera->addWidget(Picture1, 0, Qt::AlignTop);
    cabecera->addLayout(textos, 1);
    return Frame1;
}

void fijarTamanoVentana(QWidget* ventana, QSize diseno)
{
    QLayout* layout = ventana->layout();
    const QSize minimo = layout->totalMinimumSize();
    // Width is settled before height, because a wrapped label needs fewer lines in a wider window:
    // a design 300 wide with a minimum of 340 gives 340, and the height is then asked for 340.
    const int ancho = std::max(diseno.width(), minimo.width());
    const int alto = layout->hasHeightForWidth() ? layout->totalHeightForWidth(ancho) : minimo.height();
    ventana->setFixedSize(ancho, std::max({diseno.height(), minimo.height(), alto}));
}

void ejecutarInforme(QWidget* ventana, bool conFuente, const std::function<void()>& informe)
{
    // Declared outside the block so that the box opens after the guard has restored the pointer;
    // inside it, the user would answer the message under the hourglass. The guard also covers the
    // early return on success.
    QString mensaje;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const auto cursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        try {
            informe();
            return;
        } catch (const AppError& error) {
            mensaje = TextoIdioma(728) + QStringLiteral("\r\nNº: ") + QString::number(error.number()) +
                      QStringLiteral(". ") + error.description();
            if (conFuente)
                mensaje += QStringLiteral(". ") + error.source();
        }
    }
    MsgBox(mensaje, Msg::Critical, ventana->windowTitle());
}
