#include "core/BloqueoExportaciones.h"

#include "core/cConexion.h"
#include "platform/Database.h"

BloqueoExportaciones::BloqueoExportaciones(std::unique_ptr<platform::DatabaseFileLock> cerrojo)
    : m_cerrojo(std::move(cerrojo))
{
}

BloqueoExportaciones::~BloqueoExportaciones() = default;
BloqueoExportaciones::BloqueoExportaciones(BloqueoExportaciones&&) noexcept = default;
BloqueoExportaciones& BloqueoExportaciones::operator=(BloqueoExportaciones&&) noexcept = default;

std::optional<BloqueoExportaciones> BloqueoExportaciones::Tomar(int intEsperaMs)
{
    if (!gdbBaseDatos)
        return BloqueoExportaciones(nullptr);
    bool ocupado = false;
    auto cerrojo = platform::DatabaseFileLock::exclusiveFor(gdbBaseDatos->path(), QStringLiteral("exportacion"), intEsperaMs,
                                                            ocupado);
    if (ocupado)
        return std::nullopt;
    return BloqueoExportaciones(std::move(cerrojo));
}
