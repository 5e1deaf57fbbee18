// The faceplates of Sazra (a long-necked lute played on six strings) and Riffer (a guitar with its
// amplifier front).
#include <algorithm>
#include <cmath>
#include <string>

#include "ui/studio/faceplates/faceplate_frame.h"
#include "ui/studio/faceplates/faceplate_layout.h"
#include "ui/studio/studio_paint.h"

namespace lyrabox::ui {

using namespace layout;

std::vector<FaceplateControl> sazra_layout() {
    std::vector<FaceplateControl> t;
    struct String {
        int note;
        const char* caption;
    };
    // Captions hold UTF-8 bytes as hex escapes. The second is split into two literals because a
    // hex escape takes in the hex digits that follow it, and the a of "ak" is one; joined, the
    // escape would run on past its byte.
    const String strings[6] = {{43, "Rast (G)"},          {45, "U\xC5\x9F\xC5\x9F" "ak (A)"},
                               {46, "Hicaz (B\xE2\x99\xAD)"}, {48, "Nihavend (C)"},
                               {50, "Saba (D)"},          {51, "K\xC3\xBCrdi (E\xE2\x99\xAD)"}};
    // Each string sends the note from its table row, 43 for the first up to 51 for the last, and
    // sits one kStringPitch on from the one before.
    for (int j = 0; j < 6; ++j) {
        FaceplateControl s{};
        s.caption = strings[j].caption;
        s.type = FaceplateControlType::String;
        s.drives = FaceplateDrives::Note;
        s.index = strings[j].note;
        s.fx = .05f;
        s.b = .68f;
        s.fy = .51f + kStringPitch * float(j);
        s.accent = fixed_accent(255, 215, 80);
        t.push_back(s);
    }
    static const char* const pegs[6] = {"PEG 1", "PEG 2", "PEG 3", "PEG 4", "PEG 5", "PEG 6"};
    const float peg_x[6] = {.082f, .158f, .235f, .312f, .388f, .465f};
    for (int i = 0; i < 6; ++i) {
        // knob() fills in the control, then type and drives are replaced. Since a peg drives
        // Nothing, the 0 passed as its index does not tie it to parameter 0, which belongs to
        // LENGTH below.
        FaceplateControl peg = knob(pegs[i], peg_x[i], .435f, .022f, 0, 0, 1, 0.5f, fixed_accent(240, 200, 90));
        peg.type = FaceplateControlType::Peg;
        peg.drives = FaceplateDrives::Nothing;
        t.push_back(peg);
    }
    // The voice knobs sit below the neck, clear of the lowest string's band.
    constexpr float kVoiceRow = .75f;
    t.push_back(knob("LENGTH", .56f, kVoiceRow, .022f, 0, 0, 1, 0.5f));
    t.push_back(knob("BUZZ", .635f, kVoiceRow, .022f, 3, 0, 1, 0.3f, kSkin4));
    t.push_back(knob("BODY", .71f, kVoiceRow, .022f, 4, 0, 1, 0.6f, fixed_accent(255, 190, 80)));
    t.push_back(knob("DAMP", .78f, kVoiceRow, .022f, 7, 0, 1, 0.4f));
    t.push_back(knob("BRIGHT", .86f, kVoiceRow, .022f, 8, 0, 1, 0.7f, kSkin4));
    t.push_back(out_knob("MASTER", .93f, kVoiceRow, .022f));
    return t;
}

void sazra_display(FaceplateFrame& fr) {
    // s sways between 0.4 and 0.6 with t alone, whatever m is. After the factors in k the highest
    // reading is 0.63, so the meters need no clamp here.
    const float s = std::sin(2.0f * fr.t()) * 0.1f + 0.5f;
    const float xs[3] = {.595f, .748f, .898f}, k[3] = {1.0f, 0.95f, 1.05f};
    for (int i = 0; i < 3; ++i)
        paint_vu_meter(fr.p, fr.at(xs[i], .34f), .135f * fr.w(), .22f * fr.h(), s * k[i], rgb(240, 200, 90));
}

std::vector<FaceplateControl> riffer_layout() {
    auto amp = [](std::string_view cap, float x, int index, float fallback) {
        FaceplateControl c = knob(cap, x, .435f, .035f, index, 0, 1, fallback);
        c.type = FaceplateControlType::PointerKnob;
        return c;
    };
    FaceplateControl master = amp("MASTER", .582f, 0, kNoFallback);
    master.drives = FaceplateDrives::Output;
    // The cabinet's two filters are its tone stack: BASS lowers the highpass as it turns up,
    // letting the low end through; TREBLE raises the lowpass.
    FaceplateControl bass = amp("BASS", .33f, 10, 0.5f);
    // This has to be set before the return below, which copies bass into the list; a later change
    // would not reach the returned control.
    bass.reversed = true;
    return {
        amp("GAIN", .246f, 7, 0.6f),
        bass,
        amp("MID", .415f, 11, 0.5f),
        amp("TREBLE", .498f, 9, 0.5f),
        master,
        amp("PRESENCE", .665f, 8, 0.5f),
        toggle("STANDBY", "PLAY", .814f, .435f, .016f, 0),
        toggle("POWER", "OFF", .878f, .435f, .016f, 1, fixed_accent(255, 80, 80)),
        pad("POWER E5", .25f, .72f, .14f, .12f, 28, fixed_accent(255, 70, 70)),
        pad("POWER A5", .42f, .72f, .14f, .12f, 33, fixed_accent(255, 120, 60)),
        pad("PALM MUTE", .58f, .72f, .14f, .12f, 40, fixed_accent(255, 180, 60)),
        pad("SOLO BEND", .75f, .72f, .14f, .12f, 47, fixed_accent(255, 220, 80)),
    };
}

// The lamp does not go dark: 0 gives 175, 0.5 gives 215 and 1 gives the cap of 255. riffer_display
// casts the result to an alpha byte, so the cap must not rise above 255.
float riffer_lamp_brightness(float meter_level) { return std::clamp(175.0f + 80.0f * meter_level, 175.0f, 255.0f); }

void riffer_display(FaceplateFrame& fr) {
    const float c = riffer_lamp_brightness(fr.m());
    const float r = .028f * fr.w();
    const Point2 at = fr.at(.748f, .435f);
    // The glow is wider than the lamp and goes down first, at 0.3 of the lamp's alpha: 52 at rest
    // and 76 at full.
    fr.p.out.circle(at, 1.3f * r, rgb(255, 30, 30, std::uint8_t(0.3f * c)), "riffer.lamp.glow");
    fr.p.out.circle(at, r, rgb(255, 50, 50, std::uint8_t(c)), "riffer.lamp");
}

}  // namespace lyrabox::ui
