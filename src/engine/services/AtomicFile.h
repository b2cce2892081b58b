#pragma once

#include <cstddef>
#include <string>

namespace engine {

// Replaces the file at `path` so that a reader (or the next launch after a crash or power cut)
// sees either the old content or the new one in full, never a mix: the bytes go to a temporary
// file in the same folder, are flushed to the disk, and the temporary is renamed over `path`,
// then the folder itself is flushed so the rename survives. The folder must exist.
// When `path` is a symbolic link, the file it points to is replaced and the link is kept. The new
// file keeps the old one's permission bits. On failure the old file is untouched, the temporary
// is removed and `error` says why.
bool writeFileAtomically(const std::string& path, const void* data, size_t size,
                         std::string* error = nullptr);

// Removes temporaries of writeFileAtomically(path, ...) left behind by processes that died
// mid-write. Temporaries of processes still running are left alone.
void removeStaleTemporaries(const std::string& path);

// The file `path` finally names after following symbolic links (itself when it is none); a
// dangling link gives the missing file it points to.
std::string followLinks(const std::string& path);

} // namespace engine
