/*
 * Runs Registry against an ini file in a temporary folder and reads back what it wrote. Keys are
 * backslash paths that hold named values; the tests write through setValue, setNumber and
 * createKey and look the result up through value and keyExists, mostly in another case. Deletes
 * are checked by their answer, which tells whether something was there. The permissions test also
 * looks at the file itself, since the rule it checks is not visible through the class.
 */
#include "platform/Registry.h"
#include "support/TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

TEST(Registry, ValuesRoundTripWithPathsAndNamesInAnyCase)
{
    TempFolder folder;
    Registry registry(folder.path(QStringLiteral("r.ini")));
    EXPECT_FALSE(registry.keyExists(QStringLiteral("SOFTWARE\\QMR")));
    EXPECT_FALSE(registry.value(QStringLiteral("SOFTWARE\\QMR"), QStringLiteral("PathINI")).isValid());

    ASSERT_TRUE(registry.setValue(QStringLiteral("Software\\QMR"), QStringLiteral("PathINI"), QStringLiteral("  /datos/q.ini  ")));
    EXPECT_TRUE(registry.keyExists(QStringLiteral("SOFTWARE\\QMR")));
    // Key and name are found in another case, and the blanks around the stored text are gone.
    EXPECT_EQ(registry.value(QStringLiteral("SOFTWARE\\QMR"), QStringLiteral("pathini")).toString(), QStringLiteral("/datos/q.ini"));

    ASSERT_TRUE(registry.setValue(QStringLiteral("SOFTWARE\\QMR"), QStringLiteral("Usuario"), QStringLiteral("Peña")));
    // PATHINI names the value already stored as PathINI, so this write replaces it and must leave
    // Usuario alone.
    ASSERT_TRUE(registry.setValue(QStringLiteral("SOFTWARE\\QMR"), QStringLiteral("PATHINI"), QStringLiteral("/otro.ini")));
    EXPECT_EQ(registry.value(QStringLiteral("software\\qmr"), QStringLiteral("PathINI")).toString(), QStringLiteral("/otro.ini"));
    EXPECT_EQ(registry.value(QStringLiteral("software\\qmr"), QStringLiteral("Usuario")).toString(), QStringLiteral("Peña"));
}

TEST(Registry, NumberValuesAndDeletion)
{
    TempFolder folder;
    Registry registry(folder.path(QStringLiteral("r.ini")));
    ASSERT_TRUE(registry.setNumber(QStringLiteral("SOFTWARE\\QMR"), QStringLiteral("InactivityTimer"), 15));
    const QVariant number = registry.value(QStringLiteral("SOFTWARE\\QMR"), QStringLiteral("InactivityTimer"));
    EXPECT_EQ(number.typeId(), QMetaType::UInt);
    EXPECT_EQ(number.toUInt(), 15u);

    // The subkey is there to show that deleting its parent below takes it along.
    ASSERT_TRUE(registry.createKey(QStringLiteral("SOFTWARE\\QMR\\Sub")));
    EXPECT_TRUE(registry.deleteValue(QStringLiteral("SOFTWARE\\QMR"), QStringLiteral("InactivityTimer")));
    EXPECT_FALSE(registry.deleteValue(QStringLiteral("SOFTWARE\\QMR"), QStringLiteral("InactivityTimer")));
    EXPECT_TRUE(registry.deleteKey(QStringLiteral("SOFTWARE\\QMR")));
    EXPECT_FALSE(registry.keyExists(QStringLiteral("SOFTWARE\\QMR\\Sub")));
    EXPECT_FALSE(registry.deleteKey(QStringLiteral("SOFTWARE\\NADA")));
}

TEST(Registry, LineBreaksInDataCannotAddValues)
{
    TempFolder folder;
    Registry registry(folder.path(QStringLiteral("r.ini")));
    // The text after the line break has the form of an ini entry; written raw, it would read back
    // as a PathINI value.
    ASSERT_TRUE(registry.setValue(QStringLiteral("SOFTWARE\\QMR"), QStringLiteral("Usuario"), QStringLiteral("ana\nPathINI=/evil")));
    EXPECT_FALSE(registry.value(QStringLiteral("SOFTWARE\\QMR"), QStringLiteral("PathINI")).isValid());
}

TEST(Registry, DefaultPathComesFromTheEnvironment)
{
    ScopedRegistry scoped;
    EXPECT_EQ(Registry::defaultPath(), scoped.filePath());
}

// The store may hold the database key: a new store and one that was readable by others are both
// written for their owner only.
TEST(Registry, TheStoreIsReadableByItsOwnerOnly)
{
    TempFolder folder;
    const QString path = folder.path(QStringLiteral("registry.ini"));
    Registry registry(path);
    ASSERT_TRUE(registry.setValue(QStringLiteral("SOFTWARE\\QMR"), QStringLiteral("PasswordBD"), QStringLiteral("k")));
    const QFileDevice::Permissions owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // QFile::permissions also reports flags for the current user, such as ReadUser, so its answer
    // is masked to owner, group and others before comparing.
    const QFileDevice::Permissions all = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                         | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                         | QFileDevice::WriteOther | QFileDevice::ExeOther | QFileDevice::ExeOwner;
    EXPECT_EQ(QFile::permissions(path) & all, owner);

    // Opens the existing file to others, so that the next write has to narrow it again and still
    // keep PasswordBD.
    ASSERT_TRUE(QFile::setPermissions(path, owner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    ASSERT_TRUE(registry.setValue(QStringLiteral("SOFTWARE\\QMR"), QStringLiteral("Usuario"), QStringLiteral("ana")));
    EXPECT_EQ(QFile::permissions(path) & all, owner);
    EXPECT_EQ(registry.value(QStringLiteral("SOFTWARE\\QMR"), QStringLiteral("PasswordBD")).toString(), QStringLiteral("k"));
}
