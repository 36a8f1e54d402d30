#pragma once

// What main() does: reads the command line, keeps to one running copy, opens
// the window and runs until it closes. Returns the exit status.
namespace Program {
int run(int argc, char* argv[]);
}
