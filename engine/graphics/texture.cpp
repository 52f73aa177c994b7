#include "engine/graphics/texture.h"

#include <algorithm>
#include <deque>
#include <iterator>
#include <map>
#include <set>
#include <string>

#include "base/files.h"
#include "base/waits.h"
#include "engine/graphics/painter.h"
#include "engine/scene/application.h"

namespace engine {
namespace {

using SharedBitmap = std::shared_ptr<const Bitmap>;
using SharedFile = std::shared_ptr<const base::Bytes>;

// Room for the pictures of the level on screen and of the two that follow it.
constexpr std::size_t kPixelBudget = 2'600'000;
constexpr int kMaxKeptSide = 1600;

Bitmap Halved(const Bitmap& source) {
  Bitmap half((source.width + 1) / 2, (source.height + 1) / 2);
  const auto mean = [](Pixel a, Pixel b) { return (a & b) + (((a ^ b) & 0xFEFEFEFE) >> 1); };
  for (int y = 0; y < half.height; ++y) {
    const Pixel* upper = source.Row(2 * y);
    const Pixel* lower = source.Row(std::min(2 * y + 1, source.height - 1));
    for (int x = 0; x < half.width; ++x) {
      const int left = 2 * x;
      const int right = std::min(left + 1, source.width - 1);
      half.Row(y)[x] = mean(mean(upper[left], upper[right]), mean(lower[left], lower[right]));
    }
  }
  return half;
}

struct Decoded {
  Vec2 size;
  SharedBitmap bitmap;
};

base::Task<Decoded> DecodeOnWorker(SharedFile file) {
  return base::OnWorker([file = std::move(file)]() -> Decoded {
    std::optional<Bitmap> bitmap = DecodePicture(*file);
    if (!bitmap) return {};
    const Vec2 size{static_cast<float>(bitmap->width), static_cast<float>(bitmap->height)};
    while (std::max(bitmap->width, bitmap->height) > kMaxKeptSide) bitmap = Halved(*bitmap);
    return {size, std::make_shared<Bitmap>(*std::move(bitmap))};
  });
}

// Keeps the latest decoded pictures alive. One that is on screen is also held by the draw list.
class RecentPictures {
 public:
  void Add(SharedBitmap bitmap) {
    _pixels += bitmap->pixels.size();
    _bitmaps.push_back(std::move(bitmap));
    while (_pixels > kPixelBudget && _bitmaps.size() > 2) {
      _pixels -= _bitmaps.front()->pixels.size();
      _bitmaps.pop_front();
    }
  }

 private:
  std::deque<SharedBitmap> _bitmaps;
  std::size_t _pixels = 0;
};

class Picture final : public Texture {
 public:
  Picture(SharedFile file, const Decoded& decoded) : Texture(decoded.size), _file(std::move(file)) {
    Keep(decoded.bitmap);
  }

  base::ByteView File() const override { return *_file; }

 private:
  void Draw(Painter& painter, const Rect& rect, Color tint, float radius) override {
    if (SharedBitmap bitmap = _bitmap.lock()) {
      _arrived.reset();
      painter.DrawBitmap(std::move(bitmap), rect, tint, radius);
    } else if (_decoding.IsDone()) {
      _decoding = _tasks.Start(DecodeAgain());
    }
  }

  base::Routine DecodeAgain() {
    _arrived = (co_await DecodeOnWorker(_file)).bitmap;
    if (_arrived) Keep(_arrived);
  }

  void Keep(const SharedBitmap& bitmap) {
    _bitmap = bitmap;
    base::Slot<RecentPictures>().Add(bitmap);
  }

  SharedFile _file;
  std::weak_ptr<const Bitmap> _bitmap;
  // Held until it is drawn, or pictures that are wanted together could push each other out for
  // ever.
  SharedBitmap _arrived;
  base::TaskHandle _decoding;
  base::TaskScope _tasks;
};

// Vector art, rasterised once for each resolution that it is drawn at. A new resolution is made on
// a worker while the frame draws a near one that is ready, so art that grows or shrinks costs the
// frame nothing; only one that has nothing near enough yet is rasterised in the frame.
class Art final : public Texture {
 public:
  explicit Art(std::string svg) : Art(std::make_shared<const std::string>(std::move(svg))) {}

 private:
  using SharedSvg = std::shared_ptr<const std::string>;

  // Measures the proportions, and is the first resolution at hand.
  static constexpr int kSampleWidth = 64;

  explicit Art(const SharedSvg& svg)
      : Art(svg, std::make_shared<const Bitmap>(RasterizeSvg(*svg, kSampleWidth))) {}
  Art(SharedSvg svg, SharedBitmap sample)
      : Texture({static_cast<float>(sample->width), static_cast<float>(sample->height)}),
        _svg(std::move(svg)) {
    _bitmaps.emplace(kSampleWidth, std::move(sample));
  }

  void Draw(Painter& painter, const Rect& rect, Color tint, float radius) override {
    const int width = painter.Resolution(rect.Width());
    if (const auto ready = _bitmaps.find(width); ready != _bitmaps.end()) {
      return painter.DrawBitmap(ready->second, rect, tint, radius);
    }
    SharedBitmap bitmap = StandIn(width);
    if (!bitmap) {
      bitmap = _bitmaps.emplace(width, std::make_shared<Bitmap>(RasterizeSvg(*_svg, width)))
                   .first->second;
    } else if (_coming.insert(width).second) {
      _tasks.Start(RasterizeOnWorker(width));
    }
    painter.DrawBitmap(std::move(bitmap), rect, tint, radius);
  }

  // A ready bitmap within a factor of two of the width, which looks the same while the art is in
  // motion; null when there is none.
  SharedBitmap StandIn(int width) const {
    const auto above = _bitmaps.lower_bound(width);
    if (above != _bitmaps.end() && above->first <= width * 2) return above->second;
    if (above != _bitmaps.begin() && std::prev(above)->first * 2 >= width) {
      return std::prev(above)->second;
    }
    return nullptr;
  }

  base::Routine RasterizeOnWorker(int width) {
    const Bitmap made =
        co_await base::OnWorker([svg = _svg, width] { return RasterizeSvg(*svg, width); });
    // Copied here, where the bitmap is kept: memory that a worker takes stays in its own arena,
    // and something kept there pins the room that its large pictures were decoded in.
    _bitmaps.emplace(width, std::make_shared<const Bitmap>(made));
    _coming.erase(width);
  }

  SharedSvg _svg;
  std::map<int, SharedBitmap> _bitmaps;
  // The widths that are being rasterised on a worker.
  std::set<int> _coming;
  base::TaskScope _tasks;
};

struct ArtByName : std::map<std::string, TexturePtr, std::less<>> {};

}  // namespace

base::Task<TexturePtr> Texture::Decode(base::Bytes file) {
  file.shrink_to_fit();
  const SharedFile shared = std::make_shared<base::Bytes>(std::move(file));
  const Decoded decoded = co_await DecodeOnWorker(shared);
  co_return decoded.bitmap ? std::make_shared<Picture>(shared, decoded) : nullptr;
}

TexturePtr Texture::Svg(std::string_view name) {
  auto& known = base::Slot<ArtByName>();
  if (const auto found = known.find(name); found != known.end()) return found->second;
  const base::Path path = Application::AssetsPath() / "art" / (std::string(name) + ".svg");
  const std::optional<std::string> svg = base::ReadText(path);
  return known.emplace(name, std::make_shared<Art>(base::Require(svg, path.string())))
      .first->second;
}

}  // namespace engine
