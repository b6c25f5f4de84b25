// The import of the users file (users, payers, their accounts and the links), run without a window.

#include "ImportacionTestSupport.h"

#include "imports/CImportacionOrdenantes.h"
#include "core/Crc32.h"
#include "core/Validadores.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

// The users tests run on the numbered lines of one fixture file. A record can create or update a
// user, a payer, an account and the link between user and account, so the tests compare the tables
// together with the incidences and the CRC.
class Usuarios : public ImportacionTest
{
protected:
    void SetUp() override
    {
        ImportacionTest::SetUp();
        // A marker in place of a CRC: if it still reads "previo" after the import, nothing was
        // stored, and if not, the import wrote its own value.
        blnEscribirINI(m_instalacion->ini(), QStringLiteral("CRC"), QStringLiteral("previo"));
    }

    // Lines of the fixture (1-based), joined with the line end given.
    QByteArray lineas(const QList<int>& cuales, const QByteArray& fin = "\n")
    {
        const QList<QByteArray> todas =
            TempFolder::read(QStringLiteral(QUELMAR_FIXTURES_DIR "/catalogs/usuarios.ini")).split('\n');
        QByteArray bytes;
        for (const int n : cuales)
            bytes += todas[n - 1] + fin;
        return bytes;
    }

    // Builds a Spanish account number of 20 digits: 8 for bank and office, 2 check digits
    // calculated from both parts, and the 10 of the account.
    static QString ccc(const char* entidadOficina, const char* numero)
    {
        return QString::fromLatin1(entidadOficina) + strCalculaDC(QString::fromLatin1(entidadOficina), QString::fromLatin1(numero))
            + QString::fromLatin1(numero);
    }

};

// The text has no line end after its last sentence, so the next incidence follows directly: "no
// importado.Error en la línea5".
const QString kFaltanDatos = QStringLiteral(" :  faltan datos necesarios.\r\n Los datos necesarios son : \r\nCIF de empresa.\r\n"
                                            "Divisa. Ordenante no importado.");

} // namespace

TEST_F(Usuarios, AcceptedRecordsMakeUsersPayersAccountsAndLinksUntilAShortRecord)
{
    m_importacion.Importacion(m_instalacion->fixture(QStringLiteral("usuarios.ini"), QStringLiteral("usuarios_empresa.ini")));

    // Records 4 and 5 lack data and are passed over, with reading going on to the next one. The
    // short record 8 is taken for a corrupt file and ends the import there.
    EXPECT_EQ(m_sink.incidencias,
              QStringLiteral("Error en la línea4") + kFaltanDatos + QStringLiteral("Error en la línea5") + kFaltanDatos
                  + QStringLiteral("Error en la línea8 : Error en la importación. Se ha detectado un registro corrupto."
                                   ".Ordenante y usuario no importado."));
    EXPECT_TRUE(m_ui.messages.shown().isEmpty());

    // COALESCE is needed because a NULL password would turn the whole joined text into NULL. The
    // users are created without one.
    EXPECT_EQ(columna("SELECT CodUsuario || ':' || Nombre || ':' || Permisos || ':' || Activo || ':' || COALESCE(Pasword, 'NULL') "
                      "FROM Usuarios ORDER BY IdUsuario"),
              (QStringList{"JGARCIA:JUAN GARCIA MARTIN:0011110000111111:-1:NULL", "MLOPEZ:MARIA LOPEZ:0011110000111111:-1:NULL"}));
    EXPECT_EQ(columna("SELECT IdOrdenante || ':' || Nombre || ':' || TipoPersona || ':' || Importada || ':' || Sufijo "
                      "FROM Ordenantes ORDER BY IdOrdenante"),
              (QStringList{"A28123453:EMPRESA DOS SA:C:1:000", "B12345674:EMPRESA D'UNO/SL:C:1:000"}));
    const QString uno = ccc("99120001", "0101234567");
    const QString dos = ccc("21000418", "0450051332");
    EXPECT_EQ(columna("SELECT IdOrdenante || ':' || Cuenta || ':' || DescCuenta || ':' || AliasCuenta FROM Cuentas_Ordenantes "
                      "ORDER BY IdCuenta"),
              (QStringList{QStringLiteral("B12345674:") + uno + QStringLiteral(":CUENTA UNO NUEVA:UNO BIS"),
                           QStringLiteral("A28123453:") + dos + QStringLiteral(":CUENTA DOS:DOS")}));
    // Three links between two users and two accounts. The first account is shared by both users
    // and still has a single row in the query above.
    EXPECT_EQ(columna("SELECT U.CodUsuario || ':' || C.Cuenta FROM Cuentas_Ordenantes_Usuarios L "
                      "JOIN Usuarios U ON U.IdUsuario = L.IdUsuario JOIN Cuentas_Ordenantes C ON C.IdCuenta = L.IdCuenta "
                      "ORDER BY U.CodUsuario, C.IdCuenta"),
              (QStringList{QStringLiteral("JGARCIA:") + uno, QStringLiteral("JGARCIA:") + dos, QStringLiteral("MLOPEZ:") + uno}));
    // The import stopped at a corrupt record, so the CRC of the file is not stored, although the
    // records before it stay written.
    EXPECT_EQ(m_instalacion->crc(QStringLiteral("CRC")), QStringLiteral("previo"));
}

TEST_F(Usuarios, AShortRecordOnLineThreeStopsThereAndKeepsTheFirstTwo)
{
    m_importacion.Importacion(m_instalacion->escribir(QStringLiteral("usuarios_empresa.ini"), lineas({1, 7, 8, 9})));
    EXPECT_EQ(m_sink.incidencias, QStringLiteral("Error en la línea3 : Error en la importación. Se ha detectado un registro "
                                                 "corrupto..Ordenante y usuario no importado."));
    EXPECT_EQ(columna("SELECT CodUsuario FROM Usuarios ORDER BY IdUsuario"), (QStringList{"JGARCIA", "MLOPEZ"}));
    EXPECT_EQ(cuenta("SELECT count(*) FROM Cuentas_Ordenantes_Usuarios"), 2);
    EXPECT_EQ(m_instalacion->crc(QStringLiteral("CRC")), QStringLiteral("previo"));
}

TEST_F(Usuarios, EveryLineEndImportsEveryRecordAndStoresTheCrc)
{
    // The tables are not emptied between rounds, so the second one also shows that importing the
    // same records again adds no links. The two files differ in their bytes, so the CRC of the
    // first round cannot satisfy the check of the second.
    for (const QByteArray& fin : {QByteArray("\r\n"), QByteArray("\r")}) {
        QByteArray bytes = lineas({1, 2, 7}, fin);
        bytes.chop(fin.size());
        const QString ruta = m_instalacion->escribir(QStringLiteral("usuarios_empresa.ini"), bytes);
        m_importacion.Importacion(ruta);
        EXPECT_EQ(m_sink.incidencias, QString());
        EXPECT_EQ(cuenta("SELECT count(*) FROM Cuentas_Ordenantes_Usuarios"), 3);
        EXPECT_EQ(m_instalacion->crc(QStringLiteral("CRC")), strCRC32Fichero(ruta));
    }
}

TEST_F(Usuarios, WithoutValidAccountTypesNothingIsImported)
{
    // The import needs this setting to check the accounts. Without it the user gets a message box
    // as well as the incidence, and no user is written.
    gstrFicheroCuentasValidas.clear();
    m_importacion.Importacion(m_instalacion->fixture(QStringLiteral("usuarios.ini"), QStringLiteral("usuarios_empresa.ini")));
    EXPECT_EQ(m_sink.incidencias, QStringLiteral("No se puede realizar la importación"));
    ASSERT_EQ(m_ui.messages.shown().size(), 1);
    EXPECT_EQ(m_ui.messages.last().text, QStringLiteral("No se ha definido un ini para la comprobación de cuentas Validas"));
    EXPECT_EQ(cuenta("SELECT count(*) FROM Usuarios"), 0);
    EXPECT_EQ(m_instalacion->crc(QStringLiteral("CRC")), QStringLiteral("previo"));

    m_sink.incidencias.clear();
    m_importacion.Importacion(m_instalacion->carpeta().path(QStringLiteral("importacion/no.ini")));
    // With the setting still empty, a missing file is told first and the general refusal follows
    // on the next line.
    EXPECT_EQ(m_sink.incidencias, QStringLiteral("El fichero elegido no existe.\r\nNo se puede realizar la importación"));
}

TEST_F(Usuarios, AnExistingPayerKeepsItsSuffixAndANewOneGetsZeros)
{
    m_importacion.Importacion(m_instalacion->escribir(QStringLiteral("usuarios_empresa.ini"), lineas({1})));
    // The suffix of the payer's contract, set in the payer window, and the payer no longer marked.
    m_db->db().execute("UPDATE Ordenantes SET Sufijo = '007', Importada = 0 WHERE IdOrdenante = 'B12345674'");

    m_importacion.Importacion(m_instalacion->escribir(QStringLiteral("usuarios_empresa.ini"), lineas({7, 2})));
    EXPECT_EQ(m_sink.incidencias, QString());
    EXPECT_EQ(columna("SELECT IdOrdenante || ':' || Nombre || ':' || Importada || ':' || Sufijo FROM Ordenantes ORDER BY IdOrdenante"),
              (QStringList{"A28123453:EMPRESA DOS SA:1:000", "B12345674:EMPRESA D'UNO/SL:1:007"}));
}
