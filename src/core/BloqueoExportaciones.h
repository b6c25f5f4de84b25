#pragma once

#include <memory>
#include <optional>

namespace platform {
class DatabaseFileLock;
}

// The lock by which the programs that share one database keep out of each other's send files:
// one program at a time finishes a send file (from its first temporary file to its cleared
// pending mark), settles a send file left pending, removes stale temporary files, or deletes the
// history entry of a pending send file. It lies beside the database file and is released when
// the object goes, or when the program dies.
class BloqueoExportaciones
{
public:
    ~BloqueoExportaciones();
    BloqueoExportaciones(BloqueoExportaciones&&) noexcept;
    BloqueoExportaciones& operator=(BloqueoExportaciones&&) noexcept;

    // Takes the lock of the open database, waiting up to intEsperaMs while another program holds
    // it; none when that program still holds it. Where the lock cannot be made (a folder without
    // write access, a file system without locks) the work goes on without it: the lock given
    // then holds nothing, as the database's own file lock does.
    static std::optional<BloqueoExportaciones> Tomar(int intEsperaMs = 0);

private:
    explicit BloqueoExportaciones(std::unique_ptr<platform::DatabaseFileLock> cerrojo);
    std::unique_ptr<platform::DatabaseFileLock> m_cerrojo;
};
