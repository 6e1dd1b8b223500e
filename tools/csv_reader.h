#pragma once
// CsvReader: the records of a comma-separated text in the form of RFC 4180.
//
// Fields are separated by ",", records end at CR LF, LF or a lone CR. A field
// that starts with a double quote runs to the matching closing quote; inside
// it a doubled quote stands for one quote, and commas and line breaks are
// part of the value. A UTF-8 byte-order mark at the start is skipped. An
// empty last line does not make a record. The reader hands back the text
// exactly as stored (no character set conversion).

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kvarnis::tools {

struct CsvRecord {
    std::vector<std::string> fields;
    // Whether each field was written in quotes (a quoted empty field is an
    // empty text, an unquoted one an absent value to the caller that cares).
    std::vector<bool> quoted;
    int line = 0;  // line of the text on which the record starts, from 1
};

class CsvReader {
  public:
    // `text` must outlive the reader.
    explicit CsvReader(std::string_view text);

    // Reads the next record into `record`; false at the end of the text.
    // A quoted field left open at the end of the text, or a character other
    // than a separator right after a closing quote, raises
    // std::runtime_error naming the line.
    bool Next(CsvRecord& record);

  private:
    std::string_view text_;
    std::size_t pos_ = 0;
    int line_ = 1;
};

}  // namespace kvarnis::tools
