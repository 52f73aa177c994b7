/*
 * Fills the menu's scrolling grid from the loader's level count and the stored level states, and
 * reads and writes the open levels' medals as a small binary file. Reinit and Refresh both update
 * the counts, bring the cells up to date and then reload the scroller, which pulls its rows back
 * through GetNumberOfCells and GetCellView. Cells is what the scroller shows; on the two filtered
 * tabs _unfiltered keeps the full list, so that saving and loading still cover every level.
 * OpenLevel and LoadCells change the cells without a reload.
 */
#include "game/play/levels_list_controller.h"

#include <algorithm>
#include <stdexcept>

#include "base/files.h"
#include "engine/graphics/tween.h"
#include "engine/scene/application.h"
#include "game/foundation/game_state.h"
#include "game/foundation/network.h"
#include "game/play/level_loader.h"

namespace {

struct LiveList {
  // Set by OnStart, and emptied by OnDestroy only when it still points to the list being
  // destroyed.
  Handle<LevelsListController> instance;
};

base::Path MedalsFile() { return engine::Application::PersistentDataPath() / "levelslist.data"; }

// Writes each field low byte first, so 0xCABA and version 1 give the four bytes BA CA 01 00 on any
// platform.
base::Bytes MedalsFileHeader() {
  base::Bytes header;
  for (const std::uint16_t field :
       {LevelsListController::SAVE_FILE_MARKER, LevelsListController::SAVE_FILE_VERSION}) {
    header.push_back(field & 0xFFU);
    header.push_back(field >> 8U);
  }
  return header;
}

void ShowCount(LocalizableText& text, int count) {
  text.addDataX = std::to_string(count);
  text.UpdateValue();
}

}  // namespace

Handle<LevelsListController> LevelsListController::Instance() {
  return base::Slot<LiveList>().instance;
}

void LevelsListController::OnStart() {
  base::Slot<LiveList>().instance = this;
  _levelLoader = Scene::Find<LevelLoader>();
  // Looks the list up at the time of the call instead of capturing this, so a reload that arrives
  // after the list is gone does nothing.
  Network::Instance().LevelListReloader = [] {
    if (const auto list = Instance()) list->Reinit();
  };
  Init();

  const auto switchesTo = [this](engine::Button& tab, ListType type) {
    tab.Pressed += {this, [this, type] { OnListTypeChanged(type); }};
  };
  switchesTo(*AllLevelsButton, ListType::ALL_LEVELS);
  switchesTo(*NotCompletedLevelsButton, ListType::NOT_COMPLETED);
  switchesTo(*CompletedLevelsButton, ListType::COMPLETED);
  RefreshTabs();
}

void LevelsListController::OnDestroy() {
  StopAllRoutines();
  // A newer list may have registered already. The older one must then neither empty the slot nor
  // write its cells to the file.
  if (Instance() != this) return;
  base::Slot<LiveList>().instance = nullptr;
  SaveCells();
}

void LevelsListController::Init() {
  _listType = ListType::ALL_LEVELS;
  Scroller->SetSource(*this);
  // Version 0 makes the check use the version in the settings. It comes before Reinit, so outdated
  // previews are dropped before the rows are built.
  PreviewImageLoader::CheckPreviewCacheVersion(0);
  Reinit();
}

void LevelsListController::OnListTypeChanged(ListType type) {
  _listType = type;
  RefreshTabs();
  Reinit();
}

// The index counts from 0 and LevelNumber from 1, so index 4 opens level 5. Both lists are
// searched because a filtered tab holds copies of the cells, and SaveCells reads the other list
// there.
void LevelsListController::OpenLevel(int index) {
  for (auto* cells : {&Cells, &_unfiltered}) {
    const auto cell = std::ranges::find(*cells, index + 1, &LevelsListCellData::LevelNumber);
    if (cell != cells->end()) cell->Available = true;
  }
}

void LevelsListController::RefreshTabs() {
  AllLevelsButtonSelectedIcon->SetActive(_listType == ListType::ALL_LEVELS);
  NotCompletedLevelsButtonSelectedIcon->SetActive(_listType == ListType::NOT_COMPLETED);
  CompletedLevelsSelectedButtonIcon->SetActive(_listType == ListType::COMPLETED);
}

void LevelsListController::UpdateLevelsCount() {
  const int count = _levelLoader ? _levelLoader->levelCount() : 0;
  // Needs all three flags, as the completed tab does. With 100 levels of which 30 are perfect, the
  // tabs show 100, 30 and 70.
  const auto perfect = static_cast<int>(std::ranges::count_if(
      GameState::Instance().LevelStates,
      [](const LevelState& state) { return state.c == 1 && state.m1 == 1 && state.m2 == 1; }));
  ShowCount(*AllLevelsCount, count);
  ShowCount(*CompletedLevelsCount, perfect);
  ShowCount(*NotCompletedLevelsCount, count - perfect);
}

void LevelsListController::Reinit() {
  UpdateLevelsCount();
  GenerateCells();
  ReloadCellsData(/*keepPosition=*/false);
}

void LevelsListController::Refresh() {
  // Taken before the cells change: a list that was empty has no position worth keeping.
  const bool hadCells = !Cells.empty();
  UpdateLevelsCount();
  if (_listType == ListType::ALL_LEVELS) {
    // Updated in place, so a cell whose level has no stored state keeps its medals. The filtered
    // tabs are built anew, since a level may have moved from one to the other.
    UpdateCells(Cells);
  } else {
    GenerateCells();
  }
  ReloadCellsData(/*keepPosition=*/hadCells);
}

void LevelsListController::GenerateCells() {
  // Checked before anything is cleared, so a bad tab value leaves the cells as they were.
  if (_listType < ListType::ALL_LEVELS || _listType > ListType::COMPLETED) {
    throw std::out_of_range("There is no such tab");
  }
  Cells.clear();
  _unfiltered.clear();
  UpdateCells(Cells);
  if (_listType == ListType::ALL_LEVELS) return;
  // The full copy has to be taken before the filter removes cells.
  _unfiltered = Cells;
  std::erase_if(Cells, [this](const LevelsListCellData& cell) {
    // A perfect cell on the NOT_COMPLETED tab compares true with false and is removed; on the
    // COMPLETED tab it stays.
    return cell.IsPerfect() != (_listType == ListType::COMPLETED);
  });
}

void LevelsListController::UpdateCells(std::vector<LevelsListCellData>& cells) const {
  // Without a loader the count is 0. That also keeps InitCellData from running, which uses the
  // loader unchecked.
  const int count = _levelLoader ? ClampLevel(_levelLoader->levelCount()) : 0;
  const auto states = GameState::Instance().ByLevel();
  cells.resize(count);
  for (int index = 0; index < count; ++index) {
    const auto state = states.find(index);
    InitCellData(index, state == states.end() ? nullptr : &state->second, cells[index]);
  }
}

void LevelsListController::InitCellData(int index, const LevelState* state,
                                        LevelsListCellData& data) const {
  data.LevelNumber = index + 1;
  // If kOpenLevels were 3, a visual level of 10 would open the indexes up to 12, because 12 - 3 is
  // below 10 and 13 - 3 is not.
  data.Available = index - LevelLoader::kOpenLevels < _levelLoader->VisualLevel();
  // No stored state leaves the medals alone, so a new cell keeps its defaults and an existing one
  // what it had.
  if (!state) return;
  data.MedalLevelWon = state->c == 1;
  data.MedalAllLifes = state->m1 == 1;
  data.MedalNoHints = state->m2 == 1;
}

void LevelsListController::ReloadCellsData(bool keepPosition) {
  constexpr std::size_t kShortList = 32;
  // A list of 32 cells or fewer goes back to the top even when asked to keep its place.
  const bool keeps = keepPosition && Cells.size() > kShortList;
  Scroller->ReloadData(keeps ? Scroller->NormalizedScrollPosition() : 0);
  Reloaded.Raise();
}

int LevelsListController::GetNumberOfCells(engine::ListScroller&) {
  // Rounds up so that a part-filled last row counts. If a row held 3 cells, 7 cells would give (7
  // + 2) / 3 = 3 rows, and no cells give 0.
  return (static_cast<int>(Cells.size()) + CELLS_IN_ROW - 1) / CELLS_IN_ROW;
}

Object& LevelsListController::GetCellView(engine::ListScroller& scroller, int row, int) {
  Object& view = scroller.GetCellView(CellsRowTemplate);
  view.Get<LevelsListRow>().SetData(Cells, row * CELLS_IN_ROW, mForceRefreshCells);
  return view;
}

void LevelsListController::ScrollTo(float y, bool delay) {
  // Ends a scroll that is still running, or two tweens would set the position in turn.
  _scrolling.Stop();
  if (Scroller) _scrolling = StartRoutine(Scroll(y, delay));
}

Routine LevelsListController::Scroll(float y, bool delay) {
  if (delay) co_await NextFrame();
  // Read after the delay, so the tween starts from where the list is by then.
  const float from = Scroller->NormalizedScrollPosition();
  co_await engine::Tween(0.5F, engine::Ease::Out, [this, from, y](float share) {
    // Both ends are shares of the scroll size. Halfway from 0 to 1 with a size of 2000 sets 1000.
    Scroller->SetScrollPosition(Scroller->ScrollSize() * engine::Lerp(from, y, share));
  });
}

void LevelsListController::SaveCells() const {
  const auto& levels = _listType == ListType::ALL_LEVELS ? Cells : _unfiltered;
  // An empty list leaves the earlier file in place.
  if (levels.empty()) return;
  base::Bytes file = MedalsFileHeader();
  for (const LevelsListCellData& cell : levels) {
    // The file stores no level numbers: a byte's place is its level. Writing past a closed level
    // would shift the later ones.
    if (!cell.Available) break;
    file.push_back(cell.Serialize());
  }
  base::WriteFile(MedalsFile(), file);
}

void LevelsListController::LoadCells() {
  const base::Bytes header = MedalsFileHeader();
  const auto file = base::ReadBytes(MedalsFile(), header.size() + kMaxLevel);
  // A missing file, or one with another marker or version, changes nothing.
  if (!file || !base::AsText(*file).starts_with(base::AsText(header))) return;

  auto& levels = _listType == ListType::ALL_LEVELS ? Cells : _unfiltered;
  for (std::size_t index = 0; header.size() + index < file->size(); ++index) {
    // The index grows by one at a time, so a list shorter than the file is extended exactly at its
    // end. A file of 10 bytes has 4 of header and opens levels 1 to 6.
    if (index == levels.size()) levels.push_back({.LevelNumber = static_cast<int>(index) + 1});
    levels[index].Available = true;
    levels[index].Deserialize((*file)[header.size() + index]);
  }
}
