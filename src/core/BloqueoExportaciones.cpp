/*
 * Ties an export lock to the life of a movable object. Tomar is where one is obtained: it locks
 * the path of the open database for export work and moves the platform lock into the object it
 * returns, so whoever holds the object holds the lock.
 */
#include "core/BloqueoExportaciones.h"

#include "core/cConexion.h"
#include "platform/AppError.h"
#include "platform/Database.h"

BloqueoExportaciones::BloqueoExportaciones(std::unique_ptr<platform::DatabaseFileLock> cerrojo)
    : m_cerrojo(std::move(cerrojo))
{
}

// Defaulted here because the header only forward-declares DatabaseFileLock, and unique_ptr needs
// the complete type to delete it.
BloqueoExportaciones::~BloqueoExportaciones() = default;
BloqueoExportaciones::BloqueoExportaciones(BloqueoExportaciones&&) noexcept = default;
BloqueoExportaciones& BloqueoExportaciones::operator=(BloqueoExportaciones&&) noexcept = default;

std::optional<BloqueoExportaciones> BloqueoExportaciones::Tomar(int intEsperaMs)
{
    if (!gdbBaseDatos)
        throw AppError(ErrorNumber::ObjectNotSet, QStringLiteral("BloqueoExportaciones.Tomar"),
                       QStringLiteral("No hay ninguna base de datos abierta."));
    try {
        auto cerrojo = platform::DatabaseFileLock::exclusiveFor(gdbBaseDatos->path(), platform::DatabaseFileLock::Work::Exports,
                                                                intEsperaMs);
        if (!cerrojo)
            return std::nullopt;
        return BloqueoExportaciones(std::move(cerrojo));
    } catch (const AppError& error) {
        throw error.withSource(QStringLiteral("BloqueoExportaciones.Tomar"));
    }
}
