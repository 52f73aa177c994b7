// What every popup is made of: the dimmed screen, and a card that springs up and is as tall as its
// content. Popups stacked one over another dim the screen once, below the card at the back, which
// fades a little and stays a card. Main thread.
//
//   void ExitPopup(Object& root) {
//     BuildPopup(root, {"ExitPopup", "door"}, {PopupTitle("EXIT_TITLE"), TextButton(...)});
//   }
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/ui/popup.h"
#include "game/scenes/widgets.h"

struct PopupFrame {
  std::string name;
  // The art on the badge that sits on the card's top edge; empty for none.
  std::string emblem;
  int order = theme::kPopupOrder;
  // What stands behind the card in place of the screen. A popup that has one dims it only while
  // another popup stands over it.
  std::optional<Node> backdrop;
};

// Makes `root` a canvas with a Popup. The content is stacked on "Card", inside "Container", which
// fills the canvas; "Dim" lies behind it, over the whole window.
engine::Popup& BuildPopup(Object& root, const PopupFrame& frame, const std::vector<Node>& content);

// The frame without the popup's behaviour, for what opens and closes in a way of its own.
void BuildCard(Object& root, const PopupFrame& frame, const std::vector<Node>& content);

Node PopupTitle(std::string key);
// As tall as its lines.
Node PopupText(std::string key);
// A cross in the card's corner, wherever it stands in the content. It is not wired.
Node CloseButton();

// For Node::Do(): a click of the node's button hides the popup around it.
void HidesPopup(Object& button);
