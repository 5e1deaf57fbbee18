// Console start-up until the window exists: writes the demo project to
// "project_autosave.json" in the working directory when that file is missing.
#include <cstdio>

#include "project/project_store.h"

int main() {
  auto startup = lyrabox::load_startup_project();
  if (!startup.save.ok()) std::fprintf(stderr, "Autosave failed: %s\n", startup.save.error.c_str());
  return 0;
}
