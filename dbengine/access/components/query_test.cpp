// TABSQuery without the SQL processor: statement, parameters, master source,
// and the refusal to run a statement.

#include <gmock/gmock.h>

#include "dbengine/access/components/abs_query.h"
#include "dbengine/access/components/components_test_support.h"
#include "platform/dataset/data_source.h"

namespace kvarnis::engine {
namespace {

TEST(QueryTest, ParametersComeFromTheStatementText) {
    TABSQuery query("ABSQuery1");
    // The quoted :Quoted is plain text to the parser, so only Code and made count as parameters.
    query.SetSQL(
        {"SELECT * FROM Devices", "WHERE Code = :Code AND Name <> ':Quoted'", "AND Made > :made"});
    ASSERT_EQ(query.Params().Count(), 2);
    EXPECT_EQ(query.Params()[0].Name(), "Code");
    // Found although the case differs from the statement's :Code.
    query.ParamByName("code").SetAsString("A1");
    // A new statement keeps the value of a parameter whose name returns and drops made, which is
    // gone.
    query.SetSQL({"SELECT * FROM Devices WHERE Code = :Code"});
    ASSERT_EQ(query.Params().Count(), 1);
    EXPECT_EQ(query.ParamByName("Code").AsString(), "A1");

    TABSQuery unchecked;
    // Has to be set before SetSQL, which is where the parameters are collected.
    unchecked.ParamCheck = false;
    unchecked.SetSQL({"SELECT :A"});
    EXPECT_EQ(unchecked.Params().Count(), 0);
}

TEST(QueryTest, RunningAStatementIsRefusedUntilSqlIsSupported) {
    ComponentDatabase db;
    TABSQuery query("ABSQuery1");
    // With a session in place, the refusal cannot come from a missing database.
    query.SetEngineSession(db.session.get());
    query.SetSQL({"SELECT 1"});
    EXPECT_EQ(NativeErrorOf([&] { query.Open(); }), query_errors::kSqlNotSupported);
    EXPECT_FALSE(query.Active());
    EXPECT_EQ(NativeErrorOf([&] { query.ExecSQL(); }), query_errors::kSqlNotSupported);
}

TEST(QueryTest, DataSourceLeadingBackToTheQueryIsRefused) {
    TABSQuery query("ABSQuery1");
    dataset::TDataSource own("Own");
    // The source now leads to the query, so linking the query to it would close a loop.
    own.SetDataSet(&query);
    try {
        query.SetDataSource(&own);
        FAIL();
    } catch (const dataset::EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "ABSQuery1: Circular datalinks are not allowed");
    }
    // The refused source must not stay behind as the link.
    EXPECT_EQ(query.DataSource(), nullptr);
}

}  // namespace
}  // namespace kvarnis::engine
