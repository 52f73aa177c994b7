#include "base/json.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <iterator>

#include <fmt/core.h>
#include <nlohmann/json.hpp>

#include "base/convert.h"
#include "base/digest.h"
#include "base/text.h"

namespace base {
namespace {

using Json = nlohmann::ordered_json;

// Builds values straight from the parser's events, which keeps large maps linear.
class ValueBuilder final : public nlohmann::json_sax<Json> {
 public:
  Value Take() { return std::move(_root); }

  bool null() override { return Add(nullptr); }
  bool boolean(bool value) override { return Add(value); }
  bool number_integer(std::int64_t value) override { return Add(value); }
  bool number_unsigned(std::uint64_t value) override {
    return std::in_range<std::int64_t>(value) ? Add(static_cast<std::int64_t>(value)) : Add(value);
  }
  bool number_float(double value, const std::string&) override { return Add(value); }
  bool string(std::string& value) override { return Add(std::move(value)); }
  bool binary(binary_t&) override { return false; }
  bool start_object(std::size_t) override { return Open(Map()); }
  bool start_array(std::size_t) override { return Open(List()); }
  bool end_object() override { return Close(); }
  bool end_array() override { return Close(); }
  bool key(std::string& key) override {
    _key = std::move(key);
    return true;
  }
  // The library's own message quotes the input, which may hold a secret.
  bool parse_error(std::size_t position, const std::string&, const Json::exception&) override {
    throw FormatError("Invalid JSON at byte " + std::to_string(position));
  }

 private:
  bool Add(Value value) {
    if (_open.empty()) {
      _root = std::move(value);
    } else if (Map* map = std::get_if<Map>(&_open.back())) {
      map->Set(_key, std::move(value));
    } else {
      std::get<List>(_open.back()).Add(std::move(value));
    }
    return true;
  }

  template <class Container>
  bool Open(Container container) {
    if (std::ssize(_open) == kMaxNesting) throw FormatError("JSON is nested too deeply");
    Add(container);
    _open.emplace_back(std::move(container));
    return true;
  }

  bool Close() {
    _open.pop_back();
    return true;
  }

  Value _root;
  std::string _key;
  std::vector<std::variant<Map, List>> _open;
};

Json ToTree(const Value& value) {
  return value.Visit(Overloaded{
      [](const Map& map) {
        Json tree = Json::object();
        // Keys are unique already, so the library's linear search for each is skipped.
        auto& members = tree.get_ref<Json::object_t&>();
        members.reserve(map.Count());
        for (const auto& [key, member] : map) members.emplace_back(key, ToTree(member));
        return tree;
      },
      [](const List& list) {
        Json tree = Json::array();
        for (const Value& element : list) tree.push_back(ToTree(element));
        return tree;
      },
      [](const Bytes& bytes) { return Json(ToBase64(bytes)); },
      [](const std::shared_ptr<const Object>&) { return Json(); },
      [&](char16_t) { return Json(ToText(value)); },
      // Through its shortest text, so that 0.1f is written as 0.1.
      [](float number) { return Json(ParseDouble(fmt::format("{}", number)).value_or(number)); },
      [](const auto& scalar) { return Json(scalar); },
  });
}

std::string Dump(const Json& tree, int indent) {
  return tree.dump(indent > 0 ? indent : -1, ' ', false, Json::error_handler_t::replace);
}

// Writes into the storage of a string, which grows by doubling and is cut to what was written
// when the writer goes, so that each piece costs a few stores rather than a call into the string.
class Writer {
 public:
  explicit Writer(std::string& out) : _out(out), _size(out.size()) {}
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;
  ~Writer() { _out.resize(_size); }

  // Where the next `count` bytes go; Advance() says how many were written.
  char* Room(std::size_t count) {
    // Beyond its capacity, the string grows by at least double.
    if (_out.size() - _size < count) _out.resize(std::max(_size + count, _out.capacity()));
    return _out.data() + _size;
  }
  void Advance(const char* end) { _size = static_cast<std::size_t>(end - _out.data()); }

  void Put(char c) {
    *Room(1) = c;
    ++_size;
  }
  void Put(std::string_view text) {
    std::memcpy(Room(text.size()), text.data(), text.size());
    _size += text.size();
  }

 private:
  std::string& _out;
  std::size_t _size;
};

// Printable ASCII needs no escape but for the quote and the backslash; other text goes through the
// library, which escapes control characters and replaces broken UTF-8.
enum class Byte : char { Plain, Escaped, Other };

constexpr std::array<Byte, 256> kBytes = [] {
  std::array<Byte, 256> bytes{};
  for (int c = 0; c < 256; ++c) {
    bytes[c] = c == '"' || c == '\\'  ? Byte::Escaped
               : c >= ' ' && c <= '~' ? Byte::Plain
                                      : Byte::Other;
  }
  return bytes;
}();

void WriteText(std::string_view text, Writer& out) {
  // Nothing counts as written before Advance(), so the library can still take over.
  char* at = out.Room(2 * text.size() + 2);
  *at++ = '"';
  for (const char c : text) {
    const Byte kind = kBytes[static_cast<unsigned char>(c)];
    if (kind == Byte::Other) return out.Put(Dump(Json(text), 0));
    if (kind == Byte::Escaped) *at++ = '\\';
    *at++ = c;
  }
  *at++ = '"';
  out.Advance(at);
}

// What is written most, maps and lists of text and whole numbers, is written straight, in the bytes
// that the library gives for it; the rest goes through the library's tree.
void WriteCompact(const Value& value, Writer& out) {
  value.Visit(Overloaded{
      [&](const Map& map) {
        out.Put('{');
        bool first = true;
        for (const auto& [key, member] : map) {
          if (!std::exchange(first, false)) out.Put(',');
          WriteText(key, out);
          out.Put(':');
          WriteCompact(member, out);
        }
        out.Put('}');
      },
      [&](const List& list) {
        out.Put('[');
        bool first = true;
        for (const Value& element : list) {
          if (!std::exchange(first, false)) out.Put(',');
          WriteCompact(element, out);
        }
        out.Put(']');
      },
      [&](const std::string& text) { WriteText(text, out); },
      [&](std::nullptr_t) { out.Put("null"); },
      [&](bool flag) { out.Put(flag ? "true" : "false"); },
      [&]<class T>(const T& number)
        requires std::is_integral_v<T> && (!std::is_same_v<T, char16_t>)
      {
        constexpr std::size_t kLongest = 20;
        char* at = out.Room(kLongest);
        out.Advance(std::to_chars(at, at + kLongest, number).ptr);
      },
      [&](const auto&) { out.Put(Dump(ToTree(value), 0)); },
      });
}

}  // namespace

Value ParseJson(std::string_view text) {
  ValueBuilder builder;
  Json::sax_parse(text, &builder);
  return builder.Take();
}

std::string ToJson(const Value& value, int indent) {
  if (indent > 0) return Dump(ToTree(value), indent);
  std::string out;
  AppendJson(value, out);
  return out;
}

void AppendJson(const Value& value, std::string& out) {
  Writer writer(out);
  WriteCompact(value, writer);
}

void AppendJsonText(std::string_view text, std::string& out) {
  Writer writer(out);
  WriteText(text, writer);
}

}  // namespace base
