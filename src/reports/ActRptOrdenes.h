#pragma once

#include "reports/ActiveReport.h"

// The documents (payment orders) of the chosen batches, one group per batch, each batch on its own
// page with the count of its documents. Its query gives the columns IdRemesa, strDescripcion,
// strNombre, strIdOrden, dblImporte, strFormaPago, Cuenta, Gastos, Estado and Divisas.
class ActRptOrdenes : public ActiveReport
{
public:
    ActRptOrdenes();

    ReportDataControl DAODataControl1;
    ReportSection* ReportHeader;
    ReportSection* PageHeader;
    ReportSection* GroupHeader1;
    ReportSection* Detail;
    ReportSection* GroupFooter1;
    ReportSection* PageFooter;
    ReportSection* ReportFooter;

    ReportControl* lblTitulo;
    ReportControl* lblFecha;
    ReportControl* lblDate;
    ReportControl* lblPagina;
    ReportControl* Lblde;
    ReportControl* lblRemesas;
    ReportControl* lblNombreBeneficiario;
    ReportControl* lblCuentaBenef;
    ReportControl* lblFormaPago;
    ReportControl* lblGastos;
    ReportControl* lblDivisa;
    ReportControl* lblImporte;
    ReportControl* lblEstado;
    ReportControl* lblNDocPts;
    ReportControl* fldImporte;

protected:
    void DataInitialize() override;
    void FetchData(bool eof) override;

private:
    void ActiveReport_Initialize();
    void GroupFooter1_Format();

    bool mblnFinDatos = false;
};
