/*
 * Edits the options of a template as eleven "key = value" lines of a working file. The constructor
 * builds the boxes, fills the separator list and then loads the file if it exists; Aceptar asks
 * for confirmation, checks the boxes and rewrites the file whole. Reading and writing share the
 * key table below, and the arrays of boxes and values in the two methods follow its order, so a
 * change to one must be made in the others. The choice of separator also decides whether the
 * number of decimals is shown.
 */
#include "seqimport/frmOpcImport.h"
#include "seqimport/PlantillaSecuencial.h"

#include "core/Globales.h"
#include "core/ui/Controles.h"
#include "core/ui/FiltroTeclas.h"
#include "core/ui/Formularios.h"
#include "platform/AppError.h"
#include "platform/Messages.h"
#include "seqimport/FicheroDisenador.h"
#include "seqimport/ControlesDisenador.h"
#include "seqimport/DisenadorPlantilla.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString titulo()
{
    return QStringLiteral("Opciones de Plantilla");
}

// The eleven options in the order of the file.
const char* const kClaves[] = {"Separador Decimal",
                               "Numero de decimales",
                               "Gastos Beneficiario",
                               "Gastos Compartidos",
                               "Gastos Ordenante",
                               "Especial Tipo Transferencia",
                               "Especial Tipo Cheque",
                               "Especial Concepto Orden Transferencia",
                               "Especial Concepto Orden Cheque",
                               "Especial Indicador Mercancia",
                               "Especial Indicador No Mercancia"};

} // namespace

// Builds the window in the order its steps depend on: controls first, then the connections, the
// separator list, the stored options and last the visibility of the decimals.
frmOpcImport::frmOpcImport(QWidget* parent)
    : QDialog(parent)
{
    IniciarVentana(this, QStringLiteral("frmOpcImport"), titulo());

    const auto caja = [](QWidget* padre, const char* nombre) {
        return crearCaja(padre, QString::fromLatin1(nombre), 255, 8);
    };
    const auto etiqueta = [](QWidget* padre, const char* nombre, const QString& texto, QWidget* buddy) {
        return crearEtiqueta(padre, QString::fromLatin1(nombre), nullptr, buddy, texto);
    };
    const auto marco = [](QWidget* padre, const char* nombre, const QString& texto) {
        QGroupBox* m = crearMarco(padre, QString::fromLatin1(nombre));
        m->setTitle(texto);
        return m;
    };

    auto* principal = new QVBoxLayout(this);
    QGroupBox* datos = marco(this, "fraDatosOrdenes", QStringLiteral("Datos Ordenes"));
    principal->addWidget(datos);
    auto* columnas = new QHBoxLayout(datos);

    QGroupBox* especiales = marco(datos, "fraEspeciales", QStringLiteral("Ordenes Especiales"));
    auto* esp = new QVBoxLayout(especiales);
    // Adds a frame with two labelled boxes and stores both in the members passed by reference.
    // Each box is created before its label because the label takes it as its buddy.
    const auto par = [&](const char* nombreMarco, const QString& textoMarco, QLineEdit*& a, const char* nombreA,
                         const QString& textoA, QLineEdit*& b, const char* nombreB, const QString& textoB) {
        QGroupBox* m = marco(especiales, nombreMarco, textoMarco);
        auto* g = new QGridLayout(m);
        a = caja(m, nombreA);
        b = caja(m, nombreB);
        g->addWidget(etiqueta(m, "", textoA, a), 0, 0);
        g->addWidget(a, 0, 1);
        g->addWidget(etiqueta(m, "", textoB, b), 1, 0);
        g->addWidget(b, 1, 1);
        esp->addWidget(m);
    };
    par("fraTipoProducto", QStringLiteral("Tipo Producto"), m_txtEspTrans, "txtEspTrans", QStringLiteral("Transferencia"),
        m_txtEspChe, "txtEspChe", QStringLiteral("Cheque"));
    par("fraConceptoOrden", QStringLiteral("Concepto Orden"), m_txtEspCOTrans, "txtEspCOTrans",
        QStringLiteral("Transferencia"), m_txtEspCOChe, "txtEspCOChe", QStringLiteral("Cheque"));
    par("fraIndicadorEstado", QStringLiteral("Indicador Estado"), m_txtEspIndEstMerc, "txtEspIndEstMerc",
        QStringLiteral("Mercancias"), m_txtEspIndEstNoMerc, "txtEspIndEstNoMerc", QStringLiteral("No Mercancias"));
    columnas->addWidget(especiales);

    auto* derecha = new QVBoxLayout;
    QGroupBox* gastos = marco(datos, "fraGastos", QStringLiteral("Gastos"));
    auto* g = new QGridLayout(gastos);
    m_txtGenGastosOrd = caja(gastos, "txtGenGastosOrd");
    m_txtGenGastosBenef = caja(gastos, "txtGenGastosBenef");
    m_txtGenGastosComp = caja(gastos, "txtGenGastosComp");
    g->addWidget(etiqueta(gastos, "", QStringLiteral("Por cuenta de ordenante"), m_txtGenGastosOrd), 0, 0);
    g->addWidget(m_txtGenGastosOrd, 0, 1);
    g->addWidget(etiqueta(gastos, "", QStringLiteral("Por cuenta de beneficiario"), m_txtGenGastosBenef), 1, 0);
    g->addWidget(m_txtGenGastosBenef, 1, 1);
    g->addWidget(etiqueta(gastos, "", QStringLiteral("Compartidos"), m_txtGenGastosComp), 2, 0);
    g->addWidget(m_txtGenGastosComp, 2, 1);
    derecha->addWidget(gastos);

    QGroupBox* generales = marco(datos, "fraGenerales", QStringLiteral("Generales para todas las ordenes"));
    auto* gen = new QGridLayout(generales);
    m_cmbGenSeparador = new QComboBox(generales);
    m_cmbGenSeparador->setObjectName(QStringLiteral("cmbGenSeparador"));
    FiltroTeclas::autocompletar(m_cmbGenSeparador);
    m_txtGenNumDec = caja(generales, "txtGenNumDec");
    m_lblNumDec = etiqueta(generales, "lblNumDec", QStringLiteral("Nº digitos decimales"), m_txtGenNumDec);
    gen->addWidget(etiqueta(generales, "lblSeparador", QStringLiteral("Separador decimal:"), m_cmbGenSeparador), 0, 0);
    gen->addWidget(m_cmbGenSeparador, 0, 1);
    gen->addWidget(m_lblNumDec, 1, 0);
    gen->addWidget(m_txtGenNumDec, 1, 1);
    derecha->addWidget(generales);
    derecha->addStretch();
    columnas->addLayout(derecha);

    AnadirAceptarCancelar(this, principal, m_cmdAceptar, m_cmdCancelar);

    connect(m_cmdAceptar, &QPushButton::clicked, this, &frmOpcImport::cmdAceptar_Click);
    connect(m_cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_cmbGenSeparador, &QComboBox::currentTextChanged, this, &frmOpcImport::cmbGenSeparador_Change);

    // The list must be filled before the options are loaded, since CargarOpciones selects the
    // separator by searching its entries.
    RellenaComboSeparador();
    try {
        // Without a working file the window opens with empty boxes and no separator chosen.
        if (QFileInfo::exists(DisenadorPlantilla::strRutaOpcionesTrabajo()))
            CargarOpciones();
    } catch (const AppError& error) {
        // A read failure is reported here and does not leave the constructor, so the window can
        // still be used to enter the options afresh.
        DisenadorPlantilla::MostrarErrorSecuencial(error);
    }
    // Called directly so that the decimals row matches the selection even if loading changed
    // nothing and sent no signal.
    cmbGenSeparador_Change();
    TerminarVentana(this);
}

void frmOpcImport::RellenaComboSeparador()
{
    m_cmbGenSeparador->clear();
    m_cmbGenSeparador->addItems({QStringLiteral("."), QStringLiteral(","), QStringLiteral(" ")});
    // Adding entries to an empty combo box selects the first one. Clearing the selection leaves
    // the separator unset, and GrabarOpciones then refuses to save until the user picks one.
    m_cmbGenSeparador->setCurrentIndex(-1);
}

// The number of decimals matters when the separator is a blank, as the amounts then carry no
// visible decimal mark. Hiding the box does not empty it: its text is still written with the other
// options.
void frmOpcImport::cmbGenSeparador_Change()
{
    const bool blanco = m_cmbGenSeparador->currentText() == QLatin1String(" ");
    m_lblNumDec->setVisible(blanco);
    m_txtGenNumDec->setVisible(blanco);
}

// Returns the text before the "=", less the one character that precedes it, which is the blank
// GrabarOpciones writes there. In "Gastos Ordenante = 1" the sign is at index 17, so the first 16
// characters, "Gastos Ordenante", are the key. A blank line or one without "=" gives an empty key,
// which matches no option.
QString frmOpcImport::getCampo(const QString& strLineaOpciones)
{
    if (strLineaOpciones.trimmed().isEmpty())
        return {};
    const int e = strLineaOpciones.indexOf(u'=');
    if (e < 0)
        return {};
    const int f = strLineaOpciones.indexOf(u'=', e + 1);
    return strLineaOpciones.left(std::max(0, (f < 0 ? e : f) - 1));
}

QString frmOpcImport::getValor(const QString& strLineaOpciones)
{
    // The leading "::" selects the free function of the same name; without it the method would
    // call itself without end.
    return ::getValor(strLineaOpciones);
}

// Goes through the file line by line and finds the box by key, so the order of the lines does not
// matter. Unknown keys are skipped, an option missing from the file leaves its box as it was, and
// if a key is repeated the last line wins.
void frmOpcImport::CargarOpciones()
{
    // Box i - 1 belongs to key i of kClaves, because key 0 is the separator, which has a combo box
    // and is handled apart. For example, key 4, "Gastos Ordenante", goes to cajas[3],
    // m_txtGenGastosOrd.
    QLineEdit* cajas[] = {m_txtGenNumDec,  m_txtGenGastosBenef, m_txtGenGastosComp, m_txtGenGastosOrd,
                          m_txtEspTrans,   m_txtEspChe,         m_txtEspCOTrans,    m_txtEspCOChe,
                          m_txtEspIndEstMerc, m_txtEspIndEstNoMerc};
    const QStringList lineas = LeerLineasPlantilla(DisenadorPlantilla::strRutaOpcionesTrabajo(),
                                                   QStringLiteral("frmOpcImport.CargarOpciones"));
    for (const QString& linea : lineas) {
        // Both sides are compared in upper case, so the case of the keys in the file does not
        // count.
        const QString campo = getCampo(linea).toUpper();
        const QString valor = getValor(linea);
        if (campo == QLatin1String("SEPARADOR DECIMAL")) {
            // A value that is not in the list gives index -1, which leaves no separator selected.
            m_cmbGenSeparador->setCurrentIndex(m_cmbGenSeparador->findText(valor));
            continue;
        }
        for (int i = 1; i < 11; ++i) {
            if (campo == QString::fromLatin1(kClaves[i]).toUpper())
                cajas[i - 1]->setText(valor);
        }
    }
}

void frmOpcImport::keyPressEvent(QKeyEvent* event)
{
    // The window's own key handling goes first; QDialog gets the keys it did not take.
    if (!blnTeclaVentana(event, this))
        QDialog::keyPressEvent(event);
}

void frmOpcImport::cmdAceptar_Click()
{
    // Any answer but Yes leaves the window open and the file untouched.
    if (MsgBox(QStringLiteral("¿Desea establecer estas opciones para la plantilla actual?"), Msg::YesNo | Msg::Question,
               titulo())
        != Msg::Yes)
        return;
    // A failed check or write keeps the window open with what was typed, so it can be corrected
    // and accepted again.
    if (GrabarOpciones(DisenadorPlantilla::strRutaOpcionesTrabajo()))
        accept();
}

// The checks run in a fixed order and stop at the first failure, so the user sees one message at a
// time. The file is not touched until they have passed.
bool frmOpcImport::GrabarOpciones(const QString& strRuta)
{
    // Returns false in every case, so a check can move the focus, show its message and leave the
    // method in one statement.
    const auto falla = [](QWidget* foco, const QString& mensaje) {
        foco->setFocus();
        MsgBox(mensaje, Msg::Information, titulo());
        return false;
    };
    const QString separador = m_cmbGenSeparador->currentText();
    if (separador.isEmpty())
        return falla(m_cmbGenSeparador, QStringLiteral("Debe rellenar el campo Separador Decimal de la Remesa."));
    // The import reads the implied decimals as one digit.
    static const QRegularExpression digito(QStringLiteral("^[0-9]$"));
    // The digit is required when the separator is a blank; with "." or "," the box may hold
    // anything. Blanks around it are ignored in the check: " 2 " passes, while "12" and an empty
    // box do not.
    if (separador == QLatin1String(" ") && !digito.match(m_txtGenNumDec->text().trimmed()).hasMatch())
        return falla(m_cmbGenSeparador, QStringLiteral("Debe rellenar el campo Numero de Decimales de la Remesa."));
    if (m_txtGenGastosBenef->text().isEmpty() || m_txtGenGastosComp->text().isEmpty()
        || m_txtGenGastosOrd->text().isEmpty())
        return falla(m_txtGenGastosBenef, QStringLiteral("Debe rellenar los valores para el campo Gastos."));
    // The six special codes go together: none filled or six filled is accepted, while one to five
    // are refused. With three filled, llenos is 3 and the save stops here.
    int llenos = 0;
    for (QLineEdit* c : {m_txtEspTrans, m_txtEspChe, m_txtEspCOTrans, m_txtEspCOChe, m_txtEspIndEstMerc, m_txtEspIndEstNoMerc})
        llenos += c->text().isEmpty() ? 0 : 1;
    if (llenos > 0 && llenos < 6)
        return falla(m_txtEspTrans, QStringLiteral("Debe rellenar todos los valores de la seccion de Especiales."));

    // Same order as kClaves, since the loop below joins key i with value i. With a comma as
    // separator the first line becomes "Separador Decimal = ,".
    const QString valores[] = {separador,
                               m_txtGenNumDec->text(),
                               m_txtGenGastosBenef->text(),
                               m_txtGenGastosComp->text(),
                               m_txtGenGastosOrd->text(),
                               m_txtEspTrans->text(),
                               m_txtEspChe->text(),
                               m_txtEspCOTrans->text(),
                               m_txtEspCOChe->text(),
                               m_txtEspIndEstMerc->text(),
                               m_txtEspIndEstNoMerc->text()};
    QStringList lineas;
    // The blank on each side of "=" is part of the format: getCampo drops one character before the
    // sign. Empty special codes are written too, as keys without a value.
    for (int i = 0; i < 11; ++i)
        lineas.append(QString::fromLatin1(kClaves[i]) + QStringLiteral(" = ") + valores[i]);
    try {
        // The installation folder may not be there yet (an installation never started).
        CrearCarpetaDeArchivo(strRuta, QStringLiteral("frmOpcImport.GrabarOpciones"));
        EscribirLineasPlantilla(strRuta, lineas, QStringLiteral("frmOpcImport.GrabarOpciones"));
    } catch (const AppError& error) {
        // A write failure ends like a failed check, with a message and false, so cmdAceptar_Click
        // does not close the window.
        MsgBox(error.description(), Msg::Information, titulo());
        return false;
    }
    return true;
}
