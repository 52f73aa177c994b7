/*
 * Keeps a label in step with the translation of its key, refreshing it on creation, on start, on a
 * language change and on UpdateAll().
 */
#include "game/foundation/localizable_text.h"

#include "base/text.h"
#include "engine/localization/localization.h"
#include "engine/ui/text.h"
#include "game/foundation/locale_manager.h"

namespace {

struct Instances {
  base::Event<> started;
};

}  // namespace

// Reaches only labels that have started, since they join this event in OnStart().
void LocalizableText::UpdateAll() { base::Slot<Instances>().started.Raise(); }

void LocalizableText::OnCreate() {
  engine::Localization::LanguageChanged() += {this, &LocalizableText::UpdateValue};
  // An object that is made late in a frame is drawn once before it starts.
  UpdateValue();
}

void LocalizableText::OnStart() {
  base::Slot<Instances>().started += {this, &LocalizableText::UpdateValue};
  UpdateValue();
}

void LocalizableText::UpdateValue() {
  // Looks for a text on the owner only when neither field is assigned.
  if (!textfield && !textmesh) textfield = Owner().Find<engine::Text>();
  value = std::string(base::Trim(value));

  std::string text = Tavro::Utils::LocaleManager::GetString(value);
  // The replacements run in turn, so a YYY inside addDataX is itself replaced by addDataY.
  text = base::ReplaceAll(text, "XXX", addDataX);
  text = base::ReplaceAll(text, "YYY", addDataY);
  text = base::ReplaceAll(text, "ZZZ", addDataZ);
  if (textfield) textfield->SetText(text);
  if (textmesh) textmesh->SetText(text);
}
