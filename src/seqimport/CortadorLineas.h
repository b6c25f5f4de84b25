#pragma once

#include "seqimport/PlantillaSecuencial.h"

#include <QDate>
#include <QString>
#include <QStringView>

#include <functional>
#include <vector>

// Cuts the data lines of the sequential import at the positions of its template: the keys that
// recognise a line and the values of its fields, a date field's in the program's short format.
// Positions are 1-based and count characters: a character outside the BMP (two QChars) takes
// one position.
class CortadorLineas
{
public:
    // What a date field whose text is no date of its type becomes, by the field's association
    // ("[7-Remesas].FEmision"); whoever cuts tells the user where it must.
    using FechaErronea = std::function<QDate(const QString& strCampo)>;
    explicit CortadorLineas(FechaErronea fechaErronea);

    // The line cut next holds characters outside the BMP: until Olvidar, its positions count
    // them as one each. A line not measured is cut by its QChars.
    void Medir(const QString& strLinea);
    void Olvidar();

    // The characters of the line from a 1-based position, as many as given; fewer or none beyond
    // its end.
    QStringView Trozo(const QString& strLinea, qint32 lngDesde, qint32 lngTamano) const;
    // Whether the line holds the template line's key (and its second key, when it has one).
    bool Coincide(const QString& strLinea, const LineaPlantilla& linea) const;
    // The value of a field of the line, as cut. A date field (blnEsFecha) whose text is not
    // already a date as the locale writes it becomes the date its type reads (Fecha), in the
    // short format.
    QString Campo(const QString& strLinea, const CampoPlantilla& campo, bool blnEsFecha) const;
    // The value read as a date of its type ("FECHA_DDMMAA", …); strValor comes back trimmed. A
    // value that is no date of that type gives what FechaErronea gives for strCampo.
    QDate Fecha(const QString& strTipo, QString& strValor, const QString& strCampo) const;

    // Whether a field's type is a date type.
    static bool blnEsFecha(const CampoPlantilla& campo);
    // The characters of a data line that the template can reach: every key and field lies
    // within them.
    static qsizetype Alcance(const PlantillaSecuencial& plantilla);
    // The zero date, which a date field that is no date becomes ("not set").
    static inline const QDate kFechaCero{1899, 12, 30};
    // A date as the user's locale writes it ("15/03/2026"); invalid when the text is none.
    static QDate FechaTexto(const QString& strTexto);
    // The date in the program's short format (gstrFormatoFecha).
    static QString TextoFecha(const QDate& fecha);

private:
    FechaErronea m_fechaErronea;
    // Where each character of the measured line begins; empty for a line not measured.
    std::vector<qsizetype> m_inicios;
};
