#pragma once

#include "bankfile/export/FicheroBanco.h"
#include "bankfile/export/RegistrosPago.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

// One order of a send file as the payment viewer lists it.
struct FilaPreview
{
    QString CifBeneficiario;
    QString Nombre;
    double Importe = 0;
    QString Divisa;       // the currency's description; "" when the table does not hold the code
    QString Tipo;         // "CHEQUE" or "TRANSFERENCIA"
    QString Remesa;       // text of the batch node ("R1"); "" before the first node
};

// What the payment viewer shows of a send file: one node per batch, the payer labels and one
// row per order, in file order.
struct ContenidoPreview
{
    QStringList nodos;                // "R1", "R2", …
    bool blnOrdenante = false;        // the payer labels were written
    QString LblOrdenante;             // payer code without "-"
    QString LblcccOrdenante;          // entity·office·DC·number
    QDate LblFechaGeneracion;         // the processing date; null when the file's is no date
    std::vector<FilaPreview> filas;
};

// The preview side of the bank-file class: reads a send file without importing anything and
// gives what the payment viewer shows. Only the "DIVISA" batches count; nothing is checked, a
// short line gives shorter or empty fields, a non-numeric amount gives 0 and an invalid date
// the empty date. The only database access is the lookup of currency descriptions, once per
// code.
class CPreviewBanco : public RegistrosPago
{
public:
    CPreviewBanco();
    ~CPreviewBanco() override;
    CPreviewBanco(const CPreviewBanco&) = delete;
    CPreviewBanco& operator=(const CPreviewBanco&) = delete;

    // Preview mode of the import run: opens the file, reads it into contenido and closes it.
    // False, after the message "La ruta del Archivo Histórico no es correcta." CR LF "No se puede
    // mostrar el fichero." (information icon, titled "Relación de Históricos"), when the file
    // cannot be opened. A file that cannot be watched or read to its end, a file that changes
    // while it is read, or a failing currency lookup raises AppError, with the file closed.
    bool Importacion_global(const QString& strFichero, ContenidoPreview& contenido);

    // Reads the open file line by line (CR LF, LF or CR) into the content. An order still pending
    // at the end of the file (no trailer after it) is not listed.
    void LeerImportacionPreview();
    // Adds a batch node and gives its text.
    QString add_Remesa_trw();
    // Writes the payer labels from the payer record.
    void Rellena_ordenante_preview();
    // Appends the row of the pending order, in the batch of that node text.
    void add_Orden_spr(const QString& strRemesaAct);

private:
    void cerrarOrden(const QString& strRemesaAct);
    QString descripcionDivisa(const QString& strIdDivisa);

    FicheroBanco m_fichero;
    ContenidoPreview* m_contenido = nullptr;
    QHash<QString, QString> m_divisas;
};
