#include "platform/os/code_page.h"

#include <unicode/uchar.h>
#include <unicode/ucnv.h>

#include <array>
#include <cstdint>
#include <memory>

#include "platform/os/os_error.h"

namespace kvarnis::os {

namespace {

constexpr char16_t kReplacement = u'\uFFFD';

// Everything a conversion needs for one single-byte character set, built once from
// ICU's converter: byte -> UTF-16 and UTF-8, UTF-16 -> byte, and the case tables.
struct SingleByteTable {
    std::string name;
    std::array<char16_t, 256> toUnicode{};
    std::array<std::string, 256> toUtf8;
    // Indexed by a BMP code unit; '?' where the character set has no byte for it.
    std::unique_ptr<unsigned char[]> fromUnicode;
    std::array<char, 256> upper{}, lower{};

    bool hasByteFor(char32_t c) const {
        return c < 0x10000 && (fromUnicode[c] != '?' || c == U'?');
    }
    unsigned char byteFor(char32_t c) const { return c < 0x10000 ? fromUnicode[c] : '?'; }
};

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

void appendUtf16(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out += static_cast<char16_t>(c);
    } else {
        c -= 0x10000;
        out += static_cast<char16_t>(0xD800 | (c >> 10));
        out += static_cast<char16_t>(0xDC00 | (c & 0x3FF));
    }
}

// Decodes one UTF-8 sequence at `i` and moves past it. A malformed sequence yields
// -1 and is skipped as its longest well-formed prefix (at least one byte), so one
// replacement stands for one broken character.
long decodeUtf8(std::string_view s, std::size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i++]);
    if (b0 < 0x80) return b0;
    int need;
    unsigned long c;
    unsigned char lo = 0x80, hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 1, c = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 2, c = b0 & 0x0F;
        if (b0 == 0xE0) lo = 0xA0;  // no overlong forms
        if (b0 == 0xED) hi = 0x9F;  // no surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 3, c = b0 & 0x07;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
    } else {
        return -1;
    }
    for (int k = 0; k < need; ++k) {
        if (i >= s.size()) return -1;
        const auto b = static_cast<unsigned char>(s[i]);
        if (b < lo || b > hi) return -1;
        lo = 0x80, hi = 0xBF;
        c = (c << 6) | (b & 0x3F);
        ++i;
    }
    return static_cast<long>(c);
}

// Decodes one UTF-16 code point at `i`; an unpaired surrogate yields -1.
long decodeUtf16(std::u16string_view s, std::size_t& i) {
    const char16_t u = s[i++];
    if (u < 0xD800 || u > 0xDFFF) return u;
    if (u <= 0xDBFF && i < s.size() && s[i] >= 0xDC00 && s[i] <= 0xDFFF) {
        const char16_t low = s[i++];
        return 0x10000 + ((static_cast<long>(u) - 0xD800) << 10) + (low - 0xDC00);
    }
    return -1;
}

std::unique_ptr<SingleByteTable> buildTable(const std::string& name) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, void (*)(UConverter*)> conv(ucnv_open(name.c_str(), &status),
                                                            ucnv_close);
    if (U_FAILURE(status) || !conv) throw OsError("Неизвестная кодовая страница \"" + name + "\"");
    if (ucnv_getMaxCharSize(conv.get()) != 1)
        throw OsError("Кодовая страница \"" + name + "\" не однобайтовая");
    // Undefined bytes must report an error rather than turn into a substitute.
    ucnv_setToUCallBack(conv.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);

    auto table = std::make_unique<SingleByteTable>();
    table->name = name;
    table->fromUnicode = std::make_unique<unsigned char[]>(0x10000);
    std::fill_n(table->fromUnicode.get(), 0x10000, static_cast<unsigned char>('?'));
    std::array<bool, 256> mapped{};
    for (int b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        UChar out[4];
        status = U_ZERO_ERROR;
        ucnv_reset(conv.get());
        const int32_t n = ucnv_toUChars(conv.get(), out, 4, &byte, 1, &status);
        mapped[b] = U_SUCCESS(status) && n == 1;
        table->toUnicode[b] = mapped[b] ? static_cast<char16_t>(out[0]) : u'?';
        appendUtf8(table->toUtf8[b], table->toUnicode[b]);
    }
    // Only round-trip mappings go back; the first byte wins should two share a character.
    for (int b = 255; b >= 0; --b)
        if (mapped[b]) table->fromUnicode[table->toUnicode[b]] = static_cast<unsigned char>(b);

    for (int b = 0; b < 256; ++b) {
        table->upper[b] = table->lower[b] = static_cast<char>(b);
        if (!mapped[b]) continue;
        const auto up = static_cast<char32_t>(u_toupper(table->toUnicode[b]));
        const auto low = static_cast<char32_t>(u_tolower(table->toUnicode[b]));
        if (table->hasByteFor(up)) table->upper[b] = static_cast<char>(table->byteFor(up));
        if (table->hasByteFor(low)) table->lower[b] = static_cast<char>(table->byteFor(low));
    }
    return table;
}

std::unique_ptr<SingleByteTable>& ansiSlot() {
    static std::unique_ptr<SingleByteTable> table;
    return table;
}

std::unique_ptr<SingleByteTable>& oemSlot() {
    static std::unique_ptr<SingleByteTable> table;
    return table;
}

const SingleByteTable& ansi() {
    auto& slot = ansiSlot();
    if (!slot) slot = buildTable("windows-1251");
    return *slot;
}

const SingleByteTable& oem() {
    auto& slot = oemSlot();
    if (!slot) slot = buildTable("ibm-866");
    return *slot;
}

std::string mapBytes(std::string_view text, const std::array<char, 256>& map) {
    std::string out(text.size(), '\0');
    for (std::size_t i = 0; i < text.size(); ++i) out[i] = map[static_cast<unsigned char>(text[i])];
    return out;
}

std::string recode(std::string_view text, const SingleByteTable& from, const SingleByteTable& to) {
    std::string out(text.size(), '\0');
    for (std::size_t i = 0; i < text.size(); ++i)
        out[i] = static_cast<char>(to.byteFor(from.toUnicode[static_cast<unsigned char>(text[i])]));
    return out;
}

// How many times the code page was set (collation tables compare it).
unsigned codePageGeneration = 0;

}  // namespace

unsigned ansiCodePageGeneration() { return codePageGeneration; }

void setAnsiCodePage(const std::string& name) {
    ansiSlot() = buildTable(name);
    ++codePageGeneration;
}
const std::string& ansiCodePage() { return ansi().name; }

void setOemCodePage(const std::string& name) { oemSlot() = buildTable(name); }
const std::string& oemCodePage() { return oem().name; }

bool isValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        int more = 0;
        std::uint32_t code = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            more = 1, code = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2, code = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3, code = c & 0x07;
        } else {
            return false;
        }
        if (text.size() - i <= static_cast<std::size_t>(more)) return false;
        for (int k = 1; k <= more; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        if ((more == 2 && code < 0x800) || (more == 3 && (code < 0x10000 || code > 0x10FFFF)) ||
            (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += static_cast<std::size_t>(more) + 1;
    }
    return true;
}

std::string messageToUtf8(std::string_view message) {
    return isValidUtf8(message) ? std::string(message) : ansiToUtf8(message);
}

std::string ansiToUtf8(std::string_view text) {
    const SingleByteTable& t = ansi();
    std::string out;
    out.reserve(text.size() * 2);
    for (char c : text) out += t.toUtf8[static_cast<unsigned char>(c)];
    return out;
}

std::string utf8ToAnsi(std::string_view utf8) {
    const SingleByteTable& t = ansi();
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const long c = decodeUtf8(utf8, i);
        out += static_cast<char>(c < 0 ? '?' : t.byteFor(static_cast<char32_t>(c)));
    }
    return out;
}

void ansiToUtf16(std::string_view text, std::u16string& out) {
    const SingleByteTable& t = ansi();
    out.resize(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
        out[i] = t.toUnicode[static_cast<unsigned char>(text[i])];
}

std::u16string ansiToUtf16(std::string_view text) {
    std::u16string out;
    ansiToUtf16(text, out);
    return out;
}

std::string utf16ToAnsi(std::u16string_view utf16) {
    const SingleByteTable& t = ansi();
    std::string out;
    out.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size();) {
        const long c = decodeUtf16(utf16, i);
        out += static_cast<char>(c < 0 ? '?' : t.byteFor(static_cast<char32_t>(c)));
    }
    return out;
}

void appendUtf16AsUtf8(std::string& out, std::u16string_view utf16) {
    for (std::size_t i = 0; i < utf16.size();) {
        const long c = decodeUtf16(utf16, i);
        appendUtf8(out, c < 0 ? kReplacement : static_cast<char32_t>(c));
    }
}

std::string utf16ToUtf8(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size() * 2);
    appendUtf16AsUtf8(out, utf16);
    return out;
}

std::string utf8UpperCase(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t start = i;
        const long c = decodeUtf8(utf8, i);
        if (c < 0) {
            out.append(utf8.substr(start, i - start));
        } else {
            appendUtf8(out, static_cast<char32_t>(u_toupper(static_cast<UChar32>(c))));
        }
    }
    return out;
}

bool utf8EqualIgnoringCase(std::string_view a, std::string_view b) {
    return a == b || utf8UpperCase(a) == utf8UpperCase(b);
}

std::u16string utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const long c = decodeUtf8(utf8, i);
        appendUtf16(out, c < 0 ? kReplacement : static_cast<char32_t>(c));
    }
    return out;
}

std::string ansiUpperCase(std::string_view text) { return mapBytes(text, ansi().upper); }
std::string ansiLowerCase(std::string_view text) { return mapBytes(text, ansi().lower); }
char ansiUpperChar(char c) { return ansi().upper[static_cast<unsigned char>(c)]; }
char ansiLowerChar(char c) { return ansi().lower[static_cast<unsigned char>(c)]; }

bool ansiEqualIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    const std::array<char, 256>& upper = ansi().upper;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && upper[static_cast<unsigned char>(a[i])] !=
                                upper[static_cast<unsigned char>(b[i])])
            return false;
    return true;
}

std::string oemToAnsi(std::string_view text) { return recode(text, oem(), ansi()); }
std::string ansiToOem(std::string_view text) { return recode(text, ansi(), oem()); }

}  // namespace kvarnis::os
