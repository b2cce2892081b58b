// A page starts no programs: the browser host hands links and pictures to the page instead.
#include "host/ChildProcess.h"

bool spawnChildProcess(const std::vector<std::string>& argv, std::string& error)
{
    error = "a browser starts no programs";
    return false;
}

void waitForChildProcesses() {}
