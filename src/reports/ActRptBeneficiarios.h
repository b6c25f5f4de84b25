#pragma once

#include "reports/ActiveReport.h"

// The beneficiaries with their accounts, one line per account: a beneficiary's code, name and
// town print on its first line only. Its query gives the columns CifBeneficiario, Nombre, Plaza,
// Cuenta and Descripcion (the country).
class ActRptBeneficiarios : public ActiveReport
{
public:
    ActRptBeneficiarios();

    ReportDataControl DAODataControl1;
    ReportSection* PageHeader;
    ReportSection* Detail;
    ReportSection* PageFooter;

    ReportControl* lblTitulo;
    ReportControl* lblFecha;
    ReportControl* lblDate;
    ReportControl* lblPagina;
    ReportControl* lblde;
    ReportControl* lblIdBeneficiario;
    ReportControl* lblNombre;
    ReportControl* lblDireccion;
    ReportControl* lblProvincia;
    ReportControl* Field11;
    ReportControl* Field12;

protected:
    void DataInitialize() override;
    void FetchData(bool eof) override;

private:
    void ActiveReport_Initialize();

    bool mblnPrimerRegistro = true;
    QString mstrCifAnterior;
    QString mstrCifActual;
};
