#pragma once
// The errors of the report platform. Every message is Russian UTF-8 text that
// names the file (when there is one) and the fault, ready for a message box.
//
//   ReportError          any failure of the report platform: preparation, PDF
//                        output, prepared-report files
//   ReportTemplateError  a template that cannot be used: missing, unreadable,
//                        damaged, of another version, or naming a field the
//                        dataset does not have

#include <stdexcept>
#include <string>

namespace kvarnis::report {

class ReportError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class ReportTemplateError : public ReportError {
  public:
    using ReportError::ReportError;
};

}  // namespace kvarnis::report
