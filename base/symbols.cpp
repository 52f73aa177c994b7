#include "base/symbols.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include <boost/core/demangle.hpp>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

namespace base {
namespace {

using FileHeader = ElfW(Ehdr);
using SectionHeader = ElfW(Shdr);
using Segment = ElfW(Phdr);
using Symbol = ElfW(Sym);

// The loaded file that holds an address, and how far from its own addresses it was loaded.
struct Module {
  std::string file;
  std::uintptr_t bias = 0;
};

std::optional<Module> FindModule(std::uintptr_t address) {
  struct Search {
    std::uintptr_t address;
    std::optional<Module> found;
  } search{address, std::nullopt};
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t /*size*/, void* data) {
        auto& search = *static_cast<Search*>(data);
        for (int at = 0; at < info->dlpi_phnum; ++at) {
          const Segment& segment = info->dlpi_phdr[at];
          const std::uintptr_t start = info->dlpi_addr + segment.p_vaddr;
          if (segment.p_type != PT_LOAD || search.address < start ||
              search.address - start >= segment.p_memsz) {
            continue;
          }
          // The program itself has no name here.
          const bool isProgram = info->dlpi_name == nullptr || *info->dlpi_name == '\0';
          search.found = Module{isProgram ? "/proc/self/exe" : info->dlpi_name, info->dlpi_addr};
          return 1;
        }
        return 0;
      },
      &search);
  return search.found;
}

class File {
 public:
  explicit File(const std::string& path) : _descriptor(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    struct stat status{};
    if (_descriptor >= 0 && fstat(_descriptor, &status) == 0 && status.st_size > 0) {
      _size = static_cast<std::uint64_t>(status.st_size);
    }
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File() {
    if (_descriptor >= 0) close(_descriptor);
  }

  // Nothing unless all of it could be read. What the headers claim is checked against the file
  // before anything is allocated: a damaged header must not cost more than the file holds.
  template <class T>
  std::optional<std::vector<T>> Read(std::uint64_t offset, std::uint64_t count) const {
    constexpr std::uint64_t kMaxBytes = 256 << 20;
    if (_descriptor < 0 || count > kMaxBytes / sizeof(T) || offset > _size ||
        count * sizeof(T) > _size - offset) {
      return std::nullopt;
    }
    std::vector<T> items(count);
    const auto bytes = static_cast<std::size_t>(count * sizeof(T));
    if (pread(_descriptor, items.data(), bytes, static_cast<off_t>(offset)) !=
        static_cast<ssize_t>(bytes)) {
      return std::nullopt;
    }
    return items;
  }

 private:
  int _descriptor;
  std::uint64_t _size = 0;
};

// The function of one symbol table that covers `offset`.
std::optional<std::string> FindSymbolIn(const File& file,
                                        const std::vector<SectionHeader>& sections,
                                        const SectionHeader& table, std::uintptr_t offset) {
  if (table.sh_link >= sections.size()) return std::nullopt;
  const SectionHeader& namesSection = sections[table.sh_link];
  const auto symbols = file.Read<Symbol>(table.sh_offset, table.sh_size / sizeof(Symbol));
  const auto names = file.Read<char>(namesSection.sh_offset, namesSection.sh_size);
  if (!symbols || !names) return std::nullopt;
  for (const Symbol& symbol : *symbols) {
    const bool covers =
        offset >= symbol.st_value &&
        offset - symbol.st_value < std::max<decltype(symbol.st_size)>(symbol.st_size, 1);
    if (ELF64_ST_TYPE(symbol.st_info) != STT_FUNC || !covers || symbol.st_name >= names->size()) {
      continue;
    }
    const char* name = names->data() + symbol.st_name;
    return std::string(name, strnlen(name, names->size() - symbol.st_name));
  }
  return std::nullopt;
}

// The symbol of the function that covers `offset`, read from the file's full symbol table, or from
// the exported one when the full one was stripped.
std::optional<std::string> FindSymbol(const File& file, std::uintptr_t offset) {
  const auto header = file.Read<FileHeader>(0, 1);
  if (!header || std::string_view(reinterpret_cast<const char*>(header->front().e_ident),
                                  SELFMAG) != std::string_view(ELFMAG, SELFMAG)) {
    return std::nullopt;
  }
  const auto sections = file.Read<SectionHeader>(header->front().e_shoff, header->front().e_shnum);
  if (!sections) return std::nullopt;
  // A file has one table of each kind. Only the first is read, so that a damaged file that claims
  // thousands costs no more than a sound one.
  for (const auto kind : {SHT_SYMTAB, SHT_DYNSYM}) {
    const auto table = std::ranges::find(*sections, kind, &SectionHeader::sh_type);
    if (table == sections->end()) continue;
    if (auto name = FindSymbolIn(file, *sections, *table, offset)) return name;
  }
  return std::nullopt;
}

// "Game::Server::OnConnectionFailed(bool)" becomes "Game::Server::OnConnectionFailed".
std::string WithoutParameters(std::string name) {
  // A virtual table may hold a stub that adjusts the object or the result, named after the method.
  for (const std::string_view thunk :
       {"covariant return thunk to ", "non-virtual thunk to ", "virtual thunk to "}) {
    if (name.starts_with(thunk)) name.erase(0, thunk.size());
  }
  int depth = 0;
  for (std::size_t at = name.rfind(')') + 1; at-- > 0;) {
    if (name[at] == ')') {
      ++depth;
    } else if (name[at] == '(' && --depth == 0) {
      name.resize(at);
      break;
    }
  }
  return name;
}

}  // namespace

std::optional<std::string> FunctionName(const void* code) {
  const auto address = reinterpret_cast<std::uintptr_t>(code);
  if (address == 0) return std::nullopt;
  const std::optional<Module> module = FindModule(address);
  if (!module) return std::nullopt;
  const auto symbol = FindSymbol(File(module->file), address - module->bias);
  if (!symbol) return std::nullopt;
  return WithoutParameters(boost::core::demangle(symbol->c_str()));
}

}  // namespace base
