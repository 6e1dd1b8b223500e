#include "platform/os/ansi_collation_table.h"

#include <unicode/coleitr.h>
#include <unicode/tblcoll.h>
#include <unicode/ucol.h>
#include <unicode/uniset.h>
#include <unicode/uset.h>
#include <unicode/usetiter.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/os/code_page.h"

namespace kvarnis::os {

namespace {

icu::UnicodeString unicodeOf(std::string_view ansi) {
    const std::u16string wide = ansiToUtf16(ansi);
    return icu::UnicodeString(wide.data(), static_cast<int32_t>(wide.size()));
}

int sign(UCollationResult r) { return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0; }

// The element iterator marks the second half of a long primary weight so.
constexpr std::int32_t kContinuationMarker = 0xC0;

// A small fixed-seed generator: the self-check must sample the same texts
// every time.
struct SampleRandom {
    std::uint32_t state = 0x2545F491u;
    std::uint32_t Next(std::uint32_t bound) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % bound;
    }
};

}  // namespace

AnsiCollationTable::AnsiCollationTable(const icu::Collator& collator) {
    const auto* rules = dynamic_cast<const icu::RuleBasedCollator*>(&collator);
    if (!rules) return;
    // One UTF-16 unit per byte, or the bytes are not characters of their own.
    std::array<icu::UnicodeString, 256> texts;
    for (int b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        texts[static_cast<std::size_t>(b)] = unicodeOf(std::string_view(&byte, 1));
        if (texts[static_cast<std::size_t>(b)].length() != 1) return;
    }
    // Characters of a contraction (or a prefix rule) are weighed together
    // with their neighbours, where the code page can spell the whole of it:
    // "и" with a combining breve cannot meet in ANSI text, "L·" can.
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale = collator.getLocale(ULOC_VALID_LOCALE, status);
    const std::unique_ptr<UCollator, decltype(&ucol_close)> rulesOfLocale(
        ucol_open(locale.getName(), &status), &ucol_close);
    const std::unique_ptr<USet, decltype(&uset_close)> contractionSet(uset_openEmpty(), &uset_close);
    if (U_FAILURE(status) || !rulesOfLocale || !contractionSet) return;
    ucol_getContractionsAndExpansions(rulesOfLocale.get(), contractionSet.get(), nullptr, true,
                                      &status);
    if (U_FAILURE(status)) return;
    const icu::UnicodeSet& contractions = *icu::UnicodeSet::fromUSet(contractionSet.get());
    icu::UnicodeSet codePage;
    for (const icu::UnicodeString& text : texts) codePage.add(text.charAt(0));
    icu::UnicodeSet inContraction;
    for (icu::UnicodeSetIterator it(contractions); it.next();) {
        const icu::UnicodeString spelled =
            it.isString() ? it.getString() : icu::UnicodeString(it.getCodepoint());
        if (codePage.containsAll(spelled)) inContraction.addAll(spelled);
    }

    // The collation elements of each character as the element iterator gives
    // them (a long primary weight continues in a second, marked element),
    // merged into one primary weight each, zero for an element without one.
    std::array<std::vector<std::uint32_t>, 256> primaries;
    std::vector<int> simple;
    const icu::UnicodeString empty;
    for (int b = 0; b < 256; ++b) {
        const icu::UnicodeString& text = texts[static_cast<std::size_t>(b)];
        std::vector<std::uint32_t>& weights = primaries[static_cast<std::size_t>(b)];
        Kind kind = Complex;
        if (!inContraction.contains(text.charAt(0))) {
            std::unique_ptr<icu::CollationElementIterator> it(
                rules->createCollationElementIterator(text));
            for (std::int32_t ce = it->next(status);
                 U_SUCCESS(status) && ce != icu::CollationElementIterator::NULLORDER;
                 ce = it->next(status)) {
                if (ce == 0) continue;
                const auto primary =
                    static_cast<std::uint32_t>(icu::CollationElementIterator::primaryOrder(ce));
                if ((ce & kContinuationMarker) == kContinuationMarker && !weights.empty())
                    weights.back() |= primary;
                else
                    weights.push_back(primary << 16);
            }
            if (U_FAILURE(status)) return;
            if (weights.size() == 1 && weights.front() != 0)
                kind = Simple;
            else if (weights.empty() && collator.compare(text, empty, status) == UCOL_EQUAL)
                kind = Ignorable;
            else if (!weights.empty() && weights.size() <= kMaxExpansion)
                kind = Expanding;
        }
        kind_[static_cast<std::size_t>(b)] = kind;
        inContraction_[static_cast<std::size_t>(b)] = inContraction.contains(text.charAt(0));
        if (kind == Simple) simple.push_back(b);
    }

    // Ranks per level: places in the sort by the collator at that strength,
    // equal characters sharing one.
    Ranks primary{};
    const std::pair<icu::Collator::ECollationStrength, Ranks*> levels[] = {
        {icu::Collator::PRIMARY, &primary},
        {icu::Collator::SECONDARY, &secondary_},
        {icu::Collator::TERTIARY, &tertiary_}};
    for (const auto& [strength, ranks] : levels) {
        std::unique_ptr<icu::Collator> atLevel(collator.clone());
        if (!atLevel) return;
        atLevel->setStrength(strength);
        auto compare = [&](int a, int b) {
            UErrorCode s = U_ZERO_ERROR;
            return sign(atLevel->compare(texts[static_cast<std::size_t>(a)],
                                         texts[static_cast<std::size_t>(b)], s));
        };
        std::vector<int> sorted = simple;
        std::stable_sort(sorted.begin(), sorted.end(),
                         [&](int a, int b) { return compare(a, b) < 0; });
        std::uint16_t rank = 0;
        for (std::size_t i = 0; i < sorted.size(); ++i) {
            if (i == 0 || compare(sorted[i - 1], sorted[i]) != 0) ++rank;
            (*ranks)[static_cast<std::size_t>(sorted[i])] = rank;
        }
    }
    // The primary level as a sequence of ranks per byte: one for a simple
    // character; those of the simple characters of the same weights for an
    // expansion ("№" as "N" and "o"), whose characters are known at this level
    // only; none for an element without a primary weight.
    std::map<std::uint32_t, std::uint16_t> rankOfWeight;
    for (int b : simple)
        rankOfWeight[primaries[static_cast<std::size_t>(b)].front()] = primary[static_cast<std::size_t>(b)];
    for (int b = 0; b < 256; ++b) {
        const auto at = static_cast<std::size_t>(b);
        if (kind_[at] != Simple && kind_[at] != Expanding) continue;
        for (std::uint32_t weight : primaries[at]) {
            if (weight == 0) continue;
            const auto found = rankOfWeight.find(weight);
            if (found == rankOfWeight.end()) {
                kind_[at] = Complex;
                break;
            }
            primarySeq_[at][primaryLength_[at]++] = found->second;
        }
        if (kind_[at] == Complex) primaryLength_[at] = 0;
    }
    for (std::size_t b = 0; b < 256; ++b) complexByte_[b] = kind_[b] == Complex;
    usable_ = selfCheck(collator);
}

namespace {
// A walk along the primary ranks of a text: `Next` answers the next rank, 0
// at the end, -1 at a byte the table cannot weigh.
struct PrimaryWalk {
    std::string_view text;
    const std::array<std::array<std::uint16_t, AnsiCollationTable::kMaxExpansion>, 256>& seq;
    const std::array<std::uint8_t, 256>& length;
    const std::array<std::uint8_t, 256>& complex;
    std::size_t at = 0;
    std::uint8_t element = 0;

    int Next() {
        for (; at < text.size(); ++at, element = 0) {
            const auto byte = static_cast<unsigned char>(text[at]);
            if (complex[byte]) return -1;
            if (element < length[byte]) return seq[byte][element++];
        }
        return 0;
    }
};
}  // namespace

std::optional<int> AnsiCollationTable::comparePrimary(std::string_view a,
                                                      std::string_view b) const {
    // What follows a difference cannot change it, but the bytes up to it
    // must be ones the ranks describe.
    PrimaryWalk x{a, primarySeq_, primaryLength_, complexByte_};
    PrimaryWalk y{b, primarySeq_, primaryLength_, complexByte_};
    for (;;) {
        const int p = x.Next(), q = y.Next();
        if (p < 0 || q < 0) return std::nullopt;
        if (p != q) return p < q ? -1 : 1;
        if (p == 0) return 0;
    }
}

int AnsiCollationTable::compareLevel(std::string_view a, std::string_view b,
                                     const Ranks& ranks) const {
    std::size_t i = 0, j = 0;
    for (;;) {
        while (i < a.size() && kind_[static_cast<unsigned char>(a[i])] == Ignorable) ++i;
        while (j < b.size() && kind_[static_cast<unsigned char>(b[j])] == Ignorable) ++j;
        const bool aEnded = i == a.size(), bEnded = j == b.size();
        if (aEnded || bEnded) return aEnded == bEnded ? 0 : aEnded ? -1 : 1;
        const std::uint16_t x = ranks[static_cast<unsigned char>(a[i])];
        const std::uint16_t y = ranks[static_cast<unsigned char>(b[j])];
        if (x != y) return x < y ? -1 : 1;
        ++i;
        ++j;
    }
}

std::optional<int> AnsiCollationTable::Compare(std::string_view a, std::string_view b,
                                               bool ignoreCase, std::size_t shared) const {
    // A start the texts share weighs the same in both at every level, so the
    // rest decides, unless a contraction could reach across its end.
    std::size_t same = shared;
    const std::size_t shorter = std::min(a.size(), b.size());
    while (same < shorter && a[same] == b[same]) ++same;
    if (same > 0 && inContraction_[static_cast<unsigned char>(a[same - 1])]) return std::nullopt;
    a.remove_prefix(same);
    b.remove_prefix(same);
    if (const std::optional<int> r = comparePrimary(a, b); !r || *r != 0) return r;
    // Equal at the first level: an expansion's later weights are not known.
    for (std::string_view text : {a, b})
        for (char c : text)
            if (kind_[static_cast<unsigned char>(c)] == Expanding) return std::nullopt;
    if (const int r = compareLevel(a, b, secondary_)) return r;
    if (ignoreCase) return 0;
    return compareLevel(a, b, tertiary_);
}

bool AnsiCollationTable::selfCheck(const icu::Collator& collator) const {
    std::vector<char> bytes;
    for (int b = 0; b < 256; ++b)
        if (kind_[static_cast<std::size_t>(b)] != Complex) bytes.push_back(static_cast<char>(b));
    if (bytes.empty()) return false;
    std::unique_ptr<icu::Collator> secondary(collator.clone());
    if (!secondary) return false;
    secondary->setStrength(icu::Collator::SECONDARY);
    SampleRandom random;
    auto text = [&](std::uint32_t maxLength) {
        std::string s(random.Next(maxLength + 1), ' ');
        for (char& c : s) c = bytes[random.Next(static_cast<std::uint32_t>(bytes.size()))];
        return s;
    };
    for (int n = 0; n < 4000; ++n) {
        const std::string a = text(4);
        std::string b = n % 2 ? text(4) : a;
        // Half the pairs differ in one byte only, so that the later levels decide.
        if (n % 2 == 0 && !b.empty())
            b[random.Next(static_cast<std::uint32_t>(b.size()))] =
                bytes[random.Next(static_cast<std::uint32_t>(bytes.size()))];
        UErrorCode status = U_ZERO_ERROR;
        const icu::UnicodeString ua = unicodeOf(a), ub = unicodeOf(b);
        // A pair the table leaves to the collator cannot disagree with it.
        const std::optional<int> withCase = Compare(a, b, false);
        const std::optional<int> withoutCase = Compare(a, b, true);
        if ((withCase && *withCase != sign(collator.compare(ua, ub, status))) ||
            (withoutCase && *withoutCase != sign(secondary->compare(ua, ub, status))) ||
            U_FAILURE(status))
            return false;
    }
    return true;
}

}  // namespace kvarnis::os
