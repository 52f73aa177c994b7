// lookalike-levels: draws the levels and writes them where the game and its content host look.
#include <cstdio>
#include <exception>

#include <CLI/CLI.hpp>
#include <fmt/core.h>

#include "base/files.h"
#include "tools/levels/content.h"

// The handler around the whole body turns an exception from path lookup, drawing or writing into a
// message on stderr and exit status 1.
int main(int argc, char** argv) try {
  const base::Path root = base::ProgramFolder().parent_path();
  levels::ContentOptions options{.content = root / "content", .builtin = root / "assets/builtin"};
  bool catalogOnly = false;

  CLI::App app{"Draws Lookalike's levels and checks that each one is fair."};
  // Options inherit this when they are added, so it has to come first for the help text to show
  // the defaults set above.
  app.option_defaults()->always_capture_default();
  app.set_version_flag("--version", LOOKALIKE_VERSION);
  app.add_option("--content", options.content, "Root of the content host's tree");
  app.add_option("--builtin", options.builtin, "Folder of the game's built-in files");
  app.add_option("--font", options.font, "The Noto Color Emoji font file");
  app.add_option("--count", options.count, "Number of levels")->check(CLI::Range(3, 9999));
  app.add_flag("--catalog-only", catalogOnly, "Only list the built-in files anew");
  // Returns from main by itself on --help, --version or a bad argument, before anything is
  // written.
  CLI11_PARSE(app, argc, argv);

  if (catalogOnly) {
    levels::WriteCatalog(options.builtin);
    return 0;
  }
  levels::WriteContent(options, [&](int finished) {
    // Reports every tenth level and the last: with 25 levels, after 10, 20 and 25.
    if (finished % 10 != 0 && finished != options.count) return;
    fmt::print("Drew {} of {} levels\n", finished, options.count);
    // Output to a pipe is buffered, so progress would otherwise show up late.
    std::fflush(stdout);
  });
  return 0;
} catch (const std::exception& error) {
  fmt::print(stderr, "lookalike-levels: {}\n", error.what());
  return 1;
}
