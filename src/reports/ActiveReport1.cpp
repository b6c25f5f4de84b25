/*
 * Lays out the printed log of an import run: the constructor creates the sections and places their
 * controls at fixed twip positions, and FetchData turns each record's raw columns into printable
 * text. Most captions are created empty; the code that runs the report fills them by control name,
 * hands the rows to DAODCLogImportaciones and sets Landscape, all before the run. The controls
 * find their values through the column names, so those names must match the aliases of the log
 * query.
 */
#include "reports/ActiveReport1.h"

#include "core/Globals.h"
#include "core/Tools.h"
#include "reports/FormatoInforme.h"

namespace {
// Right end of the horizontal rules. It needs a landscape page: A4 is 16838 twips wide that way,
// and the two side margins of 500 leave 15838.
constexpr int kFinLineas = 15307;
constexpr int kAltoValor = 240;
}

ActiveReport1::ActiveReport1()
{
    // The base class keeps just this address, so the run reads the rows given to this member and
    // not the base's own data control.
    setDataControl(&DAODCLogImportaciones);
    PageHeader = addSection(ReportSection::Kind::PageHeader, QStringLiteral("PageHeader"), 3465);
    // Groups are added outer first, so the batch comes before the order. The batch header and both
    // footers have height 0 and no controls; the row that prints for an order is GroupHeader2.
    const auto [header1, footer1] = addGroup(QStringLiteral("GroupHeader1"), 0, QStringLiteral("GroupFooter1"), 0,
                                             QStringLiteral("strIdRemesa"));
    const auto [header2, footer2] = addGroup(QStringLiteral("GroupHeader2"), 420, QStringLiteral("GroupFooter2"), 0,
                                             QStringLiteral("strIdOrden"));
    GroupHeader1 = header1;
    GroupFooter1 = footer1;
    GroupHeader2 = header2;
    GroupFooter2 = footer2;
    Detail = addSection(ReportSection::Kind::Detail, QStringLiteral("Detail"), 255);
    PageFooter = addSection(ReportSection::Kind::PageFooter, QStringLiteral("PageFooter"), 510);

    const TextStyle cabecera = estiloCabecera();
    const TextStyle diez = estiloValor(10);
    const TextStyle valor = estiloValor();

    PageHeader->addPicture(QStringLiteral("Image1"), QRect(0, 0, 3827, 1701), imgLogoInformes());
    PageHeader->addShape(QStringLiteral("Shape1"), QRect(5102, 1276, 5244, 1133));
    lblCaptionInforme = conEstilo(PageHeader->addLabel(QStringLiteral("lblCaptionInforme"), QRect(5528, 1559, 4535, 709)),
                                  estiloTitulo(false));
    lblFechaImpresion = conEstilo(PageHeader->addLabel(QStringLiteral("lblFechaImpresion"), QRect(12472, 142, 1276, kAltoValor)), valor);
    // Each pair is a left edge and a width, and the four pieces abut: 12472 + 709 = 13181, 13181 +
    // 567 = 13748, 13748 + 425 = 14173. Widening one means shifting those after it.
    const PaginaXdeY pagina = anadirPaginaXdeY(PageHeader, 567, kAltoValor, {"lblPagina", "fldPagina", "lblDe", "fldTotal"},
                                               {{{12472, 709}, {13181, 567}, {13748, 425}, {14173, 851}}});
    lblPagina = pagina.etiqueta;
    lblDe = pagina.de;
    lblCaptionFecha = conEstilo(PageHeader->addLabel(QStringLiteral("lblCaptionFecha"), QRect(0, 1843, 2409, 285)), diez);
    lblFecha = conEstilo(PageHeader->addLabel(QStringLiteral("lblFecha"), QRect(2693, 1843, 1276, 285)), diez);
    lblCaptionOrdenImp = conEstilo(PageHeader->addLabel(QStringLiteral("lblCaptionOrdenImp"), QRect(0, 2268, 2409, 285)), diez);
    lblOrden = conEstilo(PageHeader->addLabel(QStringLiteral("lblOrden"), QRect(2693, 2268, 1417, 285)), diez);
    PageHeader->addLine(QStringLiteral("Line1"), 2835, kFinLineas);
    lblCaptionRemesa = conEstilo(PageHeader->addLabel(QStringLiteral("lblCaptionRemesa"), QRect(0, 2976, 1559, 285)), cabecera);
    Label1 = conEstilo(PageHeader->addLabel(QStringLiteral("Label1"), QRect(2409, 2976, 1843, 285), QStringLiteral("Tipo")), cabecera);
    lblCaptionOrden = conEstilo(PageHeader->addLabel(QStringLiteral("lblCaptionOrden"), QRect(4394, 2976, 1842, 285)), cabecera);
    lblCaptionImporte = conEstilo(PageHeader->addLabel(QStringLiteral("lblCaptionImporte"), QRect(7654, 2976, 1133, 285)), cabecera);
    // Changes this label's own copy of the style, so the other headings stay as they are. The
    // caption ends at 7654 + 1133 = 8787, the same right edge as fldImporte (7228 + 1559), which
    // keeps heading and amounts aligned.
    lblCaptionImporte->style.alignment = Qt::AlignRight | Qt::AlignTop;
    lblCaptionDescripcion = conEstilo(PageHeader->addLabel(QStringLiteral("lblCaptionDescripcion"), QRect(8929, 2976, 2835, 285)), cabecera);
    PageHeader->addLine(QStringLiteral("Line2"), 3402, kFinLineas);

    GroupHeader2->addField(QStringLiteral("Field1"), QRect(142, 0, 0, kAltoValor), QStringLiteral("strIdOrden"));
    // Batch descriptions and names take the second line of their box, and further lines below
    // it, the row growing to hold them.
    TextStyle dosLineas = valor;
    dosLineas.wrap = true;
    // Replaces the field's whole style with a wrapping copy and lets the box grow. Wrapped fields
    // start at the same left edge as their captions in the page header (0 and 4394), so move both
    // together.
    const auto creciente = [&dosLineas](ReportControl* campo) {
        campo->style = dosLineas;
        campo->canGrow = true;
    };
    creciente(GroupHeader2->addField(QStringLiteral("fldDescRemesa"), QRect(0, 0, 2268, 425), QStringLiteral("strDescripcionRem")));
    conEstilo(GroupHeader2->addField(QStringLiteral("Field2"), QRect(2409, 0, 1843, 425), QStringLiteral("IdTipoProducto")), estiloValor(8.5));
    creciente(GroupHeader2->addField(QStringLiteral("fldBeneficiario"), QRect(4394, 0, 2693, 425), QStringLiteral("strNombreBen")));
    conEstilo(GroupHeader2->addField(QStringLiteral("fldImporte"), QRect(7228, 0, 1559, kAltoValor), QStringLiteral("dblImporteOrd")),
              estiloValor(8, Qt::AlignRight | Qt::AlignTop));

    // A message longer than its line flows onto further lines, and its row grows to hold them.
    ReportControl* fldDescError =
        conEstilo(Detail->addField(QStringLiteral("fldDescError"), QRect(8929, 0, 6236, kAltoValor), QStringLiteral("strDescripcionLog")), valor);
    // Set on the field after its style is given, so the shared valor style stays without wrapping.
    fldDescError->style.wrap = true;
    fldDescError->canGrow = true;

    ActiveReport_Initialize();
}

ActiveReport1::~ActiveReport1() = default;

void ActiveReport1::ActiveReport_Initialize()
{
    // Narrower than the default of 1440 a side, which would leave 13958 twips of a landscape page,
    // too little for rules that end at 15307.
    PageMargins = {500, 500, 500, 500};
}

void ActiveReport1::FetchData(bool eof)
{
    // The last call comes with no record to rewrite; eof() is also true when the data control was
    // given no rows.
    if (eof || DAODCLogImportaciones.eof())
        return;
    ReportFields& campos = Fields();

    const QVariant producto = campos.value(QStringLiteral("IdTipoProducto"));
    // The product is null when the log line matches no order; it then stays null and is not looked
    // up.
    if (!producto.isNull())
        campos.setValue(QStringLiteral("IdTipoProducto"), strTipoOrden(producto.toString()));

    // A line whose batch has no description (or no longer exists) shows "-".
    const QString remesa = campos.value(QStringLiteral("strDescripcionRem")).toString();
    campos.setValue(QStringLiteral("strDescripcionRem"), remesa.isEmpty() ? QStringLiteral("-") : strRestauraComillas(remesa));

    // A message that belongs to no order has an empty order id, and its amount and beneficiary
    // print as "-". Otherwise the amount is replaced by its formatted text, so whatever reads the
    // column after this gets text and not a number.
    if (!campos.value(QStringLiteral("strIdOrden")).toString().isEmpty()) {
        campos.setValue(QStringLiteral("dblImporteOrd"), strFormatoImporte(campos.value(QStringLiteral("dblImporteOrd"))));
    } else {
        campos.setValue(QStringLiteral("dblImporteOrd"), QStringLiteral("-"));
        campos.setValue(QStringLiteral("strNombreBen"), QStringLiteral("-"));
    }
}
