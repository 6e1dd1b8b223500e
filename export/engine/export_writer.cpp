/*
 * Puts text on the output stream and shapes it into lines and fixed-width cells. WriteLn and
 * CharLine end up in Write, so the check for a failed stream sits in one place.
 */
#include "export/engine/export_writer.h"

#include <iostream>

#include "export/engine/export_error.h"

namespace kvarnis::qexport {

void TQExportWriter::Write(std::string_view text) {
    stream_->write(text.data(), static_cast<std::streamsize>(text.size()));
    // Checked after every write, so the export stops at the first refused piece instead of running
    // on.
    if (!*stream_) throw EQExportError(std::string(messages::kWriteFailed));
}

void TQExportWriter::WriteLn(std::string_view text) {
    Write(text);
    Write("\r\n");
}

void TQExportWriter::CharLine(char c, int count) {
    // A negative count is treated as zero and leaves just the line end; cast directly, it would
    // become a huge size.
    WriteLn(std::string(static_cast<std::size_t>(count > 0 ? count : 0), c));
}

std::string TQExportWriter::PadString(std::string_view text, TQExportColAlign align, int width,
                                      char fill) {
    const std::size_t w = width > 0 ? static_cast<std::size_t>(width) : 0;
    // Returning here also keeps the unsigned subtraction below from wrapping. A width of zero or
    // less gives empty text.
    if (text.size() >= w) return std::string(text.substr(0, w));
    const std::size_t gap = w - text.size();
    switch (align) {
        case ecaRight:
            return std::string(gap, fill) + std::string(text);
        case ecaCenter:
            // For ab in width 5 the gap is 3: one fill character goes left and two go right.
            return std::string(gap / 2, fill) + std::string(text) + std::string(gap - gap / 2, fill);
        default:
            return std::string(text) + std::string(gap, fill);
    }
}

const char* TQExportWriter::AlignToStr(TQExportColAlign align) {
    switch (align) {
        case ecaLeft: return "Left alignment";
        case ecaCenter: return "Center alignment";
        case ecaRight: return "Right alignment";
        default: return "Unknown alignment";
    }
}

}  // namespace kvarnis::qexport
