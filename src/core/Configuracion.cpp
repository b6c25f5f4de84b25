/*
 * Turns the registry key and the two INI files it points to into the program-wide settings.
 * blnCargarConfiguracion drives this at the start: it takes both INI paths from the registry,
 * reads the settings through strLeerINI and stops at the first check that fails. Numbers pass
 * through the small readers at the top, which give nothing for text that is not a number, so each
 * caller decides what that means. The remaining functions can be called on their own.
 */
#include "core/Configuracion.h"

#include "core/Globales.h"
#include "core/StringTable.h"
#include "core/Tools.h"
#include "platform/AppError.h"
#include "platform/IniFile.h"
#include "platform/Messages.h"

#include <QDate>
#include <QFileInfo>
#include <QLocale>

#include <cmath>
#include <optional>

namespace {

const QString kClaveMinimoIndicador = QStringLiteral("Valor Minimo Indicador Estado Divisa");

std::optional<double> readNumber(const QString& text)
{
    bool ok = false;
    const QString trimmed = text.trimmed();
    // The C locale goes first, so "1.5" means one and a half whatever the user's locale; only text
    // it refuses is tried with the default locale.
    double value = QLocale::c().toDouble(trimmed, &ok);
    if (!ok)
        value = QLocale().toDouble(trimmed, &ok);
    if (!ok)
        return std::nullopt;
    return value;
}

// A whole number as the registry's "InactivityTimer" holds it; nothing for a text that is no number.
std::optional<qint32> readWholeNumber(const QString& text)
{
    const std::optional<double> value = readNumber(text);
    if (!value || std::abs(*value) > 2147483647.0)
        return std::nullopt;
    // Ties go to the even number in the default rounding mode: "2.5" gives 2 and "3.5" gives 4.
    return static_cast<qint32>(std::nearbyint(*value));
}

bool fileExists(const QString& path)
{
    // A folder at that path does not count as present.
    const QFileInfo info(path);
    return !path.isEmpty() && info.exists() && info.isFile();
}

void warn(const QString& text)
{
    MsgBox(text, Msg::Exclamation, programTitle());
}

QString strSecretoConfigurado(const QString& nombre)
{
    return ClassRegistry().QueryKey(HKEY_LOCAL_MACHINE, kClaveRegistroLectura, nombre).toString();
}

} // namespace

QString strCarpetaDe(const QString& strRuta)
{
    // The later of the two separators wins: in "/datos/base.mcr" it is at 6, so left(7) gives
    // "/datos/". With neither, both searches give -1 and the result is empty.
    const qsizetype slash = std::max(strRuta.lastIndexOf(u'/'), strRuta.lastIndexOf(u'\\'));
    return slash < 0 ? QString() : strRuta.left(slash + 1);
}

QString strNombreAlmacen(const QString& strRutaBBDD)
{
    // replace() changes the string it is called on, hence the copy. The match is case-sensitive,
    // so "BASE.MDB" comes back unchanged.
    QString storage = strRutaBBDD;
    return storage.replace(QStringLiteral(".mdb"), QStringLiteral(".mcr"));
}

QString strLeerINI(const QString& strFichero, const QString& strSeccion, const QString& strClave)
{
    QString value = IniFile::read(strFichero, strSeccion, strClave, QString(), IniFile::kDefaultBufferSize).trimmed();
    // "10,5" is kept as "10.5", while "abc" and "-3" become "0", which blnCargarConfiguracion then
    // refuses. A bad minimum thus stops the start instead of passing as a real amount.
    if (strClave == kClaveMinimoIndicador) {
        value = strComaAPunto(value);
        if (value.isEmpty() || !readNumber(value) || value.startsWith(u'-'))
            value = QStringLiteral("0");
    }
    return value;
}

bool blnEscribirINI(const QString& strFichero, const QString& strClave, const QString& strValor)
{
    if (IniFile::write(strFichero, kSeccionINI, strClave, strValor))
        return true;
    MsgBox(QStringLiteral("Error # %1 generado por blnEscribirINI\r%2")
               .arg(ErrorNumber::PermissionDenied)
               .arg(QStringLiteral("No se puede escribir el fichero ") + strFichero),
           Msg::Critical, LoadResString(11067));
    return false;
}

// The globals are assigned along the way, so after a refusal those read before the failed check
// keep their new values and the later ones are untouched. Callers must go by the result, not by
// the globals.
bool blnCargarConfiguracion(QString& strUsuario)
{
    const ClassRegistry registry;
    const QString pathIni = registry.QueryKey(HKEY_LOCAL_MACHINE, kClaveRegistroLectura, QStringLiteral("PathINI")).toString();
    const QString pathConfigIni = registry.QueryKey(HKEY_LOCAL_MACHINE, kClaveRegistroLectura, QStringLiteral("PathConfigINI")).toString();

    if (!fileExists(pathIni)) {
        warn(LoadResString(11266) + QStringLiteral("\r\n") + LoadResString(11267));
        return false;
    }

    strUsuario = registry.QueryKey(HKEY_LOCAL_MACHINE, kClaveRegistroLectura, QStringLiteral("Usuario")).toString();

    // A value stored as a number works as well as text: QueryKey gives qint32 15, which becomes
    // "15" here and is parsed back below. A blank or missing value means 0.
    const QString inactivity = registry.QueryKey(HKEY_LOCAL_MACHINE, kClaveRegistroLectura, QStringLiteral("InactivityTimer")).toString().trimmed();
    if (inactivity.isEmpty()) {
        glngInactivityTimer = 0;
    } else {
        const std::optional<qint32> minutes = readWholeNumber(inactivity);
        if (!minutes)
            return false; // a value that is no number stops the start without a message
        glngInactivityTimer = *minutes;
    }

    auto mainIni = [&](const char* key) { return strLeerINI(pathIni, kSeccionINI, QString::fromLatin1(key)); };
    auto configIni = [&](const char* key) { return strLeerINI(pathConfigIni, kSeccionINI, QString::fromLatin1(key)); };

    gstrRutaExportacion = mainIni("Fichero Exportacion");
    gstrRutaHistorico = mainIni("Historico");
    gstrRutaBBDD = mainIni("BBDD");

    if (gstrRutaBBDD.trimmed().isEmpty()) {
        warn(LoadResString(11268));
        return false;
    }

    // With neither name present, the start goes on only if the template is in the database's
    // folder, since PrepararBBDDInicio can make the storage file from it.
    if (!fileExists(gstrRutaBBDD) && !fileExists(strNombreAlmacen(gstrRutaBBDD))) {
        const QString folder = strCarpetaDe(gstrRutaBBDD);
        if (!fileExists(folder + QStringLiteral("inicio.mcr"))) {
            warn(LoadResString(11269));
            return false;
        }
    }

    gstrValorMinimoIndicador = strLeerINI(pathConfigIni, kSeccionINI, kClaveMinimoIndicador);
    // Compares the number, not the text, so "0.00" is refused just like "0".
    if (readNumber(gstrValorMinimoIndicador).value_or(0.0) == 0.0) {
        warn(QStringLiteral("Debe introducir un valor Mínimo de Indicador de Estado para los pagos en el INI"));
        return false;
    }

    gstrRutaImportacion = mainIni("Ficheros Importacion");
    gstrURL = configIni("URL");
    gstrRutaCopiaBBDD = mainIni("Copia BBDD");
    gstrFicheroFiltro = mainIni("Fichero Filtro Caracteres");
    gstrFicheroCuentasValidas = mainIni("Fichero Cuentas validas");
    gstrCRCUsuarios = mainIni("CRC");
    gstrCRCFavoritos = mainIni("CRC Favoritos");
    gstrCRCOficinasHV = mainIni("CRC OficinasHV");
    gstrCRCPaises = mainIni("CRC Paises");
    gstrCRCDivisas = mainIni("CRC Divisas");
    gstrURLDirSwift = configIni("URLDirSwift");
    gstrURLCodigoEstadistico = configIni("URLCodigoEstadistico");
    gstrURLEnvio = configIni("URLEnvio");
    gstrURLImportacion = configIni("URLImportacion");

    gstrFicheroUsuarios = QStringLiteral("usuarios_empresa.ini");

    // The two secrets come only from the installation's registry store.
    for (const QString& nombre : {QStringLiteral("PasswordBD"), QStringLiteral("PasswordAdmin")}) {
        // The first missing name ends the start, so when both are absent only PasswordBD is
        // reported.
        if (strSecretoConfigurado(nombre).isEmpty()) {
            warn(QStringLiteral("Falta el valor %1 en el registro.").arg(nombre) + QStringLiteral("\r\n") + LoadResString(11267));
            return false;
        }
    }
    gstrPasswordBD = strPasswordBDConfigurada();
    return true;
}

QString strGetOrdenanteRegistro()
{
    return ClassRegistry().QueryKey(HKEY_LOCAL_MACHINE, kClaveRegistroLectura, QStringLiteral("Ordenante")).toString();
}

// Goes to the store directly because ClassRegistry::QueryKey gives "" for a missing value, which
// would look like an empty one; here the result tells them apart. A stored number 255 gives
// "&hFF".
bool blnLeerValorRegistro(RootKey, const QString& strClave, const QString& strValor, QString& strResultado)
{
    const Registry store;
    if (!store.keyExists(strClave)) {
        strResultado.clear();
        return false;
    }
    const QVariant value = store.value(strClave, strValor);
    if (!value.isValid()) {
        strResultado.clear();
        return false;
    }
    if (value.typeId() == QMetaType::UInt)
        strResultado = QStringLiteral("&h") + QString::number(value.toUInt(), 16).toUpper();
    else
        strResultado = value.toString();
    return true;
}

void DetectarFormatoFecha()
{
    // Day 14 cannot be a month, so a text starting with "12" has the month first. "12/14/01" gives
    // mm/dd/yyyy with "/", and "14.12.01" gives dd/mm/yyyy with ".", the separator being the third
    // character.
    const QString text = QLocale().toString(QDate(2001, 12, 14), QLocale::ShortFormat);
    gstrFormatoFecha = text.startsWith(QStringLiteral("12")) ? QStringLiteral("mm/dd/yyyy") : QStringLiteral("dd/mm/yyyy");
    gstrSeparadorFecha = text.size() >= 3 ? text.mid(2, 1) : QStringLiteral("/");
}

QString strPasswordBDConfigurada()
{
    return strSecretoConfigurado(QStringLiteral("PasswordBD"));
}

QString strPasswordAdminConfigurada()
{
    return strSecretoConfigurado(QStringLiteral("PasswordAdmin"));
}
