/*
 * Lists the send-history entries of one batch in a grid and lets the user narrow them to a range
 * of days, open an entry's file or delete entries. The constructor builds and connects the widgets
 * and then runs Form_Load, which sets the starting criterion and loads the list. Updating and
 * deleting both end in blnCargaHistorico, which reads the criterion from the widgets at each load.
 * The button, a double click and Enter in the grid lead to AbrirFichero. m_blnCorrigiendo is
 * raised while code sets the dates, so that dtpFecha_Change does not take them for a choice of the
 * user.
 */
#include "bankfile/export/FrmHistorico.h"

#include "bankfile/export/FrmDetalleHistorico.h"
#include "core/Clock.h"
#include "core/Globales.h"
#include "core/IdFila.h"
#include "core/StringTable.h"
#include "core/ui/Controles.h"
#include "core/ui/Formularios.h"
#include "core/ui/KeyPreview.h"
#include "core/ui/MostrarError.h"
#include "core/ui/SpreadGrid.h"
#include "core/ui/SpreadHelpers.h"
#include "orders/CHistoricosCtrl.h"
#include "platform/AppError.h"
#include "platform/Messages.h"

#include <QApplication>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <optional>

namespace {

QDateEdit* crearFecha(QWidget* parent, const QString& name)
{
    auto* fecha = new QDateEdit(parent);
    fecha->setObjectName(name);
    fecha->setCalendarPopup(true);
    return fecha;
}

} // namespace

// The signals are connected before Form_Load runs, so what it sets on the widgets can already
// reach the handlers; that is why it raises m_blnCorrigiendo around the dates.
FrmHistorico::FrmHistorico(qint32 lngremesa, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_lngremesa(lngremesa)
{
    setObjectName(QStringLiteral("FrmHistorico"));
    setProperty(kPropiedadTag, QStringLiteral("0561"));

    m_sprHistorico = new SpreadGrid(this);
    m_sprHistorico->setObjectName(QStringLiteral("sprHistorico"));
    // Send files of one day differ at the end of their paths: a path too long for its cell loses
    // its middle, and shows whole in its tooltip.
    SpreadColumn archivo{QStringLiteral("0562")};
    archivo.elide = Qt::ElideMiddle;
    archivo.toolTip = true;
    m_sprHistorico->setColumns({
        archivo,
        {QStringLiteral("0563")},
        {QString(), SpreadCellType::Text, true},
    });
    // Header sections and column widths count from 0, while ColArchivo counts from 1: section 0 is
    // the file column, which takes the spare width, and 1 is the date.
    m_sprHistorico->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_sprHistorico->setColumnWidth(1, m_sprHistorico->fontMetrics().horizontalAdvance(QStringLiteral("Fecha Generación")) + 24);
    // The entries the user highlights are the ones deleted; the file opened is the current one,
    // always among them. None is chosen for the user.
    m_sprHistorico->setCommandsOnHighlightedRows(true);

    auto* FraParam = crearMarco(this, QStringLiteral("FraParam"), "0564");
    m_OptTodos = crearOpcion(FraParam, QStringLiteral("OptCriterio_0"), "0565");
    m_OptEntre = crearOpcion(FraParam, QStringLiteral("OptCriterio_1"), "0566");
    m_dtpFechaIni = crearFecha(FraParam, QStringLiteral("dtpFechaIni"));
    m_dtpFechaFin = crearFecha(FraParam, QStringLiteral("dtpFechaFin"));
    QLabel* LblAnd = crearEtiqueta(FraParam, QStringLiteral("LblAnd"), "0567");
    QPushButton* cmdActualizar =
        crearBotonTexto(FraParam, QStringLiteral("cmdActualizar"), QStringLiteral("Actualizar &datos..."), true);

    m_CmdAceptar = crearBoton(this, QStringLiteral("CmdAceptar"), "0001", false);
    m_CmdEliminar = crearBotonTexto(this, QStringLiteral("CmdEliminar"), QStringLiteral("&Eliminar"));
    QPushButton* cmdCancelar = crearBoton(this, QStringLiteral("cmdCancelar"), "0002", false);

    auto* rango = new QHBoxLayout;
    rango->addWidget(m_OptEntre);
    rango->addWidget(m_dtpFechaIni);
    rango->addWidget(LblAnd);
    rango->addWidget(m_dtpFechaFin);
    rango->addStretch(1);
    auto* parametros = new QVBoxLayout(FraParam);
    parametros->addWidget(m_OptTodos);
    parametros->addLayout(rango);
    parametros->addWidget(cmdActualizar, 0, Qt::AlignRight);

    auto* botones = crearFilaBotones({m_CmdAceptar, m_CmdEliminar, cmdCancelar});

    auto* principal = new QVBoxLayout(this);
    principal->addWidget(m_sprHistorico, 1);
    principal->addWidget(FraParam);
    principal->addLayout(botones);
    resize(620, 420);

    // clicked answers the user and not setChecked, so checking m_OptTodos in Form_Load does not
    // run OptCriterio_Click.
    connect(m_OptTodos, &QRadioButton::clicked, this, &FrmHistorico::OptCriterio_Click);
    connect(m_OptEntre, &QRadioButton::clicked, this, &FrmHistorico::OptCriterio_Click);
    // Unlike clicked, dateChanged also fires for a setDate made in code; the handler tells the two
    // apart by m_blnCorrigiendo.
    connect(m_dtpFechaIni, &QDateEdit::dateChanged, this, [this] { dtpFecha_Change(true); });
    connect(m_dtpFechaFin, &QDateEdit::dateChanged, this, [this] { dtpFecha_Change(false); });
    connect(cmdActualizar, &QPushButton::clicked, this, &FrmHistorico::cmdActualizar_Click);
    connect(m_CmdAceptar, &QPushButton::clicked, this, [this] { AbrirFichero(m_sprHistorico->activeRow()); });
    aceptarConIntro(this, m_CmdAceptar);
    connect(m_CmdEliminar, &QPushButton::clicked, this, &FrmHistorico::CmdEliminar_Click);
    connect(cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);
    // Opening needs a current entry: without one the id is invalid and the button is disabled.
    connect(m_sprHistorico, &SpreadGrid::currentRecordChanged, this,
            [this](const QVariant& id) { m_CmdAceptar->setEnabled(id.isValid()); });
    connect(m_sprHistorico, &SpreadGrid::headerClicked, this, [this](int col) {
        OrdenarSpread(m_sprHistorico, col, false);
    });
    // Model rows count from 0 and those of AbrirFichero from 1: a double click on the first entry
    // arrives as 0 and opens row 1.
    connect(m_sprHistorico, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { AbrirFichero(index.row() + 1); });
    // The keys common to the forms are tried first. Return and keypad Enter both become key 13,
    // and are taken here only while the grid has the focus.
    new KeyPreview(this, [this](QKeyEvent* event) {
        if (ControlTeclaFormulario(event, this))
            return true;
        if (m_sprHistorico->hasFocus() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter))
            return sprHistorico_KeyPress(13);
        return false;
    });

    Form_Load();
}

void FrmHistorico::Form_Load()
{
    TraducirFormulario(this);
    CentrarFormulario(this);
    // In a Qt date format a lower-case m means minutes, so the months are put in upper case:
    // "dd/mm/yyyy" becomes "dd/MM/yyyy".
    const QString formato = QString(gstrFormatoFecha).replace(u'm', u'M');
    // A new QDateEdit stands at 1 January 2000. Setting the start to today while the end still has
    // that date gives an inverted range, which would bring up the warning of dtpFecha_Change
    // before the window is shown.
    m_blnCorrigiendo = true;
    const auto fin = qScopeGuard([this] { m_blnCorrigiendo = false; });
    for (QDateEdit* fecha : {m_dtpFechaIni, m_dtpFechaFin}) {
        fecha->setDisplayFormat(formato.isEmpty() ? QStringLiteral("dd/MM/yyyy") : formato);
        fecha->setDate(Clock::today());
        fecha->setEnabled(false);
    }
    m_OptTodos->setChecked(true);
    m_sprHistorico->load(std::vector<SpreadRow>(), SpreadGrid::LoadChoice::NoRow);
    // No entry is chosen for the user: the file opened is one the user highlights.
    blnCargaHistorico(SpreadGrid::LoadChoice::NoRow);
}

// Reloads the grid under the criterion now on the form. A range refused by blnValidaFechas leaves
// the rows as they were and still returns true, as the user has been told; false means that
// reading the entries raised an AppError.
bool FrmHistorico::blnCargaHistorico(SpreadGrid::LoadChoice eleccion)
{
    std::optional<AppError> fallo;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const auto cursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        try {
            // Empty means that nothing was read and the grid is left alone; a list without entries
            // is a result like any other and clears it.
            std::optional<std::vector<FilaHistorico>> filas;
            if (!m_OptEntre->isChecked())
                filas = CHistoricosCtrl().LoadSpreadHistorico(m_lngremesa, {}, {});
            else if (blnValidaFechas())
                filas = CHistoricosCtrl().LoadSpreadHistorico(m_lngremesa, m_dtpFechaIni->date().toString(Qt::ISODate),
                                                              m_dtpFechaFin->date().toString(Qt::ISODate));
            if (filas) {
                std::vector<SpreadRow> rows;
                rows.reserve(filas->size());
                // The history id goes in as the record id of the row, which is what selectedIds
                // gives back to CmdEliminar_Click.
                for (const FilaHistorico& fila : *filas)
                    rows.push_back({fila.lngIdHistorico,
                                    {fila.strDescripcion, fila.strFechaGeneracion, QString::number(fila.lngIdHistorico)}});
                m_sprHistorico->load(std::move(rows), eleccion);
            }
        } catch (const AppError& error) {
            // Kept until the block ends, so that the message appears once the wait cursor has been
            // taken away.
            fallo = error;
        }
    }
    // Done after a failure too, from the rows the grid still holds.
    m_CmdEliminar->setEnabled(m_sprHistorico->maxRows() > 0);
    if (fallo) {
        MsgBox(LoadResString(10770) + QString::number(fallo->number()) + u' ' + fallo->description(), Msg::Exclamation,
               LoadResString(10561));
        return false;
    }
    return true;
}

// A range of one day, with both dates equal, is valid; only a start after the end is refused.
bool FrmHistorico::blnValidaFechas()
{
    if (m_dtpFechaIni->date() > m_dtpFechaFin->date()) {
        MsgBox(LoadResString(10769), Msg::Exclamation, LoadResString(10561));
        return false;
    }
    return true;
}

// Going back to all entries returns both dates to today and locks them. The flag is needed because
// they change one at a time: with 1 to 3 May and today the 10th, the start would pass the end for
// a moment and raise the warning. The list itself changes at the next load.
void FrmHistorico::OptCriterio_Click()
{
    const bool blnEntre = m_OptEntre->isChecked();
    if (!blnEntre) {
        m_blnCorrigiendo = true;
        m_dtpFechaIni->setDate(Clock::today());
        m_dtpFechaFin->setDate(Clock::today());
        m_blnCorrigiendo = false;
    }
    m_dtpFechaIni->setEnabled(blnEntre);
    m_dtpFechaFin->setEnabled(blnEntre);
}

// The date just changed is the one that yields, and it takes the value of the other. With a range
// from the 10th to the 20th, a start moved to the 25th becomes the 20th, and an end moved to the
// 5th becomes the 10th.
void FrmHistorico::dtpFecha_Change(bool blnInicio)
{
    if (m_blnCorrigiendo || m_dtpFechaIni->date() <= m_dtpFechaFin->date())
        return;
    MsgBox(QStringLiteral("Rango de fechas inválido."), Msg::Exclamation, windowTitle());
    m_blnCorrigiendo = true;
    if (blnInicio)
        m_dtpFechaIni->setDate(m_dtpFechaFin->date());
    else
        m_dtpFechaFin->setDate(m_dtpFechaIni->date());
    m_blnCorrigiendo = false;
}

void FrmHistorico::cmdActualizar_Click()
{
    m_sprHistorico->setFocus();
    blnCargaHistorico(SpreadGrid::LoadChoice::KeepRecord);
}

namespace {

// The question before the entry of a pending send file goes: with it, the send file is
// forgotten for every batch it carries.
QString preguntaEnvioPendiente(const QString& envio, const QStringList& otras)
{
    QString pregunta = QStringLiteral("El fichero de envío\r\n'") + envio
                       + QStringLiteral("'\r\nestá pendiente de completar. Si elimina su entrada del histórico no se "
                                        "completará nunca");
    // The other batches are quoted one by one and the wording follows their number: one gives "la
    // remesa 'A'", two give "las remesas 'A', 'B'".
    if (!otras.isEmpty())
        pregunta += QStringLiteral(", tampoco para ") + (otras.size() == 1 ? QStringLiteral("la remesa ") : QStringLiteral("las remesas "))
                    + u'\'' + otras.join(QStringLiteral("', '")) + u'\''
                    + (otras.size() == 1 ? QStringLiteral(", que también lleva y que conserva su entrada en el histórico")
                                         : QStringLiteral(", que también lleva y que conservan su entrada en el histórico"));
    return pregunta
           + QStringLiteral(", y sus remesas conservarán la fecha de emisión de ese envío. ¿Desea eliminarla?");
}

} // namespace

// Asks once for the whole selection, and again for each entry whose send file is still pending,
// where No is the default answer.
void FrmHistorico::CmdEliminar_Click()
{
    if (MsgBox(QStringLiteral("¿Desea eliminar los registros seleccionados?"), Msg::YesNo | Msg::Question,
               LoadResString(11202))
        != Msg::Yes)
        return;
    const QList<QVariant> ids = m_sprHistorico->selectedIds();
    if (ids.isEmpty() || m_sprHistorico->maxRows() == 0)
        return;
    QStringList noBorrados;
    QStringList conservados;
    int eliminadas = 0;
    // An error ends the loop and leaves the remaining entries alone, but what was gathered until
    // then is still told below and the list is read again.
    try {
        CHistoricosCtrl ctrl;
        for (const QVariant& id : ids) {
            const QString envio = ctrl.strEnvioPendiente(id.toInt());
            // Declining keeps this entry only; the loop goes on with the next one.
            if (!envio.isEmpty()
                && MsgBox(preguntaEnvioPendiente(envio, ctrl.strOtrasRemesas(id.toInt(), m_lngremesa)),
                          Msg::YesNo | Msg::Exclamation | Msg::DefaultButton2, LoadResString(11202))
                       != Msg::Yes)
                continue;
            if (ctrl.DeleteHistoricoRemesa(id.toInt(), m_lngremesa, &noBorrados, &conservados))
                ++eliminadas;
        }
    } catch (const AppError& error) {
        MostrarError(error, windowTitle());
    }
    AvisarArchivosNoBorrados(noBorrados, windowTitle());
    AvisarArchivosConservados(conservados, eliminadas, windowTitle());
    // As in every list: a kept entry stays current, a deleted one leaves the entry that takes its row.
    blnCargaHistorico(SpreadGrid::LoadChoice::KeepRecord);
}

// Rows count from 1. An empty list, no current row (0 or less) or a blank path opens nothing and
// says nothing.
void FrmHistorico::AbrirFichero(int intFila)
{
    if (m_sprHistorico->maxRows() == 0 || intFila <= 0)
        return;
    const QString strRuta = m_sprHistorico->text(ColArchivo, intFila);
    if (strRuta.trimmed().isEmpty())
        return;
    MostrarVisorPagos(this, strRuta);
}

// True tells the key preview that the key has been dealt with; any other key, or no current entry,
// gives false.
bool FrmHistorico::sprHistorico_KeyPress(int intTecla)
{
    if (intTecla != 13 || m_sprHistorico->maxRows() == 0 || m_sprHistorico->activeRow() <= 0)
        return false;
    AbrirFichero(m_sprHistorico->activeRow());
    return true;
}

// The dialog is a child of parent, so it goes too if parent is destroyed while exec runs. The
// QPointer is then null and the delete does nothing, where a plain pointer would be deleted twice.
void AbrirHistorico(QWidget* parent, qint32 lngremesa)
{
    QPointer<FrmHistorico> frm = new FrmHistorico(lngremesa, parent);
    frm->exec();
    delete frm;
}

// A null grid is accepted and counts as no selection. The window opens in every case, with batch 0
// when no id was found.
void AbrirHistoricoRemesas(QWidget* parent, const SpreadGrid* sprRemesas)
{
    constexpr int kColIdRemesa = 6;
    qint32 lngremesa = 0;
    for (int fila = 1; sprRemesas && fila <= sprRemesas->maxRows(); ++fila) {
        if (sprRemesas->rowSelected(fila)) {
            // A cell that yields no id gives 0, and the search still stops at this first selected
            // row.
            lngremesa = static_cast<qint32>(IdFila(sprRemesas->text(kColIdRemesa, fila)).value_or(0));
            break;
        }
    }
    AbrirHistorico(parent, lngremesa);
}
