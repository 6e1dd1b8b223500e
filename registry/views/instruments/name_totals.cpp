/*
 * Computes how many instruments count under each name, in two ways that have to agree.
 * computeNameTotals counts the instruments in one pass into a map and then writes the names' rows;
 * nameStepFilter and runNameStep let a record filter count for one name at a time. Both compare
 * ANSI text and judge the indicator through IndicatorReader. The step way needs the filter
 * installed before the first step.
 */
#include "registry/views/instruments/name_totals.h"

#include <unordered_map>
#include <vector>

#include "platform/dataset/field.h"
#include "platform/os/code_page.h"

namespace kvarnis::views::instruments {
namespace {

// The returned field follows the dataset's current record, so the loops below look it up once and
// read it again after each move.
dataset::TField& fieldOf(dataset::TDataSet& data, std::string_view utf8Name) {
    return data.FieldByName(os::utf8ToAnsi(utf8Name));
}

// Enables the controls again however the walk ends.
class ControlsHeld {
  public:
    explicit ControlsHeld(dataset::TDataSet& data) : data_(data) { data_.DisableControls(); }
    ~ControlsHeld() { data_.EnableControls(); }
    // A copy would enable the controls a second time when destroyed, so the disable and enable
    // calls would no longer pair up.
    ControlsHeld(const ControlsHeld&) = delete;
    ControlsHeld& operator=(const ControlsHeld&) = delete;

  private:
    dataset::TDataSet& data_;
};

}  // namespace

bool countsUnder(std::string_view instrumentName, std::string_view indicator,
                 std::string_view markiName, const IndicatorReader& reader) {
    // Without the first test an instrument without a name would equal a names row without a name
    // and be counted.
    return !markiName.empty() && instrumentName == markiName && reader.counted(indicator);
}

int computeNameTotals(dataset::TDataSet& instruments, dataset::TDataSet& names,
                      const NameTotalsProgress& progress) {
    const IndicatorReader reader;
    std::unordered_map<std::string, int> counts;
    // Rows hidden by a filter would be missing from the walk and so from the counts.
    instruments.SetFiltered(false);
    {
        ControlsHeld held(instruments);
        dataset::TField& name = fieldOf(instruments, kInstrumentNameField);
        dataset::TField& indicator = fieldOf(instruments, kIndicatorField);
        for (instruments.First(); !instruments.Eof(); instruments.Next()) {
            std::string text = name.AsString();
            // Repeats the conditions of countsUnder, with the name comparison left to the map
            // lookup below. A changed rule has to be changed in both places.
            if (text.empty() || !reader.counted(indicator.AsString())) continue;
            // A new key starts at 0, so the first instrument of a name gives 1.
            ++counts[std::move(text)];
        }
        instruments.First();
    }

    std::vector<dataset::TBookmark> rows;
    {
        ControlsHeld held(names);
        // Under an ascending order by `Всего`, a row changed from 0 to 4 can move behind the
        // current position, and a plain walk would meet it again.
        for (names.First(); !names.Eof(); names.Next()) rows.push_back(names.GetBookmark());
    }
    dataset::TField& markiName = fieldOf(names, kMarkiNameField);
    dataset::TField& total = fieldOf(names, kMarkiTotalField);
    const int totalNames = static_cast<int>(rows.size());
    int done = 0;
    {
        ControlsHeld held(names);
        for (const dataset::TBookmark& row : rows) {
            names.GotoBookmark(row);
            const auto found = counts.find(markiName.AsString());
            names.Edit();
            // A name without counted instruments gets 0, which replaces a total left from an
            // earlier run.
            total.SetAsInteger(found == counts.end() ? 0 : found->second);
            names.Post();
            ++done;
            // The default argument is an empty function, and calling that would throw.
            if (progress) progress(done, totalNames);
        }
        names.First();
    }
    return done;
}

// The filter keeps a reference to `names`, which therefore has to outlive it.
dataset::TDataSet::TFilterRecordEvent nameStepFilter(dataset::TDataSet& names) {
    // The field names are converted once; the filter runs for every record.
    return [&names, reader = IndicatorReader(), markiName = os::utf8ToAnsi(kMarkiNameField),
            name = os::utf8ToAnsi(kInstrumentNameField),
            indicator = os::utf8ToAnsi(kIndicatorField)](dataset::TDataSet& instruments,
                                                          bool& accept) {
        // With the names closed or the field absent the filter accepts no record instead of
        // raising.
        const dataset::TField* current = names.Active() ? names.FindField(markiName) : nullptr;
        accept = current && countsUnder(instruments.FieldByName(name).AsString(),
                                        instruments.FieldByName(indicator).AsString(),
                                        current->AsString(), reader);
    };
}

void runNameStep(dataset::TDataSet& instruments, dataset::TDataSet& names) {
    instruments.SetFiltered(false);
    instruments.SetFiltered(true);
    // Has to be read before the names move, because the filter depends on their current row.
    const int count = instruments.RecordCount();
    names.Edit();
    fieldOf(names, kMarkiTotalField).SetAsString(std::to_string(count));
    names.Next();
}

}  // namespace kvarnis::views::instruments
