#pragma once

// The template designer as a test drives it: its buttons, the cells of the sample, the nodes of
// both trees, and the modal dialogs it opens (answered from the event loop once they show).

#include "seqimport/frmCrearPlantilla.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <functional>

namespace disenador {

inline QPushButton* boton(const frmCrearPlantilla& frm, const char* nombre)
{
    auto* b = frm.findChild<QPushButton*>(QString::fromLatin1(nombre));
    if (!b)
        qFatal("no button %s", nombre);
    return b;
}

inline void clic(const frmCrearPlantilla& frm, const char* nombre)
{
    QTest::mouseClick(boton(frm, nombre), Qt::LeftButton);
}

inline QLineEdit* caja(QDialog& d, const char* nombre)
{
    return d.findChild<QLineEdit*>(QString::fromUtf8(nombre));
}

inline QTableView* rejilla(const frmCrearPlantilla& frm)
{
    return frm.findChild<QTableView*>(QStringLiteral("sprDocumento"));
}

// A click on the sample's cell at a 1-based column and row; with Shift it ends a block.
inline void clicCelda(const frmCrearPlantilla& frm, int columna, int fila, Qt::KeyboardModifiers modificadores = {})
{
    QTableView* r = rejilla(frm);
    const QModelIndex i = r->model()->index(fila - 1, columna - 1);
    r->scrollTo(i);
    QTest::mouseClick(r->viewport(), Qt::LeftButton, modificadores, r->visualRect(i).center());
}

inline void clicNodo(QTreeWidget* arbol, QTreeWidgetItem* nodo)
{
    QVERIFY(nodo);
    arbol->scrollToItem(nodo);
    QTest::mouseClick(arbol->viewport(), Qt::LeftButton, {}, arbol->visualItemRect(nodo).center());
}

// The catalogue node of a table with that text (its table expanded), or null.
inline QTreeWidgetItem* nodoCatalogo(const frmCrearPlantilla& frm, const QString& tabla, const QString& textoNodo)
{
    QTreeWidget* arbol = frm.trwCampos();
    for (int i = 0; i < arbol->topLevelItemCount(); ++i) {
        QTreeWidgetItem* t = arbol->topLevelItem(i);
        if (t->text(0) != tabla)
            continue;
        t->setExpanded(true);
        for (int j = 0; j < t->childCount(); ++j)
            if (t->child(j)->text(0) == textoNodo)
                return t->child(j);
    }
    return nullptr;
}

// Runs the action on the modal dialog that the next command opens.
inline void enDialogo(QObject* contexto, std::function<void(QDialog&)> accion)
{
    QTimer::singleShot(0, contexto, [accion] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d)
            qFatal("no dialog open");
        accion(*d);
    });
}

// Presses Aceptar of a line or field dialog; one the designer refused (it stays open) is then
// left with Cancelar.
inline void aceptarOCancelar(QDialog& d)
{
    QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("cmdAceptar")), Qt::LeftButton);
    if (d.isVisible())
        QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("cmdCancelar")), Qt::LeftButton);
}

} // namespace disenador
