#include "dbengine/access/components/abs_query.h"

#include "dbengine/core/abs_exception.h"

namespace kvarnis::engine {

TABSQuery::TABSQuery(std::string name, TABSComponentOwner* owner)
    : TABSDataSet(std::move(name), owner) {}

TABSQuery::~TABSQuery() { CloseOnDestroy(); }

void TABSQuery::SetDataSource(dataset::TDataSource* source) {
    CheckCircularLink(source);
    dataSource_ = source;
}

void TABSQuery::SetSQL(std::vector<std::string> lines) {
    Close();
    sql_ = std::move(lines);
    if (ParamCheck) params_.ParseSQL(SQLText(), true);
}

std::string TABSQuery::SQLText() const {
    std::string text;
    for (const std::string& line : sql_) {
        text += line;
        text += '\n';
    }
    return text;
}

void TABSQuery::RefuseStatement() const {
    throw EABSException(query_errors::kSqlNotSupported, "SQL statements are not supported yet");
}

void TABSQuery::ExecSQL() { RefuseStatement(); }

std::unique_ptr<TABSLocalCursor> TABSQuery::CreateCursor(TABSLocalSession&) { RefuseStatement(); }

}  // namespace kvarnis::engine
