/*
 * Runs short texts through CsvReader and compares what comes back as plain strings. Records drains
 * a reader and flattens each record, so one string checks the starting line, the field values and
 * the quoted flags together. The second test checks the exact messages of the two errors.
 */
#include "tools/csv_reader.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace kvarnis::tools {
namespace {

// Each record as its fields joined by "|", with its starting line in front.
std::vector<std::string> Records(std::string_view text) {
    std::vector<std::string> out;
    CsvReader reader(text);
    CsvRecord record;
    while (reader.Next(record)) {
        std::string joined = std::to_string(record.line) + ":";
        // A "q" before a value marks a quoted field, so the text ,"" becomes "1:|q".
        for (std::size_t i = 0; i < record.fields.size(); ++i)
            joined += (i ? "|" : "") + std::string(record.quoted[i] ? "q" : "") + record.fields[i];
        out.push_back(joined);
    }
    return out;
}

TEST(CsvReader, ReadsQuotedFieldsAndLineBreaks) {
    struct Case {
        const char* text;
        std::vector<std::string> records;
    };
    const Case cases[] = {
        {"a,b\r\nc,d", {"1:a|b", "2:c|d"}},
        {"a,b\n", {"1:a|b"}},
        {"\xEF\xBB\xBFКод,\"Имя\"\n", {"1:Код|qИмя"}},
        {"\"say \"\"hi\"\"\",x\n", {"1:qsay \"hi\"|x"}},
        {"\"two\nlines\",\"a,b\"\nnext,\n", {"1:qtwo\nlines|qa,b", "3:next|"}},
        {"\"cr\r\nlf\"\rz\n", {"1:qcr\r\nlf", "3:z"}},
        {",\"\"\n\n", {"1:|q", "2:"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Records(c.text), c.records);
    }
}

TEST(CsvReader, MalformedQuotesNameTheLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    for (const Case& c :
         {Case{"a\n\"open\nstill", "line 2: quoted field is not closed"},
          Case{"a\n\"x\"y,z\n", "line 2: unexpected character after a closing quote"}}) {
        try {
            Records(c.text);
            // Reached only when nothing was thrown; the failure is recorded and the loop goes on.
            ADD_FAILURE() << c.text;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

}  // namespace
}  // namespace kvarnis::tools
