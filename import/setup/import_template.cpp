#include "import/setup/import_template.h"

#include <cerrno>
#include <climits>
#include <optional>
#include <system_error>

#include "import/engine/qimport.h"
#include "platform/os/code_page.h"
#include "platform/os/ini_file.h"
#include "platform/os/os_error.h"

namespace kvarnis::import {

namespace {

const char kFirstStep[] = "FIRST_STEP";
const char kXlsMap[] = "XLS_MAP";
const char kXlsOptions[] = "XLS_OPTIONS";
const char kBaseFormats[] = "BASE_FORMATS";
const char kBooleanTrue[] = "BOOLEAN_TRUE";
const char kBooleanFalse[] = "BOOLEAN_FALSE";
const char kNullValues[] = "NULL_VALUES";
const char kDataFormats[] = "DATA_FORMATS_";
const char kReplacements[] = "REPLACEMENTS_";
const char kLastStep[] = "LAST_STEP";
const char kKeyColumns[] = "KeyColumns";

std::string u8(const std::string& ansi) { return os::ansiToUtf8(ansi); }
std::string ansi(const std::string& utf8) { return os::utf8ToAnsi(utf8); }

// Section names carry the field name in capitals (of the code page, so that
// Cyrillic names are capitalised too), in the file's UTF-8.
std::string dataFormatsSection(const std::string& field) { return kDataFormats + u8(os::ansiUpperCase(field)); }
std::string replacementSection(const std::string& field, std::size_t index) {
    return kReplacements + u8(os::ansiUpperCase(field)) + "_" + std::to_string(index);
}

// The reason of an OsError for a message of ours: the system's reason when
// there is one, else the error's own sentence.
std::string reasonOf(const os::OsError& e) {
    return e.systemCode() != 0 ? os::systemReason(e.systemCode()) : std::string(e.what());
}

[[noreturn]] void failRead(const std::filesystem::path& file, const std::string& reason) {
    throw EQImportError("Не удается прочитать файл шаблона \"" + file.string() + "\": " + reason);
}
[[noreturn]] void failSave(const std::filesystem::path& file, const std::string& reason) {
    throw EQImportError("Не удается сохранить файл шаблона \"" + file.string() + "\": " + reason);
}

// --- Saving -------------------------------------------------------------------

std::string separatorText(char c) { return c == '\0' ? std::string() : u8(std::string(1, c)); }

void writeList(os::IniFile& ini, const char* section, const std::vector<std::string>& lines) {
    for (const std::string& line : lines)
        if (!line.empty()) ini.writeString(section, u8(line), "");
}

void writeFieldFormat(os::IniFile& ini, const std::string& field, const TQImportFieldFormat& f) {
    const std::string section = dataFormatsSection(field);
    // A counter, a constant and a null-with-default exclude each other: only
    // the strongest one is kept.
    if (f.GeneratorStep != 0) {
        ini.writeInteger(section, "GeneratorValue", f.GeneratorValue);
        ini.writeInteger(section, "GeneratorStep", f.GeneratorStep);
    } else if (!f.ConstantValue.empty()) {
        ini.writeString(section, "ConstantValue", u8(f.ConstantValue));
    } else if (!f.NullValue.empty() && !f.DefaultValue.empty()) {
        ini.writeString(section, "NullValue", u8(f.NullValue));
        ini.writeString(section, "DefaultValue", u8(f.DefaultValue));
    }
    if (!f.LeftQuote.empty()) ini.writeString(section, "LeftQuote", u8(f.LeftQuote));
    if (!f.RightQuote.empty()) ini.writeString(section, "RightQuote", u8(f.RightQuote));
    if (f.QuoteAction != qaNone) ini.writeInteger(section, "QuoteAction", f.QuoteAction);
    if (f.CharCase != iccNone) ini.writeInteger(section, "CharCase", f.CharCase);
    if (f.CharSet != icsNone) ini.writeInteger(section, "CharSet", f.CharSet);
    for (std::size_t i = 0; i < f.Replacements.size(); ++i) {
        const TQImportReplacement& r = f.Replacements[i];
        const std::string rs = replacementSection(field, i);
        ini.writeString(rs, "TextToFind", u8(r.TextToFind));
        ini.writeString(rs, "ReplaceWith", u8(r.ReplaceWith));
        ini.writeBool(rs, "IgnoreCase", r.IgnoreCase);
    }
}

void writeTemplate(os::IniFile& ini, const ImportSetup& s, const std::vector<std::string>& fields) {
    ini.writeInteger(kFirstStep, "ImportType", s.ImportType);
    ini.writeString(kFirstStep, "FileName", s.FileName);
    ini.writeBool(kFirstStep, "GoToLastPage", s.GoToLastPage);
    ini.writeBool(kFirstStep, "AutoSaveTemplate", s.AutoSaveTemplate);

    for (const auto& [field, range] : s.Map)
        if (!range.empty()) ini.writeString(kXlsMap, u8(field), u8(range));
    ini.writeInteger(kXlsOptions, "SkipCols", s.SkipCols);
    ini.writeInteger(kXlsOptions, "SkipRows", s.SkipRows);

    const TQImportFormats& f = s.Formats;
    ini.writeString(kBaseFormats, "DecimalSeparator", separatorText(f.DecimalSeparator));
    ini.writeString(kBaseFormats, "ThousandSeparator", separatorText(f.ThousandSeparator));
    ini.writeString(kBaseFormats, "ShortDateFormat", u8(f.ShortDateFormat));
    ini.writeString(kBaseFormats, "LongDateFormat", u8(f.LongDateFormat));
    ini.writeString(kBaseFormats, "DateSeparator", separatorText(f.DateSeparator));
    ini.writeString(kBaseFormats, "ShortTimeFormat", u8(f.ShortTimeFormat));
    ini.writeString(kBaseFormats, "LongTimeFormat", u8(f.LongTimeFormat));
    ini.writeString(kBaseFormats, "TimeSeparator", separatorText(f.TimeSeparator));
    writeList(ini, kBooleanTrue, f.BooleanTrue);
    writeList(ini, kBooleanFalse, f.BooleanFalse);
    writeList(ini, kNullValues, f.NullValues);

    for (const std::string& field : fields)
        if (const TQImportFieldFormat* format = s.fieldFormatOf(field)) writeFieldFormat(ini, field, *format);

    ini.writeBool(kLastStep, "CommitAfterDone", s.CommitAfterDone);
    ini.writeInteger(kLastStep, "CommitRecCount", s.CommitRecCount);
    ini.writeInteger(kLastStep, "ImportRecCount", s.ImportRecCount);
    ini.writeBool(kLastStep, "CloseAfterImport", s.CloseAfterImport);
    ini.writeBool(kLastStep, "EnableErrorLog", s.ErrorLog);
    ini.writeString(kLastStep, "ErrorLogFileName", s.ErrorLogFileName);
    ini.writeBool(kLastStep, "RewriteErrorLogFile", s.RewriteErrorLogFile);
    ini.writeBool(kLastStep, "ShowErrorLog", s.ShowErrorLog);
    ini.writeInteger(kLastStep, "ImportMode", s.ImportMode);
    ini.writeInteger(kLastStep, "AddType", s.AddType);

    ini.eraseSection(kKeyColumns);
    for (const std::string& key : s.KeyColumns)
        if (!key.empty()) ini.writeString(kKeyColumns, u8(key), "");
}

// --- Loading --------------------------------------------------------------------

void readBool(const os::IniFile& ini, const char* section, const char* key, bool& target) {
    if (ini.hasKey(section, key)) target = ini.readBool(section, key, target);
}

// An integer in [least, most]; a value outside (or not a number) keeps the target.
template <typename T>
void readInteger(const os::IniFile& ini, const std::string& section, const char* key, T& target,
                 long long least, long long most) {
    if (!ini.hasKey(section, key)) return;
    const long long value = ini.readInteger(section, key, LLONG_MIN);
    if (value >= least && value <= most) target = static_cast<T>(value);
}

// An enumeration stored as its ordinal; ordinals it does not have keep the target.
template <typename E>
void readOrdinal(const os::IniFile& ini, const std::string& section, const char* key, E& target, E last) {
    int ordinal = target;
    readInteger(ini, section, key, ordinal, 0, last);
    target = static_cast<E>(ordinal);
}

void readString(const os::IniFile& ini, const std::string& section, const char* key, std::string& target) {
    if (ini.hasKey(section, key)) target = ansi(ini.readString(section, key));
}

void readSeparator(const os::IniFile& ini, const char* key, char& target) {
    const std::string text = ansi(ini.readString(kBaseFormats, key));
    if (!text.empty()) target = text.front();
}

std::vector<std::string> readList(const os::IniFile& ini, const char* section) {
    std::vector<std::string> lines;
    for (const std::string& key : ini.keys(section)) lines.push_back(ansi(key));
    return lines;
}

bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// The field format kept in the file for `field`; nullopt when the file keeps
// none (no DATA_FORMATS_ section and no replacements).
std::optional<TQImportFieldFormat> readFieldFormat(const os::IniFile& ini, const std::string& field) {
    const std::string section = dataFormatsSection(field);
    const bool hasFormats = !ini.keys(section).empty();
    const bool hasReplacements = !ini.keys(replacementSection(field, 0)).empty();
    if (!hasFormats && !hasReplacements) return std::nullopt;
    TQImportFieldFormat f;
    f.FieldName = field;
    readInteger(ini, section, "GeneratorValue", f.GeneratorValue, LLONG_MIN + 1, LLONG_MAX);
    readInteger(ini, section, "GeneratorStep", f.GeneratorStep, LLONG_MIN + 1, LLONG_MAX);
    readString(ini, section, "ConstantValue", f.ConstantValue);
    readString(ini, section, "NullValue", f.NullValue);
    readString(ini, section, "DefaultValue", f.DefaultValue);
    // A null text without a default does nothing on import and is never
    // saved; one put in the file by hand is dropped the same way.
    if (f.DefaultValue.empty()) f.NullValue.clear();
    readString(ini, section, "LeftQuote", f.LeftQuote);
    readString(ini, section, "RightQuote", f.RightQuote);
    readOrdinal(ini, section, "QuoteAction", f.QuoteAction, qaRemove);
    readOrdinal(ini, section, "CharCase", f.CharCase, iccUpperFirstWord);
    readOrdinal(ini, section, "CharSet", f.CharSet, icsOem);
    for (std::size_t i = 0;; ++i) {
        const std::string rs = replacementSection(field, i);
        if (ini.keys(rs).empty()) break;
        TQImportReplacement r;
        readString(ini, rs, "TextToFind", r.TextToFind);
        readString(ini, rs, "ReplaceWith", r.ReplaceWith);
        r.IgnoreCase = ini.readBool(rs, "IgnoreCase", false);
        f.Replacements.push_back(std::move(r));
    }
    return f;
}

// The fields the file keeps formats for, found from its section names: the
// capitals of DATA_FORMATS_<FIELD> and REPLACEMENTS_<FIELD>_<i>, in the file's
// order, each once. `spellings` gives a name its own letter case back.
std::vector<std::string> fieldsInFile(const os::IniFile& ini, const std::vector<std::string>& spellings) {
    std::vector<std::string> fields;
    auto add = [&](const std::string& upperUtf8) {
        const std::string upper = ansi(upperUtf8);
        if (upper.empty()) return;
        for (const std::string& f : fields)
            if (os::ansiEqualIgnoringCase(f, upper)) return;
        std::string name = upper;
        for (const std::string& s : spellings)
            if (os::ansiEqualIgnoringCase(s, upper)) {
                name = s;
                break;
            }
        fields.push_back(name);
    };
    for (const std::string& section : ini.sections()) {
        if (startsWith(section, kDataFormats)) {
            add(section.substr(sizeof kDataFormats - 1));
        } else if (startsWith(section, kReplacements)) {
            const std::string rest = section.substr(sizeof kReplacements - 1);
            const std::size_t underscore = rest.rfind('_');
            if (underscore == std::string::npos || underscore + 1 == rest.size() ||
                rest.find_first_not_of("0123456789", underscore + 1) != std::string::npos)
                continue;
            add(rest.substr(0, underscore));
        }
    }
    return fields;
}

void readTemplate(const os::IniFile& ini, ImportSetup& s, const std::vector<std::string>* destinationFields,
                  const TemplateLoadGuards& guards) {
    readOrdinal(ini, kFirstStep, "ImportType", s.ImportType, aiCSV);
    if (ini.hasKey(kFirstStep, "FileName")) s.FileName = ini.readString(kFirstStep, "FileName");
    if (!guards.GoToLastPage) readBool(ini, kFirstStep, "GoToLastPage", s.GoToLastPage);
    if (!guards.AutoSaveTemplate) readBool(ini, kFirstStep, "AutoSaveTemplate", s.AutoSaveTemplate);

    s.Map.clear();
    for (const std::string& key : ini.keys(kXlsMap)) {
        const std::string range = ini.readString(kXlsMap, key);
        if (!range.empty()) s.Map.emplace_back(ansi(key), ansi(range));
    }
    readInteger(ini, kXlsOptions, "SkipCols", s.SkipCols, 0, INT_MAX);
    readInteger(ini, kXlsOptions, "SkipRows", s.SkipRows, 0, INT_MAX);

    TQImportFormats& f = s.Formats;
    readSeparator(ini, "DecimalSeparator", f.DecimalSeparator);
    readSeparator(ini, "ThousandSeparator", f.ThousandSeparator);
    readString(ini, kBaseFormats, "ShortDateFormat", f.ShortDateFormat);
    readString(ini, kBaseFormats, "LongDateFormat", f.LongDateFormat);
    readSeparator(ini, "DateSeparator", f.DateSeparator);
    readString(ini, kBaseFormats, "ShortTimeFormat", f.ShortTimeFormat);
    readString(ini, kBaseFormats, "LongTimeFormat", f.LongTimeFormat);
    readSeparator(ini, "TimeSeparator", f.TimeSeparator);
    f.BooleanTrue = readList(ini, kBooleanTrue);
    f.BooleanFalse = readList(ini, kBooleanFalse);
    f.NullValues = readList(ini, kNullValues);

    std::vector<std::string> keyColumns = readList(ini, kKeyColumns);
    std::vector<std::string> fields;
    if (destinationFields) {
        fields = *destinationFields;
    } else {
        std::vector<std::string> spellings;
        for (const auto& entry : s.Map) spellings.push_back(entry.first);
        spellings.insert(spellings.end(), keyColumns.begin(), keyColumns.end());
        for (const TQImportFieldFormat& format : s.FieldFormats) spellings.push_back(format.FieldName);
        fields = fieldsInFile(ini, spellings);
    }
    s.FieldFormats.clear();
    for (const std::string& field : fields)
        if (auto format = readFieldFormat(ini, field)) s.FieldFormats.push_back(std::move(*format));

    if (!guards.CommitAfterDone) readBool(ini, kLastStep, "CommitAfterDone", s.CommitAfterDone);
    readInteger(ini, kLastStep, "CommitRecCount", s.CommitRecCount, 0, INT_MAX);
    readInteger(ini, kLastStep, "ImportRecCount", s.ImportRecCount, 0, INT_MAX);
    if (!guards.CloseAfterImport) readBool(ini, kLastStep, "CloseAfterImport", s.CloseAfterImport);
    readBool(ini, kLastStep, "EnableErrorLog", s.ErrorLog);
    if (ini.hasKey(kLastStep, "ErrorLogFileName")) {
        s.ErrorLogFileName = ini.readString(kLastStep, "ErrorLogFileName");
        s.ErrorLogFromTemplate = true;
    }
    if (!guards.RewriteErrorLogFile) readBool(ini, kLastStep, "RewriteErrorLogFile", s.RewriteErrorLogFile);
    if (!guards.ShowErrorLog) s.ShowErrorLog = ini.readBool(kLastStep, "ShowErrorLog", true);
    readOrdinal(ini, kLastStep, "ImportMode", s.ImportMode, qimDeleteOrInsert);
    readOrdinal(ini, kLastStep, "AddType", s.AddType, qatInsert);

    s.KeyColumns = std::move(keyColumns);
}

void load(const std::filesystem::path& file, ImportSetup& setup, const std::vector<std::string>* fields,
          const TemplateLoadGuards& guards) {
    // The settings store reads a missing file as empty; a template that is
    // not there is an error here.
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    if (!std::filesystem::exists(status)) failRead(file, os::systemReason(ENOENT));
    if (std::filesystem::is_directory(status)) failRead(file, os::systemReason(EISDIR));
    try {
        const os::IniFile ini(file);
        // Read into a copy, so that a failure leaves the caller's setup as it was.
        ImportSetup loaded = setup;
        readTemplate(ini, loaded, fields, guards);
        setup = std::move(loaded);
    } catch (const os::OsError& e) {
        failRead(file, reasonOf(e));
    }
}

}  // namespace

void saveImportTemplate(const ImportSetup& setup, const std::vector<std::string>& destinationFields,
                        const std::filesystem::path& file) {
    try {
        os::IniFile ini(file);
        for (const std::string& section : ini.sections()) ini.eraseSection(section);
        writeTemplate(ini, setup, destinationFields);
        ini.save();
    } catch (const os::OsError& e) {
        failSave(file, reasonOf(e));
    }
}

void loadImportTemplate(const std::filesystem::path& file, ImportSetup& setup, const TemplateLoadGuards& guards) {
    load(file, setup, nullptr, guards);
}

void loadImportTemplate(const std::filesystem::path& file, ImportSetup& setup,
                        const std::vector<std::string>& destinationFields, const TemplateLoadGuards& guards) {
    load(file, setup, &destinationFields, guards);
}

}  // namespace kvarnis::import
