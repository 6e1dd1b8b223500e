/*
 * Describes the columns of the import benchmark, writes a workbook of generated rows and measures
 * how evenly progress calls came during a run. Cell values follow from the row number and a
 * generator with a fixed seed, and their totals are summed while they are written, so that an
 * importer's read-back can be held against them. The column list, the fixed column positions and
 * the order of the cell calls in the row loop must agree. The progress measure stands apart and
 * works on call times alone.
 */
#include "bench/import_rows.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "bench/biff8_writer.h"
#include "platform/os/code_page.h"

namespace kvarnis::bench {

namespace {
using K = ImportColumnKind;

// Excel's and the engine's day number of 2010-01-01.
constexpr int kFirstDay = 40179;

// The row loop passes the length of each list below as a literal limit, so an entry added to a
// list isn't drawn until that limit grows too.
const char* const kSurnames[] = {"Иванов",  "Петрова",  "Сидоров", "Кузнецова", "Смирнов",
                                 "Попова",  "Васильев", "Соколова", "Михайлов", "Новикова"};
const char* const kInitials[] = {"А. Б.", "В. Г.", "Д. Е.", "Ё. Ж.", "З. И.",
                                 "К. Л.", "М. Н.", "О. П.", "Р. С.", "Т. У."};
const char* const kWorkshops[] = {"Котельный цех",  "Турбинный цех",   "Электроцех",
                                  "Цех ТАИ",        "Химический цех",  "Цех централизованного ремонта"};
const char* const kUnits[] = {"Котёл", "Турбина", "Насос питательный", "Теплообменник", "Деаэратор"};
const char* const kStatuses[] = {"Действует", "Списан", "В ремонте"};
const char* const kStreets[] = {"Ленина",     "Гагарина",  "Мира",     "Садовая",    "Заводская",
                                "Молодёжная", "Советская", "Полевая",  "Набережная", "Школьная"};
const char* const kNotes[] = {
    "без замечаний",
    "поверка просрочена",
    "требуется замена уплотнений",
    "установлен на байпасе",
    "передан в ЦЦР",
    "замечания устранены",
    "ожидает поверки",
    "резерв",
    "в консервации",
    "подлежит списанию",
    "паспорт утерян",
    "новый",
    "после капитального ремонта",
    "пломба снята",
    "показания не снимаются",
};

// An xorshift generator: the fixed seed gives the same sequence in each run. The seed must not be
// zero, since shifts and exclusive ors would keep it zero for good.
class Random {
  public:
    std::uint64_t Next() {
        seed_ ^= seed_ << 13;
        seed_ ^= seed_ >> 7;
        seed_ ^= seed_ << 17;
        return seed_;
    }
    // Gives 0 to n - 1; n must be positive, as it is the divisor.
    int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }

  private:
    std::uint64_t seed_ = 88172645463325252ull;
};

template <std::size_t N>
const char* pick(const char* const (&list)[N], int i) {
    return list[static_cast<std::size_t>(i) % N];
}

std::string padded(long n, int digits) {
    std::string s = std::to_string(n);
    // padded(7, 7) gives "0000007"; a number longer than `digits` stays whole, since the count of
    // zeros is held at 0 or above.
    return std::string(static_cast<std::size_t>(std::max(0, digits - static_cast<int>(s.size()))), '0') + s;
}

}  // namespace

const std::vector<ImportColumn>& ImportColumns() {
    // Built on the first call and kept for the life of the program, so callers may hold the
    // reference. Only text columns have a width; the others carry 0.
    static const std::vector<ImportColumn> columns = {
        {"Номер", K::Integer, 0},          {"Дата", K::Date, 0},
        {"Фамилия", K::Text, 40},          {"Подразделение", K::Text, 40},
        {"Наименование", K::Text, 60},     {"НомерДокумента", K::Text, 30},
        {"Сумма", K::Number, 0},           {"Количество", K::Number, 0},
        {"Цена", K::Number, 0},            {"Статус", K::Text, 20},
        {"Год", K::Integer, 0},            {"ДатаПоверки", K::Date, 0},
        {"Код", K::Text, 20},              {"Вес", K::Number, 0},
        {"Давление", K::Number, 0},        {"Температура", K::Number, 0},
        {"Адрес", K::Text, 80},            {"Расход", K::Number, 0},
        {"Коэффициент", K::Number, 0},     {"Примечание", K::Text, 80},
    };
    return columns;
}

// Positions in the list above, counted from 0: they must be changed along with it. Column 6 serves
// both as the number index and as the money column.
int ImportTextIndexColumn() { return 2; }
int ImportNumberIndexColumn() { return 6; }
int ImportDateIndexColumn() { return 1; }
int ImportKeyColumn() { return 0; }
int ImportMoneyColumn() { return 6; }

std::string ImportTotals::Text() const {
    // Whole numbers only, so equal totals give equal texts with no rounding in between.
    return "rows " + std::to_string(rows) + " key " + std::to_string(keySum) + " money " +
           std::to_string(moneyCents) + " days " + std::to_string(dateDays) + " chars " +
           std::to_string(textChars);
}

ImportTotals WriteImportWorkbook(const std::string& path, int dataRows) {
    // A sheet of this format holds 65536 rows, and the titles take the first.
    if (dataRows < 1 || dataRows > 65535) throw std::invalid_argument("data rows must be 1..65535");
    const auto& columns = ImportColumns();
    Biff8SheetWriter sheet("Реестр");
    for (std::size_t c = 0; c < columns.size(); ++c)
        sheet.text(0, static_cast<int>(c), os::utf8ToUtf16(columns[c].name));

    ImportTotals totals;
    Random random;
    for (int r = 1; r <= dataRows; ++r) {
        // Row 1 gets day 40216, and row 136 wraps round to 40211. As 37 and 5000 share no factor,
        // any 5000 rows in a run have 5000 different days.
        const int day = kFirstDay + (r * 37) % 5000;
        const std::int64_t cents = static_cast<std::int64_t>(random.Next() % 10000000);
        // The next column to write: each helper below writes one cell and steps on, so the order
        // of the calls is the order of the columns.
        int c = 0;
        auto text = [&](std::string value) {
            const std::u16string wide = os::utf8ToUtf16(value);
            // Counts UTF-16 units, one for each character used here, which matches the one byte a
            // character of the engine's read-back.
            totals.textChars += static_cast<std::int64_t>(wide.size());
            sheet.text(r, c++, wide);
        };
        auto number = [&](double value) { sheet.number(r, c++, value); };
        auto date = [&](int serial) {
            totals.dateDays += serial;
            sheet.date(r, c++, serial);
        };
        number(r);
        date(day);
        text(std::string(pick(kSurnames, random.Below(10))) + " " + pick(kInitials, random.Below(10)));
        text(pick(kWorkshops, r % 6));
        text(std::string(pick(kUnits, r % 5)) + " тип " + std::to_string(r % 12 + 1));
        text("№ " + std::to_string(r) + "/" + std::to_string(r % 97));
        number(static_cast<double>(cents) / 100.0);
        number((r % 400) * 0.5);
        number(static_cast<double>(random.Below(1000000)) / 1000.0);
        text(pick(kStatuses, random.Below(3)));
        number(1990 + r % 35);
        // Between one and five years of 365 days after the row's first date; both dates go into
        // the day total.
        date(day + 365 * (1 + r % 5));
        // Row 1 gives "KV-0000007". Even row 65535 gives only 458745, below the modulus, so the
        // codes don't repeat.
        text("KV-" + padded(r * 7 % 1000003, 7));
        number(static_cast<double>(random.Below(100000)) / 7.0);
        number(static_cast<double>(random.Below(2500)) / 100.0);
        // Ranges from -40.0 to 109.9, so negative numbers are imported as well.
        number(-40 + static_cast<double>(random.Below(1500)) / 10.0);
        text(std::string("г. Самара, ул. ") + pick(kStreets, random.Below(10)) + ", д. " +
             std::to_string(r % 150 + 1) + ", кв. " + std::to_string(r % 300 + 1));
        number(static_cast<double>(random.Below(1000000)) / 997.0);
        number(0.5 + static_cast<double>(random.Below(10000)) / 10000.0);
        text(pick(kNotes, random.Below(15)));
        // A column added to the list without a cell call here, or the reverse, stops the writer at
        // the first row.
        if (c != static_cast<int>(columns.size())) throw std::logic_error("column count");
        ++totals.rows;
        totals.keySum += r;
        // Summed as whole cents, not from the divided cell value, so no rounding error builds up.
        totals.moneyCents += cents;
    }
    sheet.save(path);
    return totals;
}

ProgressGaps MeasureProgressGaps(const std::vector<double>& calls, double end, double window,
                                 double throttle) {
    // Expects call times in ascending order, counted from the same zero as `end`, and a window
    // above zero.
    ProgressGaps g;
    g.calls = static_cast<long>(calls.size());
    // Whole windows only: the part of a window at the end is too short to
    // count against the run.
    g.windows = static_cast<long>(std::floor(end / window));
    // One slot more than the whole windows: calls in the unfinished window at the end land there.
    // With end 2.5 and window 1, a call at 2.2 goes to slot 2, which the count of empty windows
    // leaves out.
    std::vector<long> perWindow(static_cast<std::size_t>(g.windows) + 1, 0);
    auto windowOf = [&](double t) {
        return std::clamp(static_cast<long>(std::floor(t / window)), 0L, g.windows);
    };
    // Starting from 0 makes the wait before the first call count as a gap too.
    double previous = 0, lastRepaint = 0;
    for (const double t : calls) {
        ++perWindow[static_cast<std::size_t>(windowOf(t))];
        if (t - previous > g.longestGap) {
            g.longestGap = t - previous;
            g.longestGapAt = previous;
        }
        previous = t;
        // Counts the calls that a display limited to one repaint per `throttle` would act on. With
        // 0.1, calls at 0.05, 0.12, 0.15 and 0.25 give two repaints, at 0.12 and 0.25.
        if (t - lastRepaint >= throttle) {
            ++g.repaints;
            lastRepaint = t;
        }
    }
    // The stretch from the last call to the end is a gap as well; without any call it is the whole
    // run.
    if (end - previous > g.longestGap) {
        g.longestGap = end - previous;
        g.longestGapAt = previous;
    }
    g.emptyWindows = std::count(perWindow.begin(), perWindow.begin() + g.windows, 0L);
    if (!calls.empty()) {
        const long first = windowOf(calls.front());
        const long last = std::min(windowOf(calls.back()), g.windows - 1);
        // Looks only at the windows from the first call to the last: with window 1, end 4.5 and
        // calls at 0.4 and 3.1, that is four windows, two of them empty. When the first call falls
        // into the unfinished window, `last` is below `first` and both counts are left alone.
        if (last >= first) {
            g.rowLoopWindows = last - first + 1;
            g.rowLoopEmptyWindows =
                std::count(perWindow.begin() + first, perWindow.begin() + last + 1, 0L);
        }
    }
    return g;
}

}  // namespace kvarnis::bench
