/*
 * Places the children one after another along the axis, then resizes the object to the line and
 * shifts it so that its fixed point stays put.
 */
#include "engine/ui/stack.h"

#include "engine/ui/node.h"

namespace engine {

void Stack::Arrange() {
  const bool horizontal = _axis == Axis::Horizontal;
  const Vec2 start = horizontal ? kLeft : kTop;
  const Vec2 direction = horizontal ? Vec2{1, 0} : Vec2{0, -1};

  float length = _lead;
  float gap = 0;
  for (const auto& child : Owner().Children()) {
    if (!child->ActiveSelf() || child->Find<Unstacked>()) continue;
    // An inner stack must know its own length before it is measured here.
    if (Stack* inner = child->Find<Stack>()) inner->Arrange();
    const float size = horizontal ? child->SizeDelta().x : child->SizeDelta().y;
    // The gap is zero before the first child: lead 5, gap 10 and sizes 100 and 50 give centres 55
    // and 140.
    length += std::exchange(gap, _gap);
    child->SetAnchors(start, start);
    child->SetPosition(direction * (length + size / 2));
    length += size;
  }
  const Vec2 before = Owner().SizeDelta();
  Vec2 size = before;
  (horizontal ? size.x : size.y) = length + _trail;
  Owner().SetSizeDelta(size);
  // The object's position is that of its middle, which moves as the line changes its length.
  Owner().SetPosition(Owner().Position() + (kCenter - _fixedPoint) * (size - before));
}

}  // namespace engine
