#include "platform/os/collation.h"

#include <unicode/coll.h>
#include <unicode/locid.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "platform/os/ansi_collation_table.h"
#include "platform/os/code_page.h"
#include "platform/os/os_error.h"
#include "platform/os/regional_settings.h"

namespace kvarnis::os {

namespace {

// One collator per strength for the current user locale, made on first use and
// made again when the locale changes. Per thread, because an ICU collator
// must not be used by two threads at once.
struct Collators {
    std::string locale;
    std::unique_ptr<icu::Collator> byStrength[2];  // [0] case-sensitive, [1] ignoring case
};

icu::Collator& collator(bool ignoreCase) {
    thread_local Collators cache;
    const std::string& locale = userLocale();
    if (cache.locale != locale) {
        cache.byStrength[0].reset();
        cache.byStrength[1].reset();
        cache.locale = locale;
    }
    std::unique_ptr<icu::Collator>& slot = cache.byStrength[ignoreCase ? 1 : 0];
    if (!slot) {
        UErrorCode status = U_ZERO_ERROR;
        slot.reset(icu::Collator::createInstance(icu::Locale(locale.c_str()), status));
        if (U_FAILURE(status) || !slot) {
            slot.reset();
            throw OsError("Не удается создать правила сравнения строк для языка \"" + locale +
                          "\": " + u_errorName(status));
        }
        // Tertiary tells case apart; secondary still tells accents apart, so with
        // case ignored "Ё" equals "ё" but not "е", as with NORM_IGNORECASE.
        // Punctuation keeps its weight (hyphens and apostrophes sort before letters),
        // and canonically equivalent spellings compare equal.
        slot->setStrength(ignoreCase ? icu::Collator::SECONDARY : icu::Collator::TERTIARY);
        slot->setAttribute(UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, status);
        slot->setAttribute(UCOL_NORMALIZATION_MODE, UCOL_ON, status);
    }
    return *slot;
}

int sign(UCollationResult r) { return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0; }

// The per-byte order of the current locale and ANSI code page, made on first
// use and made again when either changes; per thread, as the collators.
const AnsiCollationTable* ansiTable() {
    struct Cache {
        std::string locale, codePage;
        std::unique_ptr<AnsiCollationTable> table;
        // The settings' generations when the names were last compared: an
        // index search asks for the table at every key it compares.
        unsigned settings = 0, codePages = 0;
    };
    thread_local Cache cache;
    const unsigned settings = regionalSettingsGeneration(), codePages = ansiCodePageGeneration();
    if (!cache.table || cache.settings != settings || cache.codePages != codePages) {
        const std::string& locale = userLocale();
        const std::string& codePage = ansiCodePage();
        if (!cache.table || cache.locale != locale || cache.codePage != codePage) {
            cache.table = std::make_unique<AnsiCollationTable>(collator(false));
            cache.locale = locale;
            cache.codePage = codePage;
        }
        cache.settings = settings;
        cache.codePages = codePages;
    }
    return cache.table->Usable() ? cache.table.get() : nullptr;
}

}  // namespace

// Identical text always collates equal, with or without case, so index
// searches that meet their own key skip the conversion and the collator.
int compareUtf16(std::u16string_view a, std::u16string_view b, bool ignoreCase) {
    if (a == b) return 0;
    UErrorCode status = U_ZERO_ERROR;
    return sign(collator(ignoreCase)
                    .compare(a.data(), static_cast<int32_t>(a.size()), b.data(),
                             static_cast<int32_t>(b.size()), status));
}

int compareAnsi(std::string_view a, std::string_view b, bool ignoreCase) {
    return compareAnsiSharing(a, b, 0, ignoreCase);
}

int compareAnsiSharing(std::string_view a, std::string_view b, std::size_t shared,
                       bool ignoreCase) {
    const std::size_t shorter = std::min(a.size(), b.size());
    while (shared < shorter && a[shared] == b[shared]) ++shared;
    if (shared == a.size() && shared == b.size()) return 0;
    if (const AnsiCollationTable* table = ansiTable()) {
        if (shared < shorter)
            if (const std::optional<int> r = table->CompareAtDifference(a, b, shared)) return *r;
        if (const std::optional<int> r = table->Compare(a, b, ignoreCase, shared)) return *r;
    }
    return compareAnsiByCollator(a, b, ignoreCase);
}

int compareAnsiAtDifference(std::string_view a, std::string_view b, std::size_t at) {
    if (const AnsiCollationTable* table = ansiTable())
        if (const std::optional<int> r = table->CompareAtDifference(a, b, at)) return *r;
    return 0;
}

int compareAnsiByCollator(std::string_view a, std::string_view b, bool ignoreCase) {
    if (a == b) return 0;
    // Reused per thread: the buffers keep their capacity between comparisons.
    thread_local std::u16string wideA, wideB;
    ansiToUtf16(a, wideA);
    ansiToUtf16(b, wideB);
    return compareUtf16(wideA, wideB, ignoreCase);
}

int compareUtf8(std::string_view a, std::string_view b, bool ignoreCase) {
    if (a == b) return 0;
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult r =
        collator(ignoreCase)
            .compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
                         icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
    return sign(r);
}

}  // namespace kvarnis::os
