/*
 * Reads the current size from procfs and the peak from getrusage.
 */
#include "desktop/ProcessMemory.h"

#include <sys/resource.h>
#include <unistd.h>

#include <fstream>

namespace processMemory {

long residentKiB()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    if (!(statm >> pages >> resident)) return 0;
    // The second field counts pages: 1000 pages of 4096 bytes give 4000 KiB.
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

long peakResidentKiB()
{
    rusage usage{};
    if (::getrusage(RUSAGE_SELF, &usage) != 0) return 0;
    return usage.ru_maxrss; // KiB on Linux
}

} // namespace processMemory
