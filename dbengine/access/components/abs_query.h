#pragma once
// TABSQuery: a dataset over the result of an SQL statement. Without the SQL
// processor it keeps its statement, parameters and master source; opening it
// (or executing it) raises "SQL statements are not supported yet" (20390).

#include <string>
#include <vector>

#include "dbengine/access/components/abs_dataset.h"
#include "platform/dataset/params.h"

namespace kvarnis::engine {

namespace query_errors {
constexpr std::int32_t kSqlNotSupported = 20390;
}

class TABSQuery : public TABSDataSet {
  public:
    explicit TABSQuery(std::string name = {}, TABSComponentOwner* owner = nullptr);
    bool IsQuery() const override { return true; }
    ~TABSQuery() override;

    // The dataset whose current record gives the parameters their values.
    // "Circular datalinks are not allowed" when it leads back to the query.
    dataset::TDataSource* DataSource() const override { return dataSource_; }
    void SetDataSource(dataset::TDataSource* source);
    // Read the ":Name" parameters from the statement when it changes.
    bool ParamCheck = true;
    bool RequestLive = false;

    // The statement as lines of text; setting it closes the query and, with
    // ParamCheck, reads its parameters (values of kept names stay).
    const std::vector<std::string>& SQL() const { return sql_; }
    void SetSQL(std::vector<std::string> lines);
    std::string SQLText() const;
    dataset::TParams& Params() { return params_; }
    dataset::TParam& ParamByName(std::string_view name) { return params_.ParamByName(name); }

    // Runs a statement that returns no records.
    void ExecSQL();

  protected:
    std::unique_ptr<TABSLocalCursor> CreateCursor(TABSLocalSession& session) override;

  private:
    [[noreturn]] void RefuseStatement() const;

    dataset::TDataSource* dataSource_ = nullptr;
    std::vector<std::string> sql_;
    dataset::TParams params_;
};

}  // namespace kvarnis::engine
