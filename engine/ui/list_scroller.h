// A vertical list that has views only for the rows in sight, and reuses them. It scrolls by drag,
// with inertia, and by the wheel. Positions are measured down from the top of the first row. Main
// thread.
#pragma once

#include <map>
#include <optional>
#include <vector>

#include "engine/ui/touchable.h"

namespace engine {

class ListScroller;

class ListSource {
 public:
  virtual int GetNumberOfCells(ListScroller& scroller) = 0;
  virtual float GetCellViewSize(ListScroller& scroller, int row) = 0;
  // Fills a view from ListScroller::GetCellView().
  virtual Object& GetCellView(ListScroller& scroller, int row, int cellIndex) = 0;

 protected:
  ~ListSource() = default;
};

class ListScroller final : public Touchable {
 public:
  // The source outlives the scroller's last frame.
  void SetSource(ListSource& source) { _source = &source; }
  // Asks the source anew, and goes to a share of ScrollSize().
  void ReloadData(float normalizedPosition = 0);
  // A view that is out of sight, or else a new one. All the rows of a list have one template.
  Object& GetCellView(const Template& row);

  // How far it can scroll.
  float ScrollSize() const;
  float ScrollPosition() const { return _position; }
  void SetScrollPosition(float position);
  float NormalizedScrollPosition() const;

  // Room above the first row and below the last.
  float padding = 0;

 private:
  void OnAttach() override;
  void OnUpdate() override;
  void OnLateUpdate() override;
  bool OnDragBegin(const Pointer& pointer) override;
  void OnDrag(const Pointer& pointer) override;
  void OnDragEnd() override;
  bool OnWheel(Vec2 position, float turns) override;
  void OnPress(const Pointer& pointer) override;

  float Clamped(float position) const;
  void Coast(float seconds);
  void PlaceRows();

  ListSource* _source = nullptr;
  Handle<Object> _content;
  // Where each row begins, and last where the list ends.
  std::vector<float> _edges{0};
  std::map<int, Handle<Object>> _shown;
  std::vector<Handle<Object>> _spare;

  float _position = 0;
  float _lastPosition = 0;
  float _velocity = 0;
  // The position less the finger's height, while a finger holds the list.
  std::optional<float> _grip;
  std::optional<float> _wheelTarget;
};

}  // namespace engine
