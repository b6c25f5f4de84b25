/*
 * Lists beneficiaries and their accounts, one Detail line per row, under a page header with logo,
 * title, date and page numbers. The constructor builds the sections and controls once. At each run
 * DataInitialize() fills in the date and clears the comparison state, then FetchData() rewrites
 * each row before it is printed. Repeats are found by comparing a row with the one before it, so
 * the accounts of one beneficiary must arrive together.
 */
#include "reports/ActRptBeneficiarios.h"

#include "core/Clock.h"
#include "core/Validadores.h"
#include "reports/FormatoInforme.h"

namespace {
// Right end of the horizontal rules, measured from the left margin, which the layout adds to each
// control.
constexpr int kFinLineas = 15732;
constexpr int kAltoValor = 255;
}

ActRptBeneficiarios::ActRptBeneficiarios()
{
    setDataControl(&DAODataControl1);
    PageHeader = addSection(ReportSection::Kind::PageHeader, QStringLiteral("PageHeader"), 2430);
    Detail = addSection(ReportSection::Kind::Detail, QStringLiteral("Detail"), 285);
    PageFooter = addSection(ReportSection::Kind::PageFooter, QStringLiteral("PageFooter"), 105);

    const TextStyle cabecera = estiloCabecera();
    const TextStyle negrita8 = estiloCabecera(8);
    const TextStyle valor = estiloValor();

    PageHeader->addPicture(QStringLiteral("Image1"), QRect(283, 142, 3827, 1275), imgLogoInformes());
    lblTitulo = conEstilo(PageHeader->addLabel(QStringLiteral("lblTitulo"), QRect(4535, 709, 5245, 567)), estiloTitulo(true));
    lblFecha = conEstilo(PageHeader->addLabel(QStringLiteral("lblFecha"), QRect(13606, 283, 709, kAltoValor)), negrita8);
    lblDate = conEstilo(PageHeader->addLabel(QStringLiteral("lblDate"), QRect(14315, 283, 992, kAltoValor)), valor);
    const PaginaXdeY pagina = anadirPaginaXdeY(PageHeader, 567, kAltoValor, {"lblPagina", "fldPagX", "lblde", "fldPagY"},
                                               kColumnasPaginaXdeY);
    lblPagina = pagina.etiqueta;
    lblde = pagina.de;
    PageHeader->addLine(QStringLiteral("Line1"), 1559, kFinLineas);
    lblIdBeneficiario = conEstilo(PageHeader->addLabel(QStringLiteral("lblIdBeneficiario"), QRect(283, 1701, 1560, 425)), cabecera);
    lblNombre = conEstilo(PageHeader->addLabel(QStringLiteral("lblNombre"), QRect(2268, 1701, 2693, 425)), cabecera);
    lblDireccion = conEstilo(PageHeader->addLabel(QStringLiteral("lblDireccion"), QRect(6661, 1701, 2410, 425)), cabecera);
    lblProvincia = conEstilo(PageHeader->addLabel(QStringLiteral("lblProvincia"), QRect(11764, 1701, 1134, 425)), cabecera);
    PageHeader->addLine(QStringLiteral("Line2"), 2268, kFinLineas);

    Field11 = conEstilo(Detail->addField(QStringLiteral("Field11"), QRect(0, 0, 1695, kAltoValor), QStringLiteral("CifBeneficiario")), valor);
    conEstilo(Detail->addField(QStringLiteral("Field10"), QRect(2265, 0, 4395, kAltoValor), QStringLiteral("Nombre")), valor);
    // With no data column the layout prints the control's own text, which FetchData() sets for
    // each row from Plaza and Descripcion.
    Field12 = conEstilo(Detail->addField(QStringLiteral("Field12"), QRect(6803, 0, 4819, kAltoValor)), valor);
    conEstilo(Detail->addField(QStringLiteral("Field13"), QRect(11764, 0, 3685, kAltoValor), QStringLiteral("Cuenta")), valor);
    valoresCompletos(Detail);

    ActiveReport_Initialize();
}

void ActRptBeneficiarios::ActiveReport_Initialize()
{
    PageMargins = {500, 500, 500, 500};
}

// Called once per run, before the first page header is printed, so the date is in place for it.
void ActRptBeneficiarios::DataInitialize()
{
    lblDate->text = strFormatoFechaPrograma(Clock::today());
    mblnPrimerRegistro = true;
    mstrCifAnterior.clear();
    mstrCifActual.clear();
}

void ActRptBeneficiarios::FetchData(bool eof)
{
    // The last row still gets through: the layout moves past a row only after this call.
    if (eof || DAODataControl1.eof())
        return;
    ReportFields& campos = Fields();

    const QVariant cuenta = campos.value(QStringLiteral("Cuenta"));
    campos.setValue(QStringLiteral("Cuenta"), cuenta.isNull() ? QVariant(QStringLiteral("-")) : strFormatoIBAN(cuenta));

    // A town Madrid with the country España gives "Madrid - España"; with a null country only the
    // town is left.
    QString plazaPais = campos.value(QStringLiteral("Plaza")).toString().trimmed() + QLatin1Char(' ');
    const QVariant pais = campos.value(QStringLiteral("Descripcion"));
    if (!pais.isNull())
        plazaPais += QStringLiteral("- ") + pais.toString().trimmed();

    const QString cif = campos.value(QStringLiteral("CifBeneficiario")).toString();
    // The first row has nothing before it: without the flag an empty code would equal the cleared
    // mstrCifAnterior, and the row would be blanked as a repeat.
    if (mblnPrimerRegistro) {
        mstrCifAnterior = cif;
        mstrCifActual = cif;
        Field12->text = plazaPais;
        mblnPrimerRegistro = false;
        return;
    }
    mstrCifActual = cif;
    // For the codes A, A, B the second row is blanked and the third prints in full; A, B, A would
    // print A in full twice.
    if (mstrCifActual != mstrCifAnterior) {
        mstrCifAnterior = mstrCifActual;
        Field12->text = plazaPais;
    } else {
        // A further account of the same beneficiary: only the account prints.
        campos.setValue(QStringLiteral("CifBeneficiario"), QString());
        campos.setValue(QStringLiteral("Nombre"), QString());
        campos.setValue(QStringLiteral("Plaza"), QString());
        Field12->text.clear();
    }
}
