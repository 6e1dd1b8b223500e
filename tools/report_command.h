#pragma once
// kvarnis-db report (report_command.cpp). Built only with the Qt parts
// (KVARNIS_GUI): the report platform paints its pages with Qt.

#include <span>
#include <string_view>

namespace kvarnis::tools {

int runReport(std::span<const std::string_view> args);

}  // namespace kvarnis::tools
