#pragma once
// The export window's pages build their controls with the form blocks of
// platform/widgets; this adds the one prompt for a text (behind a hook, so
// tests answer it).

#include <QString>
#include <functional>
#include <optional>

#include "platform/widgets/form_controls.h"

class QWidget;

namespace kvarnis::qexport::dialog {

using widgets::ansiOf;
using widgets::ansiText;
using widgets::button;
using widgets::checkBox;
using widgets::elapsedText;
using widgets::Choice;
using widgets::ChoiceBox;
using widgets::label;
using widgets::lineEdit;
using widgets::named;
using widgets::plainCaption;
using widgets::spinBox;

// The prompt for one text: caption, label and the text to start from.
// Returns nothing when the user gave up.
using TextPromptHook =
    std::function<std::optional<QString>(QWidget* parent, const QString& caption, const QString& label,
                                         const QString& initial)>;
std::optional<QString> askText(QWidget* parent, const QString& caption, const QString& label,
                               const QString& initial);
// Installs `hook` (an empty one restores Qt's input dialog) and returns the previous one.
TextPromptHook setTextPromptHook(TextPromptHook hook);

}  // namespace kvarnis::qexport::dialog
