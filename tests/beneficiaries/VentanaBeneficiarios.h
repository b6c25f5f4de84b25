#pragma once

// The beneficiary window as a user meets it: open over a test database, find its controls by
// name, click rows, headers and buttons, type into boxes.

#include "BeneficiariosDatos.h"
#include "VentanaConBeneficiario.h"
#include "support/WindowFixture.h"

#include "beneficiaries/FrmMtoBeneficiarios.h"
#include "core/Globales.h"
#include "core/ui/SpreadGrid.h"
#include "platform/Desktop.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

// The accounts of the fixtures: a Spanish one (1234 5678 06 1234567890) and two valid IBANs.
inline QString cuentaES()
{
    return QStringLiteral("ES6812345678061234567890");
}
inline QString ibanDE()
{
    return QStringLiteral("DE89370400440532013000");
}
inline QString ibanFR()
{
    return QStringLiteral("FR1420041010050500013M02606");
}

class VentanaBeneficiarios : public VentanaConBeneficiario
{
public:
    VentanaBeneficiarios()
    {
        m_ui = std::make_unique<WindowFixture>();
        gstrURLDirSwift = QStringLiteral("https://www.swift.com/bsl/");
        Desktop::install(&desktop);
    }

    ~VentanaBeneficiarios() override
    {
        frm.reset();
        Desktop::install(nullptr);
        m_ui.reset();
    }

    // Spain, France (EU), Germany (EU), the United States and Canada.
    static void paises()
    {
        datos::pais(QStringLiteral("ES"), -1, QStringLiteral("ESPAÑA"));
        datos::pais(QStringLiteral("FR"), -1, QStringLiteral("FRANCIA"));
        datos::pais(QStringLiteral("DE"), -1, QStringLiteral("ALEMANIA"));
        datos::pais(QStringLiteral("US"), 0, QStringLiteral("ESTADOS UNIDOS"));
        datos::pais(QStringLiteral("CA"), 0, QStringLiteral("CANADA"));
    }

    // Opens the window, as the main window does; false when it did not come up.
    bool abrir()
    {
        frm = std::make_unique<FrmMtoBeneficiarios>();
        frm->setBusqueda(busqueda());
        return mostrar();
    }

    QWidget* ventana() const override { return frm.get(); }

    QGroupBox* fra(const char* nombre) const { return control<QGroupBox>(nombre); }

    void pulsa(const char* boton) const
    {
        QPushButton* b = cmd(boton);
        QVERIFY2(b->isEnabled(), boton);
        QTest::mouseClick(b, Qt::LeftButton);
    }

    // Types into a box as the user does: the box takes the focus, then the keys.
    void escribe(const char* caja, const QString& texto) const
    {
        QLineEdit* box = txt(caja);
        box->setFocus(Qt::MouseFocusReason);
        box->setCursorPosition(static_cast<int>(box->text().size()));
        QTest::keyClicks(box, texto);
    }

    void clicCabeceraFila(SpreadGrid* grid, int fila) const
    {
        QHeaderView* header = grid->verticalHeader();
        const int y = header->sectionViewportPosition(fila - 1) + header->sectionSize(fila - 1) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->width() / 2, y));
    }

    static QStringList columna(const SpreadGrid* grid, int col)
    {
        QStringList textos;
        for (int fila = 1; fila <= grid->maxRows(); ++fila)
            textos << grid->text(col, fila);
        return textos;
    }

    // Where a control sits inside the account frame once its layout has settled.
    int arriba(QWidget* control) const
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        fra("fraCuenta")->layout()->activate();
        return control->mapTo(fra("fraCuenta"), QPoint(0, 0)).y();
    }

    ScriptedMessages& mensajes() const { return m_ui->messages; }
    // The texts of the boxes shown since the last clear().
    QStringList textosMostrados() const
    {
        QStringList textos;
        for (const ScriptedMessages::Shown& shown : m_ui->messages.shown())
            textos << shown.text;
        return textos;
    }

    ScriptedDesktop desktop;
    std::unique_ptr<FrmMtoBeneficiarios> frm;

private:
    std::unique_ptr<WindowFixture> m_ui;
};
