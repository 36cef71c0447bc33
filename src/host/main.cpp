// Program entry of the corvx executable.
#include <cstdio>
#include <iostream>
#include <string_view>

#include "app/HeadlessRun.h"
#include "host/posix/PosixSystemEnvironment.h"

int main(int argc, char** argv) {
    corvx::PosixSystemEnvironment::InstallForProcess();
    bool headless = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--headless") {
            headless = true;
        } else {
            std::fprintf(stderr, "Unknown option '%s'.\n", argv[i]);
            return 1;
        }
    }
    if (!headless) {
        std::fprintf(stderr, "This build only runs headless for now: corvx --headless\n");
        return 1;
    }
    return corvx::HeadlessRun::Run(std::cout);
}
