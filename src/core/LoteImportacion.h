#pragma once

#include "platform/Database.h"

#include <QElapsedTimer>

#include <memory>
#include <optional>

// The writes of one catalogue import, grouped into transactions so that thousands of records
// cost a few commits: one transaction is open at a time and is committed once it has run for
// 250 ms, at the end (terminar) and when a failure leaves the import (the destructor), so that
// what was written before the failure stays. A record that writes several rows opens a Registro,
// a savepoint inside the group: a record that fails halfway leaves nothing of itself.
class LoteImportacion
{
public:
    explicit LoteImportacion(platform::Database& db);
    // Commits what the finished records wrote; when even that fails the group is rolled back, and
    // the failure that stopped the import is the one reported. Never throws.
    ~LoteImportacion();
    LoteImportacion(const LoteImportacion&) = delete;
    LoteImportacion& operator=(const LoteImportacion&) = delete;

    // Between records: commits the group when it has run long enough and opens the next.
    void siguiente();
    // Commits what was written. Throws AppError when the commit fails.
    void terminar();

    // One record's rows: kept by commit(), dropped when destroyed without it.
    class Registro
    {
    public:
        explicit Registro(LoteImportacion& lote);
        void commit() { m_tx.commit(); }

    private:
        platform::Transaction m_tx;
    };

private:
    void abrir();

    platform::Database& m_db;
    std::unique_ptr<platform::Transaction> m_tx;
    QElapsedTimer m_reloj;
};
