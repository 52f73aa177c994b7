// The pictures of a colour emoji font, each cut to its visible pixels. Safe on any thread.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>

#include "tools/levels/image.h"

struct FT_FaceRec_;
struct FT_LibraryRec_;

namespace levels {

constexpr char kDefaultFont[] = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";

class Glyphs {
 public:
  // Throws std::runtime_error when the file is not a font of colour bitmaps.
  explicit Glyphs(const std::filesystem::path& font);

  // Throws std::runtime_error when the font lacks the character.
  std::shared_ptr<const Image> Get(char32_t character);

 private:
  std::mutex _mutex;
  std::shared_ptr<FT_LibraryRec_> _library;
  FT_FaceRec_* _face = nullptr;  // Owned by the library.
  std::map<char32_t, std::shared_ptr<const Image>> _loaded;
};

}  // namespace levels
