#pragma once

// The beneficiary window as a user meets it: open over a test database, find its controls by
// name, click rows, headers and buttons, type into boxes.

#include "BeneficiariosDatos.h"
#include "support/TestDatabase.h"
#include "support/TestSupport.h"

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

class VentanaBeneficiarios
{
public:
    VentanaBeneficiarios()
    {
        ResetGlobales();
        gintIdioma = 1;
        gstrURLDirSwift = QStringLiteral("https://www.swift.com/bsl/");
        m_registry = std::make_unique<ScopedRegistry>();
        m_ui = std::make_unique<ScopedScriptedUi>();
        m_db = std::make_unique<TestDatabase>();
        Desktop::install(&desktop);
    }

    ~VentanaBeneficiarios()
    {
        frm.reset();
        Desktop::install(nullptr);
        m_db.reset();
        m_ui.reset();
        m_registry.reset();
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
        frm->setBusqueda([this](QWidget*, qint16 tipo) {
            busquedas << tipo;
            return respuestaBusqueda;
        });
        frm->show();
        if (!QTest::qWaitForWindowExposed(frm.get()))
            return false;
        frm->activateWindow();
        return QTest::qWaitForWindowActive(frm.get());
    }

    template <typename T>
    T* control(const char* nombre) const
    {
        T* found = frm->findChild<T*>(QString::fromLatin1(nombre));
        if (!found)
            qFatal("no control %s", nombre);
        return found;
    }
    QLineEdit* txt(const char* nombre) const { return control<QLineEdit>(nombre); }
    QLabel* lbl(const char* nombre) const { return control<QLabel>(nombre); }
    QPushButton* cmd(const char* nombre) const { return control<QPushButton>(nombre); }
    QGroupBox* fra(const char* nombre) const { return control<QGroupBox>(nombre); }
    SpreadGrid* beneficiarios() const { return control<SpreadGrid>("sprBeneficiarios"); }
    SpreadGrid* cuentas() const { return control<SpreadGrid>("sprCuentas"); }
    QString texto(const char* nombre) const { return txt(nombre)->text(); }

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

    // Replaces the box's text: select all, Delete, then the keys.
    void reescribe(const char* caja, const QString& texto) const
    {
        QLineEdit* box = txt(caja);
        box->setFocus(Qt::MouseFocusReason);
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, texto);
    }

    void clicCelda(SpreadGrid* grid, int col, int fila) const
    {
        const QRect celda = grid->visualRect(grid->model()->index(fila - 1, col - 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, celda.center());
    }

    void clicCabecera(SpreadGrid* grid, int col) const
    {
        QHeaderView* header = grid->horizontalHeader();
        const int x = header->sectionViewportPosition(col - 1) + header->sectionSize(col - 1) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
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

    // Saves a picture of the window when QUELMAR_SCREENSHOTS names a folder.
    void foto(const QString& nombre) const
    {
        const QString carpeta = qEnvironmentVariable("QUELMAR_SCREENSHOTS");
        if (!carpeta.isEmpty())
            QVERIFY(frm->grab().save(carpeta + u'/' + nombre + QStringLiteral(".png")));
    }

    ScriptedDesktop desktop;
    std::unique_ptr<FrmMtoBeneficiarios> frm;
    QString respuestaBusqueda;
    QList<qint16> busquedas;

private:
    std::unique_ptr<ScopedRegistry> m_registry;
    std::unique_ptr<ScopedScriptedUi> m_ui;
    std::unique_ptr<TestDatabase> m_db;
};
