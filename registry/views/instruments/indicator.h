#pragma once
// What the `Индикатор` field of an instrument means and which values it
// carries.
//
// The field marks an instrument that only indicates, as opposed to a
// measuring instrument (СИ). The grid shows it as a check box: checked is an
// indicator, clear is a measuring instrument. The totals of the instrument
// names count the measuring instruments, that is exactly the rows whose box
// is clear, so the count always agrees with what the grid shows.
//
//   stored value          box       counted in the totals
//   "Да"                  checked   no     (written when the box is checked)
//   "Нет"                 clear     yes    (written when the box is cleared)
//   "Yes"                 checked   no     (older files)
//   "No"                  clear     yes    (older files)
//   empty, anything else  clear     yes
//
// The check box writes "Да"/"Нет", the spelling the totals always counted;
// "Yes" and "No", which older files may hold, are read with the same meaning,
// so stored files need no conversion. Texts are UTF-8 here; the engine
// stores them in the ANSI code page. Qt-free.

#include <string>
#include <string_view>

namespace kvarnis::views::instruments {

inline constexpr std::string_view kIndicatorChecked = "Да";
inline constexpr std::string_view kIndicatorCleared = "Нет";
// Values older files store for a checked box.
inline constexpr std::string_view kIndicatorFormerChecked[] = {"Yes"};

// Whether the stored value (UTF-8) shows the box checked.
bool indicatorChecked(std::string_view utf8Value);

// The same test over the engine's ANSI text, without converting each value.
class IndicatorReader {
  public:
    IndicatorReader();
    bool checked(std::string_view ansiValue) const;
    // Whether an instrument with this value counts in its name's total.
    bool counted(std::string_view ansiValue) const { return !checked(ansiValue); }

  private:
    std::string checked_, formerChecked_;
};

}  // namespace kvarnis::views::instruments
