#include "export/mdb/qexport3_access.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "export/engine/replacing_file.h"
#include "export/mdb/access_values.h"
#include "export/mdb/jet_database.h"
#include "export/mdb/jet_names.h"
#include "platform/os/code_page.h"
#include "platform/os/date_time_format.h"

namespace kvarnis::qexport {

namespace fs = std::filesystem;

TADO_QExport3Access::TADO_QExport3Access() = default;
TADO_QExport3Access::~TADO_QExport3Access() = default;

void TADO_QExport3Access::Execute() {
    if (OnStartExport) OnStartExport();
    CheckSource();
    if (DatabaseName.empty()) throw EQExportError(std::string(messages::kFileNameMissing));
    table_ = os::ansiToUtf16(TableName);
    if (!mdb::isValidJetName(table_))
        throw EQExportError(formatMessage(mdb::messages::kInvalidName, {os::ansiToUtf8(TableName)}));
    const fs::path file = fs::absolute(fs::path(DatabaseName));
    std::error_code ec;
    if (fs::exists(file, ec))
        throw EQExportError(formatMessage(mdb::messages::kCannotOpenExisting, {file.string()}));
    if (!AutoCreateDatabase) throw EQExportError(formatMessage(mdb::messages::kFileNotFound, {file.string()}));
    if (!AutoCreateTable)
        throw EQExportError(formatMessage(mdb::messages::kTableNotFound, {os::ansiToUtf8(TableName)}));
    if (!fs::is_directory(file.parent_path(), ec))
        throw EQExportError(formatMessage(messages::kFolderMissing, {file.parent_path().string()}));

    // The engine's run needs a stream; the database is written whole at the end.
    std::stringstream unused;
    db_.reset();
    ExportToStream(unused);
    if (Aborted() || !db_) return;
    ReplacingFile output(file);
    {
        std::ofstream out(output.writingPath(), std::ios::binary | std::ios::trunc);
        if (!out) throw EQExportError(formatMessage(messages::kCreateFailed, {file.string(), std::strerror(errno)}));
        db_->write(out);
        out.close();
        if (!out) throw EQExportError(std::string(messages::kWriteFailed));
    }
    output.commit();
    if (ShowFile && OnShowFile) OnShowFile(file);
    if (PrintFile && OnPrintFile) OnPrintFile(file);
}

void TADO_QExport3Access::BeginExport() {
    TQExport3::BeginExport();
    std::vector<mdb::JetColumn> cols;
    for (int i = 0; i < Columns().Count(); ++i) {
        const TQExportColumn& e = Columns()[i];
        std::u16string name = e.Caption.empty() ? os::ansiToUtf16("FIELD" + std::to_string(i))
                                                : os::ansiToUtf16(e.Caption);
        if (!mdb::isValidJetName(name))
            throw EQExportError(formatMessage(mdb::messages::kInvalidName, {os::ansiToUtf8(e.Caption)}));
        for (const mdb::JetColumn& c : cols)
            if (mdb::sameJetName(c.name, name))
                throw EQExportError(formatMessage(mdb::messages::kDuplicateField,
                                                  {os::ansiToUtf8(e.Caption), os::ansiToUtf8(TableName)}));
        cols.push_back(mdb::accessColumn(e, std::move(name)));
    }
    const os::DateTimeParts now = os::localNow();
    db_ = std::make_unique<mdb::JetDatabaseBuilder>(
        table_, std::move(cols), mdb::dateNumber(now.year, now.month, now.day, now.hour, now.minute, now.second));
}

void TADO_QExport3Access::WriteDataRow() {
    std::vector<mdb::JetValue> values;
    for (int i = 0; i < Row().Count(); ++i)
        values.push_back(mdb::accessValue(Columns()[i], Row()[i], db_->columns()[static_cast<std::size_t>(i)], Formats));
    db_->addRow(values);
}

}  // namespace kvarnis::qexport
