#pragma once

// What the start-up sequence of the logon window needs, in temporary folders: a registry store
// naming two INI files, the INI files naming a test database, and that database with users.
// The database is left closed, as at program start; the logon window opens it.

#include "support/TestDatabase.h"

#include "core/Globales.h"
#include "core/cConexion.h"
#include "logon/Inactividad.h"
#include "users/Passwords.h"
#include "platform/IniFile.h"
#include "platform/Registry.h"
#include "platform/ScriptedMessages.h"

#include <QFileInfo>
#include <QString>

#include <memory>

class EntornoArranque
{
public:
    // The administrator's default word of these tests (registry value "PasswordAdmin").
    static QString palabraInicial() { return QStringLiteral("Palabra-Inicial"); }

    explicit EntornoArranque(qint32 lngLimite = 0)
    {
        m_db = std::make_unique<TestDatabase>();
        // Catalogues already imported and the character filter in place, so that the start-up
        // import has nothing to offer or report unless a test puts catalogue files in the folder.
        gobjConexion->Execute("INSERT INTO Divisas (IdDivisa, Caracteres, Descripcion, Cambio) VALUES ('840', 'USD', 'DOLAR USA', 0.92)");
        gobjConexion->Execute("INSERT INTO Paises (PaisSwf, Descripcion, PaisDGA, UE) VALUES ('ES', 'ESPAÑA', '011', -1)");
        gobjConexion->Execute("INSERT INTO OficinasHV (ClaveOficina, Domicilio, Plaza, Provincia) VALUES ('0001', 'CL ALCALA 45', 'MADRID', 'MADRID')");
        const QString filtro = m_folder.write(QStringLiteral("filtro_caracteres.ini"),
                                              TempFolder::read(QStringLiteral(QUELMAR_SOURCE_DIR "/dist/filtro_caracteres.ini")));
        const QString ini = m_folder.write(QStringLiteral("quelmar.ini"),
                                           ansi(QStringLiteral("[Datos QMR]\r\nBBDD=%1\r\nFicheros Importacion=%2/\r\n"
                                                               "Fichero Filtro Caracteres=%3\r\n")
                                                    .arg(m_db->path(), m_folder.path(), filtro)));
        const QString config = m_folder.write(QStringLiteral("configuracion.ini"),
                                              ansi(QStringLiteral("[Datos QMR]\r\nValor Minimo Indicador Estado Divisa=50000\r\n"
                                                                  "URLImportacion=https://www.halvern.es/ficheros\r\n")));
        // Rows written and deleted again leave free pages, which only a compaction gives back.
        {
            platform::Transaction tx(gobjConexion->database());
            for (int i = 0; i < 200; ++i)
                gobjConexion->Execute("INSERT INTO LogImportaciones (Descripcion) VALUES (?)", {QString(250, u'z')});
            gobjConexion->Execute("DELETE FROM LogImportaciones");
            tx.commit();
        }
        registro(QStringLiteral("PathINI"), ini);
        registro(QStringLiteral("PathConfigINI"), config);
        registro(QStringLiteral("InactivityTimer"), QString::number(lngLimite));
        registro(QStringLiteral("PasswordBD"), TestDatabase::key());
        registro(QStringLiteral("PasswordAdmin"), palabraInicial());
        gobjConexion->closeConnection();
    }

    ~EntornoArranque()
    {
        // A window's exit may have released the connection already; the test database only
        // empties what is left.
        gdbBaseDatos.reset();
    }

    // The database the main INI file names ("BBDD").
    void baseEn(const QString& ruta) const
    {
        IniFile::write(m_folder.path(QStringLiteral("quelmar.ini")), QStringLiteral("Datos QMR"), QStringLiteral("BBDD"), ruta);
    }

    void registro(const QString& nombre, const QString& valor) { Registry().setValue(QStringLiteral("SOFTWARE\\QMR"), nombre, valor); }
    QString registro(const QString& nombre) const { return Registry().value(QStringLiteral("SOFTWARE\\QMR"), nombre).toString(); }
    void sinRegistro(const QString& nombre) { Registry().deleteValue(QStringLiteral("SOFTWARE\\QMR"), nombre); }

    // A user with the password as typed (stored as the program stores it); "" for none.
    qint32 usuario(const QString& codigo, const QString& password, const QString& nombre,
                   const QString& permisos = QStringLiteral("0000"), bool activo = true)
    {
        const bool abierta = abrir();
        const QVariant guardada = password.isEmpty() ? QVariant() : QVariant(strHashPassword(password));
        gobjConexion->Execute("INSERT INTO Usuarios (CodUsuario, Pasword, Nombre, Permisos, Activo) VALUES (?, ?, ?, ?, ?)",
                              {codigo, guardada, nombre, permisos, activo ? -1 : 0});
        const auto id = static_cast<qint32>(gobjConexion->lastInsertId());
        if (abierta)
            gobjConexion->closeConnection();
        return id;
    }

    // Whether the password as typed is the stored one of that user.
    bool passwordDe(qint32 id, const QString& password)
    {
        const bool abierta = abrir();
        platform::Recordset rs = gobjConexion->openrecordset("SELECT Pasword FROM Usuarios WHERE IdUsuario = ?", {id});
        const QString guardada = rs.eof() ? QString() : rs.text("Pasword");
        rs.close();
        if (abierta)
            gobjConexion->closeConnection();
        return blnVerificaHashPassword(guardada, password);
    }

    // Runs a statement on the database, as left before the start.
    void ejecutar(std::string_view sql, const QVariantList& valores = {})
    {
        const bool abierta = abrir();
        gobjConexion->Execute(sql, valores);
        if (abierta)
            gobjConexion->closeConnection();
    }

    QString dbPath() const { return m_db->path(); }
    const TempFolder& carpeta() const { return m_folder; }

    // Whether the database has been compacted since it was made: it has no free page left (it
    // was made with some).
    bool compactada() const
    {
        const std::unique_ptr<platform::Database> db = platform::Database::open(m_db->path(), TestDatabase::key());
        return db->query("PRAGMA freelist_count").integer(0) == 0;
    }

private:
    // Opens the database unless a window has it open; true when it was opened here.
    bool abrir()
    {
        if (gdbBaseDatos)
            return false;
        gstrPasswordBD = TestDatabase::key();
        gobjConexion->openConnection(m_db->path());
        return true;
    }

    ScopedRegistry m_registry;
    TempFolder m_folder;
    std::unique_ptr<TestDatabase> m_db;
};

// Records the end of the program instead of leaving the event loops.
class FinRegistrado
{
public:
    FinRegistrado()
    {
        InstalarFinPrograma([this] { ++veces; });
    }
    ~FinRegistrado() { InstalarFinPrograma({}); }
    int veces = 0;
};
