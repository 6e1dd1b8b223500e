// The engine side of instruments-sqlite and the rows both sides count: the
// subdivision filled through table components, then the page's own totals
// function and one-name step on `Instrument` and `Marki`.

#include <cstdint>
#include <memory>
#include <string>

#include "bench/instruments_sides.h"
#include "bench/side_process.h"
#include "dbengine/access/components/abs_table.h"
#include "dbengine/access/sessions/database_component.h"
#include "platform/dataset/field.h"
#include "platform/os/code_page.h"
#include "registry/views/instruments/name_totals.h"
#include "tools/datagen/program_databases.h"

namespace kvarnis::bench {

namespace {
using namespace kvarnis::engine;
namespace totals = kvarnis::views::instruments;

std::string ansi(std::string_view utf8) { return os::utf8ToAnsi(utf8); }

std::unique_ptr<TABSDatabase> openDatabase(const std::string& name, const std::string& file) {
    auto db = std::make_unique<TABSDatabase>(nullptr, name + "Component");
    db->SetDatabaseName(name);
    db->SetDatabaseFileName(ansi(file));  // engine file names are ANSI
    db->Open();
    return db;
}

std::unique_ptr<TABSTable> openTable(const std::string& database, std::string_view utf8Table) {
    auto t = std::make_unique<TABSTable>();
    t->SetDatabaseName(database);
    t->SetTableName(ansi(utf8Table));
    t->Open();
    return t;
}

// The name of name number `i` (UTF-8).
std::string nameText(long i) { return "Прибор " + std::to_string(1000 + i); }

// Every value the indicator field can carry, checked and clear; nullptr
// leaves the field empty.
const char* const kIndicators[] = {"Нет", "Да", "No", "Yes", "", nullptr, "Нет", "Нет"};

// Which name instrument `j` carries: -1 none, -2 a name not in the list,
// otherwise a name of the first nine tenths.
long instrumentName(long j, long names) {
    if (j % 97 == 5) return -1;
    if (j % 89 == 7) return -2;
    const long carried = names - names / 10;
    if (carried < 1) return -2;
    // A fixed scramble, so that a name's instruments are not neighbours.
    const std::uint64_t x = static_cast<std::uint64_t>(j) * 2654435761u + 12345;
    return static_cast<long>((x >> 7) % static_cast<std::uint64_t>(carried));
}

void clearRows(TABSTable& t) {
    t.First();
    while (!t.Eof()) t.Delete();
}

// Sets `Всего` of every name to -1.
void resetTotals(TABSTable& names) {
    dataset::TField& total = names.FieldByName(ansi(totals::kMarkiTotalField));
    for (names.First(); !names.Eof(); names.Next()) {
        names.Edit();
        total.SetAsInteger(-1);
        names.Post();
    }
    names.First();
}

std::uint64_t tableHash(TABSTable& names) {
    const dataset::TField& name = names.FieldByName(ansi(totals::kMarkiNameField));
    const dataset::TField& total = names.FieldByName(ansi(totals::kMarkiTotalField));
    std::uint64_t hash = 0;
    for (names.First(); !names.Eof(); names.Next())
        hash += NameTotalHash(os::ansiToUtf8(name.AsString()), total.AsInteger());
    names.First();
    return hash;
}

}  // namespace

std::uint64_t NameTotalHash(std::string_view utf8Name, std::int64_t total) {
    std::uint64_t h = 1469598103934665603u;  // FNV-1a over the name, then the total
    for (unsigned char c : utf8Name) h = (h ^ c) * 1099511628211u;
    for (int i = 0; i < 8; ++i)
        h = (h ^ ((static_cast<std::uint64_t>(total) >> (8 * i)) & 0xff)) * 1099511628211u;
    return h;
}

std::string WriteInstrumentsSubdivision(const std::string& dir, long names, long instruments) {
    datagen::writeProgramDatabases(dir);
    const std::string file = datagen::demoSubdivisionPath(dir).string();
    const auto db = openDatabase("Fill", file);
    const auto marki = openTable("Fill", "Marki");
    clearRows(*marki);
    dataset::TField& nrec = marki->FieldByName("NRec");
    dataset::TField& markiName = marki->FieldByName(ansi(totals::kMarkiNameField));
    dataset::TField& total = marki->FieldByName(ansi(totals::kMarkiTotalField));
    for (long i = 0; i < names; ++i) {
        marki->Append();
        nrec.SetAsInteger(i + 1);
        markiName.SetAsString(ansi(nameText(i)));
        total.SetAsInteger(-1);
        marki->Post();
    }
    const auto table = openTable("Fill", "Instrument");
    clearRows(*table);
    dataset::TField& num = table->FieldByName("Num");
    dataset::TField& name = table->FieldByName(ansi(totals::kInstrumentNameField));
    dataset::TField& indicator = table->FieldByName(ansi(totals::kIndicatorField));
    dataset::TField& place = table->FieldByName(ansi("Место уст-ки"));
    for (long j = 0; j < instruments; ++j) {
        table->Append();
        num.SetAsInteger(j + 1);
        const long n = instrumentName(j, names);
        if (n >= 0)
            name.SetAsString(ansi(nameText(n)));
        else if (n == -2)
            name.SetAsString(ansi("Без списка " + std::to_string(j % 13)));
        if (const char* value = kIndicators[j % std::size(kIndicators)]) indicator.SetAsString(ansi(value));
        place.SetAsString(ansi("Котельная, линия " + std::to_string(j % 40)));
        table->Post();
    }
    return file;
}

void RunInstrumentsEngineSide(const InstrumentsRun& run) {
    const auto db = openDatabase("Bench", run.file);
    const auto instruments = openTable("Bench", "Instrument");
    const auto names = openTable("Bench", "Marki");
    PrintFact("names", std::to_string(names->RecordCount()));
    PrintFact("instruments", std::to_string(instruments->RecordCount()));

    StepTimer timer;
    const int written = totals::computeNameTotals(*instruments, *names);
    timer.Print("totals");
    PrintFact("totals-written", std::to_string(written));
    PrintFact("totals-hash", std::to_string(tableHash(*names)));

    resetTotals(*names);
    instruments->SetOnFilterRecord(totals::nameStepFilter(*names));
    names->First();
    long steps = 0;
    timer.Restart();
    for (; steps < run.nameSteps && !names->Eof(); ++steps) totals::runNameStep(*instruments, *names);
    timer.Print("name-steps");
    instruments->SetFiltered(false);
    PrintFact("steps", std::to_string(steps));
    PrintFact("steps-hash", std::to_string(tableHash(*names)));
}

}  // namespace kvarnis::bench
