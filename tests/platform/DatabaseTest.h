#pragma once

#include "support/TestDatabase.h"

#include "platform/AppError.h"
#include "platform/Database.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string_view>

inline long errorNumberOf(const std::function<void()>& action)
{
    return errorOf(action).number();
}

// A database built from the schema in a temporary folder and open on it, for the tests of the
// connection and of the locks on its file.
class DatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = folder.path(QStringLiteral("base.mcr"));
        TestDatabase::createFile(path);
        db = platform::Database::open(path, TestDatabase::key());
    }

    qlonglong count(std::string_view sql, const QVariantList& params = {})
    {
        platform::Recordset rs = db->query(sql, params);
        return rs.field(0).toLongLong();
    }

    TempFolder folder;
    QString path;
    std::unique_ptr<platform::Database> db;
};
