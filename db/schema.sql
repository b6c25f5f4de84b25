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
    IdOrdenante             TEXT NOT NULL COLLATE NOCASE_U PRIMARY KEY,
    TipoPersona             TEXT COLLATE NOCASE_U,
    Nombre                  TEXT COLLATE NOCASE_U,
    Plaza                   TEXT COLLATE NOCASE_U,
    Numero                  TEXT COLLATE NOCASE_U,
    Localidad               TEXT COLLATE NOCASE_U,
    NombreRepresentante     TEXT COLLATE NOCASE_U,
    DomicilioRepresentante  TEXT COLLATE NOCASE_U,
    Importada               INTEGER DEFAULT 0,
    Sufijo                  TEXT COLLATE NOCASE_U
);

-- Charge accounts of the payers at the bank.
CREATE TABLE Cuentas_Ordenantes (
    IdCuenta     INTEGER PRIMARY KEY AUTOINCREMENT,
    IdOrdenante  TEXT COLLATE NOCASE_U,
    Cuenta       TEXT COLLATE NOCASE_U,
    AliasCuenta  TEXT COLLATE NOCASE_U,
    DescCuenta   TEXT COLLATE NOCASE_U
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
    CifBeneficiario  TEXT COLLATE NOCASE_U,
    Nombre           TEXT COLLATE NOCASE_U,
    Plaza            TEXT COLLATE NOCASE_U,
    CodPostal        TEXT COLLATE NOCASE_U,
    Localidad        TEXT COLLATE NOCASE_U,
    Email            TEXT COLLATE NOCASE_U,
    Pais             TEXT COLLATE NOCASE_U,
    TipoPersona      TEXT COLLATE NOCASE_U
);
CREATE INDEX Beneficiarios_Cif ON Beneficiarios (CifBeneficiario);
CREATE INDEX Beneficiarios_NombrePlaza ON Beneficiarios (Nombre, Plaza);

-- Accounts of the beneficiaries; a blank number or BIC is stored as one space.
CREATE TABLE Cuentas_Beneficiario (
    IdCuenta        INTEGER PRIMARY KEY AUTOINCREMENT,
    IdBeneficiario  INTEGER,
    Cuenta          TEXT COLLATE NOCASE_U,
    Swift           TEXT COLLATE NOCASE_U,
    Pais            TEXT COLLATE NOCASE_U
);
CREATE INDEX Cuentas_Beneficiario_Beneficiario ON Cuentas_Beneficiario (IdBeneficiario, Cuenta);
CREATE INDEX Cuentas_Beneficiario_Cuenta ON Cuentas_Beneficiario (Cuenta);

-- ---------------------------------------------------------------------------------------------
-- Batches and payment orders
-- ---------------------------------------------------------------------------------------------

-- Batches. IdTipoProducto is kept for the country-change check of the imports and written by
-- no operation.
CREATE TABLE Remesas (
    IdRemesa        INTEGER PRIMARY KEY AUTOINCREMENT,
    Descripcion     TEXT COLLATE NOCASE_U,
    FEmision        TEXT,
    IdTipoProducto  TEXT COLLATE NOCASE_U
);
CREATE INDEX Remesas_Descripcion ON Remesas (Descripcion);

-- Payment orders. Estado: 1 active, 2 deactivated, 3 erroneous. IdTipoProducto: "1" transfer,
-- "2" cheque. Importe in the order's currency.
CREATE TABLE Ordenes (
    IdOrden               INTEGER PRIMARY KEY AUTOINCREMENT,
    IdRemesa              INTEGER,
    IdBeneficiario        INTEGER,
    IdCuenta              INTEGER,
    Importe               REAL,
    Gastos                TEXT COLLATE NOCASE_U,
    IndicadorEstado       TEXT COLLATE NOCASE_U,
    CodigoEstadistico     TEXT COLLATE NOCASE_U,
    PaisMercancia         TEXT COLLATE NOCASE_U,
    ConceptoPagoExterior  TEXT COLLATE NOCASE_U,
    Observaciones         TEXT COLLATE NOCASE_U,
    IdDivisa              TEXT COLLATE NOCASE_U,
    IdTipoProducto        TEXT COLLATE NOCASE_U,
    Estado                INTEGER
);
-- The batch index also carries product and amount, so the per-batch counts and sums of the
-- batch lists are read from it alone.
CREATE INDEX Ordenes_Remesa ON Ordenes (IdRemesa, Estado, IdTipoProducto, Importe);
CREATE INDEX Ordenes_Beneficiario ON Ordenes (IdBeneficiario);
CREATE INDEX Ordenes_Cuenta ON Ordenes (IdCuenta);

-- ---------------------------------------------------------------------------------------------
-- Bank file export and send history
-- ---------------------------------------------------------------------------------------------

-- One entry per generated send file: its day and the path of its history copy.
CREATE TABLE Historicos (
    IdHistorico      INTEGER PRIMARY KEY AUTOINCREMENT,
    FechaGeneracion  TEXT,
    Descripcion      TEXT COLLATE NOCASE_U
);

-- Which batches a send file carried; no key of its own.
CREATE TABLE Remesas_Historico (
    IdRemesa     INTEGER,
    IdHistorico  INTEGER
);
CREATE INDEX Remesas_Historico_Remesa ON Remesas_Historico (IdRemesa);
CREATE INDEX Remesas_Historico_Historico ON Remesas_Historico (IdHistorico);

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
