/*
 * Builds a small dialog that writes one text into all the orders selected in a grid. Edits pass
 * through txtValor_Change, which cuts the text to the limit; the accept button runs
 * ActualizarDatos, which saves through COrdenesCtrl and has the main window reload its orders.
 * intCampo starts at 0, so the opener has to set it to 3 before the user accepts, or nothing is
 * saved.
 */
#include "orders/FrmActualizarObservacionesOrden.h"

#include "core/StringTable.h"
#include "core/VentanaPrincipal.h"
#include "core/ui/Controles.h"
#include "core/ui/Formularios.h"
#include "core/ui/KeyPreview.h"
#include "core/ui/MostrarError.h"
#include "core/ui/SpreadGrid.h"
#include "orders/COrdenesCtrl.h"
#include "platform/AppError.h"
#include "platform/Messages.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Measured on the stored form: 70 letters and one line break already fill it, 70 + 2 = 72.
constexpr int kMaxObservaciones = 72;

// The text as it is stored: every line break as CR LF.
QString textoGuardado(const QString& texto)
{
    QString guardado = texto;
    // Existing pairs become a bare LF first; otherwise the next replacement would turn CR LF into
    // CR CR LF.
    guardado.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    guardado.replace(u'\n', QStringLiteral("\r\n"));
    return guardado;
}

} // namespace

FrmActualizarObservacionesOrden::FrmActualizarObservacionesOrden(VentanaPrincipal* principal, SpreadGrid* sprOrdenes,
                                                                 QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_principal(principal)
    , m_sprOrdenes(sprOrdenes)
{
    setObjectName(QStringLiteral("FrmActualizarObservacionesOrden"));
    setProperty(kPropiedadTag, QStringLiteral("0780"));
    // The dialog must therefore be created with new, and its pointer must not be used once it has
    // closed.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* Picture1 = crearEtiqueta(this, QStringLiteral("Picture1"));
    Picture1->setPixmap(style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(32, 32));
    auto* lblTitulo = crearEtiqueta(this, QStringLiteral("lblTitulo"), "0039");
    QFont negrita = lblTitulo->font();
    negrita.setBold(true);
    lblTitulo->setFont(negrita);
    auto* lblExplicacion = crearEtiqueta(
        this, QStringLiteral("lblExplicacion"), nullptr, nullptr,
        QStringLiteral("Recuerde que el campo observaciones tiene una longitud maxima de 72 caracteres"));
    lblExplicacion->setWordWrap(true);
    m_txtValor = new QPlainTextEdit(this);
    m_txtValor->setObjectName(QStringLiteral("txtValor"));
    m_txtValor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_txtValor->setFixedHeight(70);
    auto* lblCampo = crearEtiqueta(this, QStringLiteral("lblCampo"), "0039", m_txtValor);
    auto* CmdAceptar = crearBoton(this, QStringLiteral("CmdAceptar"), "0001");
    auto* CmdCancelar = crearBoton(this, QStringLiteral("CmdCancelar"), "0002");

    auto* cabecera = new QHBoxLayout;
    cabecera->setSpacing(10);
    cabecera->addWidget(Picture1);
    auto* textos = new QVBoxLayout;
    textos->addWidget(lblTitulo);
    textos->addWidget(lblExplicacion);
    cabecera->addLayout(textos, 1);
    auto* botones = crearFilaBotones({CmdAceptar, CmdCancelar});
    auto* capa = new QVBoxLayout(this);
    capa->setContentsMargins(14, 12, 14, 12);
    capa->setSpacing(10);
    capa->addLayout(cabecera);
    capa->addWidget(lblCampo);
    capa->addWidget(m_txtValor);
    capa->addLayout(botones);
    setMinimumWidth(420);

    connect(m_txtValor, &QPlainTextEdit::textChanged, this, &FrmActualizarObservacionesOrden::txtValor_Change);
    connect(CmdAceptar, &QPushButton::clicked, this, [this] {
        ActualizarDatos();
        // Runs whatever ActualizarDatos did, so the dialog also closes after a blank text or a
        // failure that was shown.
        accept();
    });
    connect(CmdCancelar, &QPushButton::clicked, this, &QDialog::reject);
    aceptarConIntro(this, CmdAceptar);
    new KeyPreview(this, [this](QKeyEvent* event) { return ControlTeclaFormulario(event, this); });

    // Both calls take the whole form, so they come after the controls and the layout exist.
    TraducirFormulario(this);
    CentrarFormulario(this);
}

void FrmActualizarObservacionesOrden::txtValor_Change()
{
    // The box takes no more than the field holds.
    QString texto = m_txtValor->toPlainText();
    // Leaving early keeps the cursor and the undo history, which setPlainText below resets.
    if (textoGuardado(texto).size() <= kMaxObservaciones)
        return;
    // Measured again after each cut, because a line break frees two characters: 71 letters and a
    // final break are stored as 73, and one cut brings them to 71.
    while (!texto.isEmpty() && textoGuardado(texto).size() > kMaxObservaciones)
        texto.chop(1);
    // Without the blocker, setPlainText would emit textChanged and run this slot again from inside
    // itself.
    const QSignalBlocker bloqueo(m_txtValor);
    m_txtValor->setPlainText(texto);
    // setPlainText leaves the cursor at the start; moving it to the end lets the user go on
    // typing.
    QTextCursor cursor = m_txtValor->textCursor();
    cursor.movePosition(QTextCursor::End);
    m_txtValor->setTextCursor(cursor);
}

void FrmActualizarObservacionesOrden::ActualizarDatos()
{
    if (intCampo != 3)
        return;
    const QString strValor = textoGuardado(m_txtValor->toPlainText());
    // Trimming serves this test only; the text is passed on with its outer spaces.
    if (strValor.trimmed().isEmpty())
        return;
    try {
        const qint32 lngremesa = m_principal ? m_principal->IdRemesaSeleccionada() : 0;
        COrdenesCtrl().UpdateCampoOrden(intCampo, strValor, m_sprOrdenes->selectedIds(), lngremesa);
    } catch (const AppError& error) {
        // The error stops here, so the reload below runs after a failure too.
        MostrarFalloOTexto(error, LoadResString(10780), error.description(), Msg::OkOnly | Msg::Information);
    }
    if (m_principal)
        m_principal->RecargarOrdenes();
}
