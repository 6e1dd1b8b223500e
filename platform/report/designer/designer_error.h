#pragma once
// A designer command that cannot be done, with the text the window shows.

#include "platform/report/report_error.h"

namespace kvarnis::report::designer {

class DesignerError : public ReportError {
  public:
    using ReportError::ReportError;
};

}  // namespace kvarnis::report::designer
