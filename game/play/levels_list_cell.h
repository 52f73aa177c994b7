// One level in the list: what is known of it, how it is shown, and the row that it stands in. Main
// thread.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "engine/ui/text.h"
#include "game/play/preview_image_loader.h"

struct LevelsListCellData {
  static constexpr std::uint8_t BIT_MASK_LEVEL_WON = 1;
  static constexpr std::uint8_t BIT_MASK_ALL_LIFES = 2;
  static constexpr std::uint8_t BIT_MASK_NO_HINTS = 4;

  // The cell's byte in the medals file.
  std::uint8_t Serialize() const;
  void Deserialize(std::uint8_t medals);

  bool IsPerfect() const { return MedalLevelWon && MedalAllLifes && MedalNoHints; }

  // From 1.
  int LevelNumber = 0;
  bool Available = false;
  bool MedalLevelWon = false;
  bool MedalAllLifes = false;
  bool MedalNoHints = false;
};

class LevelsListCellView : public Component {
 public:
  static constexpr engine::Color COLOR_OPAQUE{1, 1, 1, 1};
  static constexpr engine::Color COLOR_TRANSPARENT{1, 1, 1, 127 / 255.0F};

  const std::optional<LevelsListCellData>& Data() const { return _data; }
  // With `force`, a preview that is already there is asked for again.
  virtual void SetData(std::optional<LevelsListCellData> data, bool force = false);
  virtual void Refresh(bool force);

  int LevelNumber() const { return _data ? _data->LevelNumber : 0; }
  Object& GetTranform() const { return Owner(); }

  void OnClick();

  Handle<engine::Image> PreviewImage;
  Handle<Object> Preloader;
  // Stands in for a preview that cannot be had.
  Handle<Object> Placeholder;
  Handle<engine::Text> LevelNumberText;
  Handle<Object> LockedImage;
  Handle<Object> MedalLevelWon;
  Handle<Object> MedalAllLifes;
  Handle<Object> MedalNoHints;

  // Raised by every refresh, for the rest of the look.
  base::Event<const LevelsListCellData&> Refreshed;

 protected:
  void OnCreate() override;
  void OnStart() override { Refresh(false); }

 private:
  void DropPreview();
  void RequestPreview();

  std::optional<LevelsListCellData> _data;
  // The number of the level whose preview is shown or on its way.
  int _levelIndex = 0;
  Handle<PreviewImageLoader> _previewLoader;
};

class LevelsListRow : public Component {
 public:
  static constexpr int kCells = 4;

  void SetData(std::span<const LevelsListCellData> cells, int startingIndex, bool forceRefresh);

  std::array<Handle<LevelsListCellView>, kCells> Cells;
};
