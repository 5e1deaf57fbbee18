#include "project/project_store.h"

#include <system_error>

#include "project/demo_project.h"
#include "project/project_json.h"

namespace lyrabox {

StartupProject load_startup_project(const std::filesystem::path& file) {
  StartupProject s;
  s.project = default_project();
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) {
    s.save = save_project(s.project, file);
  }
  return s;
}

}  // namespace lyrabox
