-- Quelmar database: every table and index, grouped by the subsystem that owns it.
--
-- Conventions:
--   * Texts compare without regard to case, accented letters included, as users expect of
--     codes and names ('Peña' = 'PEÑA'): COLLATE NOCASE_U, a collation every connection
--     registers. The one exact comparison is the password column (COLLATE BINARY).
--   * Autonumbers are INTEGER PRIMARY KEY AUTOINCREMENT: an id is never given twice, not even
--     after the row with the highest id is deleted.
--   * Yes/No flags are INTEGER -1 (yes) / 0 (no). Dates are ISO text 'YYYY-MM-DD'.
--   * No FOREIGN KEY clauses: dependants are deleted by the program, in order, inside one
--     transaction, and some rows (log lines) outlive what they name by design.
--   * Declared types are what the template designer offers an imported field: VARCHAR(n) a text
--     of n characters, DOUBLE an amount, DATE a date, INTEGER ids and flags (never offered).
--     SQLite stores VARCHAR as TEXT and DOUBLE as REAL; the sizes are not enforced.
--   * The program never creates or alters tables: this file builds the delivered template
--     "inicio.mcr" and every test database.

PRAGMA user_version = 1;

-- ---------------------------------------------------------------------------------------------
-- Start-up, logon and users
-- ---------------------------------------------------------------------------------------------

-- People who may log on. Pasword: an Argon2id hash string, or (from databases of before) the
-- transformed or plain word; Null or '' means no password. Permisos: "11…" administrator.
CREATE TABLE Usuarios (
    IdUsuario   INTEGER PRIMARY KEY AUTOINCREMENT,
    CodUsuario  TEXT NOT NULL COLLATE NOCASE_U UNIQUE,
    Pasword     TEXT COLLATE BINARY,
    Nombre      TEXT COLLATE NOCASE_U,
    Permisos    TEXT,
    Activo      INTEGER DEFAULT -1
);

-- ---------------------------------------------------------------------------------------------
-- Reference catalogues
-- ---------------------------------------------------------------------------------------------

-- Currencies with their exchange rate to the euro (euro countervalue = Cambio * amount).
CREATE TABLE Divisas (
    IdDivisa     TEXT NOT NULL COLLATE NOCASE_U PRIMARY KEY,
    Caracteres   TEXT COLLATE NOCASE_U,
    Descripcion  TEXT COLLATE NOCASE_U,
    Cambio       REAL
);

-- Countries: ISO two-letter code, DGA three-digit code, member of the European Union.
CREATE TABLE Paises (
    PaisSwf      TEXT NOT NULL COLLATE NOCASE_U PRIMARY KEY,
    Descripcion  TEXT COLLATE NOCASE_U,
    PaisDGA      TEXT COLLATE NOCASE_U,
    UE           INTEGER DEFAULT 0
);
CREATE INDEX Paises_PaisDGA ON Paises (PaisDGA);

-- Spanish banks by national entity code; delivered with the template, only read.
CREATE TABLE Bancos (
    Codigo  TEXT NOT NULL COLLATE NOCASE_U PRIMARY KEY,
    Nombre  TEXT COLLATE NOCASE_U
);

-- Offices of the bank (Halvern).
CREATE TABLE OficinasHV (
    ClaveOficina  TEXT NOT NULL COLLATE NOCASE_U PRIMARY KEY,
    Domicilio     TEXT COLLATE NOCASE_U,
    Plaza         TEXT COLLATE NOCASE_U,
    Provincia     TEXT COLLATE NOCASE_U
);

-- ---------------------------------------------------------------------------------------------
-- Payers
-- ---------------------------------------------------------------------------------------------

-- The user's own companies, by tax identifier.
CREATE TABLE Ordenantes (
    IdOrdenante             VARCHAR(9) NOT NULL COLLATE NOCASE_U PRIMARY KEY,
    TipoPersona             VARCHAR(1) COLLATE NOCASE_U,
    Nombre                  VARCHAR(36) COLLATE NOCASE_U,
    Plaza                   VARCHAR(36) COLLATE NOCASE_U,
    Numero                  VARCHAR(5) COLLATE NOCASE_U,
    Localidad               VARCHAR(36) COLLATE NOCASE_U,
    NombreRepresentante     VARCHAR(36) COLLATE NOCASE_U,
    DomicilioRepresentante  VARCHAR(36) COLLATE NOCASE_U,
    Importada               INTEGER DEFAULT 0,
    Sufijo                  VARCHAR(3) COLLATE NOCASE_U
);

-- Charge accounts of the payers at the bank.
CREATE TABLE Cuentas_Ordenantes (
    IdCuenta     INTEGER PRIMARY KEY AUTOINCREMENT,
    IdOrdenante  VARCHAR(9) COLLATE NOCASE_U,
    Cuenta       VARCHAR(20) COLLATE NOCASE_U,
    AliasCuenta  VARCHAR(30) COLLATE NOCASE_U,
    DescCuenta   VARCHAR(30) COLLATE NOCASE_U
);
CREATE INDEX Cuentas_Ordenantes_Ordenante ON Cuentas_Ordenantes (IdOrdenante, Cuenta);

-- Which user may use which payer account: one row per pair.
CREATE TABLE Cuentas_Ordenantes_Usuarios (
    IdUsuario  INTEGER NOT NULL,
    IdCuenta   INTEGER NOT NULL,
    PRIMARY KEY (IdUsuario, IdCuenta)
);
CREATE INDEX Cuentas_Ordenantes_Usuarios_Cuenta ON Cuentas_Ordenantes_Usuarios (IdCuenta);

-- ---------------------------------------------------------------------------------------------
-- Beneficiaries
-- ---------------------------------------------------------------------------------------------

-- CifBeneficiario is unique by program logic only: a favourite is briefly stored with "-1".
CREATE TABLE Beneficiarios (
    IdBeneficiario   INTEGER PRIMARY KEY AUTOINCREMENT,
    CifBeneficiario  VARCHAR(12) COLLATE NOCASE_U,
    Nombre           VARCHAR(36) COLLATE NOCASE_U,
    Plaza            VARCHAR(72) COLLATE NOCASE_U,
    CodPostal        VARCHAR(10) COLLATE NOCASE_U,
    Localidad        VARCHAR(36) COLLATE NOCASE_U,
    Email            VARCHAR(72) COLLATE NOCASE_U,
    Pais             VARCHAR(2) COLLATE NOCASE_U,
    TipoPersona      VARCHAR(1) COLLATE NOCASE_U
);
CREATE INDEX Beneficiarios_Cif ON Beneficiarios (CifBeneficiario);
CREATE INDEX Beneficiarios_NombrePlaza ON Beneficiarios (Nombre, Plaza);

-- Accounts of the beneficiaries; a blank number or BIC is stored as one space.
CREATE TABLE Cuentas_Beneficiario (
    IdCuenta        INTEGER PRIMARY KEY AUTOINCREMENT,
    IdBeneficiario  INTEGER,
    Cuenta          VARCHAR(34) COLLATE NOCASE_U,
    Swift           VARCHAR(11) COLLATE NOCASE_U,
    Pais            VARCHAR(2) COLLATE NOCASE_U
);
-- Accounts are found through their beneficiary. No index on the number alone: imports add
-- accounts in no order of number, and such an index costs every import a write of scattered
-- (encrypted) pages, while only a rare check of the beneficiary window asks by number alone.
CREATE INDEX Cuentas_Beneficiario_Beneficiario ON Cuentas_Beneficiario (IdBeneficiario, Cuenta);

-- ---------------------------------------------------------------------------------------------
-- Batches and payment orders
-- ---------------------------------------------------------------------------------------------

-- Batches. IdTipoProducto is kept for the country-change check of the imports and written by
-- no operation; a number, so the template designer does not offer it.
CREATE TABLE Remesas (
    IdRemesa        INTEGER PRIMARY KEY AUTOINCREMENT,
    Descripcion     VARCHAR(50) COLLATE NOCASE_U,
    FEmision        DATE,
    IdTipoProducto  INTEGER
);
CREATE INDEX Remesas_Descripcion ON Remesas (Descripcion);

-- Payment orders. Estado: 1 active, 2 deactivated, 3 erroneous. IdTipoProducto: "1" transfer,
-- "2" cheque. Importe in the order's currency.
CREATE TABLE Ordenes (
    IdOrden               INTEGER PRIMARY KEY AUTOINCREMENT,
    IdRemesa              INTEGER,
    IdBeneficiario        INTEGER,
    IdCuenta              INTEGER,
    Importe               DOUBLE,
    Gastos                VARCHAR(1) COLLATE NOCASE_U,
    IndicadorEstado       VARCHAR(2) COLLATE NOCASE_U,
    CodigoEstadistico     VARCHAR(6) COLLATE NOCASE_U,
    PaisMercancia         VARCHAR(2) COLLATE NOCASE_U,
    ConceptoPagoExterior  VARCHAR(70) COLLATE NOCASE_U,
    Observaciones         VARCHAR(72) COLLATE NOCASE_U,
    IdDivisa              VARCHAR(3) COLLATE NOCASE_U,
    IdTipoProducto        VARCHAR(1) COLLATE NOCASE_U,
    Estado                INTEGER
);
-- The batch index also carries product, amount, beneficiary and currency, so the per-batch
-- counts and sums of the batch lists and the rows of the order grid are read from it alone.
CREATE INDEX Ordenes_Remesa ON Ordenes (IdRemesa, Estado, IdTipoProducto, Importe, IdBeneficiario, IdDivisa);
CREATE INDEX Ordenes_Beneficiario ON Ordenes (IdBeneficiario);
CREATE INDEX Ordenes_Cuenta ON Ordenes (IdCuenta);

-- ---------------------------------------------------------------------------------------------
-- Bank file export and send history
-- ---------------------------------------------------------------------------------------------

-- One entry per generated send file: its day, the path of its history copy, and the size and CRC
-- of the copy's bytes, which tell the entry's own copy from another file at its name before the
-- entry's delete removes it (Null in an entry recorded before they were kept).
CREATE TABLE Historicos (
    IdHistorico      INTEGER PRIMARY KEY AUTOINCREMENT,
    FechaGeneracion  TEXT,
    Descripcion      TEXT COLLATE NOCASE_U,
    Bytes            INTEGER,
    Crc              TEXT
);

-- Which batches a send file carried; no key of its own.
CREATE TABLE Remesas_Historico (
    IdRemesa     INTEGER,
    IdHistorico  INTEGER
);
CREATE INDEX Remesas_Historico_Remesa ON Remesas_Historico (IdRemesa);
CREATE INDEX Remesas_Historico_Historico ON Remesas_Historico (IdHistorico);

-- A send file whose history entry and issue dates are committed but whose two files may not be
-- in place yet: the export records it in the same transaction, naming its temporary files by
-- their kept names, records when it begins to place them, renames them into place and then
-- deletes the row. A row left by a process that died meanwhile is finished or undone
-- before anything else (the size and CRC tell the file's own bytes from any other file; the
-- folders' device and inode tell the folders written into from a disk not mounted yet).
CREATE TABLE ExportacionesPendientes (
    IdHistorico        INTEGER PRIMARY KEY,
    FicheroExport      TEXT,
    TemporalExport     TEXT,
    FicheroHistorico   TEXT,
    TemporalHistorico  TEXT,
    Bytes              INTEGER,
    Crc                TEXT,
    CarpetaExport      TEXT,
    CarpetaHistorico   TEXT,
    EnvioColocado      INTEGER DEFAULT 0,  -- -1 once a recovery found the send file in place
    ColocacionIniciada INTEGER DEFAULT -1, -- 0 until the export begins to place the files; a mark
                                           -- that does not say counts as begun
    NombreAutomaticoExport    TEXT,        -- the automatic names (base and extension) the files are
    NombreAutomaticoHistorico TEXT,        -- numbered from when another file takes theirs; '' for
                                           -- the user's own name, which never gives way
    EnlaceEnvio        INTEGER DEFAULT 0   -- -1 once the send file is being linked at its target
                                           -- (no rename without replacing): it may be in place
);
-- The issue date each batch of a pending send file had before, for undoing it.
CREATE TABLE ExportacionesPendientes_Remesas (
    IdHistorico       INTEGER,
    IdRemesa          INTEGER,
    FEmisionAnterior  DATE
);
-- The kept temporary files of this database's send files, whose names no sweep of any program
-- removes: each is recorded before it takes its kept name, and forgotten by the recovery once no
-- mark names it and it is gone, so that none outlives what knows it. Carpeta is its folder's
-- device and inode.
CREATE TABLE ExportacionesPendientes_Temporales (
    Ruta     TEXT PRIMARY KEY,
    Carpeta  TEXT
);

-- ---------------------------------------------------------------------------------------------
-- Bank file import and import log
-- ---------------------------------------------------------------------------------------------

-- Incidence lines of the imports, by day, run of the day and position; no key of its own.
CREATE TABLE LogImportaciones (
    FechaImportacion  TEXT,
    Orden             INTEGER,
    Posicion          INTEGER,
    IdRemesa          INTEGER,
    IdOrden           INTEGER,
    Descripcion       TEXT COLLATE NOCASE_U
);
CREATE INDEX LogImportaciones_FechaOrden ON LogImportaciones (FechaImportacion, Orden, Posicion);
CREATE INDEX LogImportaciones_Remesa ON LogImportaciones (IdRemesa);
CREATE INDEX LogImportaciones_Orden ON LogImportaciones (IdOrden);

-- The folders into which imports are writing their incidence files, beside the files they read:
-- each run records its folder before it makes its temporary file there (which its writer holds
-- under its lock) and forgets it once the file is in place or dropped, so that the next start
-- sweeps what a run killed meanwhile left in a folder that nothing else names.
CREATE TABLE IncidenciasEnCurso (
    Id       INTEGER PRIMARY KEY AUTOINCREMENT,
    Carpeta  TEXT
);
