// The menu's grid of levels, with its three tabs and the medals file. Main thread.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/list_scroller.h"
#include "game/foundation/localizable_text.h"
#include "game/play/levels_list_cell.h"

class LevelLoader;
struct LevelState;

// Here a level counts as completed only with all three medals.
enum class ListType { ALL_LEVELS, NOT_COMPLETED, COMPLETED };

class LevelsListController : public Component, public engine::ListSource {
 public:
  static constexpr int CELLS_IN_ROW = LevelsListRow::kCells;
  static constexpr std::uint16_t SAVE_FILE_MARKER = 0xCABA;
  static constexpr std::uint16_t SAVE_FILE_VERSION = 1;

  // Empty until the list has started.
  static Handle<LevelsListController> Instance();

  // Catches up with the progress and the level count. A long list keeps its place.
  void Refresh();
  // Builds the current tab anew and shows it from the top.
  void Reinit();
  void OnListTypeChanged(ListType type);
  // Marks the cell of that level index open, whichever tab shows it.
  void OpenLevel(int index);
  ListType CurrentListType() const { return _listType; }

  // With `delay`, from the next frame.
  void ScrollUp(bool delay) { ScrollTo(0, delay); }
  void ScrollDown(bool delay) { ScrollTo(1, delay); }

  // The file holds the open levels in their order, whichever tab is shown.
  void SaveCells() const;
  void LoadCells();

  int GetNumberOfCells(engine::ListScroller& scroller) override;
  float GetCellViewSize(engine::ListScroller&, int) override { return CellSize; }
  Object& GetCellView(engine::ListScroller& scroller, int row, int cellIndex) override;

  // Of the current tab, in level order.
  std::vector<LevelsListCellData> Cells;
  // Raised when the scroller has been given the cells anew.
  base::Event<> Reloaded;

  Handle<engine::Button> AllLevelsButton;
  Handle<engine::Button> NotCompletedLevelsButton;
  Handle<engine::Button> CompletedLevelsButton;
  Handle<Object> AllLevelsButtonSelectedIcon;
  Handle<Object> NotCompletedLevelsButtonSelectedIcon;
  Handle<Object> CompletedLevelsSelectedButtonIcon;
  Handle<LocalizableText> AllLevelsCount;
  Handle<LocalizableText> NotCompletedLevelsCount;
  Handle<LocalizableText> CompletedLevelsCount;
  Handle<engine::ListScroller> Scroller;
  float CellSize = 100;
  Template CellsRowTemplate;
  bool mForceRefreshCells = false;

 protected:
  void OnStart() override;
  void OnDestroy() override;
  virtual void Init();

 private:
  void RefreshTabs();
  void UpdateLevelsCount();
  // Cuts or extends `cells` to one for each level, and brings them up to date.
  void UpdateCells(std::vector<LevelsListCellData>& cells) const;
  void InitCellData(int index, const LevelState* state, LevelsListCellData& data) const;
  void GenerateCells();
  void ReloadCellsData(bool keepPosition);
  void ScrollTo(float y, bool delay);
  Routine Scroll(float y, bool delay);

  Handle<LevelLoader> _levelLoader;
  ListType _listType = ListType::ALL_LEVELS;
  // Every level, while Cells holds only some.
  std::vector<LevelsListCellData> _unfiltered;
  base::TaskHandle _scrolling;
};
