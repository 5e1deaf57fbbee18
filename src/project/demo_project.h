// The built-in demo project.
#pragma once

#include "project/builtin_clips.h"
#include "project/project.h"

namespace lyrabox {

// The demo project with the built-in Dreamer clip as its piano pattern and tempo.
Project default_project();

// The demo project with `dreamer` (for example the Dreamer MIDI file's import) as
// its piano pattern and tempo.
Project default_project(const ImportedClip& dreamer);

}  // namespace lyrabox
