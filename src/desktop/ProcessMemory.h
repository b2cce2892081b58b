#pragma once

// This process's memory, in KiB, for the lines that report it (0 where the system tells nothing).
namespace processMemory {
long residentKiB();
long peakResidentKiB();
} // namespace processMemory
