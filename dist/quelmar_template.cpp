// Builds the first-run database "inicio.mcr" that the installation puts beside the database:
// every table of the schema, the Spanish banks by entity code and one administrator, encrypted
// with the configured database key.
//
// Usage: quelmar_template SCHEMA OUTPUT
// OUTPUT must not exist; it appears complete or not at all.

#include "core/Configuracion.h"
#include "users/Passwords.h"
#include "platform/AppError.h"
#include "platform/Database.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <filesystem>

namespace {

struct Banco
{
    const char* codigo;
    const char* nombre;
};

// National entity codes of banks working in Spain, and the bank itself.
constexpr Banco kBancos[] = {
    {"0019", "Deutsche Bank"},
    {"0030", "Banco Español de Crédito"},
    {"0031", "Banco Etcheverría"},
    {"0036", "Santander Investment"},
    {"0046", "Banco Gallego"},
    {"0049", "Banco Santander"},
    {"0057", "Banco Depositario BBVA"},
    {"0058", "BNP Paribas España"},
    {"0061", "Banca March"},
    {"0065", "Barclays Bank"},
    {"0073", "Open Bank"},
    {"0075", "Banco Popular Español"},
    {"0078", "Banca Pueyo"},
    {"0081", "Banco de Sabadell"},
    {"0083", "Renta 4 Banco"},
    {"0122", "Citibank España"},
    {"0125", "Bancofar"},
    {"0128", "Bankinter"},
    {"0130", "Banco Caixa Geral"},
    {"0131", "Novo Banco"},
    {"0133", "Nuevo Micro Bank"},
    {"0136", "Aresbank"},
    {"0138", "Bankoa"},
    {"0182", "Banco Bilbao Vizcaya Argentaria"},
    {"0186", "Banco Mediolanum"},
    {"0188", "Banco Alcalá"},
    {"0198", "Banco Cooperativo Español"},
    {"0211", "EBN Banco de Negocios"},
    {"0216", "Targobank"},
    {"0224", "Santander Consumer Finance"},
    {"0229", "Bancopopular-e"},
    {"0232", "Banco Inversis"},
    {"0234", "Banco Caminos"},
    {"0237", "Cajasur Banco"},
    {"0238", "Banco Pastor"},
    {"0239", "EVO Banco"},
    {"0487", "Banco Mare Nostrum"},
    {"1465", "ING Bank, Sucursal en España"},
    {"1491", "Triodos Bank, Sucursal en España"},
    {"2013", "Catalunya Banc"},
    {"2038", "Bankia"},
    {"2045", "Caja de Ahorros y Monte de Piedad de Ontinyent"},
    {"2048", "Liberbank"},
    {"2056", "Colonya, Caixa d'Estalvis de Pollença"},
    {"2080", "Abanca Corporación Bancaria"},
    {"2085", "Ibercaja Banco"},
    {"2086", "Banco Grupo Cajatres"},
    {"2095", "Kutxabank"},
    {"2100", "CaixaBank"},
    {"2103", "Unicaja Banco"},
    {"2105", "Banco de Castilla-La Mancha"},
    {"2108", "Banco de Caja España de Inversiones, Salamanca y Soria"},
    {"3008", "Caja Rural de Navarra"},
    {"3025", "Caixa de Crèdit dels Enginyers"},
    {"3035", "Caja Laboral Popular"},
    {"3058", "Cajamar Caja Rural"},
    {"3081", "Eurocaja Rural"},
    {"3183", "Caja de Arquitectos"},
    {"3187", "Caja Rural del Sur"},
    {"3190", "Globalcaja"},
    {"3191", "Nueva Caja Rural de Aragón"},
    {"9912", "Halvern"},
};

// The administrator delivered with the program: he only manages users, and must choose a
// password of his own at his first logon.
const QString kCodigoAdministrador = QStringLiteral("ADMIN");
const QString kNombreAdministrador = QStringLiteral("Administrador");
const QString kPermisosAdministrador = QStringLiteral("1111111111111111");

void fail(const QString& message)
{
    std::fprintf(stderr, "quelmar_template: %s\n", message.toLocal8Bit().constData());
}

void build(const QString& schemaPath, const QString& target)
{
    QFile schemaFile(schemaPath);
    if (!schemaFile.open(QIODevice::ReadOnly))
        throw AppError(ErrorNumber::FileNotFound, QString(), QStringLiteral("No se puede leer ") + schemaPath);
    const QString schema = QString::fromUtf8(schemaFile.readAll());

    const std::unique_ptr<platform::Database> db = platform::Database::create(target, strPasswordBDConfigurada());
    platform::Transaction tx(*db);
    db->executeScript(schema);
    for (const Banco& banco : kBancos)
        db->execute("INSERT INTO Bancos (Codigo, Nombre) VALUES (?, ?)",
                    {QString::fromUtf8(banco.codigo), QString::fromUtf8(banco.nombre)});
    // Hashed as the logon compares it: the word as typed, trimmed, "|" as "/".
    const QString hash = strHashPassword(strPasswordComparable(strTransformaPassword(strPasswordAdminConfigurada())));
    db->execute("INSERT INTO Usuarios (CodUsuario, Pasword, Nombre, Permisos, Activo) VALUES (?, ?, ?, ?, ?)",
                {kCodigoAdministrador, hash, kNombreAdministrador, kPermisosAdministrador, true});
    tx.commit();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3) {
        fail(QStringLiteral("uso: quelmar_template SCHEMA SALIDA"));
        return 2;
    }
    const QString schema = args.at(1);
    const QString target = QFileInfo(args.at(2)).absoluteFilePath();
    if (QFileInfo::exists(target)) {
        fail(QStringLiteral("ya existe ") + target);
        return 1;
    }
    // Built under a scratch name in the same folder, then renamed into place whole.
    const QString scratch = target + QStringLiteral(".tmp");
    QFile::remove(scratch);
    try {
        build(schema, scratch);
        std::filesystem::rename(std::filesystem::path(scratch.toStdU16String()), std::filesystem::path(target.toStdU16String()));
    } catch (const AppError& error) {
        QFile::remove(scratch);
        fail(error.description());
        return 1;
    } catch (const std::filesystem::filesystem_error& error) {
        QFile::remove(scratch);
        fail(QString::fromLocal8Bit(error.what()));
        return 1;
    }
    return 0;
}
