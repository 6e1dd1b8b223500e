#pragma once
// Shared pieces of the export tests: fixed Russian regional settings, a
// small table of every column type in a TMemoryDataSet, and an engine whose
// writer logs its steps into a string stream.

#include <sstream>
#include <string>
#include <vector>

#include "export/engine/qexport.h"
#include "platform/dataset/memory_dataset.h"
#include "platform/os/code_page.h"
#include "platform/os/regional_settings.h"

namespace kvarnis::qexport::testing {

// ru_RU names and formats with a plain blank as the thousand separator.
inline void UseRussianSettings() {
    os::RegionalSettings rs = os::regionalSettingsFor("ru_RU");
    rs.decimalSeparator = ',';
    rs.thousandSeparator = ' ';
    rs.dateSeparator = '.';
    rs.timeSeparator = ':';
    rs.listSeparator = ';';
    rs.shortDateFormat = "dd.mm.yyyy";
    rs.shortTimeFormat = "hh:nn";
    rs.longTimeFormat = "hh:nn:ss";
    rs.currencyString = "р.";
    rs.currencyFormat = 3;
    os::setRegionalSettings(rs);
}

inline std::string ansi(std::string_view utf8) { return os::utf8ToAnsi(utf8); }

// ID integer, NAME string(12), PRICE float: rows 1..n named "Name<i>" with
// price i * 1.5.
inline void DefineNumbered(dataset::TMemoryDataSet& ds, int rows) {
    ds.FieldDefs().Add("ID", dataset::ftInteger, 0, false);
    ds.FieldDefs().Add("NAME", dataset::ftString, 12);
    ds.FieldDefs().Add("PRICE", dataset::ftFloat, 0);
    for (int i = 1; i <= rows; ++i)
        ds.AddRow({dataset::TFieldValue(i), dataset::TFieldValue("Name" + std::to_string(i)),
                   dataset::TFieldValue(i * 1.5)});
}

// An engine whose writer steps append their names to `log`; the data rows
// are written as the column texts joined by "|".
class LoggingExport : public TQExport3 {
  public:
    std::vector<std::string> log;
    std::stringstream out;
    bool autoWidths = false;
    bool alignList = false;
    int failAtRow = 0;  // WriteDataRow throws at this data row (1-based)

    void Execute() override { ExportToStream(out); }
    using TQExport3::GetColData;
    using TQExport3::MutableColumns;

  protected:
    void BeginExport() override {
        TQExport3::BeginExport();
        log.push_back("begin");
    }
    void BeforeExport() override { log.push_back("before"); }
    void AfterExport() override { log.push_back("after"); }
    void EndExport() override {
        log.push_back("end");
        TQExport3::EndExport();
    }
    bool WritesCaptions() const override { return true; }
    void WriteCaptionRow() override { log.push_back("captions"); }
    void WriteDataRow() override {
        if (++rows_ == failAtRow) throw std::runtime_error("writer failed");
        std::string line;
        for (int i = 0; i < Row().Count(); ++i) line += (i ? "|" : "") + GetColData(i);
        log.push_back("row " + line);
    }
    bool NeedsAutoCalcColWidth() const override { return autoWidths; }
    bool UsesColumnsAlign() const override { return alignList; }

  private:
    int rows_ = 0;
};

}  // namespace kvarnis::qexport::testing
