#include "seqimport/LineasNulas.h"

namespace LineasNulas {

Apertura Abre(const std::vector<Valor>& valores)
{
    Apertura apertura;
    for (const Valor& valor : valores) {
        if (!valor.blnAbre || valor.cambio == Cambio::Nada)
            continue;
        if (valor.registro == Registro::Remesa)
            apertura.blnRemesa = true;
        else if (valor.registro == Registro::Ordenante)
            apertura.blnOrdenante = true;
    }
    return apertura;
}

namespace {

Parada paradaDocumento(const Situacion& s, const Valor& valor)
{
    if (s.blnLineaDelDocumento && s.blnNotaDelante)
        return Parada::NotaDelanteYDetras;
    if (valor.cambio == Cambio::Otro)
        return Parada::CambiaValor;
    // With no line of its own, a document is all the values such lines give until a batch or
    // payer line: a second line may as well begin another document.
    if (!s.blnPlantillaConDocumentos && s.blnNotaDelante)
        return Parada::SinLineaDeDocumento;
    return Parada::Ninguna;
}

// A value for the batch or the payer: once saved, the record took what it had, and its open
// document is stored with it; a value given then could be of the next one.
Parada paradaRegistro(bool blnAbre, bool blnGuardado, Parada guardado, const Situacion& s, const Valor& valor)
{
    if (!blnAbre && blnGuardado && s.blnDocumentoConValores)
        return guardado;
    return valor.cambio == Cambio::Otro ? Parada::CambiaValor : Parada::Ninguna;
}

} // namespace

Decision Decidir(const Situacion& situacion, const Apertura& apertura, const std::vector<Valor>& valores)
{
    Decision decision;
    for (std::size_t i = 0; i < valores.size(); ++i) {
        const Valor& valor = valores[i];
        if (valor.cambio == Cambio::Nada)
            continue;
        Parada parada = Parada::Ninguna;
        switch (valor.registro) {
        case Registro::Documento:
            decision.blnDaDocumento = true;
            parada = paradaDocumento(situacion, valor);
            break;
        case Registro::Remesa:
            parada = paradaRegistro(apertura.blnRemesa, situacion.blnRemesaGuardada, Parada::RemesaGuardada, situacion, valor);
            break;
        case Registro::Ordenante:
            parada = paradaRegistro(apertura.blnOrdenante, situacion.blnOrdenanteGuardado, Parada::OrdenanteGuardado,
                                    situacion, valor);
            break;
        }
        if (parada != Parada::Ninguna) {
            decision.parada = parada;
            decision.lngValor = i;
            return decision;
        }
    }
    return decision;
}

Parada AlTerminar(const Situacion& situacion)
{
    if (situacion.blnPlantillaConDocumentos && situacion.blnNotaDelante && !situacion.blnLineaDelDocumento)
        return Parada::NotaSinDocumento;
    return Parada::Ninguna;
}

namespace {

QString strLineaNula(const QString& strLinea)
{
    return QStringLiteral("la línea ") + strLinea
           + QStringLiteral(" de la plantilla, que no es de remesa, de ordenante ni de documento (Nula)");
}

QString strDeshacer(const QString& strLinea)
{
    return QStringLiteral(" Deshaga las asociaciones de la línea ") + strLinea
           + QStringLiteral(" y vuelva a hacerlas en el diseñador de plantillas.");
}

QString strAbierto(Registro registro)
{
    switch (registro) {
    case Registro::Remesa: return QStringLiteral("a la remesa abierta");
    case Registro::Ordenante: return QStringLiteral("al ordenante abierto");
    case Registro::Documento: break;
    }
    return QStringLiteral("al documento abierto");
}

QString strOtro(Registro registro)
{
    switch (registro) {
    case Registro::Remesa: return QStringLiteral("otra remesa");
    case Registro::Ordenante: return QStringLiteral("otro ordenante");
    case Registro::Documento: break;
    }
    return QStringLiteral("otro documento");
}

} // namespace

QString strMotivo(Parada parada, const Nombres& n)
{
    const QString strEsta = strLineaNula(n.strLineaPlantilla);
    const QString strNota = QStringLiteral("la línea ") + QString::number(n.lngLineaNota) + QStringLiteral(" del fichero");
    QString strPorQue;
    switch (parada) {
    case Parada::Ninguna: return {};
    case Parada::NotaDelanteYDetras:
        strPorQue = strEsta + QStringLiteral(", va detrás de la línea del documento abierto, que ya tiene valores de ") + strNota
                    + QStringLiteral(", leída delante de ella: unos u otros serían de otro documento.");
        break;
    case Parada::CambiaValor:
        strPorQue = strEsta + QStringLiteral(", da el campo ") + n.strCampo + u' ' + strAbierto(n.registro)
                    + QStringLiteral(", que ya tiene otro valor en ese campo: el valor nuevo sería de ") + strOtro(n.registro) + u'.';
        break;
    case Parada::RemesaGuardada:
        strPorQue = strEsta + QStringLiteral(", da el campo ") + n.strCampo
                    + QStringLiteral(" a la remesa del documento abierto, que ya se ha guardado: el valor sería de otra remesa.");
        break;
    case Parada::OrdenanteGuardado:
        strPorQue = strEsta + QStringLiteral(", da el campo ") + n.strCampo
                    + QStringLiteral(" al ordenante, que ya se ha guardado, mientras está abierto un documento que va detrás de él: "
                                     "el valor sería de otro ordenante.");
        break;
    case Parada::SinLineaDeDocumento:
        strPorQue = strEsta + QStringLiteral(", da valores al documento abierto, que ya tiene los de ") + strNota
                    + QStringLiteral(", y la plantilla no tiene ninguna línea de documento que los separe: unos u otros serían de "
                                     "otro documento.");
        break;
    case Parada::NotaSinDocumento:
        return QStringLiteral("es de ") + strLineaNula(n.strLineaNota)
               + QStringLiteral(", y da valores a un documento cuya línea no llega antes del final del fichero: se perderían.")
               + strDeshacer(n.strLineaNota);
    }
    return strPorQue + strDeshacer(n.strLineaPlantilla);
}

} // namespace LineasNulas
