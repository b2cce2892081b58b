#pragma once

#include <cstddef>
#include <string>

namespace engine {

// A whole file read at once, with a size limit, for the small files the program reads in one go
// (settings, pictures, scripts). The callers word the outcome in their own log lines.
struct WholeFile {
    enum class Outcome {
        Ok,
        Missing,  // no such file, or a plain file stands where a folder on the way should be
        NotPlain, // a folder, or (when a plain file is required) a pipe or a device
        TooLarge, // longer than the limit, or kept growing past it while being read
        Failed,   // cannot be opened or read
    };
    // Folders are never read. Any reads pipes and devices too (a script from a shell's <(...)),
    // waiting for a pipe's writer; Plain never waits, whatever stands at the path.
    enum class Kind { Any, Plain };

    Outcome outcome = Outcome::Failed;
    std::string bytes; // the contents when Ok
    int error = 0;     // the errno of Missing and Failed, EISDIR for a folder

    bool ok() const { return outcome == Outcome::Ok; }
};

WholeFile readWholeFile(const std::string& path, size_t limit, WholeFile::Kind kind);

} // namespace engine
