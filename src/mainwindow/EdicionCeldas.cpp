#include "mainwindow/EdicionCeldas.h"

#include "core/StringTable.h"
#include "core/Tools.h"
#include "core/ValidaTeclas.h"
#include "core/ui/FiltroTeclas.h"
#include "core/ui/SpreadGrid.h"
#include "platform/Messages.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace {

// The edited column of each grid.
constexpr int kColEditable[2] = {2, 3};
// The digits of an amount before and after its separator, as the order editor takes them.
constexpr int kEnterosImporte = 10;
constexpr int kDecimalesImporte = 2;

} // namespace

// The box in which a cell is edited. It writes nothing into the grid: the end of the edit is told
// through closeEditor, with the record it was opened on.
class EditorCelda : public QStyledItemDelegate
{
public:
    EditorCelda(QObject* filtro, SpreadGrid* grid)
        : QStyledItemDelegate(grid)
        , m_filtro(filtro)
        , m_grid(grid)
    {
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        auto* caja = new QLineEdit(parent);
        caja->setObjectName(QStringLiteral("txtCelda"));
        caja->setFrame(false);
        // An amount takes the keys the order editor's amount takes (the cell's own rules come
        // first: its filter is installed last).
        if (m_grid->spreadModel()->column(index.column()).type == SpreadCellType::Number)
            FiltroTeclas::importe(caja, kEnterosImporte, kDecimalesImporte, false);
        else
            caja->setMaxLength(EdicionCeldas::kLargoDescripcion);
        caja->installEventFilter(m_filtro);
        m_caja = caja;
        m_id = m_grid->spreadModel()->rowId(index.row());
        return caja;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* caja = static_cast<QLineEdit*>(editor);
        const SpreadModel* model = m_grid->spreadModel();
        if (model->column(index.column()).type == SpreadCellType::Number) {
            const std::optional<double> importe = model->cellNumber(index.row(), index.column());
            QLocale locale;
            locale.setNumberOptions(QLocale::OmitGroupSeparator);
            caja->setText(importe ? locale.toString(*importe, 'f', 2) : QString());
        } else {
            caja->setText(model->cellText(index.row(), index.column()));
        }
    }

    void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_caja && event->type() == QEvent::KeyPress) {
            const int tecla = static_cast<QKeyEvent*>(event)->key();
            // Enter and Tab end the edit as leaving the cell does, and stop here: on the grid
            // Enter would open the row, and Tab would move on to another row.
            if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter || tecla == Qt::Key_Tab || tecla == Qt::Key_Backtab) {
                terminar(false);
                return true;
            }
        }
        if (watched == m_caja && event->type() == QEvent::FocusOut) {
            // Another window taking the focus (a message box, the countdown of the idle close)
            // does not end the edit: after its answer the edit goes on with what was typed.
            if (static_cast<QFocusEvent*>(event)->reason() == Qt::ActiveWindowFocusReason)
                return false;
            m_porFoco = true;
            const bool resultado = QStyledItemDelegate::eventFilter(watched, event);
            m_porFoco = false;
            return resultado;
        }
        return QStyledItemDelegate::eventFilter(watched, event);
    }

    // Ends the edit as leaving the cell does, or without saving anything (as Esc does).
    void terminar(bool blnDescartar)
    {
        if (m_caja)
            Q_EMIT closeEditor(m_caja, blnDescartar ? QAbstractItemDelegate::RevertModelCache : QAbstractItemDelegate::NoHint);
    }

    bool editando() const { return !m_caja.isNull(); }
    QLineEdit* caja() const { return qobject_cast<QLineEdit*>(m_caja.data()); }

    QObject* m_filtro;
    SpreadGrid* m_grid;
    // Held as a widget: the filter still sees the box while it is being destroyed, when it is no
    // longer a QLineEdit.
    mutable QPointer<QWidget> m_caja;
    mutable QVariant m_id;
    bool m_porFoco = false;
};

EdicionCeldas::EdicionCeldas(SpreadGrid* remesas, SpreadGrid* ordenes, QObject* parent)
    : QObject(parent)
    , m_grid{remesas, ordenes}
    , m_editor{new EditorCelda(this, remesas), new EditorCelda(this, ordenes)}
{
    for (int i = 0; i < 2; ++i) {
        SpreadGrid* grid = m_grid[i];
        EditorCelda* editor = m_editor[i];
        grid->setItemDelegate(editor);
        grid->viewport()->installEventFilter(this);
        connect(editor, &QAbstractItemDelegate::closeEditor, this,
                [this, i](QWidget* caja, QAbstractItemDelegate::EndEditHint hint) { AlCerrar(i, caja, hint); });
        connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, this, [this, i](const QModelIndex& actual) {
            if (actual.isValid())
                CeldaEntrada(i, actual.column() + 1, actual.row() + 1);
        });
        connect(grid->spreadModel(), &QAbstractItemModel::modelReset, this, [this, i] {
            const QModelIndex actual = m_grid[i]->currentIndex();
            if (actual.isValid())
                CeldaEntrada(i, actual.column() + 1, actual.row() + 1);
        });
    }
}

EdicionCeldas::~EdicionCeldas() = default;

void EdicionCeldas::AlCerrar(int index, QWidget* caja, QAbstractItemDelegate::EndEditHint hint)
{
    EditorCelda* editor = m_editor[index];
    const QString texto = qobject_cast<QLineEdit*>(caja) ? static_cast<QLineEdit*>(caja)->text() : QString();
    const bool porFoco = editor->m_porFoco;
    const QVariant id = editor->m_id;
    editor->m_caja = nullptr;
    if (hint == QAbstractItemDelegate::RevertModelCache)
        return;
    Q_EMIT edicionTerminada(index, id, texto);
    if (!porFoco) {
        Q_EMIT trasEdicion(index, m_grid[index]->currentRecord());
        return;
    }
    // The focus left for a click, on another row perhaps, that the grid handles once this is done:
    // the row it makes current is the one the user chose, on the rows as they were shown.
    m_pendiente[index] = true;
    QTimer::singleShot(0, this, &EdicionCeldas::CompletarPendiente);
}

void EdicionCeldas::CompletarPendiente()
{
    for (int i = 0; i < 2; ++i) {
        if (!m_pendiente[i])
            continue;
        m_pendiente[i] = false;
        Q_EMIT trasEdicion(i, m_grid[i]->currentRecord());
    }
}

bool EdicionCeldas::RatonRejilla(int index, QEvent* event)
{
    const auto* raton = static_cast<QMouseEvent*>(event);
    if (raton->button() != Qt::LeftButton)
        return false;
    SpreadGrid* grid = m_grid[index];
    const QModelIndex celda = grid->indexAt(raton->position().toPoint());
    if (event->type() == QEvent::MouseButtonPress) {
        m_pulsacion[index] = celda.isValid() ? Pulsacion{grid->spreadModel()->rowId(celda.row()), celda.column() + 1} : Pulsacion{};
        return false;
    }
    const Pulsacion pulsacion = std::exchange(m_pulsacion[index], Pulsacion{});
    if (!pulsacion.id.isValid())
        return false;
    // The grid's own double-click would act on the row under the pointer, or on none when the
    // rows were read again: neither need be the record the user chose.
    const int fila = grid->spreadModel()->rowOfId(pulsacion.id) + 1;
    if (fila < 1)
        return true;
    if (grid->currentId() != pulsacion.id || !grid->rowSelected(fila))
        grid->setCurrentRecord(pulsacion.id);
    Q_EMIT dobleClic(index, pulsacion.Col, fila);
    return true;
}

bool EdicionCeldas::eventFilter(QObject* watched, QEvent* event)
{
    const bool raton = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
    for (int i = 0; i < 2; ++i) {
        if (raton && watched == m_grid[i]->viewport())
            return RatonRejilla(i, event);
        if (!m_editor[i] || watched != m_editor[i]->caja())
            continue;
        if (event->type() == QEvent::MouseButtonDblClick) {
            m_editor[i]->terminar(false);
            return true;
        }
        if (i != 1)
            return false;
        QLineEdit* caja = m_editor[i]->caja();
        switch (event->type()) {
        case QEvent::KeyPress: return TeclaImporte(caja, static_cast<QKeyEvent*>(event));
        case QEvent::ContextMenu: MenuImporte(caja, static_cast<QContextMenuEvent*>(event)); return true;
        case QEvent::MouseButtonRelease:
            // Where the desktop pastes its selection with the middle button.
            if (static_cast<QMouseEvent*>(event)->button() != Qt::MiddleButton || !QGuiApplication::clipboard()->supportsSelection())
                return false;
            caja->deselect();
            PegarImporte(caja, QGuiApplication::clipboard()->text(QClipboard::Selection));
            return true;
        default: return false;
        }
    }
    return QObject::eventFilter(watched, event);
}

void EdicionCeldas::CeldaEntrada(int index, int Col, int Row)
{
    if (Row < 1 || blnEditando(index) || Col != kColEditable[index])
        return;
    if (index == 0)
        m_strDescAnterior = m_grid[0]->text(Col, Row);
    else
        m_dblImporteAnterior = m_grid[1]->spreadModel()->cellNumber(Row - 1, Col - 1).value_or(0.0);
}

void EdicionCeldas::Iniciar(int index, int Row)
{
    SpreadGrid* grid = m_grid[index];
    // What an earlier edit still has to bring (a reload) comes first, and may move the row.
    const QVariant id = grid->rowId(Row);
    CompletarPendiente();
    Row = grid->spreadModel()->rowOfId(id) + 1;
    if (Row < 1)
        return;
    // The row edited is the one the user is on.
    if (grid->currentId() != id)
        grid->setCurrentRecord(id);
    const QModelIndex celda = grid->spreadModel()->index(Row - 1, kColEditable[index] - 1);
    grid->setActiveCell(kColEditable[index], Row);
    CeldaEntrada(index, kColEditable[index], Row);
    grid->edit(celda);
}

bool EdicionCeldas::blnEditando(int index) const
{
    return m_editor[index] && m_editor[index]->editando();
}

bool EdicionCeldas::blnEditando() const
{
    return blnEditando(0) || blnEditando(1);
}

void EdicionCeldas::Terminar(bool blnGuardar)
{
    CompletarPendiente();
    for (EditorCelda* editor : m_editor) {
        if (editor && editor->editando())
            editor->terminar(!blnGuardar);
    }
}

bool EdicionCeldas::TeclaImporte(QLineEdit* caja, const QKeyEvent* event)
{
    if (event->matches(QKeySequence::Paste)) {
        PegarImporte(caja, QGuiApplication::clipboard()->text());
        return true;
    }
    if (FiltroTeclas::blnAtajoEdicion(event))
        return false;
    const int intTecla = FiltroTeclas::intCodigoCaracter(event);
    if (intTecla < 0)
        return false;
    EstadoCajaTexto estado = LeerCajaTexto(caja);
    const EstadoCajaTexto antes = estado;
    if (!blnReglaCelda(estado, intTecla))
        return false;
    EscribirCajaTexto(caja, antes, estado);
    return true;
}

bool EdicionCeldas::blnReglaCelda(EstadoCajaTexto& caja, int intTecla)
{
    QString& texto = caja.strTexto;
    const bool negativo = texto.startsWith(u'-');
    if (intTecla == '-' || intTecla == '+') {
        if (intTecla == '-' && !negativo) {
            texto.prepend(u'-');
            ++caja.intSelStart;
        } else if (intTecla == '+' && negativo) {
            texto.remove(0, 1);
            if (caja.intSelStart > 0)
                --caja.intSelStart;
            else if (caja.intSelLength > 0)
                --caja.intSelLength;
        }
        return true;
    }
    const QChar separador = chrSeparadorDecimal();
    const qsizetype posicion = texto.indexOf(separador);
    if ((intTecla == '.' || intTecla == ',' || intTecla == separador.unicode()) && posicion >= 0) {
        caja.intSelStart = static_cast<int>(posicion) + 1;
        caja.intSelLength = 0;
        return true;
    }
    return false;
}

std::optional<EstadoCajaTexto> EdicionCeldas::TeclearImporte(EstadoCajaTexto caja, const QString& strTeclas, int intDecimales)
{
    for (qsizetype i = 0; i < strTeclas.size(); ++i) {
        int intTecla = strTeclas.at(i).unicode();
        const bool signo = intTecla == '-' || intTecla == '+';
        // A sign is taken in front of the amount only.
        if (intTecla < u' ' || (signo && i > 0))
            return std::nullopt;
        const QString antes = caja.strTexto;
        if (blnReglaCelda(caja, intTecla)) {
            if (!signo && caja.strTexto == antes)
                return std::nullopt;
            continue;
        }
        ValidaTeclaImporte(caja, intTecla, kEnterosImporte, intDecimales, false, false);
        if (intTecla == 0) {
            // Refused, unless the filter typed it its own way ("," at the start gives "0,").
            if (caja.strTexto == antes)
                return std::nullopt;
            continue;
        }
        caja.strTexto.replace(caja.intSelStart, caja.intSelLength, QChar(intTecla));
        ++caja.intSelStart;
        caja.intSelLength = 0;
    }
    return caja;
}

std::optional<double> EdicionCeldas::dblImporteCelda(const QString& strTexto)
{
    const QString texto = strTexto.trimmed();
    const std::optional<EstadoCajaTexto> tecleado =
        TeclearImporte(EstadoCajaTexto(), texto, std::max(kDecimalesImporte, static_cast<int>(texto.size())));
    if (!tecleado)
        return std::nullopt;
    return QString::number(vntConvertirNumero(tecleado->strTexto, QString(chrSeparadorDecimal())), 'f', 2).toDouble();
}

void EdicionCeldas::PegarImporte(QLineEdit* caja, const QString& strPegado)
{
    const EstadoCajaTexto antes = LeerCajaTexto(caja);
    const std::optional<EstadoCajaTexto> despues = TeclearImporte(antes, strPegado.trimmed(), kDecimalesImporte);
    if (!despues) {
        MsgBox(LoadResString(10834), Msg::OkOnly | Msg::Information, caja->window()->windowTitle());
        return;
    }
    EscribirCajaTexto(caja, antes, *despues);
}

void EdicionCeldas::MenuImporte(QLineEdit* caja, const QContextMenuEvent* event)
{
    QMenu* menu = caja->createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QString strPegar = QLineEdit::tr("&Paste");
    for (QAction* accion : menu->actions()) {
        if (!accion->text().startsWith(strPegar))
            continue;
        QObject::disconnect(accion, nullptr, caja, nullptr);
        connect(accion, &QAction::triggered, caja, [this, caja] { PegarImporte(caja, QGuiApplication::clipboard()->text()); });
    }
    menu->popup(event->globalPos());
}
