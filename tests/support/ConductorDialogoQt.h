#pragma once

// Qt's own file dialog driven from the event loop as a user drives it: the path typed and
// accepted; a box of Qt's over it (the question before a file is replaced) answered Yes,
// and its text kept.

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

class ConductorDialogoQt
{
public:
    explicit ConductorDialogoQt(const QString& ruta)
    {
        QObject::connect(&m_reloj, &QTimer::timeout, [this, ruta] {
            for (QWidget* ventana : QApplication::topLevelWidgets()) {
                auto* caja = qobject_cast<QMessageBox*>(ventana);
                if (caja && caja->isVisible() && caja->button(QMessageBox::Yes)) {
                    m_preguntas.append(caja->text());
                    caja->button(QMessageBox::Yes)->click();
                    return;
                }
            }
            // Until the dialog closes: while its folder is still being read, it may drop the name.
            if (auto* dialogo = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                // Typed into the name box: selectFile leaves the box alone once it has the focus,
                // which a dialog shown on a busy machine may take before the first tick.
                if (auto* nombre = dialogo->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                    nombre->setText(ruta);
                else
                    dialogo->selectFile(ruta);
                // The dialog's own accept (protected in QFileDialog) checks the name as Enter does.
                // It runs from an event of its own: a box it opens runs while this timer goes on.
                QTimer::singleShot(0, dialogo, [dialogo] { static_cast<QDialog*>(dialogo)->accept(); });
            }
        });
        m_reloj.start(10);
    }

    // The texts of Qt's boxes, in the order they came.
    const QStringList& preguntas() const { return m_preguntas; }

private:
    QTimer m_reloj;
    QStringList m_preguntas;
};
