#pragma once

#include <QDate>
#include <QImage>
#include <QString>
#include <QVariant>

#include <array>
#include <utility>

// How the reports write amounts and dates, and the picture at the top of their pages.

// An amount with two decimals and thousands grouping in the user's notation ("#,##0.00"):
// 1234.5 → "1.234,50" in Spain. An absent value, or one that is not a number, gives "".
QString strFormatoImporte(const QVariant& value);

// A date in the program's date format (gstrFormatoFecha: "dd/mm/yyyy" or "mm/dd/yyyy").
QString strFormatoFechaPrograma(const QDate& date);

// The logo printed at the top left of every report page.
QImage imgLogoInformes();

#include "reports/ReportDocument.h"

class ReportControl;

// The faces of the three layouts: the title (Arial 14.5 bold on silver, or 12 bold on white), the
// column captions (Arial 10 bold) and the printed values (Arial 8 unless told).
TextStyle estiloTitulo(bool fondoPlata);
TextStyle estiloCabecera(double puntos = 10);
TextStyle estiloValor(double puntos = 8, Qt::Alignment alineacion = Qt::AlignLeft | Qt::AlignTop);
class ReportSection;

// "Página:" X "de" Y on one line of a page header: the caption, the page number, "de" and the
// page count, named as given, each at its (left, width) in twips.
struct PaginaXdeY
{
    ReportControl* etiqueta;
    ReportControl* de;
};
PaginaXdeY anadirPaginaXdeY(ReportSection* seccion, int top, int alto, const std::array<const char*, 4>& nombres,
                            const std::array<std::pair<int, int>, 4>& columnas);
// The columns of that line at the right of the documents and beneficiaries layouts, from the
// caption under "Fecha:" to the end of their lines: each number has room for six digits, since
// a list of every beneficiary or document runs to thousands of pages.
inline constexpr std::array<std::pair<int, int>, 4> kColumnasPaginaXdeY{{{13606, 709}, {14315, 567}, {14882, 284}, {15166, 566}}};

// Gives the control its face (labels keep flowing onto further lines) and hands it back.
ReportControl* conEstilo(ReportControl* control, const TextStyle& estilo);

// Every field of the section prints its value whole: one longer than its column flows onto
// further lines at the column's width, and the row grows with its tallest value.
void valoresCompletos(ReportSection* seccion);
