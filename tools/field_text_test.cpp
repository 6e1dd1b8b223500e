#include "tools/field_text.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "dbengine/values/platform_errors.h"

namespace kvarnis::tools {
namespace {

using engine::StorageType;
using S = StorageType;

TEST(FieldText, ReadsEachTypeAndWritesItBack) {
    struct Case {
        const char* text;
        StorageType type;
        const char* shown;  // nullptr: the same as the text
    };
    const Case cases[] = {
        {"-32768", S::Smallint, nullptr},
        {"255", S::Byte, nullptr},
        {"4294967295", S::Cardinal, nullptr},
        {"-9223372036854775808", S::Largeint, nullptr},
        {"1.5e3", S::Double, "1500"},
        {"0.1", S::Single, "0.10000000149011612"},
        {"12.25", S::Currency, nullptr},
        {"TRUE", S::Logical, "true"},
        {"0", S::Logical, "false"},
        {"2024-02-29", S::Date, nullptr},
        {"23:59:59", S::Time, nullptr},
        {"08:00:00.5", S::Time, "08:00:00.500"},
        {"2024-02-29 08:30:00.125", S::DateTime, nullptr},
        {"2024-02-29 08:30:00", S::DateTime, nullptr},
        {"2024-02-29", S::DateTime, "2024-02-29 00:00:00"},
        {"Привет", S::AnsiString, nullptr},
        {"Ω≈", S::WideString, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const engine::TABSVariant value = ValueFromText(c.text, c.type, 6);
        EXPECT_EQ(value.type(), c.type);
        EXPECT_EQ(TextOfValue(value), c.shown ? c.shown : c.text);
    }
}

TEST(FieldText, RefusesWhatTheTypeCannotHold) {
    struct Case {
        const char* text;
        StorageType type;
        const char* message;
    };
    // An integer that would wrap around, text that is not a value, a string
    // that would be cut.
    const Case cases[] = {
        {"32768", S::Smallint, "'32768' is not a valid integer value"},
        {"-1", S::Word, "'-1' is not a valid integer value"},
        {"1.5", S::Integer, "'1.5' is not a valid integer value"},
        {"1,5", S::Double, "'1,5' is not a valid floating point value"},
        {"yes", S::Logical, "'yes' is not a valid boolean value"},
        {"2024-02-30", S::Date, "'2024-02-30' is not a valid date"},
        {"2024-02-01 10:00:00", S::Date, "'2024-02-01 10:00:00' is not a valid date"},
        {"24:00:00", S::Time, "'24:00:00' is not a valid time"},
        {"10:00:00.1234", S::Time, "'10:00:00.1234' is not a valid time"},
        {"2024-02-29.5", S::DateTime, "'2024-02-29.5' is not a valid date and time"},
        {"Семь букв", S::AnsiString, "text of 9 characters does not fit a field of size 6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            ValueFromText(c.text, c.type, 6);
            ADD_FAILURE() << "accepted";
        } catch (const std::exception& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
    EXPECT_THROW(ValueFromText("x", S::Blob, 0), std::invalid_argument);
}

}  // namespace
}  // namespace kvarnis::tools
