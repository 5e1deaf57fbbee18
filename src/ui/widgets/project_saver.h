// How a view asks the shell to write the project file.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace lyrabox::ui {

// Writes the project file; the error text when it failed.
using ProjectSaver = std::function<std::optional<std::string>()>;

}  // namespace lyrabox::ui
