#pragma once

#include <string>

namespace engine {

// The file a picture, font or particle name stands for, through the asset search paths;
// "" (after the search's own log line) when there is none.
std::string resolveAssetPath(const std::string& name);

} // namespace engine
