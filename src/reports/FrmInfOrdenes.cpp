/*
 * Lets the user pick batches and order states for the documents report and runs it. The
 * constructor builds and connects the controls, then Form_Load translates the window and fills the
 * grid from CInformesDB. The grid's selection and the "all batches" box are tied together by
 * signals: ticking or unticking the box changes the rows, and clicking a row unticks the box.
 * CmdAceptar_Click reads the selection and the boxes afresh each time, so nothing is remembered
 * from one report to the next.
 */
#include "reports/FrmInfOrdenes.h"

#include "core/ui/Controles.h"
#include "core/ui/Formularios.h"
#include "core/ui/SpreadGrid.h"
#include "core/ui/SpreadHelpers.h"
#include "core/StringTable.h"
#include "core/Globals.h"
#include "platform/AppError.h"
#include "platform/Messages.h"
#include "reports/CInformes.h"
#include "reports/VentanasInforme.h"

#include <QFrame>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Column numbers as SpreadGrid counts them, from 1. They must match the order of the columns set
// in the constructor and of the texts built in CargarRemesas. Qt's header counts from 0, which is
// why the stretched section is ColDescripcion - 1.
enum Columna { ColTipo = 1, ColDescripcion = 2, ColIdRemesa = 3 };
}

FrmInfOrdenes::FrmInfOrdenes(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FrmInfOrdenes"));
    setProperty(kPropiedadTag, QStringLiteral("0116"));

    QFrame* Frame1 = crearMarcoCabecera(this, QStringLiteral("LblRemesas"), "0641", "0642");

    m_SprRemesas = new SpreadGrid(this);
    m_SprRemesas->setObjectName(QStringLiteral("SprRemesas"));
    m_SprRemesas->setSelectionMode(QAbstractItemView::MultiSelection);
    // The third column is not shown but is needed: it carries the batch id that CmdAceptar_Click
    // reads back from each selected row.
    m_SprRemesas->setColumns({
        {QStringLiteral("Tipo"), SpreadCellType::Text, true},
        {QStringLiteral("0116"), SpreadCellType::Text, false},
        {QString(), SpreadCellType::Text, true},
    });
    // The description is the one column shown: it takes the grid's whole width.
    m_SprRemesas->horizontalHeader()->setSectionResizeMode(ColDescripcion - 1, QHeaderView::Stretch);

    auto* FraParametros = new QGroupBox(this);
    FraParametros->setObjectName(QStringLiteral("FraParametros"));
    FraParametros->setProperty(kPropiedadTag, QStringLiteral("0637"));
    const auto casilla = [FraParametros](const char* nombre, const char* tag) {
        auto* box = new QCheckBox(FraParametros);
        box->setObjectName(QString::fromLatin1(nombre));
        box->setProperty(kPropiedadTag, QString::fromLatin1(tag));
        return box;
    };
    m_ChkRemesas = casilla("ChkRemesas", "0643");
    m_ChkActivos = casilla("ChkActivos", "0644");
    m_chkDesactivados = casilla("chkDesactivados", "0794");
    m_chkErroneos = casilla("chkErroneos", "0795");

    auto* CmdAceptar = crearBoton(this, QStringLiteral("CmdAceptar"), "0001", false);
    auto* CmdCancelar = crearBoton(this, QStringLiteral("CmdCancelar"), "0002", false);

    auto* parametros = new QGridLayout(FraParametros);
    parametros->addWidget(m_ChkRemesas, 0, 0, Qt::AlignTop);
    parametros->addWidget(m_ChkActivos, 0, 1);
    parametros->addWidget(m_chkDesactivados, 1, 1);
    parametros->addWidget(m_chkErroneos, 2, 1);

    auto* botones = crearFilaBotones({CmdAceptar, CmdCancelar});

    auto* principal = new QVBoxLayout(this);
    principal->addWidget(Frame1);
    // The stretch of 1 gives the grid the spare height when the window is taller than its contents
    // need.
    principal->addWidget(m_SprRemesas, 1);
    principal->addWidget(FraParametros);
    principal->addLayout(botones);

    connect(m_ChkRemesas, &QCheckBox::toggled, this, &FrmInfOrdenes::ChkRemesas_Click);
    connect(m_SprRemesas, &SpreadGrid::cellClicked, this, &FrmInfOrdenes::SprRemesas_Click);
    connect(m_SprRemesas, &SpreadGrid::headerClicked, this, &FrmInfOrdenes::SprRemesas_HeaderClick);
    connect(CmdAceptar, &QPushButton::clicked, this, &FrmInfOrdenes::CmdAceptar_Click);
    aceptarConIntro(this, CmdAceptar);
    connect(CmdCancelar, &QPushButton::clicked, this, &QDialog::reject);

    // Comes last because it ticks a box and fills the grid, so every control must exist by then.
    Form_Load();
}

void FrmInfOrdenes::Form_Load()
{
    // The first AppError skips the remaining steps, but the window is still built. If reading the
    // batches fails, for example, the grid is left unfilled.
    try {
        // Translation precedes sizing because the size may depend on the texts, and centring
        // follows because it depends on the size. At 15 twips to a pixel, 6240 × 7650 becomes 416
        // × 510.
        TraducirFormulario(this);
        // 6240 × 7650 twips, or what the texts need in this face
        fijarTamanoVentana(this, QSize(416, 510));
        CentrarFormulario(this);
        m_ChkActivos->setChecked(true);
        CargarRemesas();
    } catch (const AppError& error) {
        mostrarError(error.number(), error.description());
    }
}

void FrmInfOrdenes::CargarRemesas()
{
    // Unticking comes before the load: if the box was ticked, its signal runs ChkRemesas_Click,
    // which clears the selection and would otherwise undo the one the load leaves.
    m_ChkRemesas->setChecked(false);
    std::vector<SpreadRow> filas;
    for (const RemesaInformeRecord& remesa : CInformesDB().LoadRemesasOrdenesInf()) {
        // The pick list shows a description as the user typed it.
        filas.push_back({remesa.IdRemesa,
                         {remesa.Tipo, strRestauraComillas(remesa.Descripcion), QString::number(remesa.IdRemesa)}});
    }
    m_SprRemesas->load(std::move(filas), SpreadGrid::LoadChoice::FirstRow);
}

// Connected to toggled, so it runs when code changes the box as well as when the user does, but
// not when the value stays the same.
void FrmInfOrdenes::ChkRemesas_Click()
{
    if (m_ChkRemesas->isChecked())
        m_SprRemesas->selectAll();
    else
        m_SprRemesas->clearRowSelection();
}

// Once a single row is clicked, the box no longer stands for all batches. Unticking it also runs
// ChkRemesas_Click, which clears the row selection. Without a ticked box, the click leaves the
// selection to the grid.
void FrmInfOrdenes::SprRemesas_Click(int col, int row)
{
    Q_UNUSED(col)
    if (row > 0 && m_ChkRemesas->isChecked())
        m_ChkRemesas->setChecked(false);
}

void FrmInfOrdenes::SprRemesas_HeaderClick(int col)
{
    // Errors are caught inside the slot because Qt does not support exceptions that leave a slot
    // through its event loop.
    try {
        OrdenarSpread(m_SprRemesas, col, false);
    } catch (const AppError& error) {
        mostrarError(error.number(), error.description());
    }
}

void FrmInfOrdenes::CmdAceptar_Click()
{
    QList<QVariant> remesas;
    // Grid rows count from 1, so maxRows is the last valid row. Ids are gathered as text, in the
    // order shown: rows with ids 7 and 12 selected give "7" and "12".
    for (int row = 1; row <= m_SprRemesas->maxRows(); ++row) {
        if (m_SprRemesas->rowSelected(row))
            remesas.append(m_SprRemesas->text(ColIdRemesa, row));
    }
    if (remesas.isEmpty()) {
        MsgBox(TextoIdioma(653), Msg::Information, windowTitle());
        return;
    }
    // With no state ticked there would be nothing to list, so the window asks again instead of
    // running the report.
    if (!m_ChkActivos->isChecked() && !m_chkDesactivados->isChecked() && !m_chkErroneos->isChecked()) {
        MsgBox(TextoIdioma(798), Msg::Information, windowTitle());
        return;
    }

    // Each box becomes 1 or 0. The selected ids are passed as well, even when the "all" flag is 1.
    qint16 todas = m_ChkRemesas->isChecked() ? 1 : 0;
    qint16 activos = m_ChkActivos->isChecked() ? 1 : 0;
    qint16 desactivados = m_chkDesactivados->isChecked() ? 1 : 0;
    qint16 erroneos = m_chkErroneos->isChecked() ? 1 : 0;
    ejecutarInforme(this, false, [&] {
        CInformes().intGetInfOrdenesRemesasActRpt(todas, activos, desactivados, erroneos, remesas);
    });
}

void FrmInfOrdenes::mostrarError(long numero, const QString& descripcion)
{
    MsgBox(QString::number(numero) + QLatin1Char(' ') + descripcion, Msg::Critical, windowTitle());
}

void FrmInfOrdenes::keyPressEvent(QKeyEvent* event)
{
    // The form's own key handling goes first; QDialog sees only what it leaves, such as an Escape
    // that would close the window.
    if (!ControlTeclaFormulario(event, this))
        QDialog::keyPressEvent(event);
}
