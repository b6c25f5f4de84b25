/*
 * Runs the dialog over the import log: the user picks a day and then one of its runs, and the grid
 * shows that run's lines, to be deleted or printed. Control passes down a chain: cboFecha_Click
 * fills the runs and calls cboOrden_Click, which loads the grid and enables the buttons. Data
 * comes through CLogCtrl, while printing goes through a replaceable function. When m_intOrdenLog
 * is positive, Preseleccionar drives the same chain to show that run of today.
 */
#include "bankfile/import/FrmConsultaLog.h"

#include "bankfile/import/CLogCtrl.h"
#include "core/Clock.h"
#include "core/StringTable.h"
#include "core/Tools.h"
#include "core/ui/Controles.h"
#include "core/ui/CursorEspera.h"
#include "core/ui/Formularios.h"
#include "core/ui/KeyPreview.h"
#include "core/ui/MostrarError.h"
#include "core/ui/SpreadGrid.h"
#include "core/ui/SpreadHelpers.h"
#include "platform/AppError.h"
#include "platform/Messages.h"
#include "reports/CInformes.h"

#include <QComboBox>
#include <QShowEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Column positions in the grid. The list given to crearRejilla and the cells built in
// cboOrden_Click must keep this order; CuentaBen and FechaPago are hidden and filled with empty
// values, yet hold their places.
enum Columna { Remesa, Tipo, CuentaBen, NombreBen, FechaPago, Importe, Descripcion };

// Keeps the print function in a local static, built on first use with the standard report. The
// reference returned lets setImpresion assign over it, which changes printing for all the dialogs
// of the process.
FrmConsultaLog::Impresion& impresion()
{
    static FrmConsultaLog::Impresion instalada = [](const QString& strFecha, qint16 intOrden) {
        CInformes().InfLogImportaciones(strFecha, intOrden);
    };
    return instalada;
}

QString titulo()
{
    return LoadResString(10761);
}

} // namespace

void FrmConsultaLog::setImpresion(Impresion nueva)
{
    impresion() = std::move(nueva);
}

FrmConsultaLog::FrmConsultaLog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FrmConsultaLog"));
    setProperty(kPropiedadTag, QStringLiteral("0761"));

    m_cboFecha = new QComboBox(this);
    m_cboFecha->setObjectName(QStringLiteral("cboFecha"));
    m_cboFecha->setMinimumWidth(intAnchoCaracteres(m_cboFecha, 14));
    auto* lblFecha = crearEtiqueta(this, QStringLiteral("lblFecha"), "0757", m_cboFecha);
    m_cboOrden = new QComboBox(this);
    m_cboOrden->setObjectName(QStringLiteral("cboOrden"));
    m_cboOrden->setMinimumWidth(intAnchoCaracteres(m_cboOrden, 8));
    auto* lblOrden = crearEtiqueta(this, QStringLiteral("lblOrden"), "0758", m_cboOrden);

    m_CmdEliminar = crearBoton(this, QStringLiteral("CmdEliminar"), "0759", false);
    m_cmdImprimir = crearBoton(this, QStringLiteral("cmdImprimir"), "0760", false);
    m_CmdSalir = crearBoton(this, QStringLiteral("CmdSalir"), "0509", false);
    // Both stay off until cboOrden_Click has loaded at least one line, as there is no run to act
    // on before.
    m_CmdEliminar->setEnabled(false);
    m_cmdImprimir->setEnabled(false);

    SpreadColumn remesa{QStringLiteral("0754")};
    SpreadColumn tipo{QStringLiteral("Tipo")};
    SpreadColumn cuenta{QStringLiteral("0809")};
    cuenta.hidden = true;
    SpreadColumn nombre{QStringLiteral("0810")};
    SpreadColumn fechaPago{QStringLiteral("1229")};
    fechaPago.hidden = true;
    SpreadColumn importe{QStringLiteral("0590"), SpreadCellType::Number};
    importe.grouping = true;
    // A message longer than its cell (a stop's reason, a refusal with its advice) shows whole in
    // its tooltip, broken into lines no wider than the screen.
    SpreadColumn descripcion{QStringLiteral("0812")};
    descripcion.toolTip = true;
    m_sprImporLog = crearRejilla(this, QStringLiteral("sprImporLog"), {remesa, tipo, cuenta, nombre, fechaPago, importe, descripcion});
    m_sprImporLog->setColumnWidth(Remesa, 130);
    m_sprImporLog->setColumnWidth(Tipo, 110);
    m_sprImporLog->setColumnWidth(NombreBen, 180);
    m_sprImporLog->setColumnWidth(Importe, 90);
    // The message is what the user reads: it takes the rest of the width.
    m_sprImporLog->horizontalHeader()->setStretchLastSection(true);
    // Wide enough for the fixed columns and a readable message, within a 1024 × 768 screen.
    m_sprImporLog->setMinimumSize(940, 360);

    auto* listas = new QHBoxLayout;
    listas->addWidget(lblFecha);
    listas->addWidget(m_cboFecha);
    listas->addSpacing(24);
    listas->addWidget(lblOrden);
    listas->addWidget(m_cboOrden);
    listas->addStretch(1);
    QHBoxLayout* botones = crearFilaBotones({m_CmdEliminar, m_cmdImprimir, m_CmdSalir});
    auto* principal = new QVBoxLayout(this);
    principal->addLayout(listas);
    principal->addWidget(m_sprImporLog, 1);
    principal->addLayout(botones);

    // QComboBox emits activated for a choice by the user, not for setCurrentIndex or clear.
    // Filling the lists in code therefore loads nothing by itself, and code that selects an entry
    // has to call the handler too.
    connect(m_cboFecha, &QComboBox::activated, this, &FrmConsultaLog::cboFecha_Click);
    connect(m_cboOrden, &QComboBox::activated, this, &FrmConsultaLog::cboOrden_Click);
    connect(m_CmdEliminar, &QPushButton::clicked, this, &FrmConsultaLog::CmdEliminar_Click);
    connect(m_cmdImprimir, &QPushButton::clicked, this, &FrmConsultaLog::cmdImprimir_Click);
    connect(m_CmdSalir, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_sprImporLog, &SpreadGrid::headerClicked, this, [this](int col) { OrdenarSpread(m_sprImporLog, col, false); });
    new KeyPreview(this, [this](QKeyEvent* event) { return ControlTeclaFormulario(event, this); });

    TraducirFormulario(this);
    CentrarFormulario(this);
    // A failed read is reported here and does not leave the constructor, so the dialog still
    // opens, with empty lists.
    try {
        CargarFechas();
    } catch (const AppError& error) {
        Avisar(10767, error);
    }
}

// Joins the text of the given resource, the error number and its description: number 5 with
// "locked" ends the message in "5 locked".
void FrmConsultaLog::Avisar(int intTexto, const AppError& error)
{
    MostrarFalloOTexto(error, titulo(), LoadResString(intTexto) + QString::number(error.number()) + QLatin1Char(' ') + error.description(),
                       Msg::Exclamation);
}

// Reads the days again and empties the runs, which belonged to the day selected before. Each entry
// carries its QDate as data, so later lookups do not depend on the displayed format. An AppError
// passes to the caller, which words the message.
void FrmConsultaLog::CargarFechas()
{
    m_cboFecha->clear();
    m_cboOrden->clear();
    for (const DiaLog& dia : CLogCtrl().LoadComboFechaImp())
        m_cboFecha->addItem(dia.strTexto, dia.fecha);
    // A combo box selects the first entry added to it when empty. Dropping that selection makes
    // the handlers return early until a day is picked.
    m_cboFecha->setCurrentIndex(-1);
}

void FrmConsultaLog::VaciarLineas()
{
    m_sprImporLog->load(std::vector<SpreadRow>(), SpreadGrid::LoadChoice::NoRow);
}

void FrmConsultaLog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Done at each showing rather than in the constructor, so that it uses the m_intOrdenLog in
    // force by then.
    Preseleccionar();
}

void FrmConsultaLog::Preseleccionar()
{
    if (m_intOrdenLog <= 0)
        return;
    const int dia = m_cboFecha->findData(Clock::today());
    // When today has no lines the index is -1, which clears the selection.
    m_cboFecha->setCurrentIndex(dia);
    if (dia < 0) {
        m_cboOrden->clear();
        VaciarLineas();
        return;
    }
    // This already selects and loads the day's first run. With runs 1, 2 and 3 and m_intOrdenLog
    // at 3, run 1 is loaded first, then index 2 is found and loaded below; with m_intOrdenLog at 1
    // the index is already 0 and the second load is skipped.
    cboFecha_Click();
    // The entries were written with QString::number too, and findText matches whole texts by
    // default, so 1 does not find 11.
    const int orden = m_cboOrden->findText(QString::number(m_intOrdenLog));
    // The first run is on display by now; it is cleared so that it cannot be taken for the one
    // asked for.
    if (orden < 0) {
        m_cboOrden->setCurrentIndex(-1);
        VaciarLineas();
        m_CmdEliminar->setEnabled(false);
        m_cmdImprimir->setEnabled(false);
        return;
    }
    if (orden != m_cboOrden->currentIndex()) {
        m_cboOrden->setCurrentIndex(orden);
        cboOrden_Click();
    }
}

void FrmConsultaLog::cboFecha_Click()
{
    if (m_cboFecha->currentIndex() < 0)
        return;
    try {
        CursorEspera espera;
        // Cleared before the query, so that a failed read leaves no lines of the previous day
        // under the new one.
        VaciarLineas();
        m_cboOrden->clear();
        for (const qint16 orden : CLogCtrl().LoadComboOrdenImp(m_cboFecha->currentData().toDate()))
            m_cboOrden->addItem(QString::number(orden), orden);
        if (m_cboOrden->count() > 0) {
            m_cboOrden->setCurrentIndex(0);
            // Handles its own AppError, so a failure to read the lines shows text 10763 and does
            // not reach the handler below.
            cboOrden_Click();
        }
    } catch (const AppError& error) {
        Avisar(10762, error);
    }
}

void FrmConsultaLog::cboOrden_Click()
{
    if (m_cboFecha->currentIndex() < 0 || m_cboOrden->currentIndex() < 0)
        return;
    try {
        // Destroyed on leaving the try block, hence before the handler shows its message.
        CursorEspera espera;
        const std::vector<LineaLog> lineas = CLogCtrl().LoadLineasImp(m_cboFecha->currentData().toDate(),
                                                                      static_cast<qint16>(m_cboOrden->currentData().toInt()));
        std::vector<SpreadRow> filas;
        filas.reserve(lineas.size());
        for (const LineaLog& linea : lineas) {
            SpreadRow fila;
            // One value for each entry of Columna, in its order. A line without an amount shows 0
            // here, as the column is numeric.
            fila.cells = {linea.strRemesa, linea.strTipo, QVariant(), linea.strNombreBen, QVariant(),
                          linea.dblImporte.isNull() ? QVariant(0.0) : linea.dblImporte, linea.strDescripcion};
            filas.push_back(std::move(fila));
        }
        m_sprImporLog->load(std::move(filas), SpreadGrid::LoadChoice::FirstRow);
        if (m_sprImporLog->maxRows() > 0) {
            m_CmdEliminar->setEnabled(true);
            m_cmdImprimir->setEnabled(true);
        }
    } catch (const AppError& error) {
        Avisar(10763, error);
    }
}

void FrmConsultaLog::CmdEliminar_Click()
{
    if (m_cboFecha->currentIndex() < 0 || m_cboOrden->currentIndex() < 0)
        return;
    const QString strFecha = m_cboFecha->currentText();
    const QString strOrden = m_cboOrden->currentText();
    if (MsgBox(LoadResString(10764) + strFecha + LoadResString(10765) + strOrden + QStringLiteral("?"),
               Msg::YesNo | Msg::Question, titulo())
        != Msg::Yes)
        return;
    try {
        const qint32 lngOrden = static_cast<qint32>(vntParteEntera(strOrden, QLocale().decimalPoint()));
        if (CLogCtrl().DeleteLog(m_cboFecha->currentData().toDate(), lngOrden)) {
            // The day may have lost its last run, so the days are read again. Nothing is selected
            // afterwards, and the grid and buttons return to their opening state.
            CargarFechas();
            VaciarLineas();
            m_CmdEliminar->setEnabled(false);
            m_cmdImprimir->setEnabled(false);
        }
    } catch (const AppError& error) {
        Avisar(10766, error);
    }
}

// Passes the day on as the text displayed, not as a QDate. With nothing selected the current text
// is empty, which the guard catches.
void FrmConsultaLog::cmdImprimir_Click()
{
    const QString strFecha = m_cboFecha->currentText().trimmed();
    const QString strOrden = m_cboOrden->currentText().trimmed();
    if (strFecha.isEmpty() || strOrden.isEmpty())
        return;
    try {
        CursorEspera espera;
        impresion()(strFecha, static_cast<qint16>(vntParteEntera(strOrden, QLocale().decimalPoint())));
    } catch (const AppError& error) {
        Avisar(10768, error);
        // Leaves the chosen run on display after a failure, without going back to today's.
        return;
    }
    // Back from the report, the window shows today's run again.
    Preseleccionar();
}
