#pragma once

#include "core/ValidaTeclas.h"
#include "core/ui/ControlesFwd.h"

#include <QAbstractItemDelegate>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <optional>

class EditorCelda;
class QContextMenuEvent;

// The in-cell editing of the main window's two grids (index 0 the batch grid, 1 the order grid;
// rows and columns from 1): a batch's description in column 2 and an order's amount in column 3
// are edited in a box over the cell. The box writes nothing into the grid: when the edit ends the
// window is told the record (by its id, which a reload does not move) and the text, and checks
// and saves them.
//
// An edit ends in one way, as leaving the cell does, whether by Enter, Tab, a double-click in the
// box, the focus going to another control of the window or Terminar(true); and without a word by
// Esc or Terminar(false) (the main window takes Esc first, to ask whether to leave the program).
// Another window taking the focus for a while (a message box, the countdown of the idle close)
// ends nothing: after its answer the edit goes on. A description takes at most
// kLargoDescripcion characters; an amount takes the keys of the order editor's amount, and a
// paste only as those keys would go in.
//
// After the end, once the input that ended it has been handled, trasEdicion gives the record the
// user is on: the edited one, or the one whose click ended the edit on the rows as the user saw
// them, before any reload the edit brings. The row edited is made the grid's current one.
//
// A double-click on a cell of either grid is told by dobleClic, for the record its first press
// chose: that press may end an edit whose reload sorts the rows again before the second press
// comes.
class EdicionCeldas : public QObject
{
    Q_OBJECT

public:
    // The longest batch description, as the batch dialog takes it.
    static constexpr int kLargoDescripcion = 50;

    EdicionCeldas(SpreadGrid* remesas, SpreadGrid* ordenes, QObject* parent = nullptr);
    ~EdicionCeldas() override;

    // Opens the box on the editable cell of a row (as the grid shows it now), whose record becomes
    // the current one.
    void Iniciar(int index, int Row);
    // A cell of that grid, or of either grid, is being edited.
    bool blnEditando(int index) const;
    bool blnEditando() const;
    // Ends an open edit of either grid: told as leaving the cell, or dropped. A trasEdicion still
    // to come is given first.
    void Terminar(bool blnGuardar);

    // What the description cell held when the active cell last moved into it while no cell was
    // edited ("" at first); likewise the amount (0 at first).
    QString strDescAnterior() const { return m_strDescAnterior; }
    double dblImporteAnterior() const { return m_dblImporteAnterior; }

    // The amount a cell's text stands for, read as typing its characters one by one into the cell
    // would leave it ("." or "," the separator, no group separators, at most ten digits before
    // it, a minus in front) and rounded to cents, as an order keeps it; any number of decimals is
    // read. Nothing when a character would be refused. Blanks around are ignored; no text is 0.
    static std::optional<double> dblImporteCelda(const QString& strTexto);

Q_SIGNALS:
    // An edit ended other than dropped: the record's id and the text of the box.
    void edicionTerminada(int index, const QVariant& id, const QString& strTexto);
    // The record the user is on (its id; none: invalid) after an edit ended other than dropped.
    void trasEdicion(int index, const QVariant& id);
    // A double-click on a cell, on the record and in the column of its first press, at the row
    // where that record is now; a record that rows moving took from under the pointer is made
    // current again first, highlighted alone. A record gone meanwhile: nothing.
    void dobleClic(int index, int Col, int Row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CeldaEntrada(int index, int Col, int Row);
    // A press or a double-click of the left button on a grid's cells.
    bool RatonRejilla(int index, QEvent* event);
    // A key typed into the amount box: the cell's own rules, then the order editor's amount filter.
    bool TeclaImporte(QLineEdit* caja, const QKeyEvent* event);
    // The cell's own rules for an amount's keys: a minus goes in front of the text and a plus
    // takes it away, neither being typed; a separator where the text has one moves the caret
    // behind it, to the decimals. True when the key was one of those, `caja` saying what it left;
    // false leaves the key to the order editor's filter (ValidaTeclaImporte).
    static bool blnReglaCelda(EstadoCajaTexto& caja, int intTecla);
    // The amount box as typing the characters of strTeclas one by one would leave it, from `caja`,
    // with at most intDecimales decimals; nothing when one of them would be refused (dropped, or
    // no more than moving the caret) or is a sign anywhere but first.
    static std::optional<EstadoCajaTexto> TeclearImporte(EstadoCajaTexto caja, const QString& strTeclas, int intDecimales);
    // A paste into the amount box, whatever brought it (Ctrl+V, the context menu, a middle click):
    // the pasted text, blanks around it ignored, goes in as its characters typed would, or is
    // refused whole with a message and the box stays as it was.
    void PegarImporte(QLineEdit* caja, const QString& strPegado);
    // The box's own context menu, whose Paste item pastes through PegarImporte.
    void MenuImporte(QLineEdit* caja, const QContextMenuEvent* event);
    // The box closed: the edit is told, unless it was dropped.
    void AlCerrar(int index, QWidget* caja, QAbstractItemDelegate::EndEditHint hint);
    void CompletarPendiente();

    SpreadGrid* m_grid[2];
    // The grids own their editors, and may delete them before this object while their boxes
    // still send events.
    QPointer<EditorCelda> m_editor[2];
    QString m_strDescAnterior;
    double m_dblImporteAnterior = 0;
    // An edit ended by the focus leaving: trasEdicion waits for the click that took the focus.
    bool m_pendiente[2] = {false, false};
    // The record and column (from 1) of the last press on each grid's cells, as the rows were
    // shown at the press.
    struct Pulsacion
    {
        QVariant id;
        int Col = 0;
    };
    Pulsacion m_pulsacion[2];
};
