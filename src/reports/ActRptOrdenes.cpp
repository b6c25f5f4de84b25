/*
 * Prints payment orders grouped by payment method and, inside that, by batch, with a count under
 * each group and a page break between groups. The constructor sets up sections, groups and
 * controls; during a run FetchData() turns the codes of each row into words before the layout
 * compares, counts and prints them. The end of the rows is reported to FetchData() before the last
 * footer is placed, and mblnFinDatos carries that to GroupFooter1_Format(), which then drops the
 * page break.
 */
#include "reports/ActRptOrdenes.h"

#include "core/Clock.h"
#include "core/Globals.h"
#include "core/Validadores.h"
#include "reports/FormatoInforme.h"

namespace {
constexpr int kFinLineas = 15732;
constexpr int kAltoCabecera = 285;
constexpr int kAltoValor = 255;
}

ActRptOrdenes::ActRptOrdenes()
{
    // The layout reads its rows through this control, so it has to be set before Run().
    setDataControl(&DAODataControl1);
    ReportHeader = addSection(ReportSection::Kind::ReportHeader, QStringLiteral("ReportHeader"), 0);
    PageHeader = addSection(ReportSection::Kind::PageHeader, QStringLiteral("PageHeader"), 1470);
    // Transfers and cheques of one batch are two groups, even when nothing lies between them.
    addGroup(QStringLiteral("GroupHeaderProducto"), 0, QStringLiteral("GroupFooterProducto"), 0, QStringLiteral("strFormaPago"));
    // Groups nest in the order they are added, so this one lies inside the strFormaPago group.
    // When the payment method changes, this group closes and opens again with its count back at 0,
    // even if IdRemesa stays the same.
    const auto [header, footer] = addGroup(QStringLiteral("GroupHeader1"), 1185, QStringLiteral("GroupFooter1"), 795,
                                           QStringLiteral("IdRemesa"));
    GroupHeader1 = header;
    GroupFooter1 = footer;
    Detail = addSection(ReportSection::Kind::Detail, QStringLiteral("Detail"), 345);
    PageFooter = addSection(ReportSection::Kind::PageFooter, QStringLiteral("PageFooter"), 0);
    // Its height of 75 makes it count as content although it holds no controls, so a page break
    // still pending after the last batch would put it on a page of its own.
    ReportFooter = addSection(ReportSection::Kind::ReportFooter, QStringLiteral("ReportFooter"), 75);

    const TextStyle cabecera = estiloCabecera();
    const TextStyle negrita8 = estiloCabecera(8);
    const TextStyle valor = estiloValor();

    PageHeader->addPicture(QStringLiteral("Image1"), QRect(283, 142, 3969, 1275), imgLogoInformes());
    lblTitulo = conEstilo(PageHeader->addLabel(QStringLiteral("lblTitulo"), QRect(4535, 425, 5245, 851)), estiloTitulo(true));
    lblFecha = conEstilo(PageHeader->addLabel(QStringLiteral("lblFecha"), QRect(13606, 283, 709, kAltoValor)), negrita8);
    lblDate = conEstilo(PageHeader->addLabel(QStringLiteral("lblDate"), QRect(14315, 283, 1134, kAltoValor)), valor);
    const PaginaXdeY pagina = anadirPaginaXdeY(PageHeader, 567, kAltoValor, {"lblPagina", "fldPagX", "Lblde", "fldPagY"},
                                               kColumnasPaginaXdeY);
    lblPagina = pagina.etiqueta;
    Lblde = pagina.de;

    GroupHeader1->addLine(QStringLiteral("Line1"), 0, kFinLineas);
    lblRemesas = conEstilo(GroupHeader1->addLabel(QStringLiteral("lblRemesas"), QRect(850, 142, 993, kAltoCabecera)), cabecera);
    conEstilo(GroupHeader1->addField(QStringLiteral("fldRemesa"), QRect(1843, 142, 9779, kAltoCabecera),
                                     QStringLiteral("strDescripcion")),
              valor);
    GroupHeader1->addLine(QStringLiteral("Line2"), 567, kFinLineas);
    lblNombreBeneficiario = conEstilo(GroupHeader1->addLabel(QStringLiteral("lblNombreBeneficiario"), QRect(0, 709, 2835, kAltoCabecera)), cabecera);
    lblCuentaBenef = conEstilo(GroupHeader1->addLabel(QStringLiteral("lblCuentaBenef"), QRect(3402, 709, 2834, kAltoCabecera)), cabecera);
    lblFormaPago = conEstilo(GroupHeader1->addLabel(QStringLiteral("lblFormaPago"), QRect(6803, 709, 1417, kAltoCabecera)), cabecera);
    lblGastos = conEstilo(GroupHeader1->addLabel(QStringLiteral("lblGastos"), QRect(8504, 709, 850, kAltoCabecera)), cabecera);
    lblDivisa = conEstilo(GroupHeader1->addLabel(QStringLiteral("lblDivisa"), QRect(10346, 709, 1134, kAltoCabecera)), cabecera);
    lblImporte = conEstilo(GroupHeader1->addLabel(QStringLiteral("lblImporte"), QRect(12189, 709, 1276, kAltoCabecera)), cabecera);
    // Right-aligned like the amounts printed under it; the other headings keep the shared style.
    lblImporte->style.alignment = Qt::AlignRight | Qt::AlignTop;
    lblEstado = conEstilo(GroupHeader1->addLabel(QStringLiteral("lblEstado"), QRect(14031, 709, 1276, kAltoCabecera)), cabecera);
    GroupHeader1->addLine(QStringLiteral("Line3"), 1134, kFinLineas);

    conEstilo(Detail->addField(QStringLiteral("fldNombreBeneficiario"), QRect(0, 0, 3260, kAltoValor), QStringLiteral("strNombre")), valor);
    conEstilo(Detail->addField(QStringLiteral("fldCuenta"), QRect(3402, 0, 3118, kAltoValor), QStringLiteral("Cuenta")), valor);
    conEstilo(Detail->addField(QStringLiteral("fldFormaPago"), QRect(6661, 0, 1559, kAltoValor), QStringLiteral("strFormaPago")), valor);
    conEstilo(Detail->addField(QStringLiteral("fldGasto"), QRect(8505, 0, 1200, kAltoValor), QStringLiteral("Gastos")), valor);
    conEstilo(Detail->addField(QStringLiteral("fldDivisa"), QRect(10350, 0, 1215, kAltoValor), QStringLiteral("Divisas")), valor);
    ReportControl* fldIdOrden = Detail->addField(QStringLiteral("fldIdOrden"), QRect(11480, 0, 426, kAltoValor), QStringLiteral("strIdOrden"));
    fldIdOrden->visible = false;
    // No data column: FetchData() writes the formatted amount into the control's text. That works
    // in Detail, which is placed before the next row is fetched; in a group footer the text could
    // already belong to the following row.
    fldImporte = conEstilo(Detail->addField(QStringLiteral("fldImporte"), QRect(11764, 0, 1842, kAltoValor)),
                           estiloValor(8, Qt::AlignRight | Qt::AlignTop));
    conEstilo(Detail->addField(QStringLiteral("fldEstado"), QRect(13890, 0, 1559, kAltoValor), QStringLiteral("Estado")), valor);
    valoresCompletos(Detail);

    GroupFooter1->addLine(QStringLiteral("Line4"), 142, kFinLineas);
    lblNDocPts = conEstilo(GroupFooter1->addLabel(QStringLiteral("lblNDocPts"), QRect(142, 283, 3969, kAltoCabecera)), cabecera);
    // Room for any count of a batch's orders (ten digits).
    conEstilo(GroupFooter1->addSummary(QStringLiteral("fldNDocsPts"), QRect(4252, 283, 1134, kAltoCabecera),
                                       ReportControl::Summary::GroupCount, QStringLiteral("strIdOrden"),
                                       QStringLiteral("GroupHeader1")),
              valor);
    GroupFooter1->addLine(QStringLiteral("Line5"), 709, kFinLineas);
    GroupFooter1->NewPageMode = ReportSection::After;
    // place() calls the handler before it reads NewPageMode, so the mode chosen there holds for
    // the footer being placed.
    GroupFooter1->Format = [this] { GroupFooter1_Format(); };

    ActiveReport_Initialize();
}

void ActRptOrdenes::ActiveReport_Initialize()
{
    PageMargins = {500, 500, 500, 500};
}

void ActRptOrdenes::DataInitialize()
{
    lblDate->text = strFormatoFechaPrograma(Clock::today());
    // A second run would otherwise begin with the flag set and print its batches without page
    // breaks between them.
    mblnFinDatos = false;
}

void ActRptOrdenes::FetchData(bool eof)
{
    // Called with true once, after the last row and before the closing group footers, which is
    // when the flag is needed. Returning here leaves the last row's values alone.
    if (eof) {
        mblnFinDatos = true;
        return;
    }
    ReportFields& campos = Fields();
    // A description stored with its apostrophes doubled prints as the grids show it.
    if (const QString remesa = campos.value(QStringLiteral("strDescripcion")).toString(); remesa.contains(QLatin1String("''")))
        campos.setValue(QStringLiteral("strDescripcion"), strRestauraComillas(remesa));
    campos.setValue(QStringLiteral("Cuenta"), strFormatoIBAN(campos.value(QStringLiteral("Cuenta"))));

    // Compared as text, so a number 1 and a string "1" both match. Null reads as an empty string
    // and ends as "-", like unknown codes.
    const QString gastos = campos.value(QStringLiteral("Gastos")).toString();
    campos.setValue(QStringLiteral("Gastos"), gastos == QLatin1String("1")   ? QStringLiteral("Ordenante")
                                              : gastos == QLatin1String("2") ? QStringLiteral("Beneficiario")
                                              : gastos == QLatin1String("3") ? QStringLiteral("Compartido")
                                                                             : QStringLiteral("-"));

    // The layout looks for group breaks in the values left here, not in the stored codes: 1
    // followed by 2 starts a new group, while 3 followed by null gives "-" twice and stays in the
    // same payment group.
    const QString formaPago = campos.value(QStringLiteral("strFormaPago")).toString();
    campos.setValue(QStringLiteral("strFormaPago"), formaPago == QLatin1String("1")   ? QStringLiteral("TRANSFERENCIA")
                                                    : formaPago == QLatin1String("2") ? QStringLiteral("CHEQUE")
                                                                                      : QStringLiteral("-"));

    // Null becomes 0, and text that is no number converts to 0 as well, so both print as
    // "Erronea", as does every code except 1 and 2.
    const QVariant estado = campos.value(QStringLiteral("Estado"));
    const int intEstado = estado.isNull() ? 0 : estado.toInt();
    campos.setValue(QStringLiteral("Estado"), intEstado == 1   ? QStringLiteral("Activa")
                                              : intEstado == 2 ? QStringLiteral("Desactiva")
                                                               : QStringLiteral("Erronea"));

    if (campos.isNull(QStringLiteral("Divisas")))
        campos.setValue(QStringLiteral("Divisas"), QStringLiteral("---"));
    if (campos.isNull(QStringLiteral("Cuenta")))
        campos.setValue(QStringLiteral("Cuenta"), QStringLiteral("---"));

    fldImporte->text = strFormatoImporte(campos.value(QStringLiteral("dblImporte")));
}

// With no rows at all the flag is already set when the single empty group is placed, so the report
// stays on one page.
void ActRptOrdenes::GroupFooter1_Format()
{
    // Every batch starts on a new page; none follows the last one.
    GroupFooter1->NewPageMode = mblnFinDatos ? ReportSection::None : ReportSection::After;
}
