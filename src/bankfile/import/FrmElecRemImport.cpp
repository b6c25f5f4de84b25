#include "bankfile/import/FrmElecRemImport.h"

#include "core/SpreadModel.h"
#include "core/ui/Controles.h"
#include "core/ui/Formularios.h"
#include "core/ui/KeyPreview.h"
#include "platform/AppError.h"
#include "platform/Messages.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

FrmElecRemImport::FrmElecRemImport(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FrmElecRemImport"));
    setProperty(kPropiedadTag, QStringLiteral("1351"));

    auto* Frame1 = crearMarco(this, QStringLiteral("Frame1"));
    m_LblRemesa = crearEtiqueta(Frame1, QStringLiteral("LblRemesa"));
    m_LblRemesa->setWordWrap(true);
    auto* LblDescRem = crearEtiqueta(Frame1, QStringLiteral("LblDescRem"));
    LblDescRem->setWordWrap(true);
    QLabel* Picture1 = colocarCabecera(Frame1, style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(38, 38),
                                       m_LblRemesa, LblDescRem, QMargins(6, 6, 6, 6));
    Picture1->setFixedSize(38, 38);

    auto* FraEleccion = crearMarco(this, QStringLiteral("FraEleccion"));
    auto* opciones = new QVBoxLayout(FraEleccion);
    opciones->setContentsMargins(22, 8, 8, 8);
    const char* tags[] = {"1348", "1349", "1350"};
    for (int i = 0; i < 3; ++i) {
        m_OptAccion[i] = crearOpcion(FraEleccion, QStringLiteral("OptAccion_%1").arg(i), tags[i]);
        opciones->addWidget(m_OptAccion[i]);
    }
    m_OptAccion[0]->setChecked(true);

    m_CmdAceptar = crearBoton(this, QStringLiteral("CmdAceptar"), "0001", false);
    m_CmdAceptar->setDefault(true);
    QHBoxLayout* botones = crearFilaBotones({m_CmdAceptar});

    auto* principal = new QVBoxLayout(this);
    principal->setContentsMargins(4, 6, 4, 8);
    principal->addWidget(Frame1);
    principal->addWidget(FraEleccion);
    principal->addLayout(botones);

    connect(m_CmdAceptar, &QPushButton::clicked, this, &FrmElecRemImport::CmdAceptar_Click);
    new KeyPreview(this, [this](QKeyEvent* event) {
        // Space does not press Aceptar.
        if (event->key() == Qt::Key_Space && focusWidget() == m_CmdAceptar)
            return true;
        // Esc closes the question without an answer.
        return ControlTeclaFormulario(event, this);
    });

    try {
        TraducirFormulario(this);
    } catch (const AppError& error) {
        MsgBox(QString::number(error.number()) + QLatin1Char(' ') + error.description(), Msg::Critical, windowTitle());
    }
    setFixedSize(qMax(sizeHint().width(), 330), sizeHint().height());
    CentrarFormulario(this);
}

void FrmElecRemImport::setTextoRemesa(const QString& strTexto)
{
    m_LblRemesa->setText(strTexto);
    // A long description wraps: the window grows by the lines the label needs at its width.
    const int falta = m_LblRemesa->heightForWidth(m_LblRemesa->width()) - m_LblRemesa->height();
    if (falta > 0) {
        setFixedSize(width(), height() + falta);
        CentrarFormulario(this);
    }
}

void FrmElecRemImport::CmdAceptar_Click()
{
    Elegir();
    accept();
}

void FrmElecRemImport::closeEvent(QCloseEvent* event)
{
    // Only the user's own close box, a close that the window system delivers, answers as Aceptar
    // would: the option shown is the answer. Any other close (Esc, a quit, a session's end, the
    // program's close()) leaves no answer, so that no batch is emptied by a close the user did
    // not choose.
    if (event->spontaneous())
        Elegir();
    QDialog::closeEvent(event);
}

void FrmElecRemImport::Elegir()
{
    for (int i = 0; i < 3; ++i) {
        if (m_OptAccion[i]->isChecked()) {
            m_strEleccion = QString::number(i + 1);
            break;
        }
    }
}

QString strElegirRemesaExistente(QWidget* parent, const RemesaExistente& remesa)
{
    QPointer<FrmElecRemImport> frm = new FrmElecRemImport(parent);
    // The batch that overwriting would empty, as the user knows it from the grid: a name typed
    // otherwise (with doubled apostrophes, say) may find it.
    const QString strFecha =
        remesa.fecEmision.isValid() ? QStringLiteral(", del ") + strFechaRejilla(remesa.fecEmision) + u',' : QString();
    frm->setTextoRemesa(QStringLiteral("La remesa ") + remesa.strDescripcion + strFecha + QStringLiteral(" ya existe."));
    frm->exec();
    if (!frm)
        return {};
    const QString strEleccion = frm->strEleccion();
    delete frm;
    return strEleccion;
}
