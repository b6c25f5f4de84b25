/*
 * Gives the windows their shared behaviour. recorrerControles walks a window's tree and hands each
 * control to a visitor: TraducirFormulario passes traducirControl, which adds the language base to
 * the control's code and fetches the text through textoTabla, and LimpiarFormulario passes one
 * that empties fields. The key functions turn Qt keys into virtual key codes, mark activity in
 * gblnActividad and close the window on Esc. The remaining functions place a window on its screen
 * and complete or fill combos.
 */
#include "core/ui/Formularios.h"

#include "core/Clock.h"
#include "core/Globales.h"
#include "core/StringTable.h"
#include "platform/AppError.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QFontMetrics>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QCheckBox>
#include <QScreen>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>

#include <exception>
#include <functional>
#include <optional>

namespace {

const QString kFuente = QStringLiteral("TraducirFormulario");

// Qt builds the insides of its widgets (viewports, scroll bars, the line edit of a spin box) as
// children named "qt_…"; they are no controls of the window.
bool esInterno(const QObject* object)
{
    return object->objectName().startsWith(QLatin1String("qt_"));
}

// Every control of the window in creation order: child widgets depth first, the actions added to
// each widget (menu items) and actions owned by the window tree, each once.
void recorrerControles(QObject* padre, QSet<QAction*>& acciones, const std::function<void(QObject*)>& visitar)
{
    // The list is walked while the visitor runs, so a visitor must not add children to the widget
    // being walked or delete any.
    for (QObject* hijo : padre->children()) {
        if (esInterno(hijo))
            continue;
        if (auto* accion = qobject_cast<QAction*>(hijo)) {
            if (!acciones.contains(accion)) {
                acciones.insert(accion);
                visitar(accion);
            }
            continue;
        }
        auto* widget = qobject_cast<QWidget*>(hijo);
        if (!widget)
            continue;
        visitar(widget);
        // An action owned by the window may also hang on a menu and a toolbar and so turn up in
        // several lists. The set is shared by the whole recursion, which is why only the first
        // find is visited.
        for (QAction* accion : widget->actions()) {
            if (!acciones.contains(accion)) {
                acciones.insert(accion);
                visitar(accion);
            }
        }
        recorrerControles(widget, acciones, visitar);
    }
}

void recorrerControles(QWidget* frm, const std::function<void(QObject*)>& visitar)
{
    QSet<QAction*> acciones;
    recorrerControles(frm, acciones, visitar);
}

// The code a tag holds; nothing for an absent or blank tag, error 13 for one that is no number.
std::optional<int> codigoDeTag(const QObject* object)
{
    const QVariant tag = object->property(kPropiedadTag);
    if (!tag.isValid() || tag.isNull())
        return std::nullopt;
    // Text is read in base ten, so "0059" and the number 59 give the same code, and blanks around
    // it do not matter. Text is handled apart because a blank one means "no code", while a failed
    // conversion is an error.
    if (tag.typeId() == QMetaType::QString || tag.typeId() == QMetaType::QByteArray) {
        const QString texto = tag.toString().trimmed();
        if (texto.isEmpty())
            return std::nullopt;
        bool ok = false;
        const int codigo = texto.toInt(&ok);
        if (!ok)
            throw AppError(13, kFuente, QStringLiteral("No coinciden los tipos"));
        return codigo;
    }
    bool ok = false;
    const int codigo = tag.toInt(&ok);
    if (!ok)
        throw AppError(13, kFuente, QStringLiteral("No coinciden los tipos"));
    return codigo;
}

QString textoTabla(int numero)
{
    // An empty text counts as missing, so a control is not silently blanked. The number in the
    // message already includes the language base, for example 10059 for the tag "0059" in language
    // 1.
    const QString texto = LoadResString(numero);
    if (texto.isEmpty())
        throw AppError(326, kFuente,
                       QStringLiteral("No se encontró el recurso con el identificador '%1'").arg(numero));
    return texto;
}

// A label without buddy shows its ampersands as they were meant: "&&" as "&", a single "&" as the
// underline mark that such a label does not draw.
QString textoEtiqueta(const QLabel* etiqueta, const QString& texto)
{
    // With a buddy, QLabel treats the ampersands itself, so the text must reach it unchanged.
    if (etiqueta->buddy())
        return texto;
    QString resultado;
    resultado.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) {
        // An ampersand and the character after it are taken as a pair: "A && B" gives "A & B",
        // "&Nombre" gives "Nombre", and one at the very end disappears.
        if (texto[i] == u'&') {
            if (i + 1 < texto.size() && texto[i + 1] == u'&')
                resultado += u'&';
            ++i;
            if (i < texto.size() && texto[i] != u'&')
                resultado += texto[i];
            continue;
        }
        resultado += texto[i];
    }
    return resultado;
}

bool esNumeroDeCabecera(const QString& texto)
{
    const QString limpio = texto.trimmed();
    if (limpio.isEmpty())
        return false;
    // Only the plain digits 0 to 9 count, so headers such as "-5" or "1.5" are texts and stay as
    // they are.
    for (const QChar c : limpio) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

void traducirCabecera(QTableView* grid, int base)
{
    QAbstractItemModel* modelo = grid->model();
    if (!modelo)
        return;
    if (grid->objectName() != QLatin1String("sprGrid")) {
        // The height is 14 points or the font's height plus 4 pixels, whichever is larger: at 96
        // dpi 14 points are 19 pixels, so a font 16 pixels high gives 20.
        const int alto = qMax(qRound(14.0 * grid->logicalDpiY() / 72.0), grid->fontMetrics().height() + 4);
        grid->horizontalHeader()->setFixedHeight(alto);
    }
    for (int columna = 0; columna < modelo->columnCount(); ++columna) {
        const QString texto = modelo->headerData(columna, Qt::Horizontal, Qt::DisplayRole).toString();
        // In language 1 the header "0062" becomes text 10062. The text takes the code's place in
        // the model, so the codes must be put back before a header can be translated into another
        // language.
        if (esNumeroDeCabecera(texto))
            modelo->setHeaderData(columna, Qt::Horizontal, textoTabla(texto.trimmed().toInt() + base), Qt::DisplayRole);
    }
}

void traducirTabs(QTabBar* tabs, const QString& texto)
{
    // With a single tab, or none, nothing is changed.
    for (int i = 0; i < tabs->count() - 1; ++i)
        tabs->setTabText(i, texto);
}

void traducirControl(QObject* control, int base)
{
    if (auto* accion = qobject_cast<QAction*>(control)) {
        // An action without the property reads as 0 and keeps its text; 45 in language 2 takes
        // text 20045.
        const int ayuda = accion->property(kPropiedadAyuda).toInt();
        if (ayuda > 0)
            accion->setText(textoTabla(ayuda + base));
        return;
    }
    const std::optional<int> codigo = codigoDeTag(control);
    // Header cells are looked at only in a grid without a tag; a tagged grid matches no branch
    // below and stays as it is.
    if (!codigo) {
        if (auto* grid = qobject_cast<QTableView*>(control))
            traducirCabecera(grid, base);
        return;
    }
    // The table is read inside the branch that matches, so a tag on a control of another kind,
    // such as a plain frame, is ignored even when its code has no text. The QAbstractButton test
    // takes in push buttons, option buttons and check boxes.
    const int numero = *codigo + base;
    if (auto* caja = qobject_cast<QLineEdit*>(control))
        caja->setText(textoTabla(numero));
    else if (auto* texto = qobject_cast<QTextEdit*>(control))
        texto->setPlainText(textoTabla(numero));
    else if (auto* textoPlano = qobject_cast<QPlainTextEdit*>(control))
        textoPlano->setPlainText(textoTabla(numero));
    else if (auto* boton = qobject_cast<QAbstractButton*>(control))
        boton->setText(textoTabla(numero));
    else if (auto* etiqueta = qobject_cast<QLabel*>(control))
        etiqueta->setText(textoEtiqueta(etiqueta, textoTabla(numero)));
    else if (auto* marco = qobject_cast<QGroupBox*>(control))
        marco->setTitle(textoTabla(numero));
    else if (auto* pestanas = qobject_cast<QTabWidget*>(control))
        traducirTabs(pestanas->tabBar(), textoTabla(numero));
    else if (auto* barra = qobject_cast<QTabBar*>(control))
        traducirTabs(barra, textoTabla(numero));
}

QString nombreVentana(const QWidget* widget)
{
    // A window without an object name goes by its class name, which is the window's own only if
    // its class has Q_OBJECT.
    const QWidget* ventana = widget->window();
    return ventana->objectName().isEmpty() ? QString::fromLatin1(ventana->metaObject()->className())
                                           : ventana->objectName();
}

} // namespace

int lngBaseIdioma()
{
    switch (gintIdioma) {
    case 1: return 10000;
    case 2: return 20000;
    default: return 30000;
    }
}

void TraducirFormulario(QWidget* frm)
{
    const int base = lngBaseIdioma();
    if (const std::optional<int> codigo = codigoDeTag(frm))
        frm->setWindowTitle(textoTabla(*codigo + base));
    recorrerControles(frm, [base](QObject* control) { traducirControl(control, base); });
}

void CentrarFormulario(QWidget* frm)
{
    const QScreen* pantalla = frm->screen();
    if (!pantalla)
        return;
    const QRect area = pantalla->geometry();
    // Until a window is shown or resized, its current size is only Qt's default, so the size hint
    // stands in for it. A window without a valid hint has nothing better than its current size.
    const bool tamanoFijado = frm->isVisible() || frm->testAttribute(Qt::WA_Resized) || !frm->sizeHint().isValid();
    const QSize tamano = tamanoFijado ? frm->frameGeometry().size() : frm->sizeHint().expandedTo(frm->minimumSize());
    // The screen's origin counts when there are several: on a screen that starts at x 1920 and is
    // 1920 wide, a window 400 wide goes to 1920 + 960 - 200 = 2680.
    frm->move(area.x() + area.width() / 2 - tamano.width() / 2, area.y() + area.height() / 2 - tamano.height() / 2);
}

int intAnchoTitulo(const QWidget* frm)
{
    QFont negrita = frm->font();
    negrita.setBold(true);
    return QFontMetrics(negrita).horizontalAdvance(frm->windowTitle()) + 120;
}

void ControlTeclaFormulario(int intKeyCode, QWidget* frm)
{
    gblnActividad = true;
    if (intKeyCode == kTeclaEscVirtual)
        frm->close();
}

bool ControlTeclaFormulario(const QKeyEvent* event, QWidget* frm)
{
    const int codigo = intCodigoTeclaVirtual(event);
    ControlTeclaFormulario(codigo, frm);
    // True says that the key was Esc, not that the window closed, since its close handling may
    // have refused.
    return codigo == kTeclaEscVirtual;
}

bool blnTeclaVentana(QKeyEvent* event, QWidget* ventana)
{
    QWidget* foco = ventana->focusWidget();
    if (!foco || foco == ventana) {
        ControlTeclaFormulario(event, ventana);
        return true;
    }
    gblnActividad = true;
    // Esc is reported as handled although nothing closes, because a QDialog that received it would
    // reject itself.
    return event->key() == Qt::Key_Escape;
}

int intCodigoTeclaVirtual(const QKeyEvent* event)
{
    // Qt's codes for the special keys differ from the virtual ones, so these are mapped one by
    // one. Letters, digits and function keys run in sequence in both, so an offset is enough: F5
    // gives 112 + 4 = 116. Digits of the numeric keypad give the same codes as the top row.
    const int tecla = event->key();
    switch (tecla) {
    case Qt::Key_Escape: return kTeclaEscVirtual;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 9;
    case Qt::Key_Delete: return 46;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    default: break;
    }
    if (tecla >= Qt::Key_A && tecla <= Qt::Key_Z)
        return 65 + (tecla - Qt::Key_A);
    if (tecla >= Qt::Key_0 && tecla <= Qt::Key_9)
        return 48 + (tecla - Qt::Key_0);
    if (tecla >= Qt::Key_F1 && tecla <= Qt::Key_F12)
        return 112 + (tecla - Qt::Key_F1);
    return 0;
}

void AutoCompletarCombo(QComboBox* cbo, int& intTecla)
{
    const int tecla = intTecla;
    // Cleared before the first return, so a caller gets 0 back on each path.
    intTecla = 0;
    if (!((tecla >= 32 && tecla <= 127) || tecla == 241 || tecla == 209))
        return;
    QLineEdit* caja = cbo->lineEdit();
    QString prefijo = caja ? caja->text() : cbo->currentText();
    // The selected part is the completion offered for the previous key, not something typed. With
    // "EURO" shown and "URO" selected, typing "u" looks up "Eu", finds "EURO" again and now
    // selects "RO".
    if (caja && caja->hasSelectedText())
        prefijo.truncate(caja->selectionStart());
    prefijo += QChar(tecla);
    const int indice = cbo->findText(prefijo, Qt::MatchStartsWith);
    if (indice < 0)
        return;
    cbo->setCurrentIndex(indice);
    if (caja) {
        const QString elemento = cbo->itemText(indice);
        // The item's own spelling replaces what was typed. The selection has to come after it,
        // because setting the text drops any selection.
        cbo->setEditText(elemento);
        caja->setSelection(static_cast<int>(prefijo.size()), static_cast<int>(elemento.size() - prefijo.size()));
    }
}

void LimpiarFormulario(QWidget* frm)
{
    try {
        recorrerControles(frm, [](QObject* control) {
            if (auto* caja = qobject_cast<QLineEdit*>(control)) {
                // The line edit inside a combo or spin box belongs to that control, and clearing
                // it would wipe the value shown there.
                QWidget* padre = caja->parentWidget();
                if (!qobject_cast<QComboBox*>(padre) && !qobject_cast<QAbstractSpinBox*>(padre))
                    caja->clear();
            } else if (auto* texto = qobject_cast<QTextEdit*>(control)) {
                texto->clear();
            } else if (auto* textoPlano = qobject_cast<QPlainTextEdit*>(control)) {
                textoPlano->clear();
            } else if (auto* fecha = qobject_cast<QDateTimeEdit*>(control); fecha && !qobject_cast<QTimeEdit*>(fecha)) {
                fecha->setDate(Clock::today());
            } else if (auto* opcion = qobject_cast<QRadioButton*>(control)) {
                // An exclusive option button cannot be switched off by itself.
                const bool exclusiva = opcion->autoExclusive();
                // The group rule is lifted only for this change and then put back, so the buttons
                // exclude each other again afterwards.
                opcion->setAutoExclusive(false);
                opcion->setChecked(false);
                opcion->setAutoExclusive(exclusiva);
            } else if (auto* casilla = qobject_cast<QCheckBox*>(control)) {
                casilla->setCheckState(Qt::Unchecked);
            }
        });
    } catch (const std::exception&) {
        // A window's own handlers may throw from the changes above; the fields not reached yet
        // keep their values, as callers expect of this pass.
        return;
    }
}

void CargarComboDivisas(QComboBox* cbo, const QList<QPair<QString, QString>>& divisas)
{
    // Both names must match; the same combo name in another window keeps the euro row.
    const bool sinEuro = cbo->objectName().compare(QLatin1String("cboDivPago"), Qt::CaseInsensitive) == 0
                         && nombreVentana(cbo).compare(QLatin1String("FrmMantenimientoOrdenes"), Qt::CaseInsensitive) == 0;
    cbo->clear();
    for (const auto& [codigo, descripcion] : divisas) {
        const QString texto = descripcion.trimmed();
        // The whole trimmed description is compared, ignoring case: " Euro " is left out, "EURO X"
        // stays.
        if (sinEuro && texto.toUpper() == QLatin1String("EURO"))
            continue;
        cbo->addItem(texto, codigo);
    }
    if (cbo->count() > 0) {
        cbo->setCurrentIndex(0);
        // An editable combo has a text of its own, which is set to agree with the chosen item, or
        // emptied below when there are no rows.
        if (cbo->isEditable())
            cbo->setEditText(cbo->itemText(0));
    } else if (cbo->isEditable()) {
        cbo->setEditText(QString());
    }
}
