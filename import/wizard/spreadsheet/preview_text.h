#pragma once
// What one sheet cell shows in the wizard's preview grid (UTF-8):
//   string        its text
//   boolean       "true" / "false" (an error cell its error text, "#N/A")
//   number        the shortest decimal text, in the current decimal separator
//   date-time     with the import's own formats: short time when the value is
//                 zero or has no date part, short date when it has no time
//                 part, otherwise short date + " " + short time
//   formula       the preview evaluator's value of its tokens; the result the
//                 file stored with it when it has no tokens
// The import itself never uses these texts: it reads the stored results.

#include <string>

#include "import/engine/import_formats.h"
#include "import/xls/xls_calculator.h"
#include "import/xls/xls_workbook.h"

namespace kvarnis::import::wizard {

class PreviewText {
  public:
    // `file` answers the evaluator's function event; it may be null.
    explicit PreviewText(const TxlsFile* file = nullptr) : calculator_(file) {}

    // The formats (ANSI, as the engine keeps them) that date cells show with.
    void setFormats(const TQImportFormats& formats);

    // Throws what the evaluator throws ("Invalid Reference(Area) argument").
    std::string text(const TbiffCell& cell);

    // A date-time serial by the rules above.
    std::string dateTimeText(double serial) const;

  private:
    TxlsCalculator calculator_;
    os::RegionalSettings settings_ = os::regionalSettings();
};

}  // namespace kvarnis::import::wizard
