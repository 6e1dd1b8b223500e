/*
 * Walks the text once from front to back and hands out one record per Next call. The position and
 * the line count stay in the reader between calls, so each call resumes right after the line break
 * that ended the previous record. A field is gathered either by the quoted loop, which undoubles
 * quotes, or by the plain loop, which stops at a comma or line break.
 */
#include "tools/csv_reader.h"

#include <stdexcept>

namespace kvarnis::tools {

CsvReader::CsvReader(std::string_view text) : text_(text) {
    // Left in place, the mark would join the first field and hide an opening quote right behind
    // it.
    if (text_.starts_with("\xEF\xBB\xBF")) pos_ = 3;
}

bool CsvReader::Next(CsvRecord& record) {
    record.fields.clear();
    record.quoted.clear();
    // A final line break leaves the position here, so no record follows it. A blank line before
    // the end still gives a record with one empty, unquoted field.
    if (pos_ >= text_.size()) return false;
    record.line = line_;

    // A line break at `pos_` (CR LF, LF or CR): steps over it and answers true.
    auto lineBreak = [&]() {
        if (text_[pos_] == '\r') {
            ++pos_;
            if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
        } else if (text_[pos_] == '\n') {
            ++pos_;
        } else {
            return false;
        }
        ++line_;
        return true;
    };

    while (true) {
        std::string field;
        bool quoted = false;
        if (pos_ < text_.size() && text_[pos_] == '"') {
            quoted = true;
            // The count moves on with line breaks inside the quotes, so the opening line is kept
            // for the error.
            const int opened = line_;
            ++pos_;
            while (true) {
                if (pos_ >= text_.size())
                    throw std::runtime_error("line " + std::to_string(opened) +
                                             ": quoted field is not closed");
                const char c = text_[pos_];
                if (c == '"') {
                    if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '"') {
                        field += '"';
                        pos_ += 2;
                        continue;
                    }
                    ++pos_;
                    break;
                }
                // Line breaks inside quotes are kept as written; only the
                // line count follows them.
                if (c == '\n' ||
                    (c == '\r' && (pos_ + 1 >= text_.size() || text_[pos_ + 1] != '\n')))
                    ++line_;
                field += c;
                ++pos_;
            }
            if (pos_ < text_.size() && text_[pos_] != ',' && text_[pos_] != '\r' &&
                text_[pos_] != '\n')
                throw std::runtime_error("line " + std::to_string(line_) +
                                         ": unexpected character after a closing quote");
        } else {
            while (pos_ < text_.size() && text_[pos_] != ',' && text_[pos_] != '\r' &&
                   text_[pos_] != '\n')
                field += text_[pos_++];
        }
        record.fields.push_back(std::move(field));
        record.quoted.push_back(quoted);
        if (pos_ >= text_.size()) return true;
        if (text_[pos_] == ',') {
            // A comma promises another field, even at the end of the text: "a," gives "a" and an
            // empty one.
            ++pos_;
            continue;
        }
        // Both field loops stop only at a comma, a line break or the end, so a line break is
        // certain here.
        lineBreak();
        return true;
    }
}

}  // namespace kvarnis::tools
