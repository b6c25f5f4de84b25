#include "core/ui/Controles.h"

#include "core/ui/Formularios.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

QPushButton* crearBoton(QWidget* parent, const QString& name, const char* tag, bool plano)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setProperty(kPropiedadTag, QString::fromLatin1(tag));
    button->setFlat(plano);
    button->setAutoDefault(false);
    button->setMinimumWidth(90);
    return button;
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

QLineEdit* crearCaja(QWidget* parent, const QString& name, int maxLength, int anchoEnCaracteres)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setMaxLength(maxLength);
    box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QLatin1Char('M')) * anchoEnCaracteres / 2 + 12);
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
    line->setFrameShadow(QFrame::Plain);
    line->setForegroundRole(color);
    line->setFixedHeight(1);
    return line;
}
