// The pieces that the screens are put together from. Each is a node, to be sized, placed and wired
// further. Main thread.
#pragma once

#include <string>
#include <vector>

#include "engine/graphics/animator.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/node.h"
#include "engine/ui/stack.h"
#include "game/foundation/prelude.h"
#include "game/scenes/theme.h"

using engine::Node;

// Faint stars, all over the parent.
Node Sparkles();
// The sky, over the whole window.
Node Backdrop();

Node Panel(std::string name, engine::BoxStyle style);
// assets/art/<art>.svg in a square, named after the art.
Node Icon(std::string art, float size, engine::Color tint = engine::kWhite);
// An icon on a golden disc.
Node Medal(std::string name, std::string art, float size);
Node Spinner(std::string name, float size, engine::Color color);

// The translation of `key`, by a LocalizableText.
Node Label(std::string name, std::string key, engine::TextStyle style);
// A text that is the same in every language, or that code sets.
Node PlainLabel(std::string name, std::string text, engine::TextStyle style);

// Stacks. Each is as long as its active children.
Node Row(std::string name, float height, float gap, std::vector<Node> children);
Node Column(std::string name, float width, float gap, std::vector<Node> children);
Node Gap(float length);

// A Button with `content` on its raised face. It fades while it is not interactable.
Node BlankButton(std::string name, theme::ButtonLook look, engine::Vec2 size,
                 std::vector<Node> content);
// Their icons are white art, which takes the look's ink.
Node TextButton(std::string name, std::string key, theme::ButtonLook look, std::string icon = {},
                float width = theme::kContentWidth);
Node IconButton(std::string name, std::string icon, theme::ButtonLook look = theme::kSecondary);
// A line of text that is a Button.
Node LinkButton(std::string name, std::string key);
// A line of a card with an icon, a label and a Toggle.
Node SwitchRow(std::string name, std::string key, std::string icon);

// For Node::Do(): a click of the node's button sends the game event.
Template SendsOnClick(std::string gameEvent);
// Grows from nothing with a bounce, `delay` seconds after the object appears.
engine::Animation PopIn(float delay = 0);
