/*
 * Runs a bank-file import from a modal window and serves as the sink the engine reports to. An
 * edit of the path or batch name goes through InicializarResultados, which clears the old results
 * and decides which buttons work; cmdAceptar_Click checks the input and passes the path to
 * Ejecutar. Ejecutar locks the window with PrepararEjecucion, calls the engine directly and
 * unlocks it with RestaurarEjecucion before showing a failure. Meanwhile the engine calls the sink
 * methods, and Refrescar lets clicks and keys in, so m_blnEnCurso guards the handlers that must
 * not act during a run.
 */
#include "bankfile/import/FrmImportacion.h"

#include "bankfile/import/CImportacionBanco.h"
#include "bankfile/import/FicheroIncidencias.h"
#include "bankfile/import/FrmConsultaLog.h"
#include "bankfile/import/FrmElecRemImport.h"
#include "core/Globales.h"
#include "core/StringTable.h"
#include "core/VentanaPrincipal.h"
#include "core/ui/CajaIncidencias.h"
#include "core/ui/CajaIncidenciasLimitada.h"
#include "core/ui/Controles.h"
#include "core/ui/FiltroVentana.h"
#include "core/ui/Formularios.h"
#include "core/ui/KeyPreview.h"
#include "core/ui/MostrarError.h"
#include "platform/AppError.h"
#include "platform/FileChooser.h"
#include "platform/Messages.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <optional>

namespace {

// Used both when the file is missing before a run starts and when a run ends with error 52 or 70,
// so the user reads the same text in either case.
const QString kNoEncontrado = QStringLiteral("No se importará porque el fichero no se ha encontrado en la ubicación indicada");

// The installed viewer lives in a function-local static, built on first use, so setAbridorVisor
// can be called before this file's other statics exist. It starts empty, which cmdPreview_Click
// tests before calling it.
FrmImportacion::AbridorVisor& abridorVisor()
{
    static FrmImportacion::AbridorVisor abridor;
    return abridor;
}

// Shared by all import windows. It is read when a run starts and each time the box is emptied, so
// a change does not touch lines already shown.
int s_maximoLineasIncidencias = 100000;

// Builds a sunken, right-aligned label that starts at "0". The minimum width for eight characters
// keeps the columns from shifting as the numbers grow.
QLabel* crearContador(QWidget* parent, const QString& name)
{
    QLabel* contador = crearEtiqueta(parent, name, nullptr, nullptr, QStringLiteral("0"));
    contador->setFrameShape(QFrame::Panel);
    contador->setFrameShadow(QFrame::Sunken);
    contador->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    contador->setMinimumWidth(intAnchoCaracteres(contador, 8));
    return contador;
}

} // namespace

void FrmImportacion::setAbridorVisor(AbridorVisor abridor)
{
    abridorVisor() = std::move(abridor);
}

void FrmImportacion::setMaximoLineasIncidencias(int lineas)
{
    s_maximoLineasIncidencias = lineas;
}

FrmImportacion::FrmImportacion(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FrmImportacion"));
    setProperty(kPropiedadTag, QStringLiteral("1263"));

    m_TxtFichero = crearCaja(this, QStringLiteral("TxtFichero"), 32767, 48);
    auto* LblFichero = crearEtiqueta(this, QStringLiteral("LblFichero"), "0689", m_TxtFichero);
    m_CmdBuscarFichero = crearBotonSeleccion(this, QStringLiteral("CmdBuscarFichero"));
    m_CmdBuscarFichero->setToolTip(QStringLiteral("Seleccionar Fichero"));

    m_FraRemesa = crearMarco(this, QStringLiteral("FraRemesa"));
    m_txtRemesa = crearCaja(m_FraRemesa, QStringLiteral("txtRemesa"), 50, 40);
    auto* LblRemesa = crearEtiqueta(m_FraRemesa, QStringLiteral("LblRemesa"), "0640", m_txtRemesa);
    auto* remesa = new QHBoxLayout(m_FraRemesa);
    remesa->setContentsMargins(8, 6, 8, 6);
    remesa->addWidget(LblRemesa);
    remesa->addWidget(m_txtRemesa, 1);

    m_FraImportacion = crearMarco(this, QStringLiteral("FraImportacion"));
    m_optImportacion[Global] = crearOpcion(m_FraImportacion, QStringLiteral("optImportacion_0"), "0691");
    m_optImportacion[Beneficiarios] = crearOpcion(m_FraImportacion, QStringLiteral("optImportacion_1"), "0692");
    m_optImportacion[Global]->setChecked(true);
    auto* modos = new QHBoxLayout(m_FraImportacion);
    modos->addWidget(m_optImportacion[Global]);
    modos->addWidget(m_optImportacion[Beneficiarios]);
    m_FraImportacion->setVisible(false);

    m_txtIncidencias = crearCajaIncidencias(this, QStringLiteral("txtIncidencias"));
    m_txtIncidencias->setMinimumHeight(200);
    // Has to exist before the text boxes are connected below: their textChanged handler,
    // InicializarResultados, empties the incidence box through it.
    m_cajaIncidencias = std::make_unique<CajaIncidenciasLimitada>(m_txtIncidencias);

    m_prbProgreso = crearBarraProgreso(this, QStringLiteral("prbProgreso"));

    // The counters: a row per kind of record, a column per outcome.
    auto* FraResultados = new QFrame(this);
    FraResultados->setObjectName(QStringLiteral("FraResultados"));
    auto* contadores = new QGridLayout(FraResultados);
    contadores->setContentsMargins(0, 0, 0, 0);
    contadores->setHorizontalSpacing(12);
    const char* columnas[] = {"0693", "0694", "0695"};
    const char* nombresColumnas[] = {"LblImportados", "LblRepetidos", "LblErroneos"};
    for (int c = 0; c < 3; ++c) {
        QLabel* cabecera = crearEtiqueta(FraResultados, QString::fromLatin1(nombresColumnas[c]), columnas[c]);
        cabecera->setAlignment(Qt::AlignCenter);
        // Column 0 belongs to the row titles, so heading c goes to column c + 1.
        contadores->addWidget(cabecera, 0, c + 1);
    }
    // Builds one row and stores its three counters in the members passed by reference, in the
    // column order imported, repeated, erroneous. It returns the four widgets of the row so that
    // the caller can keep them for hiding.
    auto fila = [&](int f, const QString& nombre, const char* tag, QLabel*& imp, const QString& nImp, QLabel*& rep,
                    const QString& nRep, QLabel*& err, const QString& nErr) {
        QLabel* titulo = crearEtiqueta(FraResultados, nombre, tag);
        imp = crearContador(FraResultados, nImp);
        rep = crearContador(FraResultados, nRep);
        err = crearContador(FraResultados, nErr);
        contadores->addWidget(titulo, f, 0);
        contadores->addWidget(imp, f, 1);
        contadores->addWidget(rep, f, 2);
        contadores->addWidget(err, f, 3);
        return QList<QWidget*>{titulo, imp, rep, err};
    };
    // Rows 1 and 3 are kept, eight widgets in all, and CambiarModo shows or hides them together.
    // The list returned for row 2 is dropped because beneficiaries are counted in both modes.
    m_filasOrdenes += fila(1, QStringLiteral("LblOrdenantes"), "0696", m_LblOrdenanteImp, QStringLiteral("LblOrdenanteImp"),
                           m_LblOrdenanteRepetido, QStringLiteral("LblOrdenanteRepetido"), m_LblOrdenanteError,
                           QStringLiteral("LblOrdenanteError"));
    fila(2, QStringLiteral("LblBeneficiarios"), "0697", m_LblBeneficiariosImp, QStringLiteral("LblBeneficiariosImp"),
         m_LblBeneficiariosRepetidos, QStringLiteral("LblBeneficiariosRepetidos"), m_LblBeneficiariosErroneos,
         QStringLiteral("LblBeneficiariosErroneos"));
    m_filasOrdenes += fila(3, QStringLiteral("LblOrdenes"), "0117", m_LblOrdenesImp, QStringLiteral("LblOrdenesImp"),
                           m_LblOrdenesRepe, QStringLiteral("LblOrdenesRepe"), m_LblOrdenesErroneas,
                           QStringLiteral("LblOrdenesErroneas"));
    // The empty fifth column takes the spare width, so the counters stay together on the left.
    contadores->setColumnStretch(4, 1);

    m_cmdPreview = crearBoton(this, QStringLiteral("cmdPreview"), "0698", false);
    m_cmdPreview->setToolTip(QStringLiteral("Visualizar Contenido Fichero"));
    m_cmdAceptar = crearBoton(this, QStringLiteral("cmdAceptar"), "0790", false);
    m_cmdLog = crearBotonTexto(this, QStringLiteral("cmdLog"), QStringLiteral("Log importación"));
    m_cmdLog->setToolTip(QStringLiteral("Visualizar Log Importación"));
    m_cmdCancelar = crearBotonTexto(this, QStringLiteral("cmdCancelar"), QStringLiteral("&Cancelar"));
    m_CmdSalir = crearBoton(this, QStringLiteral("CmdSalir"), "0509", false);
    m_cmdPreview->setEnabled(false);
    m_cmdAceptar->setEnabled(false);
    m_cmdLog->setEnabled(false);
    m_cmdCancelar->setVisible(false);

    auto* fichero = new QHBoxLayout;
    fichero->addWidget(LblFichero);
    fichero->addWidget(m_TxtFichero, 1);
    fichero->addWidget(m_CmdBuscarFichero);
    auto* botones = new QHBoxLayout;
    botones->addWidget(m_cmdPreview);
    botones->addWidget(m_cmdAceptar);
    botones->addWidget(m_cmdCancelar);
    botones->addStretch(1);
    botones->addWidget(m_cmdLog);
    botones->addWidget(m_CmdSalir);
    auto* principal = new QVBoxLayout(this);
    principal->addLayout(fichero);
    principal->addWidget(m_FraRemesa);
    principal->addWidget(m_FraImportacion);
    principal->addWidget(m_txtIncidencias, 1);
    principal->addWidget(m_prbProgreso);
    principal->addWidget(FraResultados);
    principal->addLayout(botones);

    connect(m_TxtFichero, &QLineEdit::textChanged, this, &FrmImportacion::InicializarResultados);
    connect(m_txtRemesa, &QLineEdit::textChanged, this, &FrmImportacion::InicializarResultados);
    connect(m_CmdBuscarFichero, &QPushButton::clicked, this, &FrmImportacion::CmdBuscarFichero_Click);
    connect(m_cmdPreview, &QPushButton::clicked, this, &FrmImportacion::cmdPreview_Click);
    connect(m_cmdAceptar, &QPushButton::clicked, this, &FrmImportacion::cmdAceptar_Click);
    connect(m_cmdCancelar, &QPushButton::clicked, this, &FrmImportacion::cmdCancelar_Click);
    connect(m_cmdLog, &QPushButton::clicked, this, &FrmImportacion::cmdLog_Click);
    connect(m_CmdSalir, &QPushButton::clicked, this, &FrmImportacion::CmdSalir_Click);
    for (QRadioButton* opcion : m_optImportacion)
        connect(opcion, &QRadioButton::toggled, this, [this](bool activa) {
            // Changing the mode toggles both buttons, one off and one on. Acting only on the one
            // switched on runs CambiarModo once per change.
            if (activa)
                CambiarModo();
        });
    new KeyPreview(this, [this](QKeyEvent* event) { return TeclaPulsada(event); });

    TraducirFormulario(this);
    setFixedSize(620, 560);
    CentrarFormulario(this);
    CargarFiltroVentana(this, m_filtro);
    // The Global button was checked before its signal was connected, so the first layout of the
    // mode has to be applied by hand.
    CambiarModo();
}

// Defined here because the header only forward-declares CajaIncidenciasLimitada, and unique_ptr
// needs the complete type to delete it. As a member it is destroyed before the base class deletes
// the child text box it was given.
FrmImportacion::~FrmImportacion() = default;

void FrmImportacion::setModo(Modo modo)
{
    m_optImportacion[modo]->setChecked(true);
    // Checking a button that is already checked emits no signal, as with Global on a new window.
    // The direct call covers that case; after a real change it just applies the same state a
    // second time.
    CambiarModo();
}

FrmImportacion::Modo FrmImportacion::modo() const
{
    return m_optImportacion[Beneficiarios]->isChecked() ? Beneficiarios : Global;
}

void FrmImportacion::CambiarModo()
{
    const bool blnOrdenes = modo() == Global;
    m_FraRemesa->setVisible(blnOrdenes);
    for (QWidget* control : m_filasOrdenes)
        control->setVisible(blnOrdenes);
    m_intHelpContext = blnOrdenes ? 5000 : 6000;
}

// Runs on each edit of the path or the batch name. Preview and Aceptar need a path that is not
// blank and, in Global mode, a batch name too: with a path and no name both stay disabled in
// Global but are enabled in Beneficiarios. The log button goes off because the results of the last
// run no longer match the inputs.
void FrmImportacion::InicializarResultados()
{
    const bool blnCompletos = !m_TxtFichero->text().trimmed().isEmpty()
        && (modo() == Beneficiarios || !m_txtRemesa->text().trimmed().isEmpty());
    m_cmdPreview->setEnabled(blnCompletos);
    m_cmdAceptar->setEnabled(blnCompletos);
    m_cmdLog->setEnabled(false);
    EstablecerIncidencias(QStringLiteral("Incidencias"));
    VaciarResultados();
}

void FrmImportacion::VaciarResultados()
{
    MostrarContadores({});
    // ContadoresImportacion has no member for repeated orders, so MostrarContadores does not write
    // this label and it is set apart from the other eight.
    m_LblOrdenesRepe->setText(QStringLiteral("0"));
    m_prbProgreso->setValue(0);
}

void FrmImportacion::CmdBuscarFichero_Click()
{
    FileRequest peticion;
    peticion.title = QStringLiteral("Seleccione el fichero a importar");
    peticion.filter = LoadResString(10784) + QStringLiteral(" (*.*);;TXT (*.txt)");
    const QString strRuta = FileChooser::current().openFileName(peticion);
    if (!strRuta.isEmpty())
        m_TxtFichero->setText(strRuta);
}

// Returns silently when there is nothing to show, including a path that is not a file; only
// cmdAceptar_Click reports that case before acting.
void FrmImportacion::cmdPreview_Click()
{
    const QString strRuta = m_TxtFichero->text().trimmed();
    if (m_blnEnCurso || strRuta.isEmpty() || !QFileInfo(strRuta).isFile() || !abridorVisor())
        return;
    try {
        abridorVisor()(this, strRuta, m_TxtFichero->text(), modo() == Beneficiarios);
    } catch (const AppError& error) {
        // The file existed at the check above, so error 52 means it could no longer be found when
        // the viewer went to open it.
        if (error.number() == 52)
            MsgBox(QStringLiteral("El fichero no se ha encontrado en la ubicación indicada."), Msg::Information,
                   LoadResString(11069));
        else
            MostrarError(error);
    }
}

void FrmImportacion::cmdAceptar_Click()
{
    if (m_blnEnCurso)
        return;
    m_txtIncidencias->setVisible(true);
    // A name made up only of characters the filter removes is enough to enable the button, yet
    // leaves nothing to name the batch with. The filtered text is used just for this test; the
    // engine receives the name as typed.
    if (modo() == Global && FiltrarCaracteres(m_txtRemesa->text()).trimmed().isEmpty()) {
        MsgBox(QStringLiteral("La descripción de la remesa no es válida, al pasarle el filtro de caracteres, sería vacía."),
               Msg::Information, QStringLiteral("Importación"));
        m_txtRemesa->setFocus();
        return;
    }
    const QString strRuta = m_TxtFichero->text().trimmed();
    if (strRuta.isEmpty())
        return;
    if (!QFileInfo(strRuta).isFile()) {
        MsgBox(kNoEncontrado, Msg::Information, LoadResString(11069));
        return;
    }
    Ejecutar(strRuta);
}

// Carries out one run from start to finish. A failure is kept in fallo instead of being shown in
// the catch block, so the pointer, the inputs and the inactivity control are back to normal before
// a message box opens.
void FrmImportacion::Ejecutar(const QString& strRuta)
{
    m_strRemesaEjecucion = m_txtRemesa->text();
    // Must be set before PrepararEjecucion, which empties the box and hands it this notice. Both
    // values go in through a single arg call, so a "%1" inside the file path is not replaced. With
    // the default limit the number reads "100.000".
    m_strAvisoIncidencias = QStringLiteral("Se muestran solo las últimas %1 líneas; la lista completa está en el fichero de incidencias %2")
                                .arg(QLocale(QLocale::Spanish, QLocale::Spain).toString(s_maximoLineasIncidencias),
                                     strFicheroIncidencias(strRuta));
    PrepararEjecucion();
    std::optional<AppError> fallo;
    // Declared outside the try block because strDetenida is read from it after a failure.
    CImportacionBanco motor(*this);
    try {
        if (modo() == Global)
            motor.Importacion_global(strRuta, m_strRemesaEjecucion);
        else
            motor.Importacion_Benef(strRuta);
    } catch (const AppError& error) {
        fallo = error;
    }
    m_cajaIncidencias->Mostrar();
    RestaurarEjecucion();
    // The lines a run logged are in the log also when a failure ended it.
    if (modo() == Global && (!fallo || m_intOrdenLog > 0))
        m_cmdLog->setEnabled(true);
    if (!fallo)
        return;
    if (fallo->number() == 70 || fallo->number() == 52)
        MsgBox(kNoEncontrado, Msg::Information, LoadResString(11069));
    else
        MostrarParadaImportacion(*fallo, LoadResString(11069), motor.strDetenida(),
                                 QStringLiteral("Error ") + QString::number(fallo->number()) + QStringLiteral(": "), Msg::OkOnly,
                                 programTitle());
}

// Each step here has its counterpart in RestaurarEjecucion, so the two must be called in pairs: an
// override cursor pushed twice and popped once would leave the wait pointer on.
void FrmImportacion::PrepararEjecucion()
{
    // Set first, so that the handlers are already guarded when Refrescar begins to deliver events.
    m_blnEnCurso = true;
    for (QWidget* control : {static_cast<QWidget*>(m_cmdAceptar), static_cast<QWidget*>(m_cmdPreview),
                             static_cast<QWidget*>(m_CmdSalir), static_cast<QWidget*>(m_cmdLog),
                             static_cast<QWidget*>(m_TxtFichero), static_cast<QWidget*>(m_CmdBuscarFichero),
                             static_cast<QWidget*>(m_txtRemesa)})
        control->setEnabled(false);
    // What the window shows is the run's from its first line: its first question does not come
    // beside the counters of the run before.
    EstablecerIncidencias(QString());
    VaciarResultados();
    m_cmdCancelar->setVisible(true);
    m_cmdCancelar->setFocus();
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    if (VentanaPrincipal* principal = VentanaPrincipalActual())
        principal->PararInactividad();
}

// Leaves the log button disabled, since whether there is a log to open depends on the mode and the
// outcome, which Ejecutar checks next. Aceptar and Preview can be enabled without testing the
// inputs again: they were complete when the run started and have been disabled since.
void FrmImportacion::RestaurarEjecucion()
{
    QGuiApplication::restoreOverrideCursor();
    for (QWidget* control : {static_cast<QWidget*>(m_cmdAceptar), static_cast<QWidget*>(m_cmdPreview),
                             static_cast<QWidget*>(m_CmdSalir), static_cast<QWidget*>(m_TxtFichero),
                             static_cast<QWidget*>(m_CmdBuscarFichero), static_cast<QWidget*>(m_txtRemesa)})
        control->setEnabled(true);
    if (VentanaPrincipal* principal = VentanaPrincipalActual())
        principal->ReanudarInactividad();
    m_cmdCancelar->setVisible(false);
    m_blnEnCurso = false;
}

void FrmImportacion::cmdCancelar_Click()
{
    // Only lowers a program-wide flag; nothing is interrupted here. The click itself arrives
    // through the processEvents call in Refrescar, so a cancel cannot be noticed before the engine
    // next calls that.
    gblnContinuarProceso = false;
}

void FrmImportacion::cmdLog_Click()
{
    // The window is a child of this one and could be deleted with it while exec is running.
    // QPointer then turns null, and deleting null does nothing.
    QPointer<FrmConsultaLog> frm = new FrmConsultaLog(this);
    frm->setIntOrdenLog(m_intOrdenLog);
    frm->exec();
    delete frm;
}

void FrmImportacion::RecargarArbol()
{
    VentanaPrincipal* principal = VentanaPrincipalActual();
    if (!principal)
        return;
    try {
        principal->RecargarArbol();
    } catch (const AppError& error) {
        // The error is shown and goes no further, so a failed reload does not keep closeEvent from
        // closing the window.
        MostrarError(error);
    }
}

void FrmImportacion::CmdSalir_Click()
{
    if (m_blnEnCurso)
        return;
    // Salir reloads the tree as the close box does.
    close();
}

// Esc is taken out before ControlTeclaFormulario, which would otherwise handle it as in other
// windows. Returning true consumes the key even during a run, when it has no effect.
bool FrmImportacion::TeclaPulsada(QKeyEvent* event)
{
    if (intCodigoTeclaVirtual(event) != kTeclaEscVirtual)
        return ControlTeclaFormulario(event, this);
    gblnActividad = true;
    // Esc closes the window without reloading the tree, and not while a run goes on.
    if (!m_blnEnCurso) {
        // close() runs closeEvent before it returns, so the flag is up just for that call.
        // Lowering it afterwards lets a later close by Salir or the close box reload the tree.
        m_blnCierrePorTecla = true;
        close();
        m_blnCierrePorTecla = false;
    }
    return true;
}

void FrmImportacion::closeEvent(QCloseEvent* event)
{
    // Covers every way of closing that arrives as a close event, whatever its source, while the
    // engine still reports to this window.
    if (m_blnEnCurso) {
        event->ignore();
        return;
    }
    if (!m_blnCierrePorTecla)
        RecargarArbol();
    QDialog::closeEvent(event);
}

// --- What the engine tells the window ----------------------------------------------------------

void FrmImportacion::AnadirIncidencia(const QString& texto)
{
    m_cajaIncidencias->Anadir(texto);
}

QString FrmImportacion::FiltrarCaracteres(const QString& texto)
{
    // The filter takes its argument by a name it can write to, so it gets a copy and the caller's
    // text stays as it was.
    QString copia = texto;
    return m_filtro.strFiltrarCaracteres(copia);
}

void FrmImportacion::Refrescar()
{
    // Events are handled inside the engine's call, so any handler of this window can run in the
    // middle of an import. A new handler that changes inputs or starts work has to test
    // m_blnEnCurso.
    QCoreApplication::processEvents();
}

void FrmImportacion::Avisar(const QString& texto, int estilo, const QString& titulo)
{
    // Brings the box up to date first, so the user answers with the lines that led to the message
    // in view.
    m_cajaIncidencias->Mostrar();
    MsgBox(texto, estilo, titulo);
}

void FrmImportacion::EstablecerIncidencias(const QString& texto)
{
    // The limit and the notice are handed over each time the box is emptied, so a new run names
    // its own incidence file and not that of the run before.
    m_cajaIncidencias->Vaciar(s_maximoLineasIncidencias, m_strAvisoIncidencias);
    AnadirIncidencia(texto);
}

void FrmImportacion::Progreso(int valor)
{
    m_prbProgreso->setValue(valor);
}

void FrmImportacion::OrdenLog(qint16 intOrdenLog)
{
    m_intOrdenLog = intOrdenLog;
}

QString FrmImportacion::TextoRemesa()
{
    // Returns the copy taken at the start, so every batch of a run that asks for it gets the same
    // name.
    return m_strRemesaEjecucion;
}

QString FrmImportacion::ElegirRemesaExistente(const RemesaExistente& remesa)
{
    m_cajaIncidencias->Mostrar();
    // The question is answered with the normal pointer.
    QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    const QString strEleccion = strElegirRemesaExistente(this, remesa);
    QGuiApplication::restoreOverrideCursor();
    return strEleccion;
}

void FrmImportacion::MostrarContadores(const ContadoresImportacion& c)
{
    m_LblOrdenanteImp->setText(QString::number(c.lngOrdenanteImp));
    m_LblOrdenanteRepetido->setText(QString::number(c.lngOrdenanteRepetido));
    m_LblOrdenanteError->setText(QString::number(c.lngOrdenanteError));
    m_LblBeneficiariosImp->setText(QString::number(c.lngBeneficiariosImp));
    m_LblBeneficiariosRepetidos->setText(QString::number(c.lngBeneficiariosRepetidos));
    m_LblBeneficiariosErroneos->setText(QString::number(c.lngBeneficiariosErroneos));
    m_LblOrdenesImp->setText(QString::number(c.lngOrdenesImp));
    m_LblOrdenesErroneas->setText(QString::number(c.lngOrdenesErroneas));
}

void AbrirImportacion(QWidget* parent, FrmImportacion::Modo modo)
{
    QPointer<FrmImportacion> frm = new FrmImportacion(parent);
    // The mode is set before exec, so the window first appears with the right rows and batch box.
    frm->setModo(modo);
    frm->exec();
    delete frm;
}

void AbrirConsultaLog(QWidget* parent)
{
    QPointer<FrmConsultaLog> frm = new FrmConsultaLog(parent);
    // No run number is set, so intOrdenLog keeps its default of 0, unlike in cmdLog_Click, which
    // passes the number of the last run.
    frm->exec();
    delete frm;
}
