// The piano sound panel at the top of the note editor: the ten built-in piano models as a
// scrolling row of buttons, the chosen model's badges, title and description, and the master
// volume, lid, string resonance and reverb sliders. Every change goes to the engine at once.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "audio/string_model.h"
#include "sequencer/command_sink.h"
#include "ui/paint/shapes.h"
#include "ui/piano_roll/note_editor_state.h"

namespace lyrabox::ui {

enum class PianoBody : std::uint8_t { Grand, Upright, Portable };
enum class PianoSoundSource : std::uint8_t { AcousticStrings, AcousticDigitalHybrid, AcousticSolenoids, DigitalSamples };
enum class PianoKeyAction : std::uint8_t { GrandGravity, VerticalSpring, SimulatedWeighted };

// How a model is built, for its badges; the texts are the engine's model table's.
struct PianoModelClass {
    PianoBody body;
    PianoSoundSource sound_source;
    PianoKeyAction key_action;
};
extern const std::array<PianoModelClass, kPianoModelCount> kPianoModelClasses;

struct Badge {
    std::string label;  // icon glyph, a space, the text
    Rgba background;
};
Badge body_badge(PianoBody b);
Badge sound_source_badge(PianoSoundSource s);
Badge key_action_badge(PianoKeyAction a);

inline constexpr float kModelButtonWidth = 148.0f;
inline constexpr float kModelButtonHeight = 46.0f;

// One model button: its face and two lines of text, as shapes.
void paint_model_button(ShapeList& out, Rect2 r, std::size_t model, bool current, bool hovered, const ViewFonts& fonts);

// The panel; folded (`whole` false) it is its heading row alone, naming the current model. The
// heading's arrow folds and unfolds it: returns true in the frame it is clicked.
bool show_piano_sound_panel(PianoPanelSettings& settings, CommandSink& sink, const ViewFonts& fonts,
                            bool whole = true);

}  // namespace lyrabox::ui
