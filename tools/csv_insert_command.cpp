// kvarnis-db insert FILE TABLE --csv CSVFILE [--password P] [--commit-every N]
//   adds the records of a CSV file (csv_reader.h; UTF-8) to a table. The
//   header row names the fields; every other row is one record, its cells
//   read in the forms of field_text.h (an empty cell is null; memo cells are
//   the memo's text). Blank lines are passed over. The whole file goes in one
//   transaction: the first row that fails is reported as "line N: <message>"
//   with the engine's message, the transaction is rolled back and nothing of
//   the file is written. With --commit-every N the rows go in transactions
//   of N rows each, and "committed K" (K rows in all) is printed after each
//   commit: rows reported so are in the file whatever happens next; a
//   failing row rolls back only the rows after the last commit.

#include "tools/csv_insert_command.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "dbengine/access/cursor/local_cursor.h"
#include "dbengine/values/platform_errors.h"
#include "platform/os/code_page.h"
#include "tools/csv_reader.h"
#include "tools/field_text.h"
#include "tools/table_command_line.h"

namespace kvarnis::tools {
namespace {

using namespace kvarnis::engine;

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A row's failure, its message in UTF-8.
struct RowError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

bool isBlankLine(const CsvRecord& record) {
    return record.fields.size() == 1 && record.fields[0].empty() && !record.quoted[0];
}

// The table's field for each column of the header.
std::vector<int> headerFields(const CsvRecord& header, const TABSLocalCursor& cursor) {
    std::vector<int> fields;
    for (const std::string& name : header.fields) {
        const int field = cursor.FieldIndex(ToAnsi(name));
        if (field < 0)
            throw std::runtime_error("line 1: table " + ToUtf8(cursor.TableName()) +
                                     " has no field \"" + name + "\"");
        for (int earlier : fields)
            if (earlier == field)
                throw std::runtime_error("line 1: field \"" + name + "\" named twice");
        fields.push_back(field);
    }
    return fields;
}

// Writes the text of a memo cell through the field's BLOB stream.
void writeMemo(TABSLocalCursor& cursor, std::uint8_t* buffer, int field, const std::string& utf8) {
    const StorageType type = cursor.Layout().Field(field).type;
    std::string bytes;
    if (type == StorageType::Memo) {
        bytes = os::utf8ToAnsi(utf8);
    } else if (type == StorageType::WideMemo) {
        const std::u16string wide = os::utf8ToUtf16(utf8);
        for (char16_t unit : wide) {
            bytes += static_cast<char>(unit & 0xFF);
            bytes += static_cast<char>(unit >> 8);
        }
    } else {
        throw std::invalid_argument(storageTypeName(type) + " values cannot be given in CSV");
    }
    auto stream = cursor.OpenBlob(buffer, field, TABSBlobOpenMode::Write);
    stream->Write(bytes.data(), static_cast<std::int64_t>(bytes.size()));
}

void setCell(TABSLocalCursor& cursor, std::uint8_t* buffer, int field, const std::string& text) {
    const StorageType type = cursor.Layout().Field(field).type;
    const bool blob = IsBlobStorageType(type);
    if (text.empty()) {
        if (blob)
            cursor.SetFieldData(buffer, field, nullptr);
        else
            cursor.SetFieldValue(buffer, field, TABSVariant());
        return;
    }
    if (blob) {
        writeMemo(cursor, buffer, field, text);
        return;
    }
    cursor.SetFieldValue(buffer, field, ValueFromText(text, type, cursor.FieldDefs()[field].size));
}

// Adds one record; a failure raises RowError with the message of the cell or
// of the post.
void insertRow(TABSLocalCursor& cursor, const CsvRecord& row, const std::vector<int>& fields,
               std::vector<std::uint8_t>& buffer) {
    const std::string at = "line " + std::to_string(row.line) + ": ";
    if (row.fields.size() != fields.size())
        throw RowError(at + std::to_string(row.fields.size()) + " values for " +
                       std::to_string(fields.size()) + " fields");
    cursor.InitRecord(buffer.data());
    cursor.BeginInsert(buffer.data());
    for (std::size_t i = 0; i < fields.size(); ++i) {
        try {
            setCell(cursor, buffer.data(), fields[i], row.fields[i]);
        } catch (const std::exception& e) {
            cursor.Cancel(buffer.data(), true);
            cursor.FreeRecordBuffer(buffer.data());
            // Engine and conversion texts are ANSI; the others are UTF-8 already.
            const bool ansi =
                dynamic_cast<const EABSException*>(&e) || dynamic_cast<const EConvertError*>(&e);
            throw RowError(at + "field " + ToUtf8(cursor.FieldName(fields[i])) + ": " +
                           (ansi ? ToUtf8(e.what()) : std::string(e.what())));
        }
    }
    const int result = cursor.Post(buffer.data(), true);
    if (result != erOk) {
        const std::string message =
            result == erWriteError ? cursor.LastMessage() : EditResultMessage(result);
        cursor.Cancel(buffer.data(), true);
        cursor.FreeRecordBuffer(buffer.data());
        throw RowError(at + ToUtf8(message));
    }
    cursor.FreeRecordBuffer(buffer.data());
}

int insert(std::span<const std::string_view> args) {
    const TableCommandLine line =
        ParseTableCommandLine(args, {"--csv", "--commit-every"}, {}, 2, 2);
    const auto csvFile = line.Value("--csv");
    if (!csvFile) throw std::invalid_argument("--csv CSVFILE is required");
    std::int64_t commitEvery = 0;
    if (const auto every = line.Value("--commit-every")) {
        std::size_t used = 0;
        try {
            commitEvery = std::stoll(std::string(*every), &used);
        } catch (const std::exception&) {
            used = 0;
        }
        if (used == 0 || used != every->size() || commitEvery < 1)
            throw std::invalid_argument("--commit-every needs a whole number of rows above 0");
    }
    const std::string text = readFile(*csvFile);
    CsvReader reader(text);
    CsvRecord header;
    if (!reader.Next(header)) throw std::runtime_error(*csvFile + " is empty: no header row");

    auto session = OpenDatabase(line.positional[0], line.password);
    TABSLocalCursor cursor(*session, ToAnsi(line.positional[1]));
    cursor.OpenTable();
    const std::vector<int> fields = headerFields(header, cursor);
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(cursor.RecordBufferSize()));

    std::int64_t count = 0;
    session->StartTransaction();
    try {
        CsvRecord row;
        while (reader.Next(row)) {
            if (isBlankLine(row)) continue;
            insertRow(cursor, row, fields, buffer);
            ++count;
            if (commitEvery > 0 && count % commitEvery == 0) {
                session->Commit(true);
                std::printf("committed %lld\n", static_cast<long long>(count));
                std::fflush(stdout);
                session->StartTransaction();
            }
        }
        session->Commit(true);
        if (commitEvery > 0 && count % commitEvery != 0) {
            std::printf("committed %lld\n", static_cast<long long>(count));
            std::fflush(stdout);
        }
    } catch (...) {
        if (session->InTransaction()) session->Rollback();
        throw;
    }
    std::printf("inserted %lld records into %s\n", static_cast<long long>(count),
                line.positional[1].c_str());
    return 0;
}

}  // namespace

int runInsert(std::span<const std::string_view> args) {
    return RunWithReadableErrors([&] { return insert(args); });
}

}  // namespace kvarnis::tools
