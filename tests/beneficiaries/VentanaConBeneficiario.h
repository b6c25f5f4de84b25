#pragma once

// What the fixtures of the two windows that carry a beneficiary and its account (the beneficiary
// window and the order editor) share: controls found by name, the lookups answered and recorded,
// the window brought up, boxes rewritten, list cells and headers clicked, pictures saved.

#include "core/Busqueda.h"
#include "core/ui/SpreadGrid.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

class VentanaConBeneficiario
{
public:
    virtual ~VentanaConBeneficiario() = default;

    // The window under test.
    virtual QWidget* ventana() const = 0;

    template <typename T>
    T* control(const char* nombre) const
    {
        T* found = ventana()->findChild<T*>(QString::fromLatin1(nombre));
        if (!found)
            qFatal("no control %s", nombre);
        return found;
    }
    QLineEdit* txt(const char* nombre) const { return control<QLineEdit>(nombre); }
    QLabel* lbl(const char* nombre) const { return control<QLabel>(nombre); }
    QPushButton* cmd(const char* nombre) const { return control<QPushButton>(nombre); }
    SpreadGrid* beneficiarios() const { return control<SpreadGrid>("sprBeneficiarios"); }
    SpreadGrid* cuentas() const { return control<SpreadGrid>("sprCuentas"); }
    QString texto(const char* nombre) const { return txt(nombre)->text(); }

    // The lookup dialog of the window: records what was looked up and answers respuestaBusqueda.
    AbrirBusqueda busqueda()
    {
        return [this](QWidget*, TipoBusqueda tipo) {
            busquedas << static_cast<qint16>(tipo);
            return respuestaBusqueda;
        };
    }

    // Shows the window and waits until it is active; false when it did not come up.
    bool mostrar() const
    {
        QWidget* w = ventana();
        w->show();
        if (!QTest::qWaitForWindowExposed(w))
            return false;
        w->activateWindow();
        return QTest::qWaitForWindowActive(w);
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

    // Saves a picture of the window when QUELMAR_SCREENSHOTS names a folder.
    void foto(const QString& nombre) const
    {
        const QString carpeta = qEnvironmentVariable("QUELMAR_SCREENSHOTS");
        if (!carpeta.isEmpty())
            QVERIFY(ventana()->grab().save(carpeta + u'/' + nombre + QStringLiteral(".png")));
    }

    QString respuestaBusqueda;
    QList<qint16> busquedas;
};
