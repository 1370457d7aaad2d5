/*
 * Builds a step from its script element and moves it from waiting through shown to complete.
 * onEvent takes the state from the profile, compares the event's name and the condition, stores
 * the new state and then runs the matching commands. It only reports the outcome; drawing is left
 * to the caller.
 */
#include "Screens/Tutorial/TutorialStep.h"

#include "Content/LocalStrings.h"
#include "Content/PlayerProgress.h"
#include "Level/TDMap.h"

#include "Ostrane/Core/Base/Encoding.h"

#include <tinyxml2.h>

namespace {

std::wstring text(const tinyxml2::XMLElement* element, const char* name) {
  const char* value = element ? element->Attribute(name) : nullptr;
  return value ? base::ToWide(value, base::Utf8) : std::wstring();
}

// Absent or not a number reads as 0.
int number(const tinyxml2::XMLElement* element, const char* name) {
  return element ? element->IntAttribute(name, 0) : 0;
}

// An absent element gives null and an element without "cmd" gives an empty list; either way the
// step runs nothing.
std::unique_ptr<TutorialCommandList> readCommands(const tinyxml2::XMLElement* list) {
  if (!list) return nullptr;
  auto commands = std::make_unique<TutorialCommandList>();
  for (const tinyxml2::XMLElement* cmd = list->FirstChildElement("cmd"); cmd; cmd = cmd->NextSiblingElement("cmd")) {
    commands->push_back({text(cmd, "param"), number(cmd, "value")});
  }
  return commands;
}

} // namespace

std::unique_ptr<TutorialStep> TutorialStep::read(const tinyxml2::XMLElement& element) {
  auto step = std::make_unique<TutorialStep>();
  step->id = number(&element, "id");
  step->activate = text(&element, "activate");
  step->complete = text(&element, "complete");
  const tinyxml2::XMLElement* condition = element.FirstChildElement("condition");
  // number() accepts a null element, so a step without "condition" gets 0 in all three fields.
  // Shop 0 is not -1, so its condition then holds everywhere.
  step->shop = number(condition, "shop");
  step->level = number(condition, "level");
  step->episode = number(condition, "episode");
  if (const tinyxml2::XMLElement* show = element.FirstChildElement("show")) {
    step->showFolder = text(show, "folder");
    for (const tinyxml2::XMLElement* t = show->FirstChildElement("text"); t; t = t->NextSiblingElement("text")) {
      step->texts[text(t, "place")] = LocalStrings::Instance()->get(text(t, "string"));
    }
  }
  step->commands = readCommands(element.FirstChildElement("cmds"));
  step->closingCommands = readCommands(element.FirstChildElement("onComplete"));
  return step;
}

bool TutorialStep::conditionHolds(const TDMap* map) const {
  // Episode and level count only with shop -1: with episode 1 and level 3 the step then fits that
  // level alone, and never without a map.
  if (shop != -1) return true;
  return map && map->episode == episode && map->level == level;
}

void TutorialStep::setState(int value, TDMap* map) {
  state = value;
  // Without a profile the new state lives only in this object.
  if (map && map->progress) map->progress->setTutorialStepState(id, value);
}

TutorialStep::Outcome TutorialStep::onEvent(const std::wstring& name, TDMap* map) {
  // The stored state may have changed since the last event, through a "completeStep" command or
  // the tutorial's reset.
  if (map && map->progress) state = map->progress->getTutorialStepState(id);
  if (state == 0 && name == activate && conditionHolds(map)) {
    // Stored before the commands run, so a "completeStep" naming this very step leaves it at 2
    // instead of being overwritten with 1.
    setState(1, map);
    if (commands) runTutorialCommands(*commands, map);
    // Returning here limits a step to one change per event: if both its events have the same name,
    // it takes two reports to complete.
    return Outcome::Activated;
  }
  if (state == 1 && name == complete && conditionHolds(map)) {
    setState(2, map);
    if (closingCommands) runTutorialCommands(*closingCommands, map);
    return Outcome::Completed;
  }
  return Outcome::None;
}
