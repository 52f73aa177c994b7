// A reader of INI-style text. Names are compared without regard to letter case. Any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Tavro::Utils {

class IniReader {
 public:
  explicit IniReader(std::string_view text);

  // The section "" holds the keys that stand before the first header.
  std::string GetValue(std::string_view key, std::string_view section = {},
                       std::string_view defaultValue = {}) const;
  std::vector<std::string> GetKeys(std::string_view section) const;
  // Without "".
  std::vector<std::string> GetSections() const;

 private:
  struct Entry {
    std::string name;
    std::string value;
  };
  struct Section {
    std::string name;
    std::vector<Entry> entries;
  };

  std::vector<Section> _ini;
};

}  // namespace Tavro::Utils
