/*
 * Reads and writes payers (Ordenantes), their accounts (Cuentas_Ordenantes) and the links that say
 * which user may use which account (Cuentas_Ordenantes_Usuarios), through the shared connection
 * gobjConexion. Links hang on the account, not on the payer, so a user's payers are found by
 * joining through the accounts. Nothing is kept between calls, but several methods depend on the
 * current user in glngIdUsuario. The account writes and the payer delete touch more than one table
 * and run inside a transaction, with the links handled in the same one. Failures leave as
 * AppErrors whose source names the method of this class.
 */
#include "payers/COrdenantesDB.h"

#include "core/Globales.h"
#include "core/Globals.h"
#include "core/IdFila.h"
#include "core/cConexion.h"
#include "platform/AppError.h"

#include <limits>
#include <optional>

namespace {

// Gives the catch blocks the name to put on an AppError before raising it again: "GetOrdenante"
// becomes "COrdenantesDB.GetOrdenante". When one method calls another, each renames the error in
// turn, so the caller sees the outer method.
QString source(const char* member)
{
    return QStringLiteral("COrdenantesDB.") + QString::fromLatin1(member);
}

// The value the program stores for a quoted value.
QVariant Q(const QVariant& value)
{
    return strNormalizaSQL(value);
}

bool esNulo(const QVariant& value)
{
    return !value.isValid() || value.isNull();
}

// A quoted value, or NULL when the item is Null or holds no text.
QVariant QoNulo(const QVariant& value)
{
    // The test for emptiness comes after the normalization, so a text that normalizes to nothing
    // is also stored as NULL.
    const QString text = strNormalizaSQL(value);
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// Turns the user text of an account write into a user id. Blank text means the current user;
// anything else must be a whole number.
qint32 usuarioDe(const QString& strUsuario)
{
    if (strTrim(strUsuario).isEmpty())
        return glngIdUsuario;
    const std::optional<qlonglong> id = IdFila(strUsuario);
    // The range is checked before the narrowing cast, because an id such as 4294967297 would
    // otherwise wrap to 1 and link the account to another user.
    if (!id || *id < std::numeric_limits<qint32>::min() || *id > std::numeric_limits<qint32>::max())
        throw AppError(ErrorNumber::TypeMismatch, QString(),
                       QStringLiteral("No coinciden los tipos: el usuario \"%1\" no es un número.").arg(strUsuario));
    return static_cast<qint32>(*id);
}

// Left-pads the suffix with "0" to three characters.
QString sufijoNormalizado(const QVariant& value)
{
    // Null counts as empty text, so a payer without a suffix gets "000". "7" becomes "007", while
    // "0071" raises an error rather than being cut.
    const QString text = strTrim(esNulo(value) ? QString() : value.toString());
    if (text.size() > 3)
        throw AppError(ErrorRegistro::ArgumentoNoValido, QString(),
                       QStringLiteral("El sufijo \"%1\" tiene más de tres caracteres.").arg(text));
    return text.rightJustified(3, u'0');
}

// Transactions are opened on the database of the same gobjConexion that runs the statements; on
// another connection they would not cover them.
platform::Database& baseDeDatos()
{
    return gobjConexion->database();
}

// The stored suffix of the payer, padded as written; none when no payer has that key.
std::optional<QString> sufijoGuardado(const QVariant& clave)
{
    // The result answers two questions at once: nullopt says the payer does not exist, and a value
    // says it does, even when its suffix column is empty (then "000"). UpdateOrdenante uses this
    // to choose between INSERT and UPDATE.
    platform::Recordset rs = gobjConexion->openrecordset("SELECT Sufijo FROM Ordenantes WHERE IdOrdenante = ?", {clave});
    if (rs.eof())
        return std::nullopt;
    return sufijoNormalizado(rs.field("Sufijo"));
}

} // namespace

platform::Recordset COrdenantesDB::GetOrdenantes()
{
    try {
        return gobjConexion->openrecordset("SELECT IdOrdenante AS strIdOrdenante, Nombre AS strNombre, Plaza AS strDireccion "
                                           "FROM Ordenantes ORDER BY IdOrdenante");
    } catch (const AppError& error) {
        throw error.withSource(source("GetOrdenantes"));
    }
}

// Lists accounts linked to the current user, for one payer or, with a blank key, for all payers.
// The join on the links table is what leaves out the accounts of other users.
platform::Recordset COrdenantesDB::GetCuentasOrdenantesAsoc(const QString& strIdOrdenante)
{
    try {
        if (strTrim(strIdOrdenante).isEmpty())
            return gobjConexion->openrecordset(
                "SELECT C.IdOrdenante AS IdOrdenante, C.Cuenta AS Cuenta, C.IdCuenta AS IdCuenta "
                "FROM Cuentas_Ordenantes C INNER JOIN Cuentas_Ordenantes_Usuarios U ON C.IdCuenta = U.IdCuenta "
                "WHERE U.IdUsuario = ? ORDER BY C.IdCuenta",
                {glngIdUsuario});
        return gobjConexion->openrecordset(
            "SELECT C.IdOrdenante AS IdOrdenante, C.Cuenta AS Cuenta, C.IdCuenta AS IdCuenta "
            "FROM Cuentas_Ordenantes C INNER JOIN Cuentas_Ordenantes_Usuarios U ON C.IdCuenta = U.IdCuenta "
            "WHERE U.IdUsuario = ? AND C.IdOrdenante = ? ORDER BY C.IdCuenta",
            {glngIdUsuario, Q(strIdOrdenante)});
    } catch (const AppError& error) {
        throw error.withSource(source("GetCuentasOrdenantesAsoc"));
    }
}

// DISTINCT is needed because the join yields one row per linked account: a payer with three
// accounts linked to the user would otherwise be listed three times. A payer with no account
// linked to the user does not appear.
platform::Recordset COrdenantesDB::GetOrdenantesUsuario(qint32 idUsuario)
{
    try {
        return gobjConexion->openrecordset(
            "SELECT DISTINCT O.IdOrdenante AS strIdOrdenante, O.Nombre AS strNombre, O.Plaza AS strDireccion "
            "FROM (Ordenantes O INNER JOIN Cuentas_Ordenantes C ON O.IdOrdenante = C.IdOrdenante) "
            "INNER JOIN Cuentas_Ordenantes_Usuarios U ON C.IdCuenta = U.IdCuenta "
            "WHERE U.IdUsuario = ? ORDER BY O.IdOrdenante",
            {idUsuario});
    } catch (const AppError& error) {
        throw error.withSource(source("GetOrdenantesUsuario"));
    }
}

platform::Recordset COrdenantesDB::GetOrdenante(const QString& Idordenante, const QString& IdCuenta)
{
    try {
        // The two results differ in shape: strIdCuenta, strCuenta, strDescCuenta and
        // strAliasCuenta exist only when an account is asked for. In that case a payer that exists
        // but does not hold the account gives no row.
        if (!IdCuenta.isEmpty())
            return gobjConexion->openrecordset(
                "SELECT C.IdCuenta AS strIdCuenta, C.Cuenta AS strCuenta, O.IdOrdenante AS strIdOrdenante, "
                "O.TipoPersona AS strTipoPersona, O.Nombre AS strNombre, O.Plaza AS strPlaza, O.Numero AS strNumero, "
                "O.Sufijo AS strSufijo, O.NombreRepresentante AS strNombreRepresentante, "
                "O.DomicilioRepresentante AS strDomicilioRepresentante, C.DescCuenta AS strDescCuenta, "
                "C.AliasCuenta AS strAliasCuenta, O.Importada AS intImportada, O.Localidad AS strLocalidad "
                "FROM Cuentas_Ordenantes C INNER JOIN Ordenantes O ON C.IdOrdenante = O.IdOrdenante "
                "WHERE C.Cuenta = ? AND O.IdOrdenante = ?",
                {Q(IdCuenta), Q(Idordenante)});
        return gobjConexion->openrecordset(
            "SELECT IdOrdenante AS strIdOrdenante, TipoPersona AS strTipoPersona, Nombre AS strNombre, Plaza AS strPlaza, "
            "Numero AS strNumero, Sufijo AS strSufijo, NombreRepresentante AS strNombreRepresentante, "
            "DomicilioRepresentante AS strDomicilioRepresentante, Importada AS intImportada, Localidad AS strLocalidad "
            "FROM Ordenantes WHERE IdOrdenante = ?",
            {Q(Idordenante)});
    } catch (const AppError& error) {
        throw error.withSource(source("GetOrdenante"));
    }
}

// Inserts the payer when its key is new, else updates it. The short form of the record carries
// little more than a name and marks the payer as imported; the other form writes the full details.
// On return the record's strSufijo holds the suffix that applies to the payer, padded, and
// blnExistia, when given, says whether the payer was already stored.
bool COrdenantesDB::UpdateOrdenante(OrdenanteRecord& strCOrdenante, bool /*blnImport*/, bool* blnExistia)
{
    try {
        const RegistroOrdenante::Forma forma = strCOrdenante.formaOrdenante();
        const QVariant dado = strCOrdenante.item(QStringLiteral("strSufijo"));
        // Normalizing first means that a suffix of more than three characters raises an error
        // before anything is read or written.
        QString sufijo = sufijoNormalizado(dado);

        const auto item = [&strCOrdenante](const char* key) { return strCOrdenante.item(QString::fromLatin1(key)); };
        // The window and the imports have always written an empty text as Null, but a Null item
        // as an empty text.
        const auto insertado = [](const QVariant& value) {
            return !esNulo(value) && value.toString().isEmpty() ? QVariant() : Q(value);
        };
        const QVariant clave = Q(item("strIdOrdenante"));

        // The suffix belongs to the payer's contract with the bank: a record that carries none
        // (the users file never does; an import's blank or refused suffix is none either) leaves
        // the stored one, which goes on into every send record.
        const std::optional<QString> guardado = sufijoGuardado(clave);
        // Set before the write, so it describes the state the call found and not the one it
        // leaves.
        if (blnExistia)
            *blnExistia = guardado.has_value();
        // With "007" stored, a blank suffix keeps "007", and so does any suffix in a short record;
        // "12" in a full record replaces it with "012". For a new payer this does not apply, and a
        // blank one stays "000".
        if (guardado && (forma == RegistroOrdenante::Forma::Corta || strNormalizaSQL(dado).isEmpty()))
            sufijo = *guardado;
        // Hands the outcome back through the record, so the caller can tell which suffix was kept
        // or assigned without reading the payer again.
        strCOrdenante.remove(QStringLiteral("strSufijo"));
        strCOrdenante.add(QStringLiteral("strSufijo"), sufijo);

        if (!guardado) {
            // A short record has no address or representative, so those columns are left out and
            // take the table's defaults.
            if (forma == RegistroOrdenante::Forma::Corta)
                return gobjConexion->Execute(
                    "INSERT INTO Ordenantes (IdOrdenante, TipoPersona, Nombre, Importada, Sufijo) VALUES (?, ?, ?, 1, ?)",
                    {clave, Q(item("strTipoPersona")), Q(item("strNombre")), sufijo});
            return gobjConexion->Execute(
                "INSERT INTO Ordenantes (IdOrdenante, TipoPersona, Nombre, Plaza, Numero, NombreRepresentante, "
                "DomicilioRepresentante, Importada, Localidad, Sufijo) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                {clave, insertado(item("strTipoPersona")), insertado(item("strNombre")), insertado(item("strPlaza")),
                 insertado(item("strNumero")), insertado(item("strNombreRepresentante")),
                 insertado(item("strDomicilioRepresentante")), Q(item("intImportada")), insertado(item("strLocalidad")),
                 sufijo});
        }
        // Only the name and the imported mark change here. The person type, address,
        // representative and suffix of a stored payer survive a short record.
        if (forma == RegistroOrdenante::Forma::Corta)
            return gobjConexion->Execute("UPDATE Ordenantes SET Nombre = ?, Importada = 1 WHERE IdOrdenante = ?",
                                         {QoNulo(item("strNombre")), clave});
        // Importada is not among the columns, so intImportada counts only when the payer is
        // inserted and a full update leaves the stored mark alone. Unlike the INSERT, Null and
        // empty text both end as NULL here, except in TipoPersona.
        return gobjConexion->Execute(
            "UPDATE Ordenantes SET TipoPersona = ?, Nombre = ?, Plaza = ?, Numero = ?, NombreRepresentante = ?, "
            "DomicilioRepresentante = ?, Localidad = ?, Sufijo = ? WHERE IdOrdenante = ?",
            {Q(item("strTipoPersona")), QoNulo(item("strNombre")), QoNulo(item("strPlaza")), QoNulo(item("strNumero")),
             QoNulo(item("strNombreRepresentante")), QoNulo(item("strDomicilioRepresentante")),
             QoNulo(item("strLocalidad")), sufijo, clave});
    } catch (const AppError& error) {
        throw error.withSource(source("UpdateOrdenante"));
    }
}

bool COrdenantesDB::ExisteOrdenante(const QString& Idordenante)
{
    try {
        platform::Recordset rs = gobjConexion->openrecordset(
            "SELECT IdOrdenante AS strIdOrdenante FROM Ordenantes WHERE IdOrdenante = ?", {Q(Idordenante)});
        return !rs.eof();
    } catch (const AppError& error) {
        throw error.withSource(source("ExisteOrdenante"));
    }
}

// Removes the payer, its accounts and the links of every user to them. Answers true whenever the
// statements run, even if no payer has that key.
bool COrdenantesDB::DeleteOrdenante(const QString& /*IdCuenta*/, const QString& Idordenante)
{
    try {
        const QVariant clave = Q(Idordenante);
        platform::Transaction tx(baseDeDatos());
        // The links must go first: the subquery finds them through the payer's accounts, and once
        // those were deleted it would match nothing and leave the links behind.
        gobjConexion->Execute("DELETE FROM Cuentas_Ordenantes_Usuarios WHERE IdCuenta IN "
                              "(SELECT IdCuenta FROM Cuentas_Ordenantes WHERE IdOrdenante = ?)",
                              {clave});
        gobjConexion->Execute("DELETE FROM Cuentas_Ordenantes WHERE IdOrdenante = ?", {clave});
        gobjConexion->Execute("DELETE FROM Ordenantes WHERE IdOrdenante = ?", {clave});
        // Reached only when all three deletes succeeded; an error in any of them skips the commit.
        tx.commit();
        return true;
    } catch (const AppError& error) {
        throw error.withSource(source("DeleteOrdenante"));
    }
}

// Finds an account by its number within one payer; the payer is part of the search, so the same
// number held by another payer does not match.
platform::Recordset COrdenantesDB::GetCuentaOrdenante(const QString& strcuenta, const QString& strIdOrdenante)
{
    try {
        return gobjConexion->openrecordset("SELECT IdCuenta, Cuenta, AliasCuenta AS alias, DescCuenta AS descripcion "
                                           "FROM Cuentas_Ordenantes WHERE IdOrdenante = ? AND Cuenta = ?",
                                           {Q(strIdOrdenante), Q(strcuenta)});
    } catch (const AppError& error) {
        throw error.withSource(source("GetCuentaOrdenante"));
    }
}

// The counterpart of GetCuentaOrdenante that searches by row id. It returns the same column names,
// so both results can be read the same way. The payer must match too: an id that belongs to
// another payer gives no row.
platform::Recordset COrdenantesDB::GetCuentaOrdenantebyID(const QString& strIdCuenta, const QString& strIdOrdenante)
{
    try {
        return gobjConexion->openrecordset("SELECT IdCuenta, Cuenta, AliasCuenta AS alias, DescCuenta AS descripcion "
                                           "FROM Cuentas_Ordenantes WHERE IdOrdenante = ? AND IdCuenta = ?",
                                           {Q(strIdOrdenante), IdFilaParam(strIdCuenta)});
    } catch (const AppError& error) {
        throw error.withSource(source("GetCuentaOrdenantebyID"));
    }
}

// Takes no account of users, unlike GetCuentasOrdenantesAsoc: a blank key gives every account of
// every payer.
platform::Recordset COrdenantesDB::GetCuentasOrdenantes(const QString& strIdOrdenante)
{
    try {
        if (strTrim(strIdOrdenante).isEmpty())
            return gobjConexion->openrecordset("SELECT IdOrdenante, Cuenta, IdCuenta FROM Cuentas_Ordenantes ORDER BY IdCuenta");
        return gobjConexion->openrecordset(
            "SELECT IdOrdenante, Cuenta, IdCuenta FROM Cuentas_Ordenantes WHERE IdOrdenante = ? ORDER BY IdCuenta",
            {Q(strIdOrdenante)});
    } catch (const AppError& error) {
        throw error.withSource(source("GetCuentasOrdenantes"));
    }
}

// The name is not the key, so several payers may match. The query sets no order among them.
platform::Recordset COrdenantesDB::GetIdOrdenante(const QString& strOrdenante)
{
    try {
        return gobjConexion->openrecordset("SELECT IdOrdenante FROM Ordenantes WHERE Nombre = ?", {Q(strOrdenante)});
    } catch (const AppError& error) {
        throw error.withSource(source("GetIdOrdenante"));
    }
}

// Adds an account and links it to the given user, or to the current one when strUsuario is blank.
// The account and its link are committed together, so a failure while linking does not commit an
// account that no user can see.
bool COrdenantesDB::blninsertarCuenta(const CuentaOrdenanteRecord& strCCuenta, const QString& strUsuario)
{
    try {
        // Resolved before the transaction starts, so a user text that is not a number fails
        // without any write.
        const qint32 usuario = usuarioDe(strUsuario);
        const QVariantList valores = {strCCuenta.item(QStringLiteral("strCuenta")), strCCuenta.item(QStringLiteral("strIdOrdenante")),
                                      strCCuenta.item(QStringLiteral("strAliasCuenta")),
                                      strCCuenta.item(QStringLiteral("strDescCuenta"))};
        platform::Transaction tx(baseDeDatos());
        gobjConexion->Execute("INSERT INTO Cuentas_Ordenantes (Cuenta, IdOrdenante, AliasCuenta, DescCuenta) VALUES (?, ?, ?, ?)",
                              valores);
        // Must be read before UpdateAsociacion, whose own INSERT into the links table would change
        // the last inserted id.
        const qlonglong idCuenta = gobjConexion->lastInsertId();
        UpdateAsociacion(usuario, strCCuenta.text(QStringLiteral("strIdOrdenante")), QString::number(idCuenta));
        tx.commit();
        return true;
    } catch (const AppError& error) {
        throw error.withSource(source("blninsertarCuenta"));
    }
}

// Deletes the account and the current user's link to it. Links of other users are not touched, so
// the caller must first check with blnCuentaAsociada that there are none.
bool COrdenantesDB::blnDeleteCuenta(const QString& strIdCuenta, const QString& strIdOrdenante)
{
    try {
        const QVariant id = IdFilaParam(strIdCuenta);
        platform::Transaction tx(baseDeDatos());
        gobjConexion->Execute("DELETE FROM Cuentas_Ordenantes_Usuarios WHERE IdCuenta = ? AND IdUsuario = ?", {id, glngIdUsuario});
        // The answer comes from this statement and not from the link's, since a user may delete an
        // account without being linked to it.
        const bool result =
            gobjConexion->Execute("DELETE FROM Cuentas_Ordenantes WHERE IdCuenta = ? AND IdOrdenante = ?", {id, Q(strIdOrdenante)});
        tx.commit();
        return result;
    } catch (const AppError& error) {
        throw error.withSource(source("blnDeleteCuenta"));
    }
}

bool COrdenantesDB::Existe_Cuenta_Ordenante(const QString& IdCuenta, const QString& Idordenante)
{
    // "-1" tells the other overload not to hand back the id, as this caller only wants to know
    // whether the account exists.
    QString ignorado = QStringLiteral("-1");
    return Existe_Cuenta_Ordenante(IdCuenta, Idordenante, ignorado);
}

bool COrdenantesDB::Existe_Cuenta_Ordenante(const QString& IdCuenta, const QString& Idordenante, QString& strIdCuenta)
{
    try {
        platform::Recordset rs = gobjConexion->openrecordset(
            "SELECT IdCuenta AS strIdCuenta FROM Cuentas_Ordenantes WHERE Cuenta = ? AND IdOrdenante = ?",
            {Q(IdCuenta), Q(Idordenante)});
        if (rs.eof())
            return false;
        // strIdCuenta is read as well as written. If the account found has id 42, an empty text
        // going in comes back as "42", while "-1" stays "-1". When no account is found the text is
        // left as it was.
        if (strIdCuenta != u"-1")
            strIdCuenta = rs.text("strIdCuenta");
        return true;
    } catch (const AppError& error) {
        throw error.withSource(source("Existe_Cuenta_Ordenante"));
    }
}

// Changes the number, alias and description of the account with the record's id, and links it to
// the user if it was not linked yet. Answers false only when the id is not a row id; an id that
// matches no account of that payer changes nothing and still answers true.
bool COrdenantesDB::blnModificarCuenta(const CuentaOrdenanteRecord& strCCuenta, const QString& strUsuario)
{
    try {
        const qint32 usuario = usuarioDe(strUsuario);
        const QString idTexto = strCCuenta.text(QStringLiteral("strIdCuenta"));
        // The order follows the placeholders of the UPDATE below: three new values, then the payer
        // and the account id that select the row.
        const QVariantList valores = {Q(strCCuenta.item(QStringLiteral("strAliasCuenta"))),
                                      Q(strCCuenta.item(QStringLiteral("strDescCuenta"))),
                                      Q(strCCuenta.item(QStringLiteral("strCuenta"))),
                                      Q(strCCuenta.item(QStringLiteral("strIdOrdenante"))), IdFilaParam(idTexto)};
        if (!IdFila(idTexto))
            return false;
        platform::Transaction tx(baseDeDatos());
        // Counts the row even when nothing in it changes, so it says whether the account exists.
        const bool existe = gobjConexion->Execute(
            "UPDATE Cuentas_Ordenantes SET AliasCuenta = ?, DescCuenta = ?, Cuenta = ? WHERE IdOrdenante = ? AND IdCuenta = ?",
            valores, true);
        // Without this test, an id that matches no account of the payer would still get a link
        // row.
        if (existe)
            UpdateAsociacion(usuario, strCCuenta.text(QStringLiteral("strIdOrdenante")), idTexto);
        tx.commit();
        return true;
    } catch (const AppError& error) {
        throw error.withSource(source("blnModificarCuenta"));
    }
}

// Counts all the accounts of the payer, whoever they are linked to.
qint32 COrdenantesDB::Count_Cuentas_Ordenante(const QString& Idordenante)
{
    try {
        platform::Recordset rs = gobjConexion->openrecordset(
            "SELECT count(IdCuenta) AS cuantos FROM Cuentas_Ordenantes WHERE IdOrdenante = ?", {Q(Idordenante)});
        return rs.eof() ? 0 : static_cast<qint32>(rs.integer("cuantos"));
    } catch (const AppError& error) {
        throw error.withSource(source("Count_Cuentas_Ordenante"));
    }
}

bool COrdenantesDB::ExisteAsociacionUsuarioCuenta(qint32 idUsuario, const QString& IdCuenta)
{
    // Text that is not a row id cannot have a link, so the answer is false without a query and not
    // an error.
    const std::optional<qlonglong> id = IdFila(IdCuenta);
    if (!id)
        return false;
    try {
        platform::Recordset rs = gobjConexion->openrecordset(
            "SELECT IdUsuario AS lngIdUsuario FROM Cuentas_Ordenantes_Usuarios WHERE IdUsuario = ? AND IdCuenta = ?",
            {idUsuario, *id});
        const bool existe = !rs.eof();
        gobjConexion->closerecordset(rs);
        return existe;
    } catch (const AppError& error) {
        throw error.withSource(source("ExisteAsociacionUsuarioCuenta"));
    }
}

// Can be repeated without harm: an existing link answers true and adds no second row. The payer is
// not consulted, because the account id alone identifies the link. An IdCuenta that is not a row
// id answers false.
bool COrdenantesDB::UpdateAsociacion(qint32 idUsuario, const QString& /*Idordenante*/, const QString& IdCuenta)
{
    try {
        const std::optional<qlonglong> id = IdFila(IdCuenta);
        if (!id)
            return false;
        if (ExisteAsociacionUsuarioCuenta(idUsuario, IdCuenta))
            return true;
        return gobjConexion->Execute("INSERT INTO Cuentas_Ordenantes_Usuarios (IdUsuario, IdCuenta) VALUES (?, ?)", {idUsuario, *id});
    } catch (const AppError& error) {
        throw error.withSource(source("UpdateAsociacion"));
    }
}

// Removes links only; the accounts stay, and so do the links of other users. With an account id
// the payer is not consulted, and with a blank one the links to all of the payer's accounts go.
bool COrdenantesDB::DeleteAsociacion(qint32 idUsuario, const QString& Idordenante, const QString& IdCuenta)
{
    try {
        if (!strTrim(IdCuenta).isEmpty())
            return gobjConexion->Execute("DELETE FROM Cuentas_Ordenantes_Usuarios WHERE IdUsuario = ? AND IdCuenta = ?",
                                         {idUsuario, IdFilaParam(IdCuenta)});
        return gobjConexion->Execute("DELETE FROM Cuentas_Ordenantes_Usuarios WHERE IdUsuario = ? AND IdCuenta IN "
                                     "(SELECT IdCuenta FROM Cuentas_Ordenantes WHERE IdOrdenante = ?)",
                                     {idUsuario, Q(Idordenante)});
    } catch (const AppError& error) {
        throw error.withSource(source("DeleteAsociacion"));
    }
}

platform::Recordset COrdenantesDB::GetOrdenanteExport(const QString& IdCuenta)
{
    try {
        // This query does not filter by user, so the right to use the account has to be checked
        // separately, as ExisteAsociacionUsuarioCuenta does. The join gives one row per linked
        // user: an account shared by three users comes back as three equal rows, and one linked to
        // nobody gives none.
        if (!strTrim(IdCuenta).isEmpty())
            return gobjConexion->openrecordset(
                "SELECT C.IdCuenta AS strIdCuenta, C.Cuenta AS strCuenta, O.Nombre AS strNombre, O.IdOrdenante AS strIdOrdenante "
                "FROM (Cuentas_Ordenantes C INNER JOIN Ordenantes O ON C.IdOrdenante = O.IdOrdenante) "
                "INNER JOIN Cuentas_Ordenantes_Usuarios U ON C.IdCuenta = U.IdCuenta "
                "WHERE C.IdCuenta = ?",
                {IdFilaParam(IdCuenta)});
        // With no account given, proposes the current user's account whose payer name sorts first.
        // The account id settles ties, so a payer with accounts 4 and 9 always yields 4.
        return gobjConexion->openrecordset(
            "SELECT C.IdCuenta AS strIdCuenta, C.Cuenta AS strCuenta, O.Nombre AS strNombre, O.IdOrdenante AS strIdOrdenante "
            "FROM (Cuentas_Ordenantes C INNER JOIN Ordenantes O ON C.IdOrdenante = O.IdOrdenante) "
            "INNER JOIN Cuentas_Ordenantes_Usuarios U ON C.IdCuenta = U.IdCuenta "
            "WHERE U.IdUsuario = ? ORDER BY O.Nombre, C.IdCuenta LIMIT 1",
            {glngIdUsuario});
    } catch (const AppError& error) {
        throw error.withSource(source("GetOrdenanteExport"));
    }
}

qint32 COrdenantesDB::lngCount_Ordenantes()
{
    try {
        platform::Recordset rs = gobjConexion->openrecordset("SELECT count(IdOrdenante) AS Cuenta FROM Ordenantes");
        return rs.eof() ? 0 : static_cast<qint32>(rs.integer("Cuenta"));
    } catch (const AppError& error) {
        throw error.withSource(source("lngCount_Ordenantes"));
    }
}

// Tells whether someone other than idUsuario is linked to the account. With links for users 3 and
// 5, asking for user 3 answers true; with a link for user 3 alone it answers false.
bool COrdenantesDB::blnCuentaAsociada(qint32 idUsuario, const QString& IdCuenta)
{
    try {
        platform::Recordset rs = gobjConexion->openrecordset(
            "SELECT count(IdUsuario) AS cuenta FROM Cuentas_Ordenantes_Usuarios WHERE IdUsuario <> ? AND IdCuenta = ?",
            {idUsuario, IdFilaParam(IdCuenta)});
        return !rs.eof() && rs.integer("cuenta") > 0;
    } catch (const AppError& error) {
        throw error.withSource(source("blnCuentaAsociada"));
    }
}
