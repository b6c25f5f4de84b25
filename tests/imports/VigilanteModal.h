#pragma once

// Closes the import progress window with its Aceptar button as soon as it is shown modally,
// noting what the user saw at that moment.

#include "imports/frmImportando.h"

#include <QApplication>
#include <QGroupBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

class VigilanteModal : public QObject
{
public:
    VigilanteModal()
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            frmImportando* frm = frmImportando::cargado();
            if (!frm || QApplication::activeModalWidget() != frm)
                return;
            ++veces;
            texto = frm->strIncidencias();
            finalizadaVisible = frm->fraImpFinalizada()->isVisible();
            importandoVisible = frm->fraImportando()->isVisible();
            cursorEspera = QApplication::overrideCursor() != nullptr;
            QTest::mouseClick(frm->findChild<QPushButton*>(QStringLiteral("cmdAceptar")), Qt::LeftButton);
        });
        m_timer.start();
    }

    int veces = 0;
    QString texto;
    bool finalizadaVisible = false;
    bool importandoVisible = false;
    bool cursorEspera = false;

private:
    QTimer m_timer;
};
