#pragma once
// Field values as the text of kvarnis-db's files and listings.
//
//   type                        text
//   strings, GUID, memo         the characters (UTF-8 on the command line)
//   integers                    decimal, optional sign
//   reals, currency             decimal with "." whatever the locale says,
//                               optional exponent
//   date                        YYYY-MM-DD
//   time                        HH:MM:SS, with .mmm when there are milliseconds
//                               (reading takes one to three digits)
//   date-time, timestamp        YYYY-MM-DD HH:MM:SS (the time may be left out
//                               when reading)
//   logical                     true / false (reading also takes 1 / 0, any case)
// BLOB, graphic, bytes and varbytes values cannot be read from text.

#include <string>
#include <string_view>

#include "dbengine/values/abs_variant.h"

namespace kvarnis::tools {

// The value of UTF-8 `text` in `type` (a storage type other than the BLOB and
// byte-string types). Text that is not of the type's form, or an integer out
// of the type's range, raises engine::EConvertError with the platform's
// message ("'%s' is not a valid integer value", ...) and the text in ANSI.
// A string longer than `size` characters raises std::length_error: the engine
// would keep only what fits, and a silently cut value is lost data.
engine::TABSVariant ValueFromText(std::string_view text, engine::StorageType type,
                                  std::int32_t size);

// UTF-8 text of a value ("" for null), as kvarnis-db dump shows it: reals
// through double, bytes and varbytes as 0x and their bytes in hex, a
// date-time without a date as its time. A BLOB-typed value gives its size in
// bytes in angle brackets (record BLOBs are read through their streams).
std::string TextOfValue(const engine::TABSVariant& value);

}  // namespace kvarnis::tools
