/*
 * Converts the template and options files of a sequential import between Windows-1252 text and the
 * structs that hold them. For a template, LeerPlantillaTexto first turns each line entry into a
 * LineaPlantilla and then hands the field sections to those lines; BytesPlantilla writes the same
 * layout back, so a change of format on one side needs its match on the other. Options have no
 * parsing by key: their position in the file decides their slot. Both writers build all their
 * bytes first and share guardar, which replaces the target only on commit. Failures leave as
 * AppError, carrying the entry or path concerned.
 */
#include "seqimport/PlantillaSecuencial.h"

#include "platform/AppError.h"
#include "platform/CodePage.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kLineas = QStringLiteral("[LINEAS]");
const QString kCampos = QStringLiteral("[CAMPOS]");

// Being noreturn, it lets the parsers use an index or number right after their check, with no
// return of their own.
[[noreturn]] void entradaIncorrecta(const QString& strEntrada, const char* origen)
{
    throw AppError(ErrorNumber::TypeMismatch, QString::fromLatin1(origen),
                   QStringLiteral("La entrada de la plantilla no es válida: ") + strEntrada);
}

// A position or size: a positive whole number written in decimal digits.
qint32 numeroPositivo(const QString& texto, const QString& strEntrada, const char* origen)
{
    bool ok = false;
    const QString limpio = texto.trimmed();
    const qint32 n = limpio.toInt(&ok);
    // toInt reports overflow and stray text through ok, but it accepts a leading plus sign, so
    // "+5" has to be refused apart. Blanks around the digits are allowed.
    if (!ok || n <= 0 || limpio.startsWith(u'+'))
        entradaIncorrecta(strEntrada, origen);
    return n;
}

// The second key "value,from,size".
void leerSegundaClave(const QString& texto, LineaPlantilla& linea, const QString& strEntrada)
{
    // For "X,10,1" the commas are at 1 and 4, which gives the value "X", position 10 and size 1. A
    // third comma falls into the size text and makes numeroPositivo throw. The value keeps its
    // blanks.
    const qsizetype c1 = texto.indexOf(u',');
    const qsizetype c2 = c1 < 0 ? -1 : texto.indexOf(u',', c1 + 1);
    if (c2 < 0)
        entradaIncorrecta(strEntrada, "cImportSecuencial.RellenaStrLinea");
    linea.blnSegundaClave = true;
    linea.strValor2 = texto.left(c1);
    linea.lngDesde2 = numeroPositivo(texto.mid(c1 + 1, c2 - c1 - 1), strEntrada, "cImportSecuencial.RellenaStrLinea");
    linea.lngTamano2 = numeroPositivo(texto.mid(c2 + 1), strEntrada, "cImportSecuencial.RellenaStrLinea");
}

// Unlike a key position, a counter that is no number does not reject the entry: it counts as 0.
qint32 contador(const QString& texto)
{
    bool ok = false;
    const qint32 n = texto.trimmed().toInt(&ok);
    return ok ? n : 0;
}

// A field entry: description "=" from "," size "," type ["," association].
CampoPlantilla leerCampo(const QString& strEntrada)
{
    CampoPlantilla campo;
    // Without "=" the index is -1, so the description is empty and the whole entry is split as
    // items.
    const qsizetype igual = strEntrada.indexOf(u'=');
    campo.strDescripcion = strEntrada.left(qMax<qsizetype>(igual, 0));
    const QStringList partes = strEntrada.mid(igual + 1).split(u',');
    // The import takes as associated every entry that holds a "."; the association is its
    // fourth item.
    const bool blnAsociado = strEntrada.contains(u'.') && partes.size() >= 4 && !partes.at(3).trimmed().isEmpty();
    // Only this branch is strict, and only it fills strAsociacion: a fourth item in an entry
    // without any "." is dropped. With "Importe=12,13,NUMERICO,[3-Ordenes].Importe" the field
    // takes 12, 13, the type and the association.
    if (blnAsociado) {
        if (igual < 0)
            entradaIncorrecta(strEntrada, "cImportSecuencial.ConseguirDatos");
        campo.lngDesde = numeroPositivo(partes.at(0), strEntrada, "cImportSecuencial.ConseguirDatos");
        campo.lngTamano = numeroPositivo(partes.at(1), strEntrada, "cImportSecuencial.ConseguirDatos");
        campo.strTipo = partes.at(2);
        campo.strAsociacion = partes.at(3);
    } else {
        // value() gives an empty string for an item that is not there, so a short entry such as
        // "Nombre=5" yields position 5, size 0 and no type instead of failing.
        campo.lngDesde = partes.value(0).trimmed().toInt();
        campo.lngTamano = partes.value(1).trimmed().toInt();
        campo.strTipo = partes.value(2);
    }
    return campo;
}

QByteArray leerFichero(const QString& strRuta)
{
    QFile fichero(strRuta);
    // The isFile test gives a folder the same error as a missing file.
    if (!QFileInfo(strRuta).isFile() || !fichero.open(QIODevice::ReadOnly))
        throw AppError(ErrorNumber::FileNotFound, QStringLiteral("cImportSecuencial.AbrirFicheros"),
                       QStringLiteral("No se encontró el archivo: ") + strRuta);
    return fichero.readAll();
}

void guardar(const QString& strRuta, const QByteArray& bytes)
{
    // QSaveFile writes to a temporary file and puts it in place of the target on commit, so until
    // then an existing file keeps its content.
    QSaveFile fichero(strRuta);
    if (!fichero.open(QIODevice::WriteOnly))
        throw AppError(ErrorNumber::PermissionDenied, QStringLiteral("PlantillaSecuencial.Guardar"),
                       QStringLiteral("Permiso denegado: ") + strRuta);
    if (fichero.write(bytes) != bytes.size() || !fichero.commit()) {
        fichero.cancelWriting();
        // The cause is inferred: fewer free bytes on the target's volume than the text needs is
        // told as a full disk, anything else as a denied permission.
        const bool lleno = QStorageInfo(QFileInfo(strRuta).absolutePath()).bytesAvailable() < bytes.size();
        throw AppError(lleno ? ErrorNumber::DiskFull : ErrorNumber::PermissionDenied,
                       QStringLiteral("PlantillaSecuencial.Guardar"),
                       (lleno ? QStringLiteral("Disco lleno: ") : QStringLiteral("Permiso denegado: ")) + strRuta);
    }
}

} // namespace

const QStringList& TiposDatoPlantilla()
{
    static const QStringList tipos{
        QStringLiteral("ALFANUMERICO"),   QStringLiteral("NUMERICO"),       QStringLiteral("FECHA_DDMMAA"),
        QStringLiteral("FECHA_DDMMAAAA"), QStringLiteral("FECHA_MMDDAA"),   QStringLiteral("FECHA_MMDDAAAA"),
        QStringLiteral("FECHA_AAAAMMDD"), QStringLiteral("FECHA_AAMMDD"),
    };
    return tipos;
}

// The pointer leads into this template's own list, so it must not be kept once lineas changes or
// the template is gone. A line without fields gives an empty list, not null.
const QList<CampoPlantilla>* PlantillaSecuencial::CamposDeLinea(const QString& strDescripcion) const
{
    for (const LineaPlantilla& linea : lineas)
        if (linea.strDescripcion == strDescripcion)
            return &linea.campos;
    return nullptr;
}

LineaPlantilla RellenaStrLinea(const QString& strLineaPlantilla)
{
    const char* origen = "cImportSecuencial.RellenaStrLinea";
    const QString& e = strLineaPlantilla;
    const qsizetype igual = e.indexOf(u'=');
    const qsizetype barra = e.indexOf(u'/');
    // With "=" found, barra < igual also catches a missing "/" (-1). The backslash must be the
    // very last character; even a blank after it rejects the entry.
    if (e.trimmed().isEmpty() || igual < 0 || barra < igual || !e.endsWith(u'\\'))
        entradaIncorrecta(e, origen);

    LineaPlantilla linea;
    linea.strDescripcion = e.left(igual);

    // Kind and counters: "/" kind "<" c1 ">" c2 "(" c3 "\".
    const QString cola = e.mid(barra + 1, e.size() - barra - 2);
    const qsizetype menor = cola.indexOf(u'<');
    const QString tipo = menor < 0 ? cola : cola.left(menor);
    // The match is exact, capitals and blanks included; any other text leaves the default "Nula",
    // which is then what gets written back.
    if (tipo == TipoLinea::Linea || tipo == TipoLinea::Cabecera || tipo == TipoLinea::Remesas)
        linea.strTipo = tipo;
    // The counters are read only when "<", ">" and "(" come in that order; otherwise all three
    // stay 0. In "Linea<0>3(0" the marks are at 5, 7 and 9, giving 0, 3 and 0.
    if (menor >= 0) {
        const qsizetype mayor = cola.indexOf(u'>', menor);
        const qsizetype parentesis = mayor < 0 ? -1 : cola.indexOf(u'(', mayor);
        if (mayor >= 0 && parentesis >= 0) {
            linea.lngContOrdenantes = contador(cola.mid(menor + 1, mayor - menor - 1));
            linea.lngContOrdenes = contador(cola.mid(mayor + 1, parentesis - mayor - 1));
            linea.lngContRemesas = contador(cola.mid(parentesis + 1));
        }
    }

    // Keys: value "," from "," size, then "@" value2 "," from2 "," size2 "#" when there is a second.
    QString claves = e.mid(igual + 1, barra - igual - 1);
    // The second key is taken out before the first is split, or its commas would be mixed with
    // those of the first. From "02,1,2@X,10,1#" it passes on "X,10,1" and leaves "02,1,2", which
    // gives the key "02" at position 1 with size 2.
    const qsizetype arroba = claves.indexOf(u'@');
    if (arroba >= 0) {
        const qsizetype almohadilla = claves.indexOf(u'#', arroba);
        if (almohadilla < 0)
            entradaIncorrecta(e, origen);
        leerSegundaClave(claves.mid(arroba + 1, almohadilla - arroba - 1), linea, e);
        claves.remove(arroba, almohadilla - arroba + 1);
    }
    const qsizetype c1 = claves.indexOf(u',');
    const qsizetype c2 = c1 < 0 ? -1 : claves.indexOf(u',', c1 + 1);
    if (c2 < 0)
        entradaIncorrecta(e, origen);
    linea.strValor = claves.left(c1);
    linea.lngDesde = numeroPositivo(claves.mid(c1 + 1, c2 - c1 - 1), e, origen);
    linea.lngTamano = numeroPositivo(claves.mid(c2 + 1), e, origen);
    return linea;
}

PlantillaSecuencial LeerPlantillaTexto(const QStringList& lineas)
{
    PlantillaSecuencial plantilla;
    // The index is shared by both loops: it stops on "[CAMPOS]" and the second loop steps past it.
    // Without that mark it ends at the list's size and the second loop does not run. A blank line
    // before the mark throws, while one after it is skipped.
    qsizetype i = 0;
    for (; i < lineas.size(); ++i) {
        const QString& l = lineas.at(i);
        if (l == kCampos)
            break;
        if (l == kLineas)
            continue;
        plantilla.lineas.append(RellenaStrLinea(l));
    }
    // The sections: each goes to the first line of its description that has not got one yet.
    QList<bool> conSeccion(plantilla.lineas.size(), false);
    // Points into plantilla.lineas, which holds because all lines were appended before this loop;
    // adding one here could leave it dangling. While it is null, fields are read but not kept.
    LineaPlantilla* actual = nullptr;
    for (++i; i < lineas.size(); ++i) {
        const QString& l = lineas.at(i);
        if (l.startsWith(u'[')) {
            actual = nullptr;
            const QString strDescripcion = l.endsWith(u']') ? l.mid(1, l.size() - 2) : QString();
            for (qsizetype k = 0; k < plantilla.lineas.size(); ++k) {
                // The "]" is tested again because a header without it gives an empty
                // strDescripcion, which would otherwise match a line whose description is empty.
                if (!conSeccion.at(k) && plantilla.lineas.at(k).strDescripcion == strDescripcion && l.endsWith(u']')) {
                    conSeccion[k] = true;
                    actual = &plantilla.lineas[k];
                    break;
                }
            }
            continue;
        }
        if (l.trimmed().isEmpty())
            continue;
        // Parsed before looking at actual, so a malformed associated field throws even in a
        // section that belongs to no line.
        const CampoPlantilla campo = leerCampo(l);
        if (actual)
            actual->campos.append(campo);
    }
    return plantilla;
}

PlantillaSecuencial LeerPlantilla(const QString& strRuta)
{
    return LeerPlantillaTexto(CodePage::linesFromWindows1252(leerFichero(strRuta)));
}

QString strEntradaLinea(const LineaPlantilla& linea)
{
    QString e = linea.strDescripcion + u'=' + linea.strValor + u',' + QString::number(linea.lngDesde) + u','
                + QString::number(linea.lngTamano);
    // strValor2 and its numbers are written only when the flag is set, whatever they hold.
    if (linea.blnSegundaClave)
        e += u'@' + linea.strValor2 + u',' + QString::number(linea.lngDesde2) + u',' + QString::number(linea.lngTamano2) + u'#';
    e += u'/' + linea.strTipo + u'<' + QString::number(linea.lngContOrdenantes) + u'>'
         + QString::number(linea.lngContOrdenes) + u'(' + QString::number(linea.lngContRemesas) + u'\\';
    return e;
}

QString strEntradaCampo(const CampoPlantilla& campo)
{
    QString e = campo.strDescripcion + u'=' + QString::number(campo.lngDesde) + u',' + QString::number(campo.lngTamano)
                + u',' + campo.strTipo;
    if (!campo.strAsociacion.isEmpty())
        e += u',' + campo.strAsociacion;
    return e;
}

QByteArray BytesPlantilla(const PlantillaSecuencial& plantilla)
{
    QString texto = kLineas + kCrLf;
    for (const LineaPlantilla& linea : plantilla.lineas)
        texto += strEntradaLinea(linea) + kCrLf;
    texto += kCampos + kCrLf;
    QString strAnterior;
    bool blnPrimera = true;
    for (const LineaPlantilla& linea : plantilla.lineas) {
        const QString cabecera = u'[' + linea.strDescripcion + u']';
        // A line without fields still gets its header, since the reader pairs repeated
        // descriptions by order: for Detalle, Pie, Detalle, leaving out an empty first section
        // would give the third line's fields to the first.
        if (blnPrimera || cabecera != strAnterior)
            texto += cabecera + kCrLf;
        blnPrimera = false;
        strAnterior = cabecera;
        for (const CampoPlantilla& campo : linea.campos)
            texto += strEntradaCampo(campo) + kCrLf;
    }
    return CodePage::toWindows1252(texto);
}

void GuardarPlantilla(const QString& strRuta, const PlantillaSecuencial& plantilla)
{
    guardar(strRuta, BytesPlantilla(plantilla));
}

// The order must follow OpcionSecuencial, because BytesOpciones pairs key and value by index and
// the reader goes by position alone.
const std::array<QString, kLineasOpciones>& ClavesOpciones()
{
    static const std::array<QString, kLineasOpciones> claves{
        QStringLiteral("Separador Decimal"),
        QStringLiteral("Numero de decimales"),
        QStringLiteral("Gastos Beneficiario"),
        QStringLiteral("Gastos Compartidos"),
        QStringLiteral("Gastos Ordenante"),
        QStringLiteral("Especial Tipo Transferencia"),
        QStringLiteral("Especial Tipo Cheque"),
        QStringLiteral("Especial Concepto Orden Transferencia"),
        QStringLiteral("Especial Concepto Orden Cheque"),
        QStringLiteral("Especial Indicador Mercancia"),
        QStringLiteral("Especial Indicador No Mercancia"),
    };
    return claves;
}

QString getValor(const QString& strLineaOpciones)
{
    const qsizetype e = strLineaOpciones.indexOf(u'=');
    // The character after "=" is skipped without looking at it, as the writer puts a blank there:
    // "K=abc" gives "bc".
    if (e < 0 || strLineaOpciones.size() - e - 1 <= 1)
        return {};
    // Only the second "=" moves the start; later ones belong to the value, so "K = a=b=c" gives
    // "=c".
    const qsizetype f = strLineaOpciones.indexOf(u'=', e + 1);
    if (f >= 0)
        return strLineaOpciones.size() - f - 1 <= 1 ? QString() : strLineaOpciones.mid(f + 2);
    return strLineaOpciones.mid(e + 2);
}

bool blnTipoProductoAdmitido(const OpcionesSecuencial& opciones, const QString& tipo)
{
    // Capitals count in the comparison. With no options file both codes are empty, so only a blank
    // type is admitted.
    const QString leido = tipo.trimmed();
    return leido == opciones[OpTipoTransferencia].trimmed() || leido == opciones[OpTipoCheque].trimmed();
}

OpcionesSecuencial LeerFicheroOpciones(const QString& strFicheroOpciones)
{
    OpcionesSecuencial opciones;
    const QFileInfo info(strFicheroOpciones);
    if (strFicheroOpciones.isEmpty() || !info.exists())
        return opciones;
    QFile fichero(strFicheroOpciones);
    QByteArray bytes;
    if (info.isFile() && fichero.open(QIODevice::ReadOnly))
        bytes = fichero.readAll();
    // A folder is never opened, so the first test covers it along with a refused open; the second
    // catches an error during readAll.
    if (!fichero.isOpen() || fichero.error() != QFileDevice::NoError)
        throw AppError(ErrorNumber::PermissionDenied, QStringLiteral("cImportSecuencial.LeerFicheroOpciones"),
                       QStringLiteral("No se puede leer el fichero de opciones: ") + strFicheroOpciones);
    const QStringList lineas = CodePage::linesFromWindows1252(bytes);
    // A blank line uses up its slot too. A shorter file leaves the remaining slots empty, and
    // lines past the thirteenth are ignored.
    for (qsizetype k = 0; k < lineas.size() && k < kSlotsOpciones; ++k)
        opciones[static_cast<size_t>(k)] = getValor(lineas.at(k));
    return opciones;
}

// A value must hold no line break: it would start a new line and move every later option to
// another slot.
QByteArray BytesOpciones(const ValoresOpciones& valores)
{
    QString texto;
    for (size_t k = 0; k < valores.size(); ++k)
        texto += ClavesOpciones()[k] + QStringLiteral(" = ") + valores[k] + kCrLf;
    return CodePage::toWindows1252(texto);
}

void GuardarOpciones(const QString& strRuta, const ValoresOpciones& valores)
{
    guardar(strRuta, BytesOpciones(valores));
}

QString strRutaOpciones(const QString& strPlantilla)
{
    const QString extension = QStringLiteral(".sec");
    const QFileInfo info(strPlantilla);
    // A file called just ".sec" has no name before the extension and gives an empty path.
    if (!info.fileName().endsWith(extension, Qt::CaseInsensitive) || info.fileName().size() <= extension.size()
        || strPlantilla.endsWith(u'/'))
        return {};
    // Cut from the path as given, so a relative path stays relative, and only the last extension
    // goes: "plan.sec.sec" becomes "plan.sec.opc".
    return strPlantilla.left(strPlantilla.size() - extension.size()) + QStringLiteral(".opc");
}
