/*
 * Turns a level's medals into a byte and back, and shows the level as a cell of the list. A row
 * hands each view its data or nothing, and the view's refresh sets the medals, the lock and the
 * preview from it. Views are reused for other levels, so _levelIndex remembers whose preview a
 * view has, and an old request is cancelled before a new one. A click passes the level to
 * LevelLoader and closes the shutter.
 */
#include "game/play/levels_list_cell.h"

#include "game/play/level_loader.h"

// Without the win the other medals are not written. A win with all lifes but with hints gives 1 |
// 2 = 3, and a perfect one gives 7.
std::uint8_t LevelsListCellData::Serialize() const {
  if (!MedalLevelWon) return 0;
  return BIT_MASK_LEVEL_WON | (MedalAllLifes ? BIT_MASK_ALL_LIFES : 0) |
         (MedalNoHints ? BIT_MASK_NO_HINTS : 0);
}

void LevelsListCellData::Deserialize(std::uint8_t medals) {
  MedalLevelWon = (medals & BIT_MASK_LEVEL_WON) != 0;
  MedalAllLifes = (medals & BIT_MASK_ALL_LIFES) != 0;
  MedalNoHints = (medals & BIT_MASK_NO_HINTS) != 0;
}

void LevelsListCellView::OnCreate() {
  if (PreviewImage) PreviewImage->Owner().SetActive(false);
}

void LevelsListCellView::SetData(std::optional<LevelsListCellData> data, bool force) {
  _data = data;
  Owner().SetActive(data.has_value());
  if (data) Refresh(force);
}

// Without data it shows a locked cell with no number.
void LevelsListCellView::Refresh(bool force) {
  const LevelsListCellData data = _data.value_or(LevelsListCellData{});
  LevelNumberText->SetText(_data ? std::to_string(data.LevelNumber) : "");
  LockedImage->SetActive(!data.Available);
  const bool won = data.Available && data.MedalLevelWon;
  MedalLevelWon->SetActive(won);
  MedalAllLifes->SetActive(won && data.MedalAllLifes);
  MedalNoHints->SetActive(won && data.MedalNoHints);
  Refreshed.Raise(data);

  if (!PreviewImage) return;
  // A request left running would put its picture on the locked cell that reuses this view.
  if (!data.Available) return DropPreview();

  // A request still running for the same level is left alone unless forced.
  if (force || _levelIndex != data.LevelNumber || (!PreviewImage->texture && !_previewLoader)) {
    RequestPreview();
  } else {
    PreviewImage->Owner().SetActive(PreviewImage->texture != nullptr);
  }
  PreviewImage->tint = won ? COLOR_OPAQUE : COLOR_TRANSPARENT;
}

// PreviewImage must be set; Refresh sees to that. Index 0 matches no level, as numbers start at 1,
// so the next available level asks anew.
void LevelsListCellView::DropPreview() {
  if (const auto request = std::exchange(_previewLoader, {})) request->Cancel();
  _levelIndex = 0;
  PreviewImage->texture = nullptr;
  PreviewImage->Owner().SetActive(false);
  Preloader->SetActive(false);
  Placeholder->SetActive(false);
}

void LevelsListCellView::RequestPreview() {
  DropPreview();
  _levelIndex = LevelNumber();
  _previewLoader = PreviewImageLoader::Load(_levelIndex, PreviewImage, true, Preloader);
  if (_previewLoader) _previewLoader->Failed += {this, [this] { Placeholder->SetActive(true); }};
}

void LevelsListCellView::OnClick() {
  LevelLoader& loader = LevelLoader::Instance();
  const int number = LevelNumber();
  // The view may be empty, or the level beyond the open ones.
  if (!_data || number > loader.VisualLevel() + LevelLoader::kOpenLevels) return;
  Log::Error("Clicked at level {0}", number);
  // Set before the shutter is cast, because the shown shutter requests whichever internal level is
  // current.
  loader.SetInternalLevel(number - 1);
  loader.CastShutter();
}

// Views past the end get no data and hide: with 10 cells and a start of 8, the last two of four
// are empty.
void LevelsListRow::SetData(std::span<const LevelsListCellData> cells, int startingIndex,
                            bool forceRefresh) {
  auto index = static_cast<std::size_t>(startingIndex);
  for (const auto& view : Cells) {
    view->SetData(index < cells.size() ? std::optional(cells[index]) : std::nullopt, forceRefresh);
    ++index;
  }
}
