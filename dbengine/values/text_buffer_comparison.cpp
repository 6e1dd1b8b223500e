#include "dbengine/values/text_buffer_comparison.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/os/code_page.h"
#include "platform/os/collation.h"

namespace kvarnis::engine {

int CompareAnsiBuffers(const ValueRef& l, const ValueRef& r, bool caseInsensitive,
                       std::int32_t partialLength) {
    const auto* a = static_cast<const char*>(l.data);
    const auto* b = static_cast<const char*>(r.data);
    auto limit = [&](const char* p, std::int32_t size) {
        if (!p || size <= 0) return std::size_t{0};
        return static_cast<std::size_t>(partialLength >= 0 ? std::min(size, partialLength) : size);
    };
    const std::size_t na = limit(a, l.size), nb = limit(b, r.size);
    const std::size_t both = std::min(na, nb);
    // Eight bytes at a time while they agree and hold no zero byte (keys of
    // one index often share long starts); in the word where they part or one
    // ends, the lowest such byte is found from the word itself (bytes load
    // lowest first; the zero test is exact for the lowest zero byte). The
    // bytes after the last whole word go one at a time; after a stop inside
    // a word that loop ends at once.
    static_assert(std::endian::native == std::endian::little);
    std::size_t i = 0;
    for (; i + 8 <= both; i += 8) {
        std::uint64_t x, y;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        const std::uint64_t stops =
            (x ^ y) | ((x - 0x0101010101010101ull) & ~x & 0x8080808080808080ull);
        if (stops != 0) {
            i += static_cast<std::size_t>(std::countr_zero(stops)) / 8;
            break;
        }
    }
    while (i < both && a[i] == b[i] && a[i] != 0) ++i;
    if (i < both && a[i] != 0 && b[i] != 0)
        if (const int r = os::compareAnsiAtDifference(std::string_view(a, i + 1),
                                                      std::string_view(b, i + 1), i))
            return r;
    // Neither text holds a zero before `i`; a text ending at `i` (equal keys)
    // needs no search for its end.
    auto length = [i](const char* p, std::size_t n) {
        if (i == n || p[i] == 0) return i;
        const void* end = std::memchr(p + i, 0, n - i);
        return end ? static_cast<std::size_t>(static_cast<const char*>(end) - p) : n;
    };
    const std::size_t la = length(a, na), lb = length(b, nb);
    if (la == i && lb == i) return 0;
    return os::compareAnsiSharing(std::string_view(a, la), std::string_view(b, lb), i,
                                  caseInsensitive);
}

namespace {

// The text in a buffer: up to its first zero byte, its buffer's end or
// `partialLength` characters, whichever comes first.
std::string_view textIn(const ValueRef& v, std::int32_t partialLength) {
    const auto* p = static_cast<const char*>(v.data);
    if (!p || v.size <= 0) return {};
    const auto n =
        static_cast<std::size_t>(partialLength >= 0 ? std::min(v.size, partialLength) : v.size);
    const void* end = std::memchr(p, 0, n);
    return {p, end ? static_cast<std::size_t>(static_cast<const char*>(end) - p) : n};
}

// The order that the letters `x` and `y` give to two texts that have
// `before` in front of them: <0 or >0 when they are single letters of
// different weight that neither joins the last character of `before`, else 0.
int lettersAfter(std::string_view before, char x, char y) {
    // The texts handed over are the same before the characters compared.
    thread_local std::string a, b;
    a.assign(before);
    a += x;
    b.assign(before);
    b += y;
    return os::compareAnsiAtDifference(a, b, before.size());
}

// Whether `c`, after `before`, is a letter of its own: one that a letter of
// another weight can be told apart from.
bool weighsAfter(std::string_view before, char c) {
    for (const char other : {'0', '1'})
        if (other != c && lettersAfter(before, c, other) != 0) return true;
    return false;
}

}  // namespace

int CompareAnsiLetters(const ValueRef& l, const ValueRef& r, std::int32_t partialLength) {
    const std::string_view a = textIn(l, partialLength), b = textIn(r, partialLength);
    const std::size_t both = std::min(a.size(), b.size());
    std::size_t i = 0;
    // The same characters, or the same letters in another case, weigh alike.
    while (i < both && (a[i] == b[i] || os::ansiLowerChar(a[i]) == os::ansiLowerChar(b[i]))) ++i;
    if (i < both) {
        // Each text's own start must leave the two characters apart.
        const int x = lettersAfter(a.substr(0, i), a[i], b[i]);
        if (x == 0 || a.substr(0, i) == b.substr(0, i)) return x;
        const int y = lettersAfter(b.substr(0, i), a[i], b[i]);
        return (x < 0) == (y < 0) && y != 0 ? x : 0;
    }
    if (a.size() == b.size()) return 0;
    // The shorter text's letters begin the longer one's, which has one more
    // when its next character weighs.
    const bool aLonger = a.size() > b.size();
    const std::string_view longer = aLonger ? a : b;
    if (!weighsAfter(longer.substr(0, i), longer[i])) return 0;
    return aLonger ? 1 : -1;
}

}  // namespace kvarnis::engine
