#pragma once
// The wizard's pages build their controls with the form blocks of
// platform/widgets (named controls, ANSI texts for the screen, groups of
// radio buttons from declared tables).

#include "platform/widgets/form_controls.h"

namespace kvarnis::import::wizard {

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

}  // namespace kvarnis::import::wizard
