/*
 * Shows the configured folders and files, which can only be read here, and lets the user change
 * the inactivity limit. The constructor builds the controls with their text codes, connects them
 * and only then translates, sizes and centres the window. From there the window ends in one of two
 * ways: cmdAceptar_Click checks the limit, stores it in the registry and in the globals and
 * accepts, while reject asks first if mblnCambios says that keys were typed in the box.
 */
#include "core/ui/FrmConfiguracion.h"

#include "core/ClassRegistry.h"
#include "core/ui/FiltroTeclas.h"
#include "core/ui/Controles.h"
#include "core/ui/Formularios.h"
#include "core/Globales.h"
#include "core/ui/KeyPreview.h"
#include "core/StringTable.h"
#include "platform/Messages.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <cmath>
#include <optional>

namespace {

// The limit as the box holds it: a number in the user's notation, rounded to whole minutes.
std::optional<qint32> leerMinutos(const QString& texto)
{
    // The box may hold more than digits, since pasted text passes the key filter. An empty box
    // fails here, and in a locale with a decimal comma "1,5" is read as 1.5.
    bool ok = false;
    const double valor = QLocale().toDouble(texto.trimmed(), &ok);
    // The bound keeps the cast to 32 bits within range.
    if (!ok || !std::isfinite(valor) || std::abs(valor) > 2147483647.0)
        return std::nullopt;
    // Under the default rounding mode halves go to the even number: 1.5 and 2.5 both give 2.
    return static_cast<qint32>(std::nearbyint(valor));
}

} // namespace

FrmConfiguracion::FrmConfiguracion(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FrmConfiguracion"));
    // Only the code is set here; the caption appears when TraducirFormulario runs at the end.
    setProperty(kPropiedadTag, QStringLiteral("0136"));

    // Banner
    auto* Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setAutoFillBackground(true);
    Frame1->setBackgroundRole(QPalette::Base);
    auto* LblConfiguracion = crearEtiqueta(Frame1, QStringLiteral("LblConfiguracion"), "0539");
    QFont negrita = LblConfiguracion->font();
    negrita.setBold(true);
    LblConfiguracion->setFont(negrita);
    auto* Texto = crearEtiqueta(Frame1, QStringLiteral("Texto"), "0126");
    colocarCabecera(Frame1, style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(32, 32), LblConfiguracion, Texto,
                    QMargins(12, 8, 12, 8), 8);

    // Folders and files
    auto* rutas = new QGridLayout;
    rutas->setContentsMargins(12, 10, 12, 4);
    rutas->setVerticalSpacing(2);
    rutas->setColumnMinimumWidth(0, 420);
    int fila = 0;
    auto addPair = [&](QLabel* caption, QLabel* value) {
        // Each pair after the first begins with a spacer row: the first pair takes rows 0 and 1,
        // the second has its spacer in row 2 and its labels in rows 3 and 4.
        if (fila > 0)
            rutas->addItem(new QSpacerItem(0, 6), fila++, 0);
        rutas->addWidget(caption, fila++, 0);
        rutas->addWidget(value, fila++, 0);
    };
    addPair(crearEtiqueta(this, QStringLiteral("LblExport"), "0127"),
            valueLabel(QStringLiteral("lblRutaExport"), gstrRutaExportacion));
    addPair(crearEtiqueta(this, QStringLiteral("LblHist"), "0128"),
            valueLabel(QStringLiteral("lblRutaHist"), gstrRutaHistorico));
    addPair(crearEtiqueta(this, QStringLiteral("LblBackup"), "1129"),
            valueLabel(QStringLiteral("LblDirBackup"), gstrRutaCopiaBBDD));
    addPair(crearEtiqueta(this, QStringLiteral("LblFileImport"), nullptr, nullptr, QStringLiteral("Directorio de ubicación de Ficheros a importar")),
            valueLabel(QStringLiteral("LblDirFileImport"), gstrRutaImportacion));
    addPair(crearEtiqueta(this, QStringLiteral("Label4"), nullptr, nullptr, QStringLiteral("Fichero de Cuentas válidas")),
            valueLabel(QStringLiteral("LblFileCuentasValidas"), gstrFicheroCuentasValidas));

    // Inactivity limit
    auto* Label1 = crearEtiqueta(this, QStringLiteral("Label1"), nullptr, nullptr, QStringLiteral("Control de Inactividad"));
    m_txtInactividad = new QLineEdit(QString::number(glngInactivityTimer), this);
    m_txtInactividad->setObjectName(QStringLiteral("txtInactividad"));
    m_txtInactividad->setMaxLength(3);
    m_txtInactividad->setAlignment(Qt::AlignRight);
    // Room for four digits, one more than the box accepts, plus 16 pixels for frame and margins.
    m_txtInactividad->setFixedWidth(m_txtInactividad->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 16);
    Label1->setBuddy(m_txtInactividad);
    auto* Label2 = crearEtiqueta(this, QStringLiteral("Label2"), nullptr, nullptr, QStringLiteral("Minutos"));
    auto* inactividad = new QHBoxLayout;
    inactividad->setContentsMargins(12, 6, 12, 6);
    inactividad->addWidget(Label1);
    inactividad->addSpacing(8);
    inactividad->addWidget(m_txtInactividad);
    inactividad->addSpacing(6);
    inactividad->addWidget(Label2);
    inactividad->addStretch(1);

    // Button
    auto* Frame2 = new QFrame(this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    m_cmdAceptar = new QPushButton(Frame2);
    m_cmdAceptar->setObjectName(QStringLiteral("cmdAceptar"));
    m_cmdAceptar->setProperty(kPropiedadTag, QStringLiteral("0001"));
    m_cmdAceptar->setFlat(true);
    m_cmdAceptar->setMinimumWidth(90);
    auto* botones = new QHBoxLayout(Frame2);
    botones->setContentsMargins(12, 4, 12, 10);
    botones->addStretch(1);
    botones->addWidget(m_cmdAceptar);

    auto* principal = new QVBoxLayout(this);
    principal->setContentsMargins(0, 0, 0, 0);
    principal->setSpacing(0);
    // Ties the window to the size its layout asks for, so the user cannot resize it and it follows
    // any change in the texts.
    principal->setSizeConstraint(QLayout::SetFixedSize);
    principal->addWidget(Frame1);
    principal->addWidget(crearLinea(this, QStringLiteral("Line1"), QPalette::Mid));
    principal->addLayout(rutas);
    principal->addSpacing(8);
    principal->addWidget(crearLinea(this, QStringLiteral("Line2"), QPalette::Mid));
    principal->addLayout(inactividad);
    principal->addWidget(Frame2);

    connect(m_cmdAceptar, &QPushButton::clicked, this, &FrmConfiguracion::cmdAceptar_Click);
    // The filter is owned by the box, so no pointer to it is kept. Its signal comes for typed
    // characters and for shortcuts such as paste, and each one marks the window as changed.
    connect(FiltroTeclas::numero(m_txtInactividad), &FiltroTeclas::teclaPulsada, this, [this] { mblnCambios = true; });
    // Esc calls close(), and QDialog answers that with reject(), so Esc and the title bar's close
    // button both meet the question asked there.
    new KeyPreview(this, [this](QKeyEvent* event) { return ControlTeclaFormulario(event, this); });

    // The order matters: the texts decide the size, and the size decides the centred position.
    // Controls and tags must all be in place by now, because the translation is a single pass over
    // what exists.
    TraducirFormulario(this);
    adjustSize();
    CentrarFormulario(this);
    m_txtInactividad->setFocus();
}

QLabel* FrmConfiguracion::valueLabel(const QString& name, const QString& text)
{
    auto* label = crearEtiqueta(this, name, nullptr, nullptr, text);
    label->setFrameShape(QFrame::StyledPanel);
    label->setFrameShadow(QFrame::Sunken);
    // Lets the user select a path with the mouse and copy it, though it cannot be edited.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Keeps the frame one line high when the path is empty.
    label->setMinimumHeight(label->fontMetrics().height() + 6);
    label->setWordWrap(true);
    return label;
}

void FrmConfiguracion::cmdAceptar_Click()
{
    const QString texto = m_txtInactividad->text();
    const std::optional<qint32> minutos = leerMinutos(texto);
    // The window stays open with the text as typed, so the user can correct it.
    if (!minutos) {
        MsgBox(QStringLiteral("El valor del control de inactividad debe ser numérico"), Msg::OkOnly | Msg::Information,
               QStringLiteral("Error"));
        return;
    }
    // An unchanged limit touches neither the registry nor the running count.
    if (*minutos != glngInactivityTimer) {
        // A failed write leaves the former limit for the next start; this session uses the new one.
        ClassRegistry().CreateKeyValue(HKEY_LOCAL_MACHINE, kClaveRegistroEscritura, QStringLiteral("InactivityTimer"), texto);
        glngInactivityTimer = *minutos;
        // The count starts again, so minutes gathered under the former limit do not weigh against
        // the new one.
        glngMinutosInactivo = 0;
    }
    // Lowered before the window closes, so that a later reject() on the same object does not ask
    // about changes already taken.
    mblnCambios = false;
    accept();
}

void FrmConfiguracion::reject()
{
    // The tests run from left to right, so the box appears only when there are changes and
    // glngMinutosInactivo is not -1; at -1 the window closes without asking. Answering No returns
    // before QDialog::reject, which keeps the window open and its contents intact.
    if (mblnCambios && glngMinutosInactivo != -1
        && MsgBox(LoadResString(11142), Msg::YesNo | Msg::Question, windowTitle()) == Msg::No)
        return;
    QDialog::reject();
}
