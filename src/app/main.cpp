/*
 * Turns the command line into a run of the app, whose result is the exit code.
 */
#include "app/App.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    auto parsed = ParseCommandLine(args);
    // Bad arguments end with 2 before the app starts.
    if (const auto* error = std::get_if<CommandLineError>(&parsed)) {
        std::fprintf(stderr, "blobtraps: %s\n", error->message.c_str());
        return 2;
    }
    return RunApp(std::get<CommandLine>(parsed));
}
