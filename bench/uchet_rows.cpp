#include "bench/uchet_rows.h"

#include <stdexcept>

#include "platform/os/code_page.h"
#include "registry/schema/schema.h"

namespace kvarnis::bench {

namespace {

std::uint64_t mix(std::uint64_t x) {
    // splitmix64: a well-spread value from any seed.
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

constexpr const char* kWords[] = {
    "Трубопровод", "пара",      "питательной", "воды",     "котла",    "турбины",
    "ПВД",         "ПНД",       "деаэратора",  "насоса",   "конденсат", "магистраль",
    "Потребитель", "цех",       "ТЭЦ",         "блок",     "давление", "расход",
    "температура", "уровень",   "Метран-100",  "Сапфир",   "ДМ",       "КСД",
    "Ду",          "МПа",       "кгс/см2",     "т/ч",      "°C",       "мм",
    "Иванов",      "Петров",    "Сидоров",     "обратный", "прямой",   "резерв",
};

const UchetColumn& columnNamed(const char* name) {
    for (const UchetColumn& c : UchetColumns())
        if (c.name == name) return c;
    throw std::logic_error(std::string("UCHET1 has no field ") + name);
}

int positionOf(const char* name) {
    const auto& columns = UchetColumns();
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name == name) return static_cast<int>(i);
    (void)columnNamed(name);
    return -1;
}

}  // namespace

const std::vector<UchetColumn>& UchetColumns() {
    static const std::vector<UchetColumn> columns = [] {
        const schema::Table* table = schema::findTable("UCHET1");
        if (!table) throw std::logic_error("the schema has no UCHET1");
        std::vector<UchetColumn> out{{"ID", schema::FieldType::Integer, 0}};
        for (const schema::Field& f : table->fields)
            out.push_back({std::string(f.name), f.type, f.width});
        return out;
    }();
    return columns;
}

int UchetKeyColumn() { return 0; }
int UchetPipeColumn() {
    static const int column = positionOf("Трубопровод");
    return column;
}
int UchetKindColumn() {
    static const int column = positionOf("КодВида");
    return column;
}
int UchetMeterNumberColumn() {
    static const int column = positionOf("УчетНомер");
    return column;
}

UchetRowMaker::UchetRowMaker(TextEncoding encoding) : encoding_(encoding) {
    for (const char* word : kWords)
        words_.push_back(encoding == TextEncoding::Ansi ? os::utf8ToAnsi(word) : word);
    numberSign_ = encoding == TextEncoding::Ansi ? os::utf8ToAnsi("№") : "№";
}

// Words, then "№" and a number, as many as fit in `width` characters.
std::string UchetRowMaker::text(std::uint64_t seed, int width) const {
    std::string out;
    std::int64_t used = 0;
    const int pieces = 1 + static_cast<int>(mix(seed) % 4);
    for (int i = 0; i < pieces; ++i) {
        seed = mix(seed + 1);
        std::string piece = words_[seed % words_.size()];
        if (i == pieces - 1) piece = numberSign_ + std::to_string(seed % 1000);
        const std::int64_t length = CountCharacters(piece, encoding_) + (out.empty() ? 0 : 1);
        if (used + length > width) break;
        if (!out.empty()) out += ' ';
        out += piece;
        used += length;
    }
    return out;
}

std::string UchetRowMaker::PipeName(std::int64_t id, int revision) const {
    const int column = UchetPipeColumn();
    return text(mix(static_cast<std::uint64_t>(id) * 131 + static_cast<std::uint64_t>(column) +
                    static_cast<std::uint64_t>(revision) * 0x1234567ull),
                UchetColumns()[static_cast<std::size_t>(column)].width);
}

void UchetRowMaker::Fill(std::int64_t id, int revision, UchetRow& row) const {
    const auto& columns = UchetColumns();
    row.numbers.assign(columns.size(), 0);
    row.texts.resize(columns.size());
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const std::uint64_t seed = mix(static_cast<std::uint64_t>(id) * 131 + c);
        row.texts[c].clear();
        switch (columns[c].type) {
        case schema::FieldType::String:
            row.texts[c] = static_cast<int>(c) == UchetPipeColumn() ? PipeName(id, revision)
                                                                    : text(seed, columns[c].width);
            break;
        case schema::FieldType::SmallInt: row.numbers[c] = static_cast<std::int64_t>(seed % 30000); break;
        case schema::FieldType::Date:
        case schema::FieldType::DateTime:
            // 2000-01-01 (day 730120) and the 25 years after it.
            row.numbers[c] = 730120 + static_cast<std::int64_t>(seed % 9131);
            break;
        default: row.numbers[c] = static_cast<std::int64_t>(seed % 1000000000); break;
        }
    }
    row.numbers[static_cast<std::size_t>(UchetKeyColumn())] = id;
    // Few meter kinds, as in the dictionary: an index with many equal keys.
    row.numbers[static_cast<std::size_t>(UchetKindColumn())] =
        static_cast<std::int64_t>(mix(static_cast<std::uint64_t>(id)) % 12) + 1;
}

std::int64_t CountCharacters(const char* text, std::size_t bytes, TextEncoding encoding) {
    if (encoding == TextEncoding::Ansi) return static_cast<std::int64_t>(bytes);
    std::int64_t count = 0;
    for (std::size_t i = 0; i < bytes; ++i)
        count += (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
    return count;
}

std::int64_t CountCharacters(const std::string& text, TextEncoding encoding) {
    return CountCharacters(text.data(), text.size(), encoding);
}

std::vector<std::int64_t> LookupKeys(long count, long rows) {
    std::vector<std::int64_t> keys(static_cast<std::size_t>(count));
    std::uint64_t x = 0xC0FFEEull;
    for (auto& key : keys) {
        x = mix(x);
        key = 1 + static_cast<std::int64_t>(x % static_cast<std::uint64_t>(rows));
    }
    return keys;
}

}  // namespace kvarnis::bench
