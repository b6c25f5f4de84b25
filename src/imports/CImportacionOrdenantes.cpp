/*
 * Turns fixed-width text catalogues into database rows: payers with their users, offices,
 * countries, currencies and favourites. An import checks that its file exists, has leerRegistros
 * read it and keep the CRC of its bytes, then hands the records to one of two walkers together
 * with a lambda that cuts, checks and stores a record. One walker commits group by group and holds
 * back incidences until their group is committed; the other puts a whole table replacement into
 * one transaction. guardarCRC comes last, because it writes the CRC left by leerRegistros, and a
 * run that stops early must not record its file as imported.
 */
#include "imports/CImportacionOrdenantes.h"

#include "catalogs/COficinasHVDB.h"
#include "catalogs/CPaisesDb.h"
#include "core/LoteImportacion.h"
#include "catalogs/cDivisasDB.h"
#include "beneficiaries/CBeneficiariosCtrl.h"
#include "beneficiaries/CBeneficiariosDB.h"
#include "beneficiaries/CatalogoPaises.h"
#include "core/ClassRegistry.h"
#include "users/CUsuariosDB.h"
#include "payers/COrdenantesCtrl.h"
#include "payers/COrdenantesDB.h"
#include "core/Configuracion.h"
#include "core/Crc32.h"
#include "core/Globals.h"
#include "core/StringTable.h"
#include "core/Tools.h"
#include "core/Validadores.h"
#include "core/cConexion.h"
#include "platform/AppError.h"
#include "platform/CodePage.h"
#include "platform/Messages.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSet>

namespace {

const QString kCrLf = QStringLiteral("\r\n");
constexpr qint64 kMilisegundosRefresco = 50;

QString T(int numero)
{
    return LoadResString(numero);
}

QString origen(const char* metodo)
{
    // The result, such as "CImportacionOrdenantes.Importacion_Paises", is the source that the
    // catch blocks put on an error before it goes on to the caller.
    return QStringLiteral("CImportacionOrdenantes.") + QString::fromLatin1(metodo);
}

// The field at the 1-based position, cut to its width and trimmed of blanks.
QString campo(const QString& registro, int posicion, int ancho)
{
    // Position 50 with width 10 takes indexes 49 to 58. The callers check the length of the record
    // first, so a field that comes back empty was blank in the file and not cut off.
    return strTrim(QStringView(registro).mid(posicion - 1, ancho));
}

bool existeFichero(const QString& ruta)
{
    // isFile is false for a folder as well as for a missing path, so both end in the "file not
    // found" branch of the imports.
    return !ruta.isEmpty() && QFileInfo(ruta).isFile();
}

// "Error en la línea" n " : " …, as the field incidences of the countries and currencies begin.
QString errorLinea(qsizetype linea)
{
    return T(11335) + QString::number(linea) + QStringLiteral(" : ");
}

// The offices put a blank between the two.
QString errorLineaOficina(qsizetype linea)
{
    return T(11335) + QStringLiteral(" ") + QString::number(linea) + QStringLiteral(" : ");
}

// Builds the two-line text for a record that is too short: the line number and the reason, then an
// indented second line. textoNoImportado selects the wording that belongs to the catalogue being
// read.
QString lineaCorta(qsizetype linea, int textoNoImportado)
{
    return errorLinea(linea) + T(11149) + QStringLiteral(" ") + T(11150) + kCrLf + QStringLiteral("  ")
        + T(textoNoImportado) + QStringLiteral(" ") + T(11153) + kCrLf;
}

} // namespace

CImportacionOrdenantes::CImportacionOrdenantes(ImportacionSink& sink)
    : m_sink(sink)
{
    // elapsed() has no defined value on a timer that was never started, so it must run before the
    // first call of refrescar.
    m_refresco.start();
}

QString CImportacionOrdenantes::Comprobar_CRC(const QString& StrFicheroImpUsu)
{
    return strCRC32Fichero(StrFicheroImpUsu);
}

namespace {

QByteArray leerBytes(const QString& strFichero)
{
    QFile fichero(strFichero);
    // Whatever keeps the file from opening is reported as permission denied; a failure after that,
    // while reading, gets number 57 instead.
    if (!fichero.open(QIODevice::ReadOnly))
        throw AppError(ErrorNumber::PermissionDenied, QString(), strDescripcionError(ErrorNumber::PermissionDenied));
    QByteArray bytes = fichero.readAll();
    // readAll has no error result of its own and returns what it got, so without this test a
    // broken read would be imported as a shorter file.
    if (fichero.error() != QFileDevice::NoError)
        throw AppError(57, QString(), strDescripcionError(57));
    return bytes;
}

} // namespace

QStringList CImportacionOrdenantes::LeerRegistros(const QString& strFichero)
{
    // Static and without side effects on the object: a caller that only wants the lines does not
    // disturb the CRC that a later guardarCRC would write.
    return CodePage::linesFromWindows1252(leerBytes(strFichero));
}

QStringList CImportacionOrdenantes::leerRegistros(const QString& strFichero)
{
    const QByteArray bytes = leerBytes(strFichero);
    // Taken from the raw bytes before decoding, so it can be compared with what Comprobar_CRC
    // computes from the file on disk.
    m_strCRCLeido = strCRC32(bytes);
    return CodePage::linesFromWindows1252(bytes);
}

void CImportacionOrdenantes::incidencia(const QString& texto)
{
    // While a group is open the text waits for its commit; sent at once, it would appear twice if
    // the group were undone and read again. The text is captured by value because the lambda
    // outlives this call. Without a group, as in recorrerEnUnaTransaccion, it goes straight to the
    // sink.
    if (m_lote)
        m_lote->alConfirmar([this, texto] { m_sink.AnadirIncidencia(texto); });
    else
        m_sink.AnadirIncidencia(texto);
}

QString CImportacionOrdenantes::filtrar(const QString& texto)
{
    return m_sink.FiltrarCaracteres(texto);
}

void CImportacionOrdenantes::refrescar()
{
    // Called for each record, so this test keeps a file of thousands of lines from repainting
    // thousands of times.
    if (m_refresco.elapsed() < kMilisegundosRefresco)
        return;
    m_sink.Refrescar();
    // Restarted after the repaint, so the time spent painting does not count towards the next
    // interval.
    m_refresco.restart();
}

void CImportacionOrdenantes::guardarCRC(const QString& strClave)
{
    // The path is looked up at each call, and the value written is that of the most recent
    // leerRegistros; calling this before a read would store an empty or an earlier CRC.
    const QString pathIni = ClassRegistry().QueryKey(HKEY_LOCAL_MACHINE, kClaveRegistroLectura, QStringLiteral("PathINI")).toString();
    blnEscribirINI(pathIni, strClave, m_strCRCLeido);
}

// ---------------------------------------------------------------------------------------------
// Users and their payer accounts

bool CImportacionOrdenantes::recorrerRegistros(const QStringList& registros, const ProcesarRegistro& procesar)
{
    LoteImportacion lote(gobjConexion->database());
    m_lote = &lote;
    // Clears the pointer on exceptions too. Being declared after lote, the guard runs before lote
    // is destroyed, so m_lote never points to a dead group.
    const auto fin = qScopeGuard([this] { m_lote = nullptr; });
    // The file is held whole: a group undone is read again from the index of its first record.
    qsizetype i = 0;
    // The two functions save and restore the reading position. Both refer to i itself, so setting
    // it back moves the loop below to the first record of the group.
    LecturaPorGrupos<qsizetype> lectura(&lote, [&i] { return i; }, [&i](qsizetype inicio) { i = inicio; });
    bool seguir = true;
    lectura.leer([&] {
        // The loop has no starting value on purpose: it goes on from wherever i stands, which
        // after an undone group is that group's first record and not record 0.
        for (; i < registros.size() && seguir; ++i) {
            // Stands between two records, before the next document opens, so that a commit never
            // splits the rows of one record.
            lectura.confirmarGrupoSiToca();
            refrescar();
            lote.documento([&procesar, &seguir, &registro = registros[i], linea = i + 1] { seguir = procesar(registro, linea); });
        }
    });
    // Also reached when procesar stopped the walk, so the last open group and its held incidences
    // are not lost.
    lote.terminar();
    return seguir;
}

bool CImportacionOrdenantes::recorrerEnUnaTransaccion(const QStringList& registros, const ProcesarRegistro& procesar)
{
    // Leaving without commit, by an exception or by the early return, gives up every change.
    // Unlike the grouped walk, a record is handed over just once here and m_lote stays null.
    platform::Transaction tx(gobjConexion->database());
    for (qsizetype i = 0; i < registros.size(); ++i) {
        refrescar();
        if (!procesar(registros[i], i + 1))
            return false;
    }
    tx.commit();
    return true;
}

void CImportacionOrdenantes::Importacion(const QString& StrFicheroImp)
{
    if (!existeFichero(StrFicheroImp)) {
        incidencia(T(10850) + kCrLf + T(10851));
        return;
    }
    const QString strAuxCuentas = COrdenantesCtrl::Rellenar_strcuentas();
    // Without account types no account could be accepted, so the run ends before the file is even
    // read and the stored CRC stays as it was.
    if (strAuxCuentas.isEmpty()) {
        incidencia(T(10851));
        return;
    }
    const QStringList registros = leerRegistros(StrFicheroImp);
    CUsuariosDB usuarios;
    COrdenantesDB ordenantes;
    if (!recorrerRegistros(registros, [&](const QString& registro, qsizetype linea) {
        // 169 is the last column of the last field, the alias (140 + 30 - 1). Returning false ends
        // the walk, and the caller then skips guardarCRC; the other imports only pass over a short
        // record.
        if (registro.size() < 169) {
            incidencia(errorLinea(linea) + T(10776) + QStringLiteral(".Ordenante y usuario no importado."));
            return false;
        }
        const QString codUsuario = campo(registro, 1, 7);
        const QString nombreUsuario = campo(registro, 20, 30);
        // Ten columns leave room for a hyphen: "A-12345678" becomes "A12345678" before it is
        // validated.
        QString cif = campo(registro, 50, 10).remove(u'-');
        const QString empresa = campo(registro, 60, 30);
        const QString entidad = campo(registro, 90, 4);
        const QString oficina = campo(registro, 94, 4);
        const QString numero1 = campo(registro, 98, 2);
        const QString numero2 = campo(registro, 100, 7);
        const QString descripcion = campo(registro, 110, 30);
        const QString alias = campo(registro, 140, 30);

        const bool cifValido = blnValidaCIF(cif);
        // Upper case is applied before the CIF is used as the payer's key, so the same payer
        // written in lower case does not become a second one.
        if (cifValido)
            cif = cif.toUpper();
        bool cuentaBuena = false;
        QString cuenta;
        if (blnEsNumerico(entidad) && blnEsNumerico(oficina) && blnEsNumerico(numero1) && blnEsNumerico(numero2)) {
            // The leading zero brings 2 + 7 digits to the ten of an account number: "12" and
            // "3456789" give "0123456789". The full account is then entity, office, check digits
            // and this number. If one of the four parts is not numeric, cuentaBuena stays false
            // and nothing is computed.
            const QString numeroCuenta = QStringLiteral("0") + numero1 + numero2;
            cuenta = entidad + oficina + strCalculaDC(entidad + oficina, numeroCuenta) + numeroCuenta;
            cuentaBuena = COrdenantesCtrl::Comprobar_cuenta_halvern(entidad, numeroCuenta, strAuxCuentas);
        }
        if (!cifValido || empresa.isEmpty() || !cuentaBuena) {
            // A text is written only when the account was good and something else is lacking; a
            // record whose account is not accepted is passed over silently. Either way the walk
            // goes on.
            if (cuentaBuena)
                incidencia(errorLinea(linea) + QStringLiteral(" faltan datos necesarios.") + kCrLf
                           + QStringLiteral(" Los datos necesarios son : ") + kCrLf + QStringLiteral("CIF de empresa.") + kCrLf
                           + QStringLiteral("Divisa. Ordenante no importado."));
            return true;
        }

        const bool usuarioGuardado = usuarios.UpdateUsuario(UsuarioRecord::importacion(codUsuario, nombreUsuario));
        // Read after the update, because a user created by this very record has no identifier
        // before it.
        const qint32 idUsuario = usuarios.getIdUsuario(codUsuario);
        if (usuarioGuardado) {
            OrdenanteRecord ordenante{{QStringLiteral("strIdOrdenante"), cif},
                                      {QStringLiteral("strNombre"), empresa},
                                      {QStringLiteral("strTipoPersona"), QStringLiteral("C")},
                                      {QStringLiteral("strSufijo"), QStringLiteral("000")}};
            // The payer must be in place before its account is written; if its update fails, the
            // account is left alone.
            if (ordenantes.UpdateOrdenante(ordenante)) {
                // A reference and not a copy: the account fields join the payer's in the same
                // record, so the account calls below receive the CIF as well.
                CuentaOrdenanteRecord& cuentaOrdenante = ordenante;
                cuentaOrdenante.add(QStringLiteral("strCuenta"), cuenta);
                cuentaOrdenante.add(QStringLiteral("strDescCuenta"), descripcion);
                cuentaOrdenante.add(QStringLiteral("strAliasCuenta"), alias);
                QString idCuenta;
                // On a match idCuenta is filled and the account is modified; otherwise it is
                // inserted. Reading the same file again therefore updates accounts and does not
                // add them twice.
                if (ordenantes.Existe_Cuenta_Ordenante(cuenta, cif, idCuenta)) {
                    cuentaOrdenante.add(QStringLiteral("strIdCuenta"), idCuenta);
                    ordenantes.blnModificarCuenta(cuentaOrdenante, QString::number(idUsuario));
                } else {
                    ordenantes.blninsertarCuenta(cuentaOrdenante, QString::number(idUsuario));
                }
            }
        }
        return true;
    }))
        return;
    guardarCRC(QStringLiteral("CRC"));
}

// ---------------------------------------------------------------------------------------------
// Offices

void CImportacionOrdenantes::Importacion_OficinasHV(const QString& StrFicheroImp)
{
    try {
        if (!existeFichero(StrFicheroImp)) {
            incidencia(T(11165) + kCrLf + T(11166) + kCrLf);
            return;
        }
        const QStringList registros = leerRegistros(StrFicheroImp);
        COficinasHVDB oficinas;
        bool tablaVaciada = false;
        const QString noSeImporta = QStringLiteral("  ") + T(11184) + kCrLf;
        QSet<QString> claves;
        claves.reserve(registros.size());
        // The result can be ignored, since this lambda answers true for every record; only an
        // exception ends the walk early, and that skips guardarCRC.
        recorrerEnUnaTransaccion(registros, [&](const QString& registro, qsizetype linea) {
            // 82 is the end of the last field, the address (43 + 40 - 1).
            if (registro.size() < 82) {
                incidencia(lineaCorta(linea, 11184));
                return true;
            }
            const QString clave = campo(registro, 1, 4);
            const QString provincia = campo(registro, 5, 11);
            const QString plaza = campo(registro, 16, 27);
            const QString domicilio = campo(registro, 43, 40);

            bool aceptado = true;
            if (clave.isEmpty()) {
                incidencia(errorLineaOficina(linea) + T(11185) + kCrLf + noSeImporta);
                aceptado = false;
            } else if (!blnEsNumerico(clave)) {
                incidencia(errorLineaOficina(linea) + T(11326) + QStringLiteral(" ") + T(11329) + kCrLf + noSeImporta);
                aceptado = false;
            }
            // Tested apart from the checks above, so one key can earn two texts: an empty key is
            // reported as missing and as not having four digits, and "AB" as not numeric and too
            // short.
            if (clave.size() != 4) {
                incidencia(errorLineaOficina(linea) + QStringLiteral("La clave de la Oficina debe ser de 4 dígitos.") + kCrLf
                           + noSeImporta);
                aceptado = false;
            }
            if (!aceptado)
                return true;

            // Emptied at the first accepted record and inside the transaction, so a later failure
            // brings the old offices back.
            if (!tablaVaciada) {
                oficinas.blnDelete_All_OficinasHV();
                tablaVaciada = true;
            }
            OficinaHVRecord oficina;
            // The table keeps the first record of a key; a key already written is not even offered
            // to it, as catalogue files repeat keys by the thousand.
            oficina.ClaveOficina = filtrar(clave);
            // Compared after the filter, in the form that is stored, since two keys that differ in
            // the file could become equal there.
            if (claves.contains(oficina.ClaveOficina))
                return true;
            claves.insert(oficina.ClaveOficina);
            oficina.Domicilio = filtrar(domicilio);
            oficina.Plaza = filtrar(plaza);
            oficina.Provincia = filtrar(provincia);
            oficinas.blnInsert_OficinasHV(oficina);
            return true;
        });
        guardarCRC(QStringLiteral("CRC OficinasHV"));
    } catch (const AppError& error) {
        // Adds the name of the import to the error; exceptions of other types pass through
        // unchanged.
        throw error.withSource(origen("Importacion_OficinasHV"));
    }
}

// ---------------------------------------------------------------------------------------------
// Countries

void CImportacionOrdenantes::Importacion_Paises(const QString& StrFicheroImp)
{
    try {
        if (!existeFichero(StrFicheroImp)) {
            incidencia(T(11165) + kCrLf + T(11166) + kCrLf);
            return;
        }
        const QStringList registros = leerRegistros(StrFicheroImp);
        CPaisesDb paises;
        const QString noSeImporta = QStringLiteral("  ") + T(11163) + kCrLf;
        // This import only adds or updates and never empties the table, so it can commit in
        // groups: a failure half way leaves valid countries behind.
        recorrerRegistros(registros, [&](const QString& registro, qsizetype linea) {
            if (registro.size() < 42) {
                incidencia(lineaCorta(linea, 11163));
                return true;
            }
            const QString codigo = campo(registro, 1, 2);
            const QString nombre = campo(registro, 3, 36);
            const QString dga = campo(registro, 39, 3);
            // The flag is compared as a number with 1: anything but a digit cannot be.
            const QString marcaUE = campo(registro, 42, 1);
            // Comes before the field checks and throws, so a blank flag ends the whole import,
            // while a missing name only rejects its record. Groups already committed stay.
            if (marcaUE.size() != 1 || marcaUE[0] < u'0' || marcaUE[0] > u'9')
                throw AppError(ErrorNumber::TypeMismatch, QString(), QStringLiteral("No coinciden los tipos"));
            // Yes is stored as -1 and no as 0: flag "1" gives -1, while "0" and also "7" give 0.
            const int ue = marcaUE == u"1" ? -1 : 0;

            // The checks do not stop at the first failure, so a record without name and code
            // yields both texts in one run.
            bool aceptado = true;
            if (dga.isEmpty()) {
                incidencia(errorLinea(linea) + T(11167) + kCrLf + noSeImporta);
                aceptado = false;
            } else if (!blnEsNumerico(dga)) {
                incidencia(errorLinea(linea) + T(11324) + QStringLiteral("  ") + T(11323) + kCrLf + noSeImporta);
                aceptado = false;
            }
            if (nombre.isEmpty()) {
                incidencia(errorLinea(linea) + T(11168) + kCrLf + noSeImporta);
                aceptado = false;
            }
            if (codigo.isEmpty()) {
                incidencia(errorLinea(linea) + T(11169) + kCrLf + noSeImporta);
                aceptado = false;
            }
            if (!aceptado)
                return true;

            PaisRecord pais;
            pais.PaisDGA = filtrar(dga);
            pais.Descripcion = filtrar(nombre);
            pais.PaisSwf = filtrar(codigo);
            pais.UE = ue;
            paises.blnInsert_Paises(pais);
            return true;
        });
        guardarCRC(QStringLiteral("CRC Paises"));
    } catch (const AppError& error) {
        throw error.withSource(origen("Importacion_Paises"));
    }
}

// ---------------------------------------------------------------------------------------------
// Currencies

void CImportacionOrdenantes::Importacion_Divisas(const QString& StrFicheroImp)
{
    try {
        if (!existeFichero(StrFicheroImp)) {
            incidencia(T(11165) + kCrLf + QStringLiteral("  ") + T(11166) + kCrLf);
            return;
        }
        const QStringList registros = leerRegistros(StrFicheroImp);
        cDivisasDB divisas;
        bool tablaVaciada = false;
        const QString noSeImporta = QStringLiteral("  ") + T(11152) + kCrLf;
        recorrerEnUnaTransaccion(registros, [&](const QString& registro, qsizetype linea) {
            // 32 is the end of the rate field (22 + 11 - 1).
            if (registro.size() < 32) {
                incidencia(lineaCorta(linea, 11152));
                return true;
            }
            const QString codigo = campo(registro, 1, 3);
            const QString caracteres = campo(registro, 4, 3);
            const QString descripcion = campo(registro, 7, 15);
            const QString cambio = campo(registro, 22, 11);

            bool aceptado = true;
            if (codigo.isEmpty()) {
                incidencia(errorLinea(linea) + T(11170) + kCrLf + noSeImporta);
                aceptado = false;
            } else if (codigo == u"001") {
                // No text is written for this code, but the checks below still run on the record.
                aceptado = false; // the euro is no foreign currency
            } else if (!blnEsNumerico(codigo)) {
                incidencia(errorLinea(linea) + T(11325) + QStringLiteral(" ") + T(11329) + kCrLf + noSeImporta);
                aceptado = false;
            }
            if (caracteres.isEmpty()) {
                incidencia(errorLinea(linea) + T(11171) + kCrLf + noSeImporta);
                aceptado = false;
            }
            if (descripcion.isEmpty()) {
                incidencia(errorLinea(linea) + T(11172) + kCrLf + noSeImporta);
                aceptado = false;
            }
            if (cambio.isEmpty()) {
                incidencia(errorLinea(linea) + T(11173) + kCrLf + noSeImporta);
                // The text must look numeric before the conversion is tried, and both must
                // succeed; an empty rate has its own message above.
                aceptado = false;
            } else if (!blnEsNumerico(cambio) || !cDivisasDB::dblCambio(cambio)) {
                incidencia(errorLinea(linea) + T(11336) + kCrLf + noSeImporta);
                aceptado = false;
            }
            if (!aceptado)
                return true;

            // Emptied only now, so that a file without any currency to import leaves the table.
            if (!tablaVaciada) {
                divisas.blnDelete_All_Divisas();
                tablaVaciada = true;
            }
            DivisaRecord divisa;
            divisa.IdDivisa = filtrar(codigo);
            divisa.Caracteres = filtrar(caracteres);
            divisa.Descripcion = filtrar(descripcion);
            // Stored as read, without the character filter, because it has already passed the
            // numeric test.
            divisa.Cambio = cambio;
            // No set of seen codes here, unlike the offices: each accepted record is handed on, so
            // a repeated code ends with its last values.
            divisas.blnInsert_Divisas(divisa);
            return true;
        });
        guardarCRC(QStringLiteral("CRC Divisas"));
    } catch (const AppError& error) {
        throw error.withSource(origen("Importacion_Divisas"));
    }
}

// ---------------------------------------------------------------------------------------------
// Favourites

void CImportacionOrdenantes::Importacion_Favoritos(const QString& StrFicheroImp)
{
    try {
        if (!existeFichero(StrFicheroImp)) {
            incidencia(T(11165) + QStringLiteral(" ") + T(11166) + kCrLf);
            return;
        }
        const QStringList registros = leerRegistros(StrFicheroImp);
        const CatalogoPaises catalogo = CatalogoPaises::cargar();
        CBeneficiariosCtrl beneficiarios(catalogo);
        // The offices are read once per run, as the countries are; keys match as the table's do.
        const auto claveOficina = [](const QString& clave) { return strNormalizaSQL(clave).toCaseFolded(); };
        // The set is built with the same function that later normalises the office looked up. Both
        // sides must use it, or offices that differ only in case or padding would be reported as
        // unknown.
        const QSet<QString> oficinasHV = COficinasHVDB().clavesOficinas(claveOficina);
        CBeneficiariosDB almacen;
        bool cuentaSinPais = false;
        const QString noSeImporta = QStringLiteral("  ") + T(11194) + kCrLf;
        recorrerRegistros(registros, [&](const QString& registro, qsizetype linea) {
            // 312 is the end of the control field (310 + 3 - 1), the last one read for both
            // products.
            if (registro.size() < 312) {
                incidencia(errorLinea(linea) + T(11150) + kCrLf + QStringLiteral("  ") + T(11194) + QStringLiteral(" ") + T(11153)
                           + kCrLf);
                return true;
            }

            const QString producto = campo(registro, 1, 3).toUpper();
            const bool cheque = producto == u"CHE";
            const bool transferencia = producto == u"TRF";
            if (!cheque && !transferencia) {
                incidencia(T(11335) + QString::number(linea) + QStringLiteral(" : Fala Tipo producto") + kCrLf + noSeImporta);
                return true;
            }
            const QString divisaCargo = campo(registro, 61, 3);
            const QString divisaPago = campo(registro, 80, 3);
            const QString nombre = campo(registro, 83, 50);
            const QString control = campo(registro, 310, 3);

            bool valido = true;
            if (divisaPago == u"001") {
                incidencia(errorLinea(linea) + QStringLiteral("Divisa de Pagos no puede ser Euro ") + kCrLf + noSeImporta);
                valido = false;
            }
            // Digits or blanks are accepted; anything else rejects the record without a text.
            if (!control.isEmpty() && !blnEsNumerico(control))
                valido = false;

            FavoritoRecord favorito;
            favorito.Nombre = filtrar(nombre);
            // From column 133 on the layout depends on the product: a cheque has mail type, office
            // and address there, a transfer its SWIFT code and account. The same columns must not
            // be read before the product is known.
            if (cheque) {
                const QString claveOficina = campo(registro, 134, 4);
                // A cheque may come without an office; only a key that is present has to be
                // numeric.
                if (!claveOficina.isEmpty() && !blnEsNumerico(claveOficina)) {
                    incidencia(errorLinea(linea) + T(11326) + QStringLiteral("  ") + T(11329) + kCrLf + noSeImporta);
                    valido = false;
                }
                favorito.TipoCorreo = filtrar(campo(registro, 133, 1));
                favorito.ClaveOficina = claveOficina;
                favorito.Plaza = filtrar(campo(registro, 138, 50));
                favorito.Localidad = filtrar(campo(registro, 188, 50));
                favorito.CodPostal = filtrar(campo(registro, 238, 5));
                favorito.PaisBeneficiario = filtrar(campo(registro, 243, 2));
            } else {
                const QString swift = campo(registro, 133, 11).toUpper();
                // Columns 137 and 138 lie inside the SWIFT field that starts at 133, so the
                // country is the fifth and sixth character of the code: "ABCDESMMXXX" gives "ES".
                QString pais = campo(registro, 137, 2);
                const QString cuenta = campo(registro, 144, 34);
                const auto errorCuenta = [&] {
                    return errorLinea(linea) + QStringLiteral("Cuenta Beneficario errónea.") + kCrLf + noSeImporta;
                };

                if (cuenta.size() <= 2) {
                    incidencia(errorCuenta());
                    // With the country cleared, the SWIFT check below looks only at the length and
                    // adds no second complaint about a country.
                    pais.clear();
                    valido = false;
                } else if (beneficiarios.blnPaisUE(pais)) {
                    // For a European Union country the account is an IBAN: its first four
                    // characters must equal those computed from the whole. The length test comes
                    // first, so that there is something after them.
                    if (cuenta.size() <= 4 || strCalculaIBAN(cuenta, false) != cuenta.left(4)) {
                        incidencia(errorCuenta());
                        valido = false;
                    } else if (pais.toUpper() == u"ES") {
                        // In a Spanish IBAN, indexes 4 to 7 are the entity, 8 to 11 the office, 12
                        // and 13 the check digits and 14 to 23 the account number.
                        const QString entidad = cuenta.mid(4, 4);
                        const QString oficina = cuenta.mid(8, 4);
                        // Only a warning: valido is not touched, and the favourite is imported
                        // even though its office is not in the list.
                        if (strTrim(entidad) == u"9912" && !oficinasHV.contains(claveOficina(oficina)))
                            incidencia(QStringLiteral("Aviso en el favorito nº ") + QString::number(linea) + QStringLiteral(" - La oficina ")
                                       + oficina
                                       + QStringLiteral(" no se encuentra disponible en el listado por defecto de Oficinas Halvern.")
                                       + kCrLf);
                        // The width of 20 is more than remains; mid stops at the end, so a
                        // 24-character IBAN gives the ten digits from index 14.
                        if (strCalculaDC(cuenta.mid(4, 8), cuenta.mid(14, 20)) != cuenta.mid(12, 2)) {
                            incidencia(errorCuenta());
                            valido = false;
                        }
                    }
                } else if (beneficiarios.strGetDescPais(pais).isEmpty()) {
                    incidencia(errorLinea(linea)
                               + QStringLiteral("País de Cuenta Beneficario errónea. Revise las cuentas de Beneficiarios.") + kCrLf);
                    pais.clear();
                    cuentaSinPais = true;
                }

                // The length test guards the reads at indexes 4 and 7. The country can differ when
                // trimming shifts the code: with a leading blank, " ABCDESMMXX" yields "DE" from
                // the fixed columns but "ES" from the trimmed text, and the record is rejected.
                if (swift.size() < 8 || (!pais.isEmpty() && pais.toUpper() != swift.mid(4, 2))) {
                    incidencia(errorLinea(linea) + QStringLiteral("Dirección Swift de cuenta Beneficario errónea.") + kCrLf + noSeImporta);
                    valido = false;
                } else if (swift[7] == u'1') {
                    incidencia(QStringLiteral("Pago: ") + QString::number(linea) + QStringLiteral(" : Dirección Swift inactiva.") + kCrLf);
                }

                favorito.Swift = filtrar(swift);
                favorito.Cuenta = filtrar(cuenta);
                // An invalid QVariant marks the country as absent, which is not the same as an
                // empty text.
                favorito.Iso = pais.isEmpty() ? QVariant() : QVariant(pais);
                favorito.Plaza = filtrar(campo(registro, 194, 50));
                favorito.Localidad = QString();
                favorito.CodPostal = QString();
                favorito.Provincia = QString();
                favorito.PaisBeneficiario = QString();
            }

            if (divisaCargo == u"001") {
                incidencia(errorLinea(linea) + QStringLiteral("La divisa de cargo debe de ser distinta de Euro") + kCrLf + noSeImporta);
                valido = false;
            }
            // Decided only here, after both layouts and both currencies were checked, so that the
            // user sees the faults of a record together.
            if (!valido)
                return true;

            qint32 idBeneficiario = -1;
            // The call hands back the beneficiary's identifier through its second argument, and
            // the account below needs it; hence this order. A cheque has no account and ends here.
            const bool escrito = almacen.UpdateBeneficiariodeFavorito(favorito, idBeneficiario) != 0;
            if (escrito && transferencia) {
                favorito.AbonoDirecto = QStringLiteral("1");
                favorito.CodBeneficiario = idBeneficiario;
                almacen.UpdateCuentaImport(favorito, idBeneficiario);
            }
            return true;
        });
        // Stored before the notice, so the finished import is on record whatever the sink does
        // with the message.
        guardarCRC(QStringLiteral("CRC Favoritos"));
        // One notice for the whole run, however many accounts lacked a country; the lines
        // concerned are in the incidences.
        if (cuentaSinPais)
            m_sink.Avisar(QStringLiteral("Se han importado Cuenta de Beneficiario sin País. Revise las cuentas de Beneficiarios."),
                          Msg::OkOnly | Msg::Exclamation, QStringLiteral("Favoritos"));
    } catch (const AppError& error) {
        throw error.withSource(origen("Importacion_Favoritos"));
    }
}
