#pragma once
// How a page sets up its filter and search dialogs, declared as plain constant
// data beside its grids (registry/views). Qt-free; texts are UTF-8.

#include <string_view>

namespace kvarnis::widgets::dialogs {

// How the search dialog compares the typed value with the field.
enum class MatchType {
    Exact,      // "Точное соответствие"
    FromStart,  // "Частичное соотв. от начала"
    AnyPart,    // "Частичное соответствие"
};

struct SearchSettings {
    std::string_view caption = "Поиск";
    std::string_view defaultField = {};  // preselected when the dialog opens
    MatchType match = MatchType::FromStart;
    bool caseSensitive = false;
    // The typed value stays in the box between showings.
    bool keepText = false;
    // The case option sits below the other options instead of beside them.
    bool caseOptionBelow = false;
};

struct FilterSettings {
    std::string_view caption = "Фильтр";
    std::string_view defaultField = {};  // preselected when the dialog opens
    // Text criteria compare letter case too (the dataset's foCaseInsensitive off).
    bool caseSensitive = false;
};

}  // namespace kvarnis::widgets::dialogs
