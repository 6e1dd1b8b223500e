#pragma once
// DbfFieldNames: the names of a table's fields as a dBASE III file holds
// them, at most 10 characters and upper case, made once per export run.
//
// A name is upper-cased and cut to its first 10 characters. The first time
// a name occurs it is used as it is. A repeat takes the suffix "~n", n
// counting the repeats of that name (1 for the first), in place of its last
// characters so that the whole stays 10 characters ("PARAMETE~1"); when that
// name is already taken, n is raised by one until it is free. Every name
// given out is remembered, so no two fields of a table share one.
//
// Names are compared upper-cased, as they are written: "ParameterA1" and
// "PARAMETERA2" both cut to "PARAMETERA", and a name of 10 characters or
// less meets the same check as a cut one ("CODE" after "Code" is "CODE~1").
// Texts are ANSI.

#include <map>
#include <set>
#include <string>
#include <string_view>

namespace kvarnis::qexport::dbf {

class DbfFieldNames {
  public:
    std::string Make(std::string_view fieldName);

  private:
    std::set<std::string> taken_;
    std::map<std::string, int> repeats_;
};

}  // namespace kvarnis::qexport::dbf
