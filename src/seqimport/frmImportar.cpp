/*
 * Runs the import of a sequential file from a modal dialog. The user gives the data file, the
 * template and a remittance description; ReglaImportar enables Accept once all three are present,
 * and cmdAceptar_Click checks them, locks the inputs and starts the run. The cImportSecuencial
 * engine works on the same thread and gets the dialog as its sink for messages, counters, progress
 * and questions. Refrescar lets events through meanwhile, so that Cancel can clear
 * gblnContinuarProceso. A wait cursor covers the run, and message boxes must lift it and put it
 * back.
 */
#include "seqimport/frmImportar.h"

#include "core/Globales.h"
#include "core/StringTable.h"
#include "core/VentanaPrincipal.h"
#include "core/ui/CajaIncidencias.h"
#include "core/ui/Controles.h"
#include "core/ui/Formularios.h"
#include "core/ui/MostrarError.h"
#include "core/ui/VentanaUnica.h"
#include "platform/AppError.h"
#include "platform/FileChooser.h"
#include "platform/Messages.h"
#include "seqimport/RegistrosImportacion.h"
#include "seqimport/cImportSecuencial.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>

namespace {

const QString kCrLf = QStringLiteral("\r\n");
// This pattern and the next have two uses: they are what the choosers start with, and what the
// boxes show after a cancelled choice. ReglaImportar therefore takes them as nothing chosen.
const QString kTodos = QStringLiteral("*.*");
const QString kSec = QStringLiteral("*.sec");

// Holds the process-wide function that asks the user about an existing remittance. As a local
// static it is built on first use, so setting it does not depend on the order in which other
// globals are built.
ElectorRemesa& elector()
{
    static ElectorRemesa e;
    return e;
}

} // namespace

// Takes effect for the next question of any import dialog; an empty function makes
// ElegirRemesaExistente answer with an empty text without asking.
void setElectorRemesa(ElectorRemesa nuevo)
{
    elector() = std::move(nuevo);
}

// Builds the dialog, connects it and then loads the character filter. An empty fabrica is replaced
// by the default record factory, so the engine is given a usable one either way.
frmImportar::frmImportar(VentanaPrincipal* ventana, FabricaRegistros fabrica, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_ventana(ventana)
    , m_fabrica(fabrica ? std::move(fabrica) : FabricaRegistrosImportacion())
{
    setObjectName(QStringLiteral("frmImportar"));
    setProperty(kPropiedadTag, QStringLiteral("1000"));
    setWindowTitle(QStringLiteral("Importación Secuencial"));

    m_LblRemesas = crearMarco(this, QStringLiteral("LblRemesas"), "1052");

    m_TxtFichero = crearCaja(m_LblRemesas, QStringLiteral("TxtFichero"), 32767, 50);
    auto* LblFichero = crearEtiqueta(m_LblRemesas, QStringLiteral("LblFichero"), "1053", m_TxtFichero);
    m_CmdBuscarFichero = crearBotonSeleccion(m_LblRemesas, QStringLiteral("CmdBuscarFichero"));
    m_CmdBuscarFichero->setToolTip(QStringLiteral("Seleccionar Fichero"));

    m_txtPlantilla = crearCaja(m_LblRemesas, QStringLiteral("txtPlantilla"), 32767, 50);
    auto* Label2 = crearEtiqueta(m_LblRemesas, QStringLiteral("Label2"), nullptr, m_txtPlantilla,
                                 QStringLiteral("Plantilla a utilizar:"));
    m_cmdElegirPlantilla = crearBotonSeleccion(m_LblRemesas, QStringLiteral("cmdElegirPlantilla"));
    m_cmdElegirPlantilla->setToolTip(QStringLiteral("Seleccionar Fichero"));

    m_txtRemesa = crearCaja(m_LblRemesas, QStringLiteral("txtRemesa"), 50, 40);
    auto* label55 = crearEtiqueta(m_LblRemesas, QStringLiteral("label55"), "1054", m_txtRemesa);

    m_txtIncidencias = crearCajaIncidencias(m_LblRemesas, QStringLiteral("txtIncidencias"));
    m_prbProgreso = crearBarraProgreso(m_LblRemesas, QStringLiteral("prbProgreso"));

    // The counters: a heading row, then one row per kind of record.
    m_fraInforme = crearMarco(m_LblRemesas, QStringLiteral("fraInforme"));
    auto* informe = new QGridLayout(m_fraInforme);
    informe->setHorizontalSpacing(16);
    const std::array<std::pair<const char*, const char*>, 3> columnas{
        {{"LblImportados", "1055"}, {"LblRepetidos", "1056"}, {"Label1", "1057"}}};
    for (int c = 0; c < 3; ++c) {
        auto* cabecera = crearEtiqueta(m_fraInforme, QString::fromLatin1(columnas[c].first), columnas[c].second);
        cabecera->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        informe->addWidget(cabecera, 0, c + 1);
    }
    // One row of the counters: the heading's object name and text tag, and the object names of its
    // three cells. The cell names are also the keys of m_contadores.
    struct Fila
    {
        const char* cabecera;
        const char* tag;
        const char* celdas[3];
    };
    const Fila filas[] = {
        {"lblRemesa", "1058", {"lblRemesasImp", "lblRemesasRepe", "lblRemesasError"}},
        {"LblOrdenantes", "1059", {"LblOrdenanteImp", "LblOrdenanteRepetido", "LblOrdenanteError"}},
        {"LblClientes", "1060", {"LblClientesImp", "LblClientesRepetidos", "LblClientesErroneos"}},
        {"LblTalones", "1061", {"LblOrdenesImp", "LblOrdenesRepe", "LblOrdenesErroneas"}},
    };
    QPalette azul;
    azul.setColor(QPalette::WindowText, Qt::blue);
    // Row and column 0 of the grid hold the headings, so cell (f, c) goes to (f + 1, c + 1).
    for (int f = 0; f < 4; ++f) {
        auto* cabecera = crearEtiqueta(m_fraInforme, QString::fromLatin1(filas[f].cabecera), filas[f].tag);
        QFont negrita = cabecera->font();
        negrita.setBold(true);
        cabecera->setFont(negrita);
        informe->addWidget(cabecera, f + 1, 0);
        for (int c = 0; c < 3; ++c) {
            const QString nombre = QString::fromLatin1(filas[f].celdas[c]);
            auto* celda = crearEtiqueta(m_fraInforme, nombre, nullptr, nullptr, QStringLiteral("0"));
            celda->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            celda->setPalette(azul);
            informe->addWidget(celda, f + 1, c + 1);
            // MostrarContadores finds the labels by these names, so a cell renamed in the table
            // above must be renamed there too.
            m_contadores.insert(nombre, celda);
        }
    }
    informe->setColumnStretch(0, 1);
    informe->setColumnMinimumWidth(1, 90);
    informe->setColumnMinimumWidth(2, 90);
    informe->setColumnMinimumWidth(3, 90);

    auto* entradas = new QGridLayout(m_LblRemesas);
    entradas->addWidget(LblFichero, 0, 0);
    entradas->addWidget(m_TxtFichero, 0, 1);
    entradas->addWidget(m_CmdBuscarFichero, 0, 2);
    entradas->addWidget(Label2, 1, 0);
    entradas->addWidget(m_txtPlantilla, 1, 1);
    entradas->addWidget(m_cmdElegirPlantilla, 1, 2);
    entradas->addWidget(label55, 2, 0);
    entradas->addWidget(m_txtRemesa, 2, 1, Qt::AlignLeft);
    entradas->addWidget(m_txtIncidencias, 3, 0, 1, 3);
    entradas->addWidget(m_prbProgreso, 4, 0, 1, 3);
    entradas->addWidget(m_fraInforme, 5, 0, 1, 3);
    // Row 3 holds the incidents box, which takes the height that the other rows leave.
    entradas->setRowStretch(3, 1);

    m_cmdCancelar = crearBotonTexto(this, QStringLiteral("cmdCancelar"), QStringLiteral("&Cancelar"));
    // Shown only during a run, by ponerEnMarcha.
    m_cmdCancelar->setVisible(false);
    m_cmdAceptar = crearBoton(this, QStringLiteral("cmdAceptar"), "0790", false);
    m_CmdSalir = crearBoton(this, QStringLiteral("CmdSalir"), "0509", false);
    auto* botones = new QHBoxLayout;
    botones->addWidget(m_cmdCancelar);
    botones->addStretch(1);
    botones->addWidget(m_cmdAceptar);
    botones->addWidget(m_CmdSalir);

    // The character filter, kept as the program has always kept it.
    m_cboCaracteres = new QComboBox(this);
    m_cboCaracteres->setObjectName(QStringLiteral("cboCaracteres"));
    m_cboCaracteres->setVisible(false);
    m_lblConversion = crearEtiqueta(this, QStringLiteral("lblConversion"));
    m_lblConversion->setVisible(false);
    m_lblInvalidos = crearEtiqueta(this, QStringLiteral("lblInvalidos"));
    m_lblInvalidos->setVisible(false);

    auto* principal = new QVBoxLayout(this);
    principal->addWidget(m_LblRemesas, 1);
    principal->addLayout(botones);

    // Cancel is not in this list, so the Space key still works on it.
    for (QPushButton* boton : {m_cmdAceptar, m_CmdSalir, m_CmdBuscarFichero, m_cmdElegirPlantilla})
        boton->installEventFilter(this);

    connect(m_cmdAceptar, &QPushButton::clicked, this, &frmImportar::cmdAceptar_Click);
    connect(m_cmdCancelar, &QPushButton::clicked, this, &frmImportar::cmdCancelar_Click);
    connect(m_CmdSalir, &QPushButton::clicked, this, &frmImportar::CmdSalir_Click);
    connect(m_CmdBuscarFichero, &QPushButton::clicked, this, &frmImportar::CmdBuscarFichero_Click);
    connect(m_cmdElegirPlantilla, &QPushButton::clicked, this, &frmImportar::cmdElegirPlantilla_Click);
    // textChanged also fires for setText, so a path put in by a chooser passes through
    // CambioEntrada just like typed text.
    for (QLineEdit* caja : {m_TxtFichero, m_txtPlantilla, m_txtRemesa})
        connect(caja, &QLineEdit::textChanged, this, &frmImportar::CambioEntrada);

    // Comes after the widgets have been created, since the call receives nothing but the dialog.
    TraducirFormulario(this);
    setFixedSize(620, 560);
    CentrarFormulario(this);

    // A missing filter file does not prevent importing; the user is told and the dialog opens.
    if (!m_filtro.blnCargarFiltroCaracteres()) {
        MsgBox(QStringLiteral("No se ha encontrado el fichero de filtro de caracteres, no se aplicará dicho filtro"),
               Msg::OkOnly | Msg::Information, windowTitle());
    }
    // These hidden widgets only mirror what the filter has loaded. Filtering goes through m_filtro
    // itself, so changing them has no effect on an import.
    for (const FiltroCaracteres::Elemento& elemento : m_filtro.cboCaracteres())
        m_cboCaracteres->addItem(elemento.texto, elemento.dato);
    m_lblConversion->setText(m_filtro.lblConversion());
    m_lblInvalidos->setText(m_filtro.lblInvalidos());
    m_txtIncidencias->clear();
    // Sets the first state of Accept: with the boxes still empty it is disabled.
    ReglaImportar();
}

// Done in the destructor so that the single-instance holder is told however the dialog comes to be
// deleted, by its parent as well as by descargar.
frmImportar::~frmImportar()
{
    VentanaUnica<frmImportar>::olvidar(this);
}

// ---------------------------------------------------------------------------------------------
// Inputs
// ---------------------------------------------------------------------------------------------

void frmImportar::ReglaImportar()
{
    // A file "datos.txt" with the template box at "*.sec" leaves Accept disabled. Only the
    // description is trimmed here; a path of blanks passes this rule and is stopped by the file
    // check in cmdAceptar_Click.
    const QString fichero = m_TxtFichero->text();
    const QString plantilla = m_txtPlantilla->text();
    m_cmdAceptar->setEnabled(!m_blnImportando && !fichero.isEmpty() && fichero != kTodos && !plantilla.isEmpty()
                             && plantilla != kSec && !m_txtRemesa->text().trimmed().isEmpty());
}

// An edit makes the bar of the previous run out of date, so it goes back to 0.
void frmImportar::CambioEntrada()
{
    m_prbProgreso->setValue(0);
    ReglaImportar();
}

// Cancelling the chooser does not keep the earlier path: the box goes back to the pattern, and
// Accept is disabled until a file is given again.
void frmImportar::CmdBuscarFichero_Click()
{
    FileRequest peticion;
    peticion.filter = LoadResString(10784) + QStringLiteral(" (*.*);;TXT (*.txt)");
    peticion.fileName = kTodos;
    const QString elegido = FileChooser::current().openFileName(peticion);
    m_TxtFichero->setText(elegido.isEmpty() ? kTodos : elegido);
    ReglaImportar();
}

// Works like CmdBuscarFichero_Click, with the template pattern as the value for nothing chosen.
void frmImportar::cmdElegirPlantilla_Click()
{
    FileRequest peticion;
    peticion.filter = QStringLiteral("SEC (*.sec)");
    peticion.fileName = kSec;
    const QString elegido = FileChooser::current().openFileName(peticion);
    m_txtPlantilla->setText(elegido.isEmpty() ? kSec : elegido);
    ReglaImportar();
}

// ---------------------------------------------------------------------------------------------
// The run
// ---------------------------------------------------------------------------------------------

void frmImportar::cmdAceptar_Click()
{
    // The filter works in place on a copy, only to learn whether anything would be left of the
    // description. If it removes every character, the run does not start. The box keeps what the
    // user typed.
    QString filtrado = m_txtRemesa->text();
    m_filtro.strFiltrarCaracteres(filtrado);
    if (filtrado.trimmed().isEmpty()) {
        MsgBox(QStringLiteral("La descripción de la remesa no es válida, al pasarle el filtro de caracteres, sería vacía."),
               Msg::OkOnly | Msg::Information, QStringLiteral("Importación secuencial"));
        m_txtRemesa->setFocus();
        return;
    }
    // Accept only requires some text in the box, which may be a mistyped path or a file deleted
    // since. isFile also rejects a folder.
    if (!QFileInfo(m_TxtFichero->text()).isFile()) {
        MsgBox(QStringLiteral("No se importará porque el fichero no se ha encontrado en la ubicación indicada"),
               Msg::OkOnly | Msg::Information, windowTitle());
        return;
    }
    const QString strPlantilla = m_txtPlantilla->text();
    if (strPlantilla == kSec)
        return;
    if (!QFileInfo(strPlantilla).isFile() || strRutaOpciones(strPlantilla).isEmpty()) {
        MsgBox(QStringLiteral("No se importará porque la plantilla no se ha encontrado en la ubicación indicada"),
               Msg::OkOnly | Msg::Information, windowTitle());
        return;
    }

    // The lock comes before anything else because Refrescar handles events during the run: with
    // Accept still enabled, a second click could start another import inside this one.
    ponerEnMarcha(true);
    if (m_ventana)
        m_ventana->PararInactividad();
    // Reset here and again after the run, so that the time an import takes is not counted as time
    // without activity.
    glngMinutosInactivo = 0;
    m_strIncidencias.clear();
    // This state carries over from one added text to the next, so a new run must not inherit it
    // from the last text of the previous one.
    m_crPendiente = false;
    m_txtIncidencias->clear();
    AnadirIncidencia(LoadResString(10705) + kCrLf);
    // A cancelled run leaves the flag false, so it has to be raised again before each start.
    gblnContinuarProceso = true;

    ComenzarImportacion(strPlantilla);

    if (m_ventana)
        m_ventana->ReanudarInactividad();
    glngMinutosInactivo = 0;
    ponerEnMarcha(false);
}

// Runs the engine and reports how it ended. Qt stacks override cursors: the one set here is
// removed by the last line, and each message in between restores the cursor and then sets it
// again. A new early exit must keep that balance, or the wait cursor stays on.
void frmImportar::ComenzarImportacion(const QString& strPlantilla)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_cmdAceptar->setEnabled(false);
    m_CmdSalir->setEnabled(false);
    bool blnCompleta = false;
    const QString fichero = m_TxtFichero->text();
    if (fichero.trimmed().isEmpty() || !QFileInfo(fichero).isFile()) {
        QApplication::restoreOverrideCursor();
        MsgBox(LoadResString(11070), Msg::OkOnly | Msg::Exclamation, LoadResString(11069));
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (m_txtRemesa->text().isEmpty()) {
        QApplication::restoreOverrideCursor();
        MsgBox(LoadResString(11068), Msg::OkOnly | Msg::Exclamation, LoadResString(11069));
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        // Declared outside the try because the handler still needs it: strDetenida is read after
        // the engine has thrown.
        cImportSecuencial motor(*this, m_fabrica);
        try {
            motor.ImportacionSecuencial(strPlantilla, fichero, strRutaOpciones(strPlantilla));
            // Cancel is not an error, so the engine may return normally after it. The flag tells
            // the two cases apart, and the closing text is written only when it is still true.
            blnCompleta = gblnContinuarProceso;
        } catch (const AppError& error) {
            QApplication::restoreOverrideCursor();
            MostrarParadaImportacion(error, LoadResString(11000), motor.strDetenida(),
                                     LoadResString(11066) + QString::number(error.number()) + u' ' + LoadResString(11007) + u' ',
                                     Msg::OkOnly | Msg::Information);
            QApplication::setOverrideCursor(Qt::WaitCursor);
        }
    }
    if (blnCompleta)
        AnadirIncidencia(kCrLf + LoadResString(10723) + kCrLf);
    // Accept is not enabled here, since the run still counts as active; ponerEnMarcha(false) does
    // it through ReglaImportar, if the inputs allow it.
    m_CmdSalir->setEnabled(true);
    QApplication::restoreOverrideCursor();
}

// Switches the dialog between editing and running. m_blnImportando is set first because
// ReglaImportar, at the end, reads it; closeEvent and keyPressEvent rely on it as well.
void frmImportar::ponerEnMarcha(bool blnImportando)
{
    m_blnImportando = blnImportando;
    m_cmdCancelar->setVisible(blnImportando);
    m_txtIncidencias->setVisible(true);
    // The list type is written out because the controls are of different classes and the compiler
    // could not deduce a common one.
    for (QWidget* control : std::initializer_list<QWidget*>{m_TxtFichero, m_txtPlantilla, m_txtRemesa, m_CmdBuscarFichero,
                                                            m_cmdElegirPlantilla, m_CmdSalir})
        control->setEnabled(!blnImportando);
    ReglaImportar();
}

// Only lowers the flag and does not interrupt anything by itself. The click arrives during a run
// when Refrescar processes events.
void frmImportar::cmdCancelar_Click()
{
    gblnContinuarProceso = false;
}

// ---------------------------------------------------------------------------------------------
// Leaving
// ---------------------------------------------------------------------------------------------

void frmImportar::CmdSalir_Click()
{
    // close() called from code does not produce a spontaneous event, so this mark lets closeEvent
    // recognise the user's Salir.
    m_blnSalir = true;
    close();
}

void frmImportar::closeEvent(QCloseEvent* event)
{
    // The running engine has this dialog as its sink, and the run is still on the call stack, so
    // closing is refused until it ends.
    if (m_blnImportando) {
        event->ignore();
        return;
    }
    // Salir and the close box rebuild the main window's tree; a close by code or Esc does not.
    if ((m_blnSalir || event->spontaneous()) && m_ventana)
        m_ventana->RecargarArbol();
    // Cleared so that a later close by code is not taken for Salir.
    m_blnSalir = false;
    QDialog::closeEvent(event);
}

void frmImportar::keyPressEvent(QKeyEvent* event)
{
    // Esc closes the window only while it holds the focus itself, and never during a run.
    if ((event->key() == Qt::Key_Escape && m_blnImportando) || blnTeclaVentana(event, this)) {
        // The event ends here: passed on to QDialog, Esc would reject the dialog even in the
        // middle of a run.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool frmImportar::eventFilter(QObject* watched, QEvent* event)
{
    // The command buttons are not pressed with the Space key.
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space)
        return true;
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// The sink of the engine
// ---------------------------------------------------------------------------------------------

void frmImportar::AnadirIncidencia(const QString& texto)
{
    // The full text is kept apart from the box, because Incidencias returns it to the engine
    // exactly as it was added, whatever form the box gives it.
    m_strIncidencias += texto;
    AnadirTextoIncidencias(m_txtIncidencias, texto, m_crPendiente);
}

QString frmImportar::FiltrarCaracteres(const QString& texto)
{
    // The filter changes its argument in place; the copy leaves the caller's text as it was.
    QString filtrado = texto;
    m_filtro.aplicar(filtrado);
    return filtrado;
}

void frmImportar::Refrescar()
{
    // The engine runs on the interface thread, so without this call the window would neither
    // repaint nor react to Cancel. It also lets other events in, which is why the inputs are
    // disabled and closing is refused during a run.
    QCoreApplication::processEvents();
}

void frmImportar::Avisar(const QString& texto, int estilo, const QString& titulo)
{
    // Goes through Preguntar for its handling of the cursor and drops the answer.
    Preguntar(texto, estilo, titulo);
}

// Lifts the run's wait cursor while the box is open and sets it again afterwards. It is meant for
// use within a run: with no override cursor active, the restore would do nothing and the set would
// leave one behind.
int frmImportar::Preguntar(const QString& texto, int estilo, const QString& titulo)
{
    QApplication::restoreOverrideCursor();
    const int respuesta = MsgBox(texto, estilo, titulo);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    return respuesta;
}

QString frmImportar::TextoRemesa()
{
    // Gives the text as typed; the filtering in cmdAceptar_Click was only a check on a copy.
    return m_txtRemesa->text();
}

void frmImportar::Progreso(int valor)
{
    m_prbProgreso->setValue(valor);
}

QString frmImportar::Incidencias()
{
    return m_strIncidencias;
}

// Writes the engine's totals into the grid, finding each label by name: 12 in lngOrdenesImp puts
// "12" in LblOrdenesImp. A name missing from m_contadores would yield a null label, and setText
// would be called on it.
void frmImportar::MostrarContadores(const ContadoresSecuencial& c)
{
    const std::pair<const char*, qint32> valores[] = {
        {"lblRemesasImp", c.lngRemesasImp},     {"lblRemesasError", c.lngRemesasErr},
        {"LblOrdenanteImp", c.lngOrdenantesImp}, {"LblOrdenanteError", c.lngOrdenantesErr},
        {"LblClientesImp", c.lngBenefImp},       {"LblClientesErroneos", c.lngBenefErr},
        {"LblOrdenesImp", c.lngOrdenesImp},      {"LblOrdenesErroneas", c.lngOrdenesErr},
    };
    for (const auto& [nombre, valor] : valores)
        m_contadores.value(QString::fromLatin1(nombre))->setText(QString::number(valor));
}

QString frmImportar::ElegirRemesaExistente(const RemesaExistente& remesa)
{
    // Without a function to ask the user, the answer is the empty text and no window opens.
    if (!elector())
        return {};
    QApplication::restoreOverrideCursor();
    const QString respuesta = elector()(this, remesa);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    return respuesta;
}

// ---------------------------------------------------------------------------------------------
// The main window's command
// ---------------------------------------------------------------------------------------------

void AbrirImportacionSecuencial(VentanaPrincipal& ventana)
{
    // Read before the dialog opens, because closing it may rebuild the main window's tree, and the
    // selection is put back from this value at the end.
    const qint32 lngIdRemesa = ventana.IdRemesaSeleccionada();
    // The empty braces ask for the default record factory.
    QPointer<frmImportar> frm = VentanaUnica<frmImportar>::cargar([&ventana] { return new frmImportar(&ventana, {}, ventana.widget()); });
    // Returns when the dialog closes. The pointer is null by then if the dialog was destroyed in
    // the meantime, and in that case there is nothing left to unload.
    frm->exec();
    if (frm)
        VentanaUnica<frmImportar>::descargar();
    // An id of 0 stands for no selection, and then the remittances are simply reloaded.
    if (lngIdRemesa != 0)
        ventana.SeleccionarRemesa(lngIdRemesa);
    else
        ventana.RecargarRemesas();
}
