// The kinds of scene. A theme paints a backdrop, marks its places and lists its cast.
#pragma once

#include <span>
#include <string_view>

#include "tools/levels/stage.h"

namespace levels {

struct Theme {
  std::string_view name;
  void (*paint)(Stage& stage);
};

// In the order in which a new player meets them.
std::span<const Theme> Themes();

// countryside.cpp
void Farm(Stage& s);
void Garden(Stage& s);
void Camp(Stage& s);
void Winter(Stage& s);
// wilds.cpp
void Savanna(Stage& s);
void Jungle(Stage& s);
void Desert(Stage& s);
void Space(Stage& s);
// seaside.cpp
void Reef(Stage& s);
void Harbour(Stage& s);
void Beach(Stage& s);
// town.cpp
void Street(Stage& s);
void Market(Stage& s);
void Funfair(Stage& s);
void Castle(Stage& s);
// indoors.cpp
void Bakery(Stage& s);
void Playroom(Stage& s);
void WizardsStudy(Stage& s);

}  // namespace levels
