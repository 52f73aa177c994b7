/*
 * Ties each scene's name to the function that paints it, in one constant table.
 */
#include "tools/levels/themes/themes.h"

namespace levels {

std::span<const Theme> Themes() {
  // Static storage keeps the table alive after the return, since the span only points into it.
  static constexpr Theme kThemes[] = {
      {"farm", Farm},       {"reef", Reef},       {"bakery", Bakery},
      {"harbour", Harbour}, {"camp", Camp},       {"street", Street},
      {"space", Space},     {"savanna", Savanna}, {"playroom", Playroom},
      {"winter", Winter},   {"beach", Beach},     {"market", Market},
      {"jungle", Jungle},   {"funfair", Funfair}, {"wizard's study", WizardsStudy},
      {"garden", Garden},   {"desert", Desert},   {"castle", Castle},
  };
  return kThemes;
}

}  // namespace levels
