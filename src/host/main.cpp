// Program entry of the corvx executable.
#include <iostream>
#include <string>
#include <vector>

#include "host/ProgramEntry.h"
#include "host/posix/PosixSystemEnvironment.h"
#include "host/posix/ProcessMemory.h"

// Makes two process-wide setup calls before anything else, then runs the program with the
// arguments after its name and returns its result.
int main(int argc, char** argv) {
    corvx::ProcessMemory::ReturnLargeBlocksToSystem();
    corvx::PosixSystemEnvironment::InstallForProcess();
    const std::vector<std::string> args(argv + 1, argv + argc);
    return corvx::ProgramEntry::Run(args, std::cout, std::cerr);
}
