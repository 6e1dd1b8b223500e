#pragma once
// TQExportWriter: what a format writer writes its bytes with. It holds the
// output stream and the engine that owns it; text goes out byte for byte
// (writers hand it ANSI or their own escaped form). Lines end with CR LF
// whatever the platform, as the files are read on Windows too.
//
// A stream that stops taking bytes (a full disk) raises EQExportError
// "Error writing output file": a short file is never reported as written.

#include <iosfwd>
#include <string>
#include <string_view>

#include "export/engine/export_columns.h"

namespace kvarnis::qexport {

class TQExport3;

class TQExportWriter {
  public:
    TQExportWriter(TQExport3* owner, std::iostream& stream) : owner_(owner), stream_(&stream) {}
    virtual ~TQExportWriter() = default;
    TQExportWriter(const TQExportWriter&) = delete;
    TQExportWriter& operator=(const TQExportWriter&) = delete;

    void Write(std::string_view text);
    // text + CR LF
    void WriteLn(std::string_view text);
    void EmptyLine() { WriteLn({}); }
    // `count` copies of `c`, then CR LF.
    void CharLine(char c, int count);

    // `text` brought to `width`: left alignment fills on the right, right
    // alignment on the left, centre on both sides with the odd character on
    // the right; a longer text is cut to its first `width` characters.
    static std::string PadString(std::string_view text, TQExportColAlign align, int width,
                                 char fill = ' ');
    // "Left alignment", "Center alignment", "Right alignment"; "Unknown
    // alignment" for any other value.
    static const char* AlignToStr(TQExportColAlign align);

    std::iostream& Stream() { return *stream_; }
    TQExport3* Owner() const { return owner_; }

  private:
    TQExport3* owner_;
    std::iostream* stream_;
};

}  // namespace kvarnis::qexport
