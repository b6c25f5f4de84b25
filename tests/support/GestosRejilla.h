#pragma once

// The user's gestures on a list grid whose commands act on its highlighted rows, for the tables of
// cases that check, after each, which record the grid highlights, which one is current, which one
// the window shows and which one its commands act on. The grid answers the keys, the click and the
// header click itself; a window's table adds its own search and reload.

#include "core/ui/SpreadGrid.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QList>
#include <QString>
#include <QVariant>
#include <QtTest>

enum class Gesto { Abajo, CtrlAbajo, CtrlFin, Clic, CtrlClic, BuscarHalla, BuscarNoHalla, Cabecera, Recarga };
Q_DECLARE_METATYPE(Gesto)

inline const char* nombreGesto(Gesto gesto)
{
    switch (gesto) {
    case Gesto::Abajo: return "Down";
    case Gesto::CtrlAbajo: return "Ctrl+Down";
    case Gesto::CtrlFin: return "Ctrl+End";
    case Gesto::Clic: return "click";
    case Gesto::CtrlClic: return "Ctrl+click on the highlighted row";
    case Gesto::BuscarHalla: return "search finds";
    case Gesto::BuscarNoHalla: return "search finds nothing";
    case Gesto::Cabecera: return "header sort";
    case Gesto::Recarga: return "reload";
    }
    return "?";
}

// A grid of a window's table: its control name and whether the window searches and reloads it.
struct RejillaDeGestos
{
    const char* nombre;
    bool blnBusqueda = false;
    bool blnRecarga = true;
};

// The rows of a gestures table: each gesture on each grid, named "<grid>: <gesture>", in the
// columns "rejilla" (the grid's name) and "gesto".
inline void filasDeGestos(std::initializer_list<RejillaDeGestos> rejillas)
{
    QTest::addColumn<QString>("rejilla");
    QTest::addColumn<Gesto>("gesto");
    for (const RejillaDeGestos& rejilla : rejillas) {
        for (const Gesto gesto : {Gesto::Abajo, Gesto::CtrlAbajo, Gesto::CtrlFin, Gesto::Clic, Gesto::CtrlClic, Gesto::BuscarHalla,
                                  Gesto::BuscarNoHalla, Gesto::Cabecera, Gesto::Recarga}) {
            const bool busqueda = gesto == Gesto::BuscarHalla || gesto == Gesto::BuscarNoHalla;
            if ((busqueda && !rejilla.blnBusqueda) || (gesto == Gesto::Recarga && !rejilla.blnRecarga))
                continue;
            QTest::addRow("%s: %s", rejilla.nombre, nombreGesto(gesto)) << QString::fromLatin1(rejilla.nombre) << gesto;
        }
    }
}

// The three ways the user asks a window's search: its button, Enter in its box, F3.
enum class ManeraDeBuscar { Boton, Enter, F3 };
Q_DECLARE_METATYPE(ManeraDeBuscar)

// The rows of a table over the three ways, in the column "manera".
inline void filasManerasDeBuscar()
{
    QTest::addColumn<ManeraDeBuscar>("manera");
    QTest::newRow("button") << ManeraDeBuscar::Boton;
    QTest::newRow("Enter") << ManeraDeBuscar::Enter;
    QTest::newRow("F3") << ManeraDeBuscar::F3;
}

// Asks the search one way: a click on its enabled button, Enter in its box, or F3 on the control
// that takes the key in that window.
inline void buscarDeManera(ManeraDeBuscar manera, QAbstractButton* boton, QWidget* caja, QWidget* receptorF3)
{
    switch (manera) {
    case ManeraDeBuscar::Boton:
        QVERIFY(boton->isEnabled());
        QTest::mouseClick(boton, Qt::LeftButton);
        break;
    case ManeraDeBuscar::Enter: QTest::keyClick(caja, Qt::Key_Return); break;
    case ManeraDeBuscar::F3: QTest::keyClick(receptorF3, Qt::Key_F3); break;
    }
}

// The same for a window of one grid: only the column "gesto".
inline void filasDeGestos(bool blnBusqueda)
{
    QTest::addColumn<Gesto>("gesto");
    for (const Gesto gesto : {Gesto::Abajo, Gesto::CtrlAbajo, Gesto::CtrlFin, Gesto::Clic, Gesto::CtrlClic, Gesto::BuscarHalla,
                              Gesto::BuscarNoHalla, Gesto::Cabecera, Gesto::Recarga}) {
        if (blnBusqueda || (gesto != Gesto::BuscarHalla && gesto != Gesto::BuscarNoHalla))
            QTest::newRow(nombreGesto(gesto)) << gesto;
    }
}

inline QPoint centroFila(const SpreadGrid* grid, int fila)
{
    int col = 0;
    while (col < grid->maxCols() - 1 && grid->isColumnHidden(col))
        ++col;
    return grid->visualRect(grid->model()->index(fila - 1, col)).center();
}

inline void clicEnFila(SpreadGrid* grid, int fila, Qt::KeyboardModifiers teclas = {})
{
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, teclas, centroFila(grid, fila));
}

inline void clicEnCabecera(SpreadGrid* grid, int col)
{
    QHeaderView* cabecera = grid->horizontalHeader();
    const int x = cabecera->sectionViewportPosition(col - 1) + cabecera->sectionSize(col - 1) / 2;
    QTest::mouseClick(cabecera->viewport(), Qt::LeftButton, {}, QPoint(x, cabecera->height() / 2));
}

// The keys go to the grid as the user presses them there.
inline void pulsarEnRejilla(SpreadGrid* grid, Qt::Key tecla, Qt::KeyboardModifiers teclas = {})
{
    grid->setFocus();
    QTest::keyClick(grid, tecla, teclas);
}

// Runs the gesture when the grid answers it (a click on row filaClic, a header click on column
// colCabecera, a Ctrl+click that would take the highlight from the current row) and says so; the
// search and the reload are the window's.
inline bool gestoDeRejilla(SpreadGrid* grid, Gesto gesto, int filaClic, int colCabecera)
{
    switch (gesto) {
    case Gesto::Abajo: pulsarEnRejilla(grid, Qt::Key_Down); return true;
    case Gesto::CtrlAbajo: pulsarEnRejilla(grid, Qt::Key_Down, Qt::ControlModifier); return true;
    case Gesto::CtrlFin: pulsarEnRejilla(grid, Qt::Key_End, Qt::ControlModifier); return true;
    case Gesto::Clic: clicEnFila(grid, filaClic); return true;
    case Gesto::CtrlClic: clicEnFila(grid, grid->activeRow(), Qt::ControlModifier); return true;
    case Gesto::Cabecera: clicEnCabecera(grid, colCabecera); return true;
    default: return false;
    }
}

// The records of the highlighted rows, in row order.
inline QList<QVariant> resaltados(const SpreadGrid* grid)
{
    QList<QVariant> ids;
    for (int fila = 1; fila <= grid->maxRows(); ++fila) {
        if (grid->rowSelected(fila))
            ids << grid->rowId(fila);
    }
    return ids;
}

// Empty when the grid highlights exactly its current row; otherwise what it shows instead.
inline QString resaltadoEsActual(const SpreadGrid* grid)
{
    const QList<QVariant> ids = resaltados(grid);
    if (ids.size() == 1 && grid->currentRecord().isValid() && ids.first() == grid->currentRecord())
        return {};
    QStringList textos;
    for (const QVariant& id : ids)
        textos << id.toString();
    return QStringLiteral("%1: highlighted [%2], current %3")
        .arg(grid->objectName(), textos.join(QStringLiteral(", ")), grid->currentRecord().toString());
}

// In a Qt Test function: the grid highlights its current row alone.
#define VERIFY_RESALTADO_ES_ACTUAL(grid)                                \
    do {                                                                \
        const QString fallo_ = resaltadoEsActual(grid);                 \
        QVERIFY2(fallo_.isEmpty(), qPrintable(fallo_));                 \
    } while (false)
