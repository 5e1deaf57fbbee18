// The interactive layer of a studio's faceplate, painted every frame over its picture: the
// kind's controls from its layout table, its animated displays, and the pad release step.
// It edits the studio's state in place and sends the engine commands itself.
#pragma once

#include "sequencer/command_sink.h"
#include "ui/studio/device_area.h"
#include "ui/studio/faceplates/faceplate_controls.h"
#include "ui/studio/faceplates/faceplate_layout.h"
#include "ui/studio/studio_tables.h"

namespace lyrabox::ui {

struct FaceplateResult {
    FaceplateCursor cursor = FaceplateCursor::Arrow;
    bool wheel_wanted = false;  // the wheel should turn the control under the pointer, not scroll
};

// One frame of the faceplate in `f`: pad release, then the kind's layout (ZororuExo's commands
// carry its own kind). `mono` is the monospace face (may be null).
FaceplateResult paint_studio_faceplate(ShapeList& out, ImFont* mono, Rect2 f, const FaceplateInput& in,
                                       StudioKind kind, CommandSink& sink, const StudioSkin& skin, StudioState& state,
                                       double now);

// The box in which control `c` of a faceplate in `f` answers the pointer (a string: its band,
// 6 points either side, less where the strings lie closer).
Rect2 faceplate_hit_box(Rect2 f, const FaceplateControl& c);

// Where a string's name starts while the string is lit or hovered: right of its end, past the
// neck it lies on.
float string_caption_x(Rect2 f, const FaceplateControl& string);

// The faceplate's pointer snapshot from what the workspace sensed.
FaceplateInput faceplate_input(const DeviceInput& device, Rect2 clip);

}  // namespace lyrabox::ui
