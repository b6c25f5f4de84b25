/*
 * Builds the controls and small layouts that windows are put together from, setting on each
 * control its object name and, where one is given, its text code. The controls belong to the
 * parent passed in, as usual in Qt, while the row from crearFilaBotones has no parent until a
 * caller places it. Some controls carry behaviour for as long as they live: resaltarAlPasar
 * installs an event filter, and crearCaja and crearCajaMultilinea connect handlers to the box's
 * own text signals. crearBoton turns auto-default off, and aceptarConIntro turns it on again for a
 * whole dialog.
 */
#include "core/ui/Controles.h"

#include "core/ui/Formularios.h"
#include "core/ui/SpreadGrid.h"

#include <QCheckBox>
#include <QDialog>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCursor>
#include <QVBoxLayout>

#include <memory>
#include <optional>

int intAnchoCaracteres(const QWidget* control, int n)
{
    // With a "0" 7 pixels wide, 20 characters give 7 * 20 + 14 = 154 pixels.
    return control->fontMetrics().horizontalAdvance(QLatin1Char('0')) * n + 14;
}

QPushButton* crearBoton(QWidget* parent, const QString& name, const char* tag, bool plano)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    // A null tag leaves the property unset, which is how crearBotonTexto makes a button with a
    // literal caption.
    if (tag)
        button->setProperty(kPropiedadTag, QString::fromLatin1(tag));
    button->setFlat(plano);
    // In a QDialog a push button is auto-default unless told otherwise, and Enter in a box could
    // then press it.
    button->setAutoDefault(false);
    button->setMinimumWidth(90);
    return button;
}

QPushButton* crearBotonTexto(QWidget* parent, const QString& name, const QString& texto, bool plano)
{
    QPushButton* button = crearBoton(parent, name, nullptr, plano);
    button->setText(texto);
    return button;
}

namespace {

// Raises the button it watches while the pointer is over it.
class ResaltadoAlPasar : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (auto* boton = qobject_cast<QPushButton*>(watched)) {
            if (event->type() == QEvent::Enter)
                boton->setFlat(false);
            else if (event->type() == QEvent::Leave)
                boton->setFlat(true);
        }
        // The base filter returns false, so the button still receives the Enter and Leave events
        // itself.
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void resaltarAlPasar(QPushButton* boton)
{
    boton->setFlat(true);
    // The filter is a child of the button and is deleted with it.
    boton->installEventFilter(new ResaltadoAlPasar(boton));
}

void aceptarConIntro(QDialog* dialogo, QPushButton* aceptar)
{
    // Each button takes the default while it has the focus: Enter on it presses that button.
    const QList<QPushButton*> botones = dialogo->findChildren<QPushButton*>();
    // Reaches just the buttons that exist now; one added later keeps the auto-default setting it
    // was made with.
    for (QPushButton* boton : botones)
        boton->setAutoDefault(true);
    aceptar->setDefault(true);
}

QHBoxLayout* crearFilaBotones(std::initializer_list<QWidget*> botones)
{
    auto* fila = new QHBoxLayout;
    // The stretch comes first and takes the spare width, which pushes the buttons to the right.
    fila->addStretch(1);
    for (QWidget* boton : botones)
        fila->addWidget(boton);
    return fila;
}

void colocarMitades(QWidget* contenedor, QWidget* izquierda, QWidget* derecha, QLayout* pie)
{
    auto* mitades = new QHBoxLayout;
    mitades->addWidget(izquierda, 1);
    mitades->addWidget(derecha, 1);
    auto* principal = new QVBoxLayout(contenedor);
    // The halves take the spare height through their stretch of 1; pie has none and keeps the
    // height it needs.
    principal->addLayout(mitades, 1);
    principal->addLayout(pie);
}

QLabel* colocarCabecera(QWidget* marco, const QPixmap& imagen, QLabel* titulo, QLabel* texto, const QMargins& margenes,
                        int separacion)
{
    auto* Picture1 = new QLabel(marco);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setPixmap(imagen);
    auto* textos = new QVBoxLayout;
    textos->addWidget(titulo);
    textos->addWidget(texto);
    auto* cabecera = new QHBoxLayout(marco);
    cabecera->setContentsMargins(margenes);
    cabecera->addWidget(Picture1, 0, Qt::AlignTop);
    if (separacion > 0)
        cabecera->addSpacing(separacion);
    // Joining the layout installed on marco makes marco the parent of titulo and texto, whatever
    // parent they had.
    cabecera->addLayout(textos, 1);
    return Picture1;
}

QPushButton* crearBotonSeleccion(QWidget* parent, const QString& name)
{
    auto* button = new QPushButton(QStringLiteral("..."), parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    button->setFixedWidth(button->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 16);
    // sizePolicy() gives a copy, so the change takes effect only when it is set back on the
    // button.
    QSizePolicy politica = button->sizePolicy();
    politica.setRetainSizeWhenHidden(true);
    button->setSizePolicy(politica);
    return button;
}

QRadioButton* crearOpcion(QWidget* parent, const QString& name, const char* tag)
{
    auto* option = new QRadioButton(parent);
    option->setObjectName(name);
    if (tag)
        option->setProperty(kPropiedadTag, QString::fromLatin1(tag));
    return option;
}

QCheckBox* crearCasilla(QWidget* parent, const QString& name, const char* tag)
{
    auto* check = new QCheckBox(parent);
    check->setObjectName(name);
    if (tag)
        check->setProperty(kPropiedadTag, QString::fromLatin1(tag));
    return check;
}

QGroupBox* crearMarco(QWidget* parent, const QString& name, const char* tag)
{
    auto* frame = new QGroupBox(parent);
    frame->setObjectName(name);
    if (tag)
        frame->setProperty(kPropiedadTag, QString::fromLatin1(tag));
    return frame;
}

SpreadGrid* crearRejilla(QWidget* parent, const QString& name, QList<SpreadColumn> columnas)
{
    auto* grid = new SpreadGrid(parent);
    grid->setObjectName(name);
    grid->setColumns(std::move(columnas));
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QPalette colores = grid->palette();
    // Inactive is the group that changes here: it receives the Active highlight colours. Disabled
    // is left alone, so a disabled grid keeps its own look.
    for (const QPalette::ColorGroup grupo : {QPalette::Active, QPalette::Inactive}) {
        colores.setColor(grupo, QPalette::Highlight, grid->palette().color(QPalette::Active, QPalette::Highlight));
        colores.setColor(grupo, QPalette::HighlightedText, grid->palette().color(QPalette::Active, QPalette::HighlightedText));
    }
    grid->setPalette(colores);
    return grid;
}

QLabel* crearEtiqueta(QWidget* parent, const QString& name, const char* tag, QWidget* buddy, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    if (tag)
        label->setProperty(kPropiedadTag, QString::fromLatin1(tag));
    if (buddy)
        label->setBuddy(buddy);
    return label;
}

QLineEdit* crearCaja(QWidget* parent, const QString& name, int maxLength, int anchoEnCaracteres, bool fija)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setMaxLength(maxLength);
    // A text the window puts in (a value loaded) shows from its start, as it is read, however
    // long; QLineEdit would show its end. A user's edit keeps the cursor where it is: it is told
    // by textEdited before its textChanged, and a text a filter of the box sets in between is
    // part of it.
    auto edicion = std::make_shared<std::optional<QString>>();
    // The pending edit is shared by the two handlers, which outlive this function. Typing "b"
    // after "a" stores "ab"; the textChanged with "ab" then clears it and leaves the cursor. If a
    // filter sets "AB" in between, that textChanged differs from the stored "ab", so the edit
    // stays pending until its own signal comes.
    QObject::connect(box, &QLineEdit::textEdited, box, [edicion](const QString& texto) { *edicion = texto; });
    QObject::connect(box, &QLineEdit::textChanged, box, [box, edicion](const QString& texto) {
        if (edicion->has_value()) {
            if (**edicion == texto)
                edicion->reset();
            return;
        }
        box->setCursorPosition(0);
    });
    const int ancho = intAnchoCaracteres(box, anchoEnCaracteres);
    if (fija)
        box->setFixedWidth(ancho);
    else
        box->setMinimumWidth(ancho);
    return box;
}

QLineEdit* crearCajaPassword(QWidget* parent, const QString& name)
{
    QLineEdit* box = crearCaja(parent, name, 20, 20);
    box->setEchoMode(QLineEdit::Password);
    box->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    return box;
}

QFrame* crearLinea(QWidget* parent, const QString& name, QPalette::ColorRole color)
{
    auto* line = new QFrame(parent);
    line->setObjectName(name);
    line->setFrameShape(QFrame::HLine);
    // A plain line is drawn in the colour of the foreground role, so color decides how it looks.
    line->setFrameShadow(QFrame::Plain);
    line->setForegroundRole(color);
    line->setFixedHeight(1);
    return line;
}

QPlainTextEdit* crearCajaMultilinea(QWidget* parent, const QString& name, int maxLength)
{
    auto* caja = new QPlainTextEdit(parent);
    caja->setObjectName(name);
    caja->setTabChangesFocus(true);
    // QPlainTextEdit has no character limit of its own: this property just records the number, and
    // the handler below enforces it.
    caja->setProperty("maxLength", maxLength);
    QObject::connect(caja, &QPlainTextEdit::textChanged, caja, [caja, maxLength] {
        const qsizetype exceso = caja->toPlainText().size() - maxLength;
        if (exceso <= 0)
            return;
        QTextCursor cursor = caja->textCursor();
        const int posicion = cursor.position();
        // The text just put in ends at the cursor, so the excess is cut from there backwards. With
        // a limit of 10, pasting 5 characters at position 3 of an 8-character text gives 13:
        // exceso is 3, the cursor is at 8, and positions 5 to 8 are removed.
        if (posicion >= exceso) {
            cursor.setPosition(posicion - static_cast<int>(exceso));
            cursor.setPosition(posicion, QTextCursor::KeepAnchor);
        } else {
            // With fewer characters before the cursor than the excess, as when 15 characters are
            // set with the cursor at 0 and a limit of 10, everything past the limit goes instead.
            cursor.setPosition(maxLength);
            cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        }
        // Removing text emits textChanged again; that nested call finds no excess and returns.
        cursor.removeSelectedText();
    });
    return caja;
}
