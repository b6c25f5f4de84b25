#pragma once

#include <memory>
#include <optional>

namespace platform {
class DatabaseFileLock;
}

// The lock by which the programs that share one database keep out of each other's send files:
// one program at a time finishes a send file (from its first temporary file to its cleared
// pending mark), settles a send file left pending, removes stale temporary files, or deletes the
// history entry of a pending send file. It is taken on the database file itself, so every path
// to the file takes the same lock, and it is released when the object goes, or when the program
// dies.
class BloqueoExportaciones
{
public:
    ~BloqueoExportaciones();
    BloqueoExportaciones(BloqueoExportaciones&&) noexcept;
    BloqueoExportaciones& operator=(BloqueoExportaciones&&) noexcept;

    // Takes the lock of the open database, waiting up to intEsperaMs while another program holds
    // it; none when that program still holds it. A lock that cannot be taken (the database's
    // file cannot be opened, its file system has no locks) is never skipped: it raises AppError
    // ErrorNumber::LockUnavailable, whose description names the file and says why, and the work
    // it guards must not run.
    static std::optional<BloqueoExportaciones> Tomar(int intEsperaMs = 0);

private:
    explicit BloqueoExportaciones(std::unique_ptr<platform::DatabaseFileLock> cerrojo);
    std::unique_ptr<platform::DatabaseFileLock> m_cerrojo;
};
