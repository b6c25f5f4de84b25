#pragma once

#include "reports/ActiveReport.h"

// The messages of one import run, grouped by batch and by order, in their order of writing. Its
// query gives the columns strDescripcionRem, strNombreBen, dblImporteOrd, strDescripcionLog,
// strIdRemesa, strIdOrden, Posicion and IdTipoProducto.
class ActiveReport1 : public ActiveReport
{
public:
    ActiveReport1();
    ~ActiveReport1() override;

    ReportDataControl DAODCLogImportaciones;
    ReportSection* PageHeader;
    ReportSection* GroupHeader1;
    ReportSection* GroupHeader2;
    ReportSection* Detail;
    ReportSection* GroupFooter2;
    ReportSection* GroupFooter1;
    ReportSection* PageFooter;

    ReportControl* lblCaptionInforme;
    ReportControl* lblFechaImpresion;
    ReportControl* lblPagina;
    ReportControl* lblDe;
    ReportControl* lblCaptionFecha;
    ReportControl* lblFecha;
    ReportControl* lblCaptionOrdenImp;
    ReportControl* lblOrden;
    ReportControl* lblCaptionRemesa;
    ReportControl* Label1;
    ReportControl* lblCaptionOrden;
    ReportControl* lblCaptionImporte;
    ReportControl* lblCaptionDescripcion;

protected:
    void FetchData(bool eof) override;

private:
    void ActiveReport_Initialize();
};
