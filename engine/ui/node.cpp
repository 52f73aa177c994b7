#include "engine/ui/node.h"

#include <memory>

#include "engine/ui/stack.h"

namespace engine {
namespace {

Template Band(float edge, float offset, float height, float sideMargin) {
  return [=](Object& object) {
    object.SetAnchors({0, edge}, {1, edge});
    object.SetPosition({0, offset});
    object.SetSizeDelta({-2 * sideMargin, height});
  };
}

}  // namespace

Node& Node::Named(std::string name) {
  _name = std::move(name);
  return *this;
}

Node& Node::Size(float width, float height) {
  return Do([=](Object& object) { object.SetSizeDelta({width, height}); });
}

// The pivot itself stays in the middle, so that everything grows and turns around its centre.
// A stack's size comes from its children, so they are lined up first, and the stack keeps the
// pivot in its place when its length changes later.
Node& Node::At(Vec2 anchor, Vec2 offset, Vec2 pivot) {
  return Do([=](Object& object) {
    if (Stack* stack = object.Find<Stack>()) {
      stack->SetFixedPoint(pivot);
      stack->Arrange();
    }
    object.SetAnchors(anchor, anchor);
    object.SetPosition(offset + (kCenter - pivot) * object.SizeDelta());
  });
}

Node& Node::Fill(Margins margins) {
  return Do([margins](Object& object) {
    const auto [left, top, right, bottom] = margins;
    object.SetAnchors(kBottomLeft, kTopRight);
    object.SetPosition(Vec2{left - right, bottom - top} / 2);
    object.SetSizeDelta(-Vec2{left + right, bottom + top});
  });
}

Node& Node::Top(float gap, float height, float sideMargin) {
  return Do(Band(1, -gap - height / 2, height, sideMargin));
}

Node& Node::Bottom(float gap, float height, float sideMargin) {
  return Do(Band(0, gap + height / 2, height, sideMargin));
}

Node& Node::Scaled(float scale) {
  return Do([=](Object& object) { object.SetScale(scale); });
}

Node& Node::Rotated(float degrees) {
  return Do([=](Object& object) { object.SetRotation(degrees); });
}

Node& Node::Inactive() {
  return Do([](Object& object) { object.SetActive(false); });
}

Node& Node::Children(std::vector<Node> children) {
  return Do([shared = std::make_shared<std::vector<Node>>(std::move(children))](Object& object) {
    Build(object, *shared);
  });
}

Node& Node::Do(Template step) {
  // Most nodes take a few steps; room for them at once saves moving the ones already there.
  constexpr std::size_t kUsualSteps = 8;
  if (!_steps || _steps.use_count() > 1) {
    auto steps = std::make_shared<std::vector<Template>>();
    steps->reserve((_steps ? _steps->size() : 0) + kUsualSteps);
    if (_steps) steps->assign(_steps->begin(), _steps->end());
    _steps = std::move(steps);
  }
  _steps->push_back(std::move(step));
  return *this;
}

void Node::ApplyTo(Object& object) const {
  if (!_steps) return;
  for (const Template& step : *_steps) step(object);
}

Object& Node::BuildUnder(Object& parent) const {
  return parent.AddChild(_name, [this](Object& object) { ApplyTo(object); });
}

void Build(Object& parent, const std::vector<Node>& children) {
  for (const Node& child : children) child.BuildUnder(parent);
}

}  // namespace engine
