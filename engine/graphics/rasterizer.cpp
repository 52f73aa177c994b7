#include "engine/graphics/rasterizer.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <functional>
#include <mutex>
#include <span>
#include <system_error>
#include <thread>
#include <vector>

#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {
namespace {

constexpr Pixel kOpaqueBlack = 0xFF000000;
// Weights run from 0 to kFull, so that a product is divided by a shift.
constexpr std::uint32_t kFull = 256;
constexpr std::uint32_t kEvenBytes = 0x00FF00FF;
// Below this many pixels painted, counting every command that touches one, a thread of its own
// costs more than it saves; a band is a share of that, but no fewer rows than this.
constexpr std::int64_t kPixelsPerThread = 50'000;
constexpr int kBandsPerThread = 4;
constexpr int kRowsPerThread = 16;
// From this width on, a soft edge covers most of its box.
constexpr float kWideEdge = 24;
// Leaves cores to the workers and to the rest of the machine.
constexpr unsigned kMaxThreads = 8;

// Also makes NaN 0.
float Saturated(float value) { return value > 0 ? std::min(value, 1.0F) : 0; }
std::uint32_t Weight(float share) { return static_cast<std::uint32_t>(Saturated(share) * kFull); }
float Norm(Vec2 vector) { return std::sqrt(Dot(vector, vector)); }

Pixel Scaled(Pixel pixel, std::uint32_t weight) {
  return (((pixel & kEvenBytes) * weight >> 8) & kEvenBytes) |
         (((pixel >> 8) & kEvenBytes) * weight & ~kEvenBytes);
}

Pixel Blended(Pixel from, Pixel to, std::uint32_t weight) {
  const std::uint32_t rest = kFull - weight;
  const Pixel even = (from & kEvenBytes) * rest + (to & kEvenBytes) * weight;
  const Pixel odd = ((from >> 8) & kEvenBytes) * rest + ((to >> 8) & kEvenBytes) * weight;
  return ((even >> 8) & kEvenBytes) | (odd & ~kEvenBytes);
}

Pixel Over(Pixel front, Pixel back) { return front + Scaled(back, kFull - (front >> 24)); }

Pixel ToPixel(Color color) {
  const float alpha = Saturated(color.a);
  const auto byte = [alpha](float part) {
    return static_cast<Pixel>(std::lrint(Saturated(part) * alpha * 255));
  };
  return byte(1) << 24 | byte(color.r) << 16 | byte(color.g) << 8 | byte(color.b);
}

Pixel Tinted(Pixel pixel, Pixel tint) {
  const auto part = [&](int shift) {
    return (((pixel >> shift) & 0xFF) * (((tint >> shift) & 0xFF) + 1) >> 8) << shift;
  };
  return part(24) | part(16) | part(8) | part(0);
}

// A rectangle with round corners as it lies in the window, measured in pixels.
class RoundBox {
 public:
  RoundBox(const Transform& toWindow, const Rect& rect, float radius)
      : _center(toWindow.Point(rect.Center())),
        _right(toWindow.right.Normalized()),
        _up(toWindow.up.Normalized()),
        _half(rect.Size() / 2 * Vec2{Norm(toWindow.right), Norm(toWindow.up)}),
        _scale(std::min(Norm(toWindow.right), Norm(toWindow.up))),
        _radius(std::min({radius * _scale, _half.x, _half.y})) {}

  float Scale() const { return _scale; }

  // From the edge: negative inside.
  float DistanceTo(Vec2 point) const {
    const Vec2 offset = point - _center;
    const float x = std::abs(Dot(offset, _right)) - _half.x + _radius;
    const float y = std::abs(Dot(offset, _up)) - _half.y + _radius;
    return (x > 0 && y > 0 ? Norm({x, y}) : std::max(x, y)) - _radius;
  }

 private:
  Vec2 _center;
  Vec2 _right;
  Vec2 _up;
  Vec2 _half;
  float _scale;
  float _radius;
};

PixelRect Intersection(const PixelRect& a, const PixelRect& b) {
  const int x = std::max(a.x, b.x);
  const int y = std::max(a.y, b.y);
  return {x, y, std::min(a.x + a.width, b.x + b.width) - x,
          std::min(a.y + a.height, b.y + b.height) - y};
}

constexpr int kCanvasRows = 16;

// Where a band's rows are painted before they go to the window's picture: a few rows at a time, so
// that they stay in the painting core's own cache while every command goes over them.
struct Canvas {
  Pixel* pixels;
  // The window's pixels that it stands for.
  PixelRect rect;

  Pixel* At(int x, int y) const { return pixels + (y - rect.y) * rect.width + (x - rect.x); }
};

// What a thread paints in. Each thread that paints keeps its own, as wide as the widest area that
// it has painted and never taller than a canvas.
struct Scratch {
  static Scratch& OfThisThread(int width) {
    thread_local Scratch scratch;
    const auto pixels = static_cast<std::size_t>(width) * kCanvasRows;
    if (scratch.rows.size() < pixels) {
      scratch.rows.resize(pixels);
      scratch.colors.resize(width);
      scratch.mask.resize(pixels);
    }
    return scratch;
  }

  std::vector<Pixel> rows;
  std::vector<Pixel> colors;
  // For lines.
  std::vector<float> mask;
};

// Paints one command into one area of a canvas.
class Brush {
 public:
  Brush(const DrawCommand& command, const PixelRect& area, const Bitmap& target,
        const Canvas& canvas, Scratch& scratch)
      : _command(command),
        _area(area),
        _target(target),
        _canvas(canvas),
        _colors(std::span(scratch.colors).first(area.width)),
        _mask(scratch.mask),
        _toLocal(command.toWindow.Inverse()),
        _box(command.toWindow, command.rect, command.radius),
        _clip({}, command.clip.rect, command.clip.radius),
        _color(ToPixel(command.top)),
        _stroke(command.stroke * _box.Scale()),
        _edge(std::max(1.0F, command.blur * _box.Scale())) {}

  void Paint() {
    if (_command.line) return PaintLine();
    for (int row = 0; row < _area.height; ++row) PaintBoxRow(row);
  }

 private:
  Vec2 CenterOf(int column, int row) const {
    return {static_cast<float>(_area.x + column) + 0.5F,
            static_cast<float>(_target.height - _area.y - row) - 0.5F};
  }
  Pixel* Row(int row) const { return _canvas.At(_area.x, _area.y + row); }
  float ClipCoverage(Vec2 point) const { return Saturated(0.5F - _clip.DistanceTo(point)); }

  // The box and the clip are convex, so a row is an edge, a plain stretch, and an edge.
  void PaintBoxRow(int row) {
    if (_command.bitmap) {
      SampleBitmap(row);
    } else {
      FillColors(row);
    }
    Pixel* out = Row(row);
    if (_edge > kWideEdge) return PaintSoftRow(row, out);
    int first = 0;
    int last = _area.width - 1;
    while (first <= last && PaintEdge(first, row, out[first])) ++first;
    while (last > first && PaintEdge(last, row, out[last])) --last;
    if (_stroke > 0) return;
    const Pixel* colors = _colors.data();
    for (int column = first; column <= last; ++column) {
      out[column] = Over(colors[column], out[column]);
    }
  }

  // A wide soft edge leaves hardly a plain stretch, so every pixel is worked out alike, without
  // the search for the stretch, which lets the loop run several pixels at once. A pixel of the
  // stretch comes out as it does there: whole in a filled box, untouched inside a rim.
  void PaintSoftRow(int row, Pixel* out) const {
    const Pixel* colors = _colors.data();
    for (int column = 0; column < _area.width; ++column) {
      const auto [coverage, hole, clip] = CoverOf(CenterOf(column, row));
      const float share = hole == 1 ? 0 : Soften(coverage - hole) * clip;
      out[column] = Over(Scaled(colors[column], Weight(share)), out[column]);
    }
  }

  // False, with nothing painted, for a pixel of the plain stretch.
  bool PaintEdge(int column, int row, Pixel& out) const {
    const auto [coverage, hole, clip] = CoverOf(CenterOf(column, row));
    if (_stroke > 0) {
      if (hole == 1) return false;
    } else if (coverage == 1 && clip == 1) {
      return false;
    }
    out = Over(Scaled(_colors[column], Weight(Soften(coverage - hole) * clip)), out);
    return true;
  }

  struct Cover {
    float box;
    // Of the inside of a rim; 0 for a filled box.
    float hole;
    float clip;
  };

  Cover CoverOf(Vec2 point) const {
    const float distance = _box.DistanceTo(point);
    return {Saturated(0.5F - distance / _edge),
            _stroke > 0 ? Saturated(0.5F - (distance + _stroke) / _edge) : 0, ClipCoverage(point)};
  }

  float Soften(float coverage) const {
    return _edge > 1 ? coverage * coverage * (3 - 2 * coverage) : coverage;
  }

  void FillColors(int row) {
    if (_command.top == _command.bottom) {
      if (row == 0) std::ranges::fill(_colors, _color);
      return;
    }
    const auto colorAt = [&](int column) {
      const float depth = _command.rect.max.y - _toLocal.Point(CenterOf(column, row)).y;
      return ToPixel(Mix(_command.top, _command.bottom, Saturated(depth / _command.rect.Height())));
    };
    if (_toLocal.right.y == 0) {
      std::ranges::fill(_colors, colorAt(0));
    } else {
      for (int column = 0; column < _area.width; ++column) _colors[column] = colorAt(column);
    }
  }

  // Bilinear, in fixed point with 16 bits of fraction.
  void SampleBitmap(int row) {
    const Bitmap& bitmap = *_command.bitmap;
    const Rect& rect = _command.rect;
    const Vec2 texels{static_cast<float>(bitmap.width) / rect.Width(),
                      -static_cast<float>(bitmap.height) / rect.Height()};
    const auto fixed = [](float value) {
      return std::llrint(std::clamp(value, -1e6F, 1e6F) * 65536);
    };
    // From the window's edge, so that a pixel gets the same sample in whatever area it is painted.
    const Vec2 start = (_toLocal.Point(CenterOf(-_area.x, row)) - rect.At({0, 1})) * texels;
    const std::int64_t stepU = fixed(_toLocal.right.x * texels.x);
    const std::int64_t stepV = fixed(_toLocal.right.y * texels.y);
    std::int64_t u = fixed(start.x - 0.5F) + stepU * _area.x;
    std::int64_t v = fixed(start.y - 0.5F) + stepV * _area.x;
    const std::int64_t width = bitmap.width;
    const std::int64_t lastU = (width - 1) << 16;
    const std::int64_t lastV = std::int64_t{bitmap.height - 1} << 16;
    const Pixel* pixels = bitmap.pixels.data();
    for (Pixel& color : _colors) {
      const std::int64_t x = std::clamp<std::int64_t>(u, 0, lastU);
      const std::int64_t y = std::clamp<std::int64_t>(v, 0, lastV);
      const Pixel* upper = pixels + (y >> 16) * width + (x >> 16);
      const Pixel* lower = y < lastV ? upper + width : upper;
      const int right = x < lastU ? 1 : 0;
      const auto across = static_cast<std::uint32_t>(x >> 8 & 0xFF);
      color =
          Blended(Blended(upper[0], upper[right], across), Blended(lower[0], lower[right], across),
                  static_cast<std::uint32_t>(y >> 8 & 0xFF));
      u += stepU;
      v += stepV;
    }
    if (_command.top == kWhite) return;
    const Pixel tint = _color;
    for (Pixel& color : _colors) color = Tinted(color, tint);
  }

  // The segments share one mask, so that their joints are not painted twice.
  void PaintLine() {
    const std::span<float> mask =
        std::span(_mask).first(static_cast<std::size_t>(_area.width) * _area.height);
    std::ranges::fill(mask, 0.0F);
    const std::vector<Vec2>& points = *_command.line;
    for (std::size_t i = 1; i < points.size(); ++i) {
      MarkSegment(_command.toWindow.Point(points[i - 1]), _command.toWindow.Point(points[i]), mask);
    }
    for (int row = 0; row < _area.height; ++row) {
      Pixel* out = Row(row);
      for (int column = 0; column < _area.width; ++column) {
        const float coverage = mask[row * _area.width + column];
        if (coverage == 0) continue;
        const std::uint32_t weight = Weight(coverage * ClipCoverage(CenterOf(column, row)));
        out[column] = Over(Scaled(_color, weight), out[column]);
      }
    }
  }

  void MarkSegment(Vec2 from, Vec2 to, std::span<float> mask) const {
    const float reach = _stroke / 2 + 0.5F;
    const PixelRect near = PixelsOf(Rect{from, from}.Including(to).Grown(reach), _target);
    const Vec2 way = to - from;
    const float squaredLength = std::max(Dot(way, way), 1e-6F);
    const int endRow = std::min(near.y + near.height - _area.y, _area.height);
    const int endColumn = std::min(near.x + near.width - _area.x, _area.width);
    for (int row = std::max(near.y - _area.y, 0); row < endRow; ++row) {
      for (int column = std::max(near.x - _area.x, 0); column < endColumn; ++column) {
        const Vec2 offset = CenterOf(column, row) - from;
        const float distance = Norm(offset - way * Saturated(Dot(offset, way) / squaredLength));
        float& coverage = mask[row * _area.width + column];
        coverage = std::max(coverage, Saturated(reach - distance));
      }
    }
  }

  const DrawCommand& _command;
  PixelRect _area;
  const Bitmap& _target;
  const Canvas& _canvas;
  std::span<Pixel> _colors;
  std::vector<float>& _mask;
  Transform _toLocal;
  RoundBox _box;
  RoundBox _clip;
  Pixel _color;
  float _stroke;
  float _edge;
};

// Copies the canvas into the picture. The picture is large and is not read again while painting, so
// on processors that can, its pixels are written past the caches, which keep what the frame uses.
void CopyOut(const Canvas& canvas, Bitmap& target) {
  for (int y = canvas.rect.y; y < canvas.rect.y + canvas.rect.height; ++y) {
    const Pixel* from = canvas.At(canvas.rect.x, y);
    Pixel* to = target.Row(y) + canvas.rect.x;
    int count = canvas.rect.width;
#if defined(__SSE2__)
    for (; count > 0 && reinterpret_cast<std::uintptr_t>(to) % 16 != 0; --count) *to++ = *from++;
    for (; count >= 4; count -= 4, to += 4, from += 4) {
      _mm_stream_si128(reinterpret_cast<__m128i*>(to),
                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(from)));
    }
#endif
    std::copy_n(from, count, to);
  }
}

// `reach` holds the pixels of each command of the list.
void PaintBand(const DrawList& list, std::span<const PixelRect> reach, const PixelRect& area,
               Bitmap& target) {
  Scratch& scratch = Scratch::OfThisThread(area.width);
  for (int top = area.y; top < area.y + area.height; top += kCanvasRows) {
    const Canvas canvas{
        scratch.rows.data(),
        {area.x, top, area.width, std::min(kCanvasRows, area.y + area.height - top)}};
    std::fill_n(scratch.rows.data(),
                static_cast<std::size_t>(canvas.rect.width) * canvas.rect.height, kOpaqueBlack);
    for (std::size_t index = 0; index < list.size(); ++index) {
      const PixelRect touched = Intersection(reach[index], canvas.rect);
      if (touched.width > 0 && touched.height > 0) {
        Brush(list[index], touched, target, canvas, scratch).Paint();
      }
    }
    CopyOut(canvas, target);
  }
#if defined(__SSE2__)
  _mm_sfence();
#endif
}

// Threads that paint the bands of large areas, started when first wanted and kept until the
// program ends: a thread started for each paint would cost its start and its stack's mapping every
// frame, and each unmapping interrupts every core that runs the program.
class BandPainters {
 public:
  static BandPainters& Instance() {
    static BandPainters painters;
    return painters;
  }

  BandPainters(const BandPainters&) = delete;
  BandPainters& operator=(const BandPainters&) = delete;
  ~BandPainters() {
    {
      const std::scoped_lock lock(_mutex);
      _stopping = true;
    }
    _wake.notify_all();
    for (std::thread& thread : _threads) thread.join();
  }

  // Runs band(0) to band(count - 1) on the calling thread and up to `helpers` others, each taking
  // the next band that is left, and returns once all have run. When another thread is painting
  // with the helpers, or in a child process that has none of its parent's threads, the calling
  // thread paints every band.
  void Run(int count, int helpers, const std::function<void(int)>& band) {
    std::unique_lock use(_use, std::try_to_lock);
    if (!use.owns_lock() || getpid() != _process) {
      for (int index = 0; index < count; ++index) band(index);
      return;
    }
    std::unique_lock lock(_mutex);
    try {
      while (static_cast<int>(_threads.size()) < helpers) _threads.emplace_back([this] { Help(); });
    } catch (const std::system_error&) {
      // Painted with the threads there are, or by this one alone.
    }
    _band = &band;
    _count = count;
    _next = 0;
    _unfinished = count;
    _wake.notify_all();
    std::exception_ptr failure;
    try {
      while (_next < _count) PaintNext(lock);
    } catch (...) {
      failure = std::current_exception();
    }
    // The helpers hold `band` until the last of them is done.
    _finished.wait(lock, [this] { return _unfinished == 0; });
    _band = nullptr;
    if (failure) std::rethrow_exception(failure);
  }

 private:
  BandPainters() = default;

  void Help() {
    std::unique_lock lock(_mutex);
    for (;;) {
      _wake.wait(lock, [this] { return _stopping || _next < _count; });
      if (_stopping) return;
      PaintNext(lock);
    }
  }

  // Takes the next band and paints it with the lock let go.
  void PaintNext(std::unique_lock<std::mutex>& lock) {
    const int index = _next++;
    lock.unlock();
    std::exception_ptr failure;
    try {
      (*_band)(index);
    } catch (...) {
      failure = std::current_exception();
    }
    lock.lock();
    if (--_unfinished == 0) _finished.notify_one();
    if (failure) std::rethrow_exception(failure);
  }

  std::mutex _use;
  std::mutex _mutex;
  std::condition_variable _wake;
  std::condition_variable _finished;
  const std::function<void(int)>* _band = nullptr;
  int _count = 0;
  int _next = 0;
  int _unfinished = 0;
  bool _stopping = false;
  std::vector<std::thread> _threads;
  const pid_t _process = getpid();
};

}  // namespace

PixelRect PixelsOf(const Rect& rect, const Bitmap& target) {
  const auto within = [](float value, int limit) {
    return value > 0 ? static_cast<int>(std::min(value, static_cast<float>(limit))) : 0;
  };
  const int left = within(std::floor(rect.min.x), target.width);
  const int right = within(std::ceil(rect.max.x), target.width);
  const int bottom = within(std::floor(rect.min.y), target.height);
  const int top = within(std::ceil(rect.max.y), target.height);
  return {left, target.height - top, right - left, top - bottom};
}

std::vector<PixelRect> Rasterize(const DrawList& list, const std::vector<PixelRect>& areas,
                                 Bitmap& target) {
  // Areas that share a pixel are painted as one, so that no pixel has two painters at once.
  std::vector<PixelRect> disjoint;
  for (PixelRect added : areas) {
    if (added.width <= 0 || added.height <= 0) continue;
    for (auto area = disjoint.begin(); area != disjoint.end();) {
      const PixelRect shared = Intersection(*area, added);
      if (shared.width <= 0 || shared.height <= 0) {
        ++area;
        continue;
      }
      const int x = std::min(area->x, added.x);
      const int y = std::min(area->y, added.y);
      added = {x, y, std::max(area->x + area->width, added.x + added.width) - x,
               std::max(area->y + area->height, added.y + added.height) - y};
      disjoint.erase(area);
      area = disjoint.begin();
    }
    disjoint.push_back(added);
  }

  // A pixel's colour does not depend on the area that it is painted in, so the rows of the areas
  // are shared out in bands to helper threads, which have all finished before this returns. What
  // costs most often lies in a few rows, such as a popup's soft shadow, so each thread takes
  // several bands, one after another, and none is left with the dear ones alone.
  std::vector<PixelRect> reach;
  reach.reserve(list.size());
  for (const DrawCommand& command : list) reach.push_back(PixelsOf(command.Bounds(), target));
  std::vector<std::int64_t> costs;
  std::int64_t cost = 0;
  for (const PixelRect& area : disjoint) {
    std::int64_t pixels = static_cast<std::int64_t>(area.width) * area.height;
    for (const PixelRect& commandPixels : reach) {
      const PixelRect touched = Intersection(commandPixels, area);
      if (touched.width > 0 && touched.height > 0) {
        pixels += static_cast<std::int64_t>(touched.width) * touched.height;
      }
    }
    cost += costs.emplace_back(pixels);
  }
  const int threads = static_cast<int>(
      std::clamp<std::int64_t>(cost / kPixelsPerThread, 1,
                               std::clamp(std::thread::hardware_concurrency(), 1U, kMaxThreads)));
  std::vector<PixelRect> bands;
  for (std::size_t index = 0; index < disjoint.size(); ++index) {
    const PixelRect& area = disjoint[index];
    const std::int64_t most =
        std::clamp(area.height / kRowsPerThread, 1, threads * kBandsPerThread);
    const int count = threads == 1
                          ? 1
                          : static_cast<int>(std::clamp<std::int64_t>(
                                costs[index] * kBandsPerThread / kPixelsPerThread, 1, most));
    for (int band = 0; band < count; ++band) {
      const int top = area.y + area.height * band / count;
      const int bottom = area.y + area.height * (band + 1) / count;
      bands.push_back({area.x, top, area.width, bottom - top});
    }
  }
  BandPainters::Instance().Run(static_cast<int>(bands.size()), threads - 1,
                               [&](int index) { PaintBand(list, reach, bands[index], target); });
  return disjoint;
}

void Rasterize(const DrawList& list, const PixelRect& area, Bitmap& target) {
  Rasterize(list, std::vector<PixelRect>{area}, target);
}

}  // namespace engine
