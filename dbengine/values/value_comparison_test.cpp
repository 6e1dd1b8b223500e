#include "dbengine/values/value_comparison.h"

#include <gtest/gtest.h>

#include "dbengine/core/abs_exception.h"
#include "dbengine/values/test_locale.h"
#include "dbengine/values/text_buffer_comparison.h"
#include "dbengine/values/value_test_support.h"
#include "platform/os/code_page.h"

namespace kvarnis::engine {
namespace {

using namespace kvarnis::engine::testing;
using S = StorageType;
using ValueComparisonTest = RussianLocaleTest;

ValueRef ref(const RawValue& v) { return {v.bytes.data(), static_cast<std::int32_t>(v.bytes.size()), v.type, false}; }

int compare(const RawValue& l, const RawValue& r, bool ignoreCase = false, std::int32_t partial = -1) {
    return CompareBuffers(ref(l), ref(r), ignoreCase, partial);
}

RawValue cyr(const char* utf8) { return ansi(os::utf8ToAnsi(utf8)); }

TEST_F(ValueComparisonTest, NullCodesComeFirst) {
    const RawValue one = i32(1);
    ValueRef nullRef{nullptr, 0, S::Integer, false};  // no buffer counts as null
    ValueRef flagged = ref(one);
    flagged.isNull = true;
    EXPECT_EQ(CompareBuffers(nullRef, ref(one), false), cmpLeftNull);
    EXPECT_EQ(CompareBuffers(ref(one), flagged, false), cmpRightNull);
    EXPECT_EQ(CompareBuffers(flagged, nullRef, false), cmpBothNull);
    // Nulls answer before any type check.
    const RawValue b = blob("x");
    EXPECT_EQ(CompareBuffers(ref(b), nullRef, false), cmpRightNull);
    // A buffer too short for its type holds no value and is never read past its end.
    const ValueRef shortRef{one.bytes.data(), 2, S::Largeint, false};
    EXPECT_EQ(CompareBuffers(shortRef, ref(one), false), cmpLeftNull);
}

TEST_F(ValueComparisonTest, NumbersDatesAndLogicals) {
    struct Case {
        RawValue l, r;
        int expected;
    };
    const Case cases[] = {
        {i8(-1), i8(1), cmpLess},
        {u8(255), u8(1), cmpGreater},          // unsigned keeps its order
        {u32(4000000000u), u32(1), cmpGreater},
        {i64(INT64_MIN), i64(INT64_MAX), cmpLess},
        {f32(1.5f), f32(1.5f), cmpEqual},
        {f80(1.0L / 3), f80(1.0L / 3 + 1e-19L), cmpLess},  // below double precision
        {money(-2), money(-3), cmpGreater},
        {dayValue(kEmptyDate), date(1, 1, 1), cmpLess},
        {time(10, 0, 0), time(9, 59, 59), cmpGreater},
        {dateTime(2007, 5, 14, 0, 0, 0), dateTime(2007, 5, 13, 23, 59, 59), cmpGreater},  // day first
        {dateTime(2007, 5, 14, 1, 0, 0), dateTime(2007, 5, 14, 2, 0, 0), cmpLess},
        {logical(false), logical(true), cmpLess},
        {RawValue{S::Logical, {1, 0}}, logical(true), cmpEqual},  // any non-zero is true
        // Unequal types meet in the promoted type.
        {i8(-1), u16(65535), cmpLess},  // integers compare by value, not in the promoted type
        {u16(65535), i8(-1), cmpGreater},
        {u8(255), i8(-1), cmpGreater},
        {i64(-1), u32(4294967295u), cmpLess},
        {i32(2), f64(2.5), cmpLess},
        {u32(4000000000u), i32(-1), cmpGreater},
        {ansi("2007-05-14"), date(2007, 5, 14), cmpEqual},   // the string reads as a date
        {date(2007, 5, 14), ansi("14.05.2007"), cmpEqual},
        {ansi("10:20:30"), time(10, 20, 31), cmpLess},
        {date(2007, 5, 14), dateTime(2007, 5, 14, 0, 0, 1), cmpLess},
        {i32(10), ansi("9"), cmpLess},  // the number becomes text: "10" before "9"
        {logical(true), i32(1), cmpEqual},
    };
    for (const auto& c : cases) EXPECT_EQ(compare(c.l, c.r), c.expected) << c.l << " vs " << c.r;
}

TEST_F(ValueComparisonTest, StringsFollowTheLocaleCollation) {
    struct Case {
        RawValue l, r;
        bool ignoreCase;
        std::int32_t partial;
        int expected;
    };
    const Case cases[] = {
        {cyr("Борис"), cyr("Анна"), false, -1, cmpGreater},
        {cyr("ёж"), cyr("жук"), false, -1, cmpLess},        // Ё sorts with Е, before Ж
        {cyr("яблоко"), cyr("Ящик"), false, -1, cmpLess},
        {cyr("Иванов"), cyr("иванов"), true, -1, cmpEqual},
        {cyr("Иванов"), cyr("иванов"), false, -1, cmpGreater},  // lower case first
        {cyr("Иванов"), cyr("Ив"), false, 2, cmpEqual},       // a prefix over two characters
        {cyr("Иванов"), cyr("иВ"), true, 2, cmpEqual},
        {cyr("Иванов"), cyr("Ив"), false, -1, cmpGreater},
        {cyr("Ив"), cyr("Иванов"), false, 5, cmpLess},        // the shorter counts whole
        {cyr("co-op"), cyr("coop"), false, -1, cmpLess},      // a hyphen sorts as a symbol
        {wide(u"Ёлка"), wide(u"ёлка"), true, -1, cmpEqual},
        {wide(u"Борис"), wide(u"Анна"), false, -1, cmpGreater},
        {wide(u"Борис"), cyr("Борис"), false, -1, cmpEqual},   // ANSI meets wide as wide
        {ansi("abc", S::Memo), ansi("ABC", S::Memo), true, -1, cmpEqual},
        {ansi("abd", S::Memo), ansi("abc"), false, -1, cmpGreater},
        {RawValue{S::Bytes, {'a', 'b', 0}}, RawValue{S::Bytes, {'a', 'c', 0}}, false, -1, cmpLess},
        // Fixed buffers as keys hold them: the text ends at the first zero
        // byte, whatever follows it, also inside the eight bytes compared at
        // once, and texts that share long starts part where they differ.
        {RawValue{S::FixedAnsiString, {'a', 'b', 0, 'x', 'y'}},
         RawValue{S::FixedAnsiString, {'a', 'b', 0, 'z', 'z'}}, false, -1, cmpEqual},
        {RawValue{S::FixedAnsiString, {'a', 'b', 0, 'x', 'y', 'z', 'q', 'r', 's', 't'}},
         RawValue{S::FixedAnsiString, {'a', 'b', 'c', 0, 'y', 'z', 'q', 'r', 's', 't'}}, false, -1, cmpLess},
        {cyr("Трубопровод подачи №12"), cyr("Трубопровод подачи №12"), false, -1, cmpEqual},
        {cyr("Трубопровод подачи №12"), cyr("Трубопровод подачи №1"), false, -1, cmpGreater},
        {cyr("Трубопровод подачи №12"), cyr("Трубопровод обратный №12"), false, -1, cmpGreater},
        {cyr("Трубопровод подачи №12"), cyr("трубопровод подачи №12"), false, -1, cmpGreater},
        {cyr("Трубопровод подачи №12"), cyr("трубопровод подачи №13"), true, -1, cmpLess},
        {cyr("Трубопровод подачи №12"), cyr("Трубопровод подачи №13"), false, 20, cmpEqual},
        {cyr("Трубопровод-подача"), cyr("Трубопроводподача"), false, -1, cmpLess},
        {cyr("abcdefgh"), cyr("abcdefghi"), false, -1, cmpLess},  // parting at a word's end
        {cyr("abcdefgh"), cyr("abcdefgH"), false, -1, cmpLess},
    };
    for (const auto& c : cases)
        EXPECT_EQ(compare(c.l, c.r, c.ignoreCase, c.partial), c.expected) << c.l << " vs " << c.r;
}

// Texts by their letters alone: an order only where case and accents cannot
// change it, which is what an index search for a prefix may rely on.
TEST_F(ValueComparisonTest, LettersOrderOnlyWhereCaseAndAccentsCannotChangeIt) {
    struct Case {
        const char* l;
        const char* r;
        std::int32_t partial;
        int expected;  // sign
    };
    const Case cases[] = {
        {"тэц-2 насос", "ТЭЦ", 3, 0},  // the same letters in another case
        {"ТЭЦ-1 котел", "ТЭЦ", 3, 0},
        {"тэю", "ТЭЦ", 3, 1},  // Ю after Ц whatever the case before it
        {"Тэа", "ТЭЦ", 3, -1},
        {"ТЭ", "ТЭЦ", 3, -1},  // fewer letters
        {"ТЭЦ", "Тэ", -1, 1},
        {"ёлка", "ель", 1, 0},  // Ё is Е with an accent
        {"ёлка", "ель", 3, 0},  // the accent leaves the letters' order to the collator
        {"жук", "еж", 1, 1},
        {"жук", "ёж", 1, 0},  // Ё weighs as more than one letter
        {"№5", "N", 1, 0},    // and so does №
        {"Abc", "aB", 2, 0},
        {"abc", "ABD", -1, -1},
        {"b", "AB", 1, 1},
        {"Шум 12", "ТЭЦ", 3, 1},
        {"", "", -1, 0},
    };
    for (const auto& c : cases) {
        const RawValue l = cyr(c.l), r = cyr(c.r);
        const int sign = CompareAnsiLetters(ref(l), ref(r), c.partial);
        EXPECT_EQ((sign > 0) - (sign < 0), c.expected) << c.l << " vs " << c.r;
        const int back = CompareAnsiLetters(ref(r), ref(l), c.partial);
        EXPECT_EQ((back > 0) - (back < 0), -c.expected) << c.r << " vs " << c.l;
    }
}

TEST_F(ValueComparisonTest, Failures) {
    struct Case {
        RawValue l, r;
        int code;
        const char* message;
    };
    const Case cases[] = {
        {i32(1), blob("x"), 30044, "Cannot compare Incompatible DataTypes: 'INTEGER' and 'BLOB' - Native error: 30044"},
        {logical(true), date(2007, 1, 1), 30044,
         "Cannot compare Incompatible DataTypes: 'LOGICAL' and 'DATE' - Native error: 30044"},
        {ansi("x", S::Memo), i32(1), 30044, "Cannot compare Incompatible DataTypes: 'MEMO' and 'INTEGER' - Native error: 30044"},
        {blob("x"), blob("x"), 30047, "Unknown DataType: 'BLOB' - Native error: 30047"},
        {RawValue{S::Memo, {0}}, ansi("x"), 30140, "Value is Null - Native error: 30140"},  // empty memo text
    };
    for (const auto& c : cases) {
        try {
            compare(c.l, c.r);
            ADD_FAILURE() << c.message;
        } catch (const EABSException& e) {
            EXPECT_EQ(e.nativeError(), c.code);
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

}  // namespace
}  // namespace kvarnis::engine
