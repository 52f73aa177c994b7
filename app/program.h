// What both programs do around their work, on the thread that runs main().
#pragma once

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>

namespace app {

// Runs `work` and gives the process's exit status. A failure ends the program with one line on
// the terminal, after the program's name.
template <class Work>
int RunProgram(const char* name, const Work& work) {
  // A peer that hangs up and a full disk are errors of the write, not the end of the program.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  try {
    work();
    return EXIT_SUCCESS;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s: %s\n", name, error.what());
    return EXIT_FAILURE;
  }
}

}  // namespace app
