/*
 * Runs an import: rows come from the source through virtual methods, pass through the import row
 * row_ as texts, and are written to the dataset as converted values. Execute checks the settings,
 * lets the source read itself, then calls Prepare, RowLoop and Finish. For each source row the
 * loop calls FillRow and ProcessRow; an exception from ProcessRow becomes an entry in errors_ and
 * the loop goes on, while a field that does not convert is only reported. Row counts, the row
 * number for messages and the cancel flags are members shared by these steps and reset for a new
 * run.
 */
#include "import/engine/qimport.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <limits>

#include "import/engine/value_conversion.h"
#include "import/xls/xls_error.h"
#include "platform/os/code_page.h"
#include "platform/os/date_time_format.h"
#include "platform/os/file.h"

namespace kvarnis::import {

using dataset::TField;
using dataset::TFieldValue;

namespace {

bool validUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // The high bits of the lead byte give the sequence length: 0xD0 shifted right by 5 is 6,
        // so two bytes. A continuation byte in lead position matches no case and gives 0, which
        // fails the check below.
        std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return false;
        i += n;
    }
    return true;
}

// Messages of the dataset layer may carry ANSI names; the error list is UTF-8.
std::string messageText(const char* what) {
    std::string_view s(what);
    return validUtf8(s) ? std::string(s) : os::ansiToUtf8(s);
}

std::string utf8(const std::string& ansi) { return os::ansiToUtf8(ansi); }

std::string joinNames(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) {
        if (!out.empty()) out += ';';
        out += n;
    }
    return out;
}

bool inEditState(const dataset::TDataSet& ds) {
    return ds.State() == dataset::dsEdit || ds.State() == dataset::dsInsert;
}

// Starts the desktop's viewer for the file without waiting for it.
void openWithViewer(const std::filesystem::path& path) {
    // Two forks: the first child exits at once, so waitpid returns quickly and leaves no zombie,
    // while the grandchild lives on without a parent that must wait for it. _exit keeps both from
    // running the exit handlers and flushing the stream buffers copied from this process.
    const pid_t child = ::fork();
    if (child == 0) {
        if (::fork() == 0) {
            ::execlp("xdg-open", "xdg-open", path.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::_exit(0);
    }
    if (child > 0) ::waitpid(child, nullptr, 0);
}

}  // namespace

// --- TQImportRow -------------------------------------------------------------------

TQImportCol* TQImportRow::ColByName(std::string_view name) {
    for (TQImportCol& c : cols_)
        if (os::ansiEqualIgnoringCase(c.Name, name)) return &c;
    return nullptr;
}

const TQImportCol* TQImportRow::ColByName(std::string_view name) const {
    return const_cast<TQImportRow*>(this)->ColByName(name);
}

TQImportCol& TQImportRow::Add(TQImportCol col) {
    cols_.push_back(std::move(col));
    return cols_.back();
}

// --- TQImport2 ---------------------------------------------------------------------

TQImport2::TQImport2() : OpenLogFile(openWithViewer) {}
TQImport2::~TQImport2() = default;

std::string TQImport2::MapName(const std::string& line) {
    // Without "=" find returns npos, so the whole line is the name. "CODE = A" gives "CODE".
    return trimText(line.substr(0, line.find('=')));
}

std::string TQImport2::MapValue(const std::string& line) {
    // Only the first "=" splits the line, so a value may contain more of them. Unlike the name,
    // the value keeps its blanks: "CODE = A" gives " A".
    const std::size_t eq = line.find('=');
    return eq == std::string::npos ? std::string() : line.substr(eq + 1);
}

std::filesystem::path TQImport2::UserDataFolder() {
    // A variable that is set but empty counts as not set.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) return std::filesystem::path(data) / "Kvarnis";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home ? home : "/tmp") / ".local" / "share" / "Kvarnis";
}

std::filesystem::path TQImport2::DefaultLogFolder() {
    std::filesystem::path dir = os::executableDirectory();
    if (!dir.empty() && ::access(dir.c_str(), W_OK) == 0) return dir;
    return UserDataFolder();
}

bool TQImport2::Execute() {
    // Results of the previous run stay readable until here. The cancel flag is cleared too, so a
    // Cancel() made before Execute has no effect.
    canceled_ = false;
    stopped_ = false;
    errors_.clear();
    importedRecs_ = 0;
    totalRecCount_ = 0;
    lastCommitTotal_ = 0;
    rowState_ = qrsNone;
    logPath_.clear();

    CheckProperties();
    runSettings_ = Formats.Settings();
    // The whole source is read before anything is changed: a damaged file
    // ends the run here with the table, the controls and the log untouched.
    try {
        PrepareSource();
    } catch (...) {
        // Only the source is closed here: Prepare has not run, so there are no disabled controls
        // and no open log for Finish to undo.
        FinishSource();
        throw;
    }
    try {
        Prepare();
        if (OnBeforeImport) OnBeforeImport();
        RowLoop();
        if (OnAfterImport) OnAfterImport();
    } catch (...) {
        // Finish swallows its own exceptions, so the one that ended the run reaches the caller
        // unchanged.
        Finish();
        throw;
    }
    Finish();
    return true;
}

void TQImport2::CheckProperties() {
    if (!DataSet) throw EQImportError("Свойство DataSet не определено");
    CheckSource();
    // Lines with an empty name are allowed and skipped; at least one line must name a field.
    bool anyLine = false;
    for (const std::string& line : Map) anyLine = anyLine || !MapName(line).empty();
    if (!anyLine) throw EQImportError("Свойство Map не заполнено");
    // Opened before the field lookups below. The engine does not close the dataset again after the
    // run.
    if (!DataSet->Active()) DataSet->Open();
    for (const std::string& line : Map) {
        const std::string name = MapName(line);
        if (name.empty()) continue;
        if (!DataSet->FindField(name)) throw EQImportError(formatMessage("Поле %s не найдено", utf8(name).c_str()));
    }
    if (ImportMode != qimInsertAll) {
        if (KeyColumns.empty()) throw EQImportError("Ключевые колонки не определены");
        for (const std::string& key : KeyColumns)
            if (!DataSet->FindField(trimText(key)))
                throw EQImportError(formatMessage("Ключевая колонка %s не найдена", utf8(key).c_str()));
    }
}

const TQImportFieldFormat* TQImport2::FieldFormatFor(std::string_view name) const {
    for (const TQImportFieldFormat& f : FieldFormats)
        if (os::ansiEqualIgnoringCase(f.FieldName, name)) return &f;
    return nullptr;
}

void TQImport2::Prepare() {
    // Keeps the expected count in step with the row limit: 500 source rows with ImportRecCount 100
    // are announced as 100.
    if (ImportRecCount > 0 && totalRecCount_ > ImportRecCount) totalRecCount_ = ImportRecCount;
    DataSet->DisableControls();
    // Set only after DisableControls has returned, so that Finish calls EnableControls just when
    // there is a disable to match.
    controlsDisabled_ = true;
    sourceRowNo_ = 1;

    row_.Clear();
    generators_.clear();
    duplicateColumns_.clear();
    for (std::size_t i = 0; i < Map.size(); ++i) {
        const std::string name = MapName(Map[i]);
        // When two Map lines name the same field, letter case ignored, the first one wins.
        if (name.empty() || row_.ColByName(name)) continue;
        TField* field = DataSet->FindField(name);
        if (!field) continue;
        row_.Add({name, {}, field->Index(), static_cast<int>(i), false});
        bool isKey = false;
        for (const std::string& key : KeyColumns) isKey = isKey || trimText(key) == name;
        if (!isKey) duplicateColumns_.push_back(name);
    }
    for (const TQImportFieldFormat& f : FieldFormats) {
        const std::string name = trimText(f.FieldName);
        // A counter or constant needs no Map line. Its column gets map index -1, which tells
        // FillRow not to ask the source for a text.
        if (!row_.ColByName(name) && (f.GeneratorStep != 0 || !f.ConstantValue.empty()))
            if (TField* field = DataSet->FindField(name)) row_.Add({name, {}, field->Index(), -1, false});
        if (row_.ColByName(name) && f.GeneratorStep != 0) generators_.push_back({name, f.GeneratorValue, f.GeneratorStep});
    }

    if (ErrorLog && !ErrorLogFileName.empty()) {
        std::filesystem::path path(ErrorLogFileName);
        if (!path.has_parent_path()) path = DefaultLogFolder() / path;
        std::error_code ec;
        // The error code is not looked at: if the folder could not be made, opening the file fails
        // and is reported below.
        std::filesystem::create_directories(path.parent_path(), ec);
        log_.open(path, std::ios::binary | (RewriteErrorLogFile ? std::ios::trunc : std::ios::app));
        if (!log_) throw EQImportError(formatMessage("Не удалось открыть файл журнала %s", path.c_str()));
        // Set only once the file is open, so ErrorLogPath stays empty when the open failed.
        logPath_ = path;
        WriteLog(StampNow() + " - Запущен процесс импорта");
        WriteLog("");
    }
}

std::string TQImport2::StampNow() const {
    return os::formatDateTime(Formats.ShortDateFormat + " " + Formats.ShortTimeFormat, os::localNow(), runSettings_);
}

void TQImport2::WriteLog(const std::string& line) {
    if (!log_.is_open()) return;
    log_ << line << "\r\n";
    // Flushing each line keeps the log complete up to the last message even if the process ends
    // abruptly.
    log_.flush();
}

void TQImport2::RowLoop() {
    StartSource();
    // Makes messages show the row number in the source: with 2 skipped rows the first imported row
    // is number 3.
    sourceRowNo_ += SkippedRows();
    // The position counts failed and refused rows too, so ImportRecCount limits the rows read, not
    // the rows stored.
    for (int position = 0; !SourceEof() && (ImportRecCount <= 0 || position < ImportRecCount); ++position) {
        rowState_ = qrsNone;
        // Filling the row and its event stand outside the try below: an exception there ends the
        // whole run instead of counting as a row error.
        FillRow();
        if (OnImportRowComplete) OnImportRowComplete(row_);
        try {
            // The question comes when the row is already filled. A stop leaves this row
            // unprocessed; going on processes this same row, so none is lost.
            if (canceled_) {
                bool continueImport = false;
                if (OnImportCancel) OnImportCancel(continueImport);
                if (continueImport) canceled_ = false;
                else stopped_ = true;
            }
            if (!stopped_) ProcessRow();
        } catch (const std::exception& e) {
            // Drops the half-written record, so the next row does not start with the dataset still
            // in edit or insert state.
            if (inEditState(*DataSet)) DataSet->Cancel();
            RowError(messageText(e.what()));
        } catch (...) {
            if (inEditState(*DataSet)) DataSet->Cancel();
            RowError("Неизвестная ошибка");
        }
        CommitCheck();
        if (stopped_) break;
        NextSourceRow();
        if (ProcessMessages) ProcessMessages();
    }
    // Rows already posted are committed also after a stop: they stay in the
    // table and are counted as imported.
    const int total = ErrorCount() + importedRecs_;
    // With CommitAfterDone the event comes once, even if no row was read. Otherwise only a
    // remainder is committed: 250 rows with CommitRecCount 100 give commits at 100, 200 and, here,
    // 250.
    if (CommitAfterDone) {
        if (OnNeedCommit) OnNeedCommit();
    } else if (CommitRecCount > 0 && total != lastCommitTotal_) {
        lastCommitTotal_ = total;
        if (OnNeedCommit) OnNeedCommit();
    }
}

void TQImport2::CommitCheck() {
    if (CommitAfterDone || CommitRecCount <= 0) return;
    const int total = ErrorCount() + importedRecs_;
    // Once per multiple: a stop answered before the next row adds no row.
    if (total % CommitRecCount == 0 && total != lastCommitTotal_) {
        lastCommitTotal_ = total;
        if (OnNeedCommit) OnNeedCommit();
    }
}

void TQImport2::FillRow() {
    for (TQImportCol& col : row_.Cols()) {
        col.Value.clear();
        if (col.MapIndex >= 0) col.Value = trimText(SourceText(col.MapIndex));
    }
    for (TQImportCol& col : row_.Cols()) {
        const TQImportFieldFormat* format = FieldFormatFor(col.Name);
        if (!format) continue;
        bool generated = false;
        for (TQImportGenerator& g : generators_)
            if (os::ansiEqualIgnoringCase(g.FieldName, col.Name)) {
                // A counter replaces the source text and skips the other field rules. Next adds
                // the step first, so value 100 with step 10 starts at 110. The number is used up
                // even if the row later fails or is refused.
                col.Value = std::to_string(g.Next());
                generated = true;
                break;
            }
        if (!generated) col.Value = applyFieldFormat(*format, col.Value);
    }
}

bool TQImport2::Accept() {
    bool accept = true;
    // Without a handler the row is accepted. The handler gets the row itself, so its changes to
    // values are what gets written, but a key search has already run by then.
    if (OnBeforePost) OnBeforePost(row_, accept);
    return accept;
}

std::vector<TFieldValue> TQImport2::SearchValues(const std::vector<std::string>& names) {
    std::vector<TFieldValue> values;
    for (const std::string& raw : names) {
        const std::string name = trimText(raw);
        const TQImportCol* col = row_.ColByName(name);
        // A name without a column in the row is searched as empty text, which keeps values and
        // names equal in number and order.
        const std::string text = col ? col->Value : std::string();
        TFieldValue value(text);
        // The search looks for the value the row would store, so that "1 234"
        // finds 1234 in an integer field; a text that does not convert is
        // searched as it is.
        if (TField* field = DataSet->FindField(name)) {
            try {
                std::string failure;
                TFieldValue converted = convertText(field->DataType(), text, Formats, runSettings_, &failure);
                if (failure.empty()) value = converted;
            } catch (const std::exception&) {
            }
        }
        values.push_back(value);
    }
    return values;
}

// Looks for the record with the row's key values. On success the dataset stands on that record,
// and the Edit or Delete that follows in ProcessRow acts on it, so nothing may move the dataset in
// between.
bool TQImport2::FindKey() {
    if (KeyColumns.empty()) return false;
    std::vector<std::string> keys;
    for (const std::string& k : KeyColumns) keys.push_back(trimText(k));
    std::string keyFields = joinNames(keys);
    std::vector<TFieldValue> values = SearchValues(keys);
    if (OnDestinationLocate) OnDestinationLocate(KeyColumns, row_, keyFields, values);
    try {
        return DataSet->Locate(keyFields, values, {dataset::loCaseInsensitive});
    } catch (const std::exception&) {
        // A search that throws counts as not found, so the modes that insert go on to the
        // duplicate check. An exception from OnDestinationLocate is not caught here and fails the
        // row.
        return false;
    }
}

bool TQImport2::IsDuplicate() {
    // The comparison uses the columns collected in Prepare, which leave out the key columns; with
    // none collected, no row is a duplicate. Unlike FindKey, the search does not ask to ignore
    // letter case.
    if (AllowDuplicates || duplicateColumns_.empty()) return false;
    try {
        return DataSet->Locate(joinNames(duplicateColumns_), SearchValues(duplicateColumns_), {});
    } catch (const std::exception&) {
        return false;
    }
}

void TQImport2::AddRecord() {
    if (AddType == qatAppend) DataSet->Append();
    else DataSet->Insert();
    // Set before the fields are written, so handlers called during the write, or after it fails,
    // see which change was under way.
    rowState_ = qrsInserted;
    WriteFieldsAndPost();
}

void TQImport2::WriteFieldsAndPost() {
    for (const TQImportCol& col : row_.Cols()) {
        TField& field = DataSet->FieldByName(col.Name);
        try {
            std::string dateFailure;
            // A date problem can come back as text beside a usable value: the value is stored and
            // the problem reported.
            const TFieldValue value = convertText(field.DataType(), col.Value, Formats, runSettings_, &dateFailure);
            storeFieldValue(field, value);
            if (!dateFailure.empty()) FieldError(dateFailure);
        } catch (const FieldConversionError& e) {
            // One field that does not convert does not stop the row: the remaining fields are
            // written and the record is still posted. Other exceptions, such as a failing Post, go
            // up to RowLoop and fail the whole row.
            FieldError(e.what());
        }
    }
    DataSet->Post();
}

void TQImport2::ProcessRow() {
    bool posted = false;
    auto edit = [&] {
        DataSet->Edit();
        rowState_ = qrsEdited;
        WriteFieldsAndPost();
        posted = true;
    };
    auto add = [&] {
        AddRecord();
        posted = true;
    };
    // Leaves posted false, so a deleted row does not raise OnAfterPost.
    auto remove = [&] {
        DataSet->Delete();
        rowState_ = qrsDeleted;
    };
    switch (ImportMode) {
        case qimInsertAll:
            if (Accept()) add();
            break;
        case qimInsertNew:
            if (!FindKey() && !IsDuplicate() && Accept()) add();
            break;
        case qimUpdate:
            if (FindKey() && Accept()) edit();
            break;
        case qimUpdateOrInsert:
            // A found record whose update is refused is left alone; the row does not fall through
            // to the insert branch.
            if (FindKey()) {
                if (Accept()) edit();
            } else if (!IsDuplicate() && Accept()) {
                add();
            }
            break;
        case qimDelete:
            if (FindKey() && Accept()) remove();
            break;
        case qimDeleteOrInsert:
            if (FindKey()) {
                if (Accept()) remove();
            } else if (!IsDuplicate() && Accept()) {
                add();
            }
            break;
    }
    if (posted && OnAfterPost) OnAfterPost(row_);
    // Counts rows that got through without an error, including those that changed nothing, such as
    // a row in qimInsertNew mode whose key already exists.
    ++importedRecs_;
    if (OnImportRecord) OnImportRecord();
    // Last on purpose: if anything above throws, RowError raises the number instead, so it moves
    // on once per row.
    ++sourceRowNo_;
}

void TQImport2::RowError(const std::string& message) {
    const std::string line = StampNow() + " - Стр. " + std::to_string(sourceRowNo_) + ": " + message;
    errors_.push_back(line);
    WriteLog(line);
    // Raised after the line is built, so the message names the failed row, and before the event,
    // so a handler that throws finds the number already moved on.
    ++sourceRowNo_;
    if (OnImportError) OnImportError(line);
}

// Unlike RowError it adds nothing to errors_ and keeps the row number, because the row is still
// being processed. ErrorCount therefore does not include field problems.
void TQImport2::FieldError(const std::string& message) {
    const std::string line = StampNow() + " - Стр. " + std::to_string(sourceRowNo_) + ": " + message;
    WriteLog(line);
    if (OnImportErrorAdv) OnImportErrorAdv(line);
}

void TQImport2::Finish() {
    // Runs after errors too: nothing here may throw.
    try {
        // A record left open by an exception is dropped before the controls are switched on again.
        if (DataSet && inEditState(*DataSet)) DataSet->Cancel();
    } catch (...) {
    }
    row_.Clear();
    generators_.clear();
    duplicateColumns_.clear();
    if (controlsDisabled_) {
        controlsDisabled_ = false;
        try {
            DataSet->EnableControls();
        } catch (...) {
        }
    }
    if (log_.is_open()) {
        try {
            // These closing lines are also written when an exception ended the run. The number
            // given counts failed rows, not field problems.
            if (!errors_.empty()) WriteLog("");
            WriteLog(StampNow() + " - Процесс импорта завершен");
            WriteLog(errors_.empty() ? std::string("Ошибок не найдено")
                                     : "Найдено ошибок: " + std::to_string(errors_.size()));
            WriteLog("");
        } catch (...) {
        }
        // Closed before the viewer starts, so that it opens the finished file.
        log_.close();
        if (ShowErrorLog && OpenLogFile) {
            try {
                OpenLogFile(logPath_);
            } catch (...) {
            }
        }
    }
    try {
        FinishSource();
    } catch (...) {
    }
}

}  // namespace kvarnis::import
