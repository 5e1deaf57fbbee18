// Every control of every faceplate, driven as the pointer drives it: what it reaches in its engine
// (a real parameter, within the parameter's range, both ends of it), the output level, the notes
// of pads and strings, switches that send nothing; and a render that hears the Zororu cutoff.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../studio_fixture.h"
#include "common/imgui_headless.h"
#include "common/signal_analysis.h"
#include "ui/studio/faceplates/faceplate_binding.h"
#include "ui/studio/faceplates/faceplate_frame.h"
#include "ui/studio/faceplates/faceplate_layout.h"
#include "ui/studio/faceplates/faceplate_painter.h"

namespace {

using namespace studiotest;

const Rect2 kPlate{0.0f, 0.0f, 1280.0f, 720.0f};

struct Bench {
    StudioKind kind;
    TypedSink sink;
    StudioState st;
    ShapeList out;
    Rect2 plate = kPlate;
    explicit Bench(StudioKind k) : kind(k), st(new_studio_state(sink, k, 0.0)) { sink.sent.clear(); }

    // One faceplate frame with this input; returns the commands it sent.
    std::vector<AudioCommand> frame(std::optional<Point2> pointer, Point2 delta = {}, bool held = false,
                                    bool clicked = false, float scroll = 0.0f) {
        FaceplateInput in;
        in.pointer = pointer;
        in.delta = delta;
        in.held = held;
        in.clicked = clicked;
        in.scroll = scroll;
        in.layer_hovered = pointer.has_value();
        out.clear();
        paint_studio_faceplate(out, nullptr, plate, in, kind, sink, studio_skin(kind, 0), st, 1.0);
        return sink.take();
    }
};

std::vector<cmd::StudioSetParam> params_sent(const std::vector<AudioCommand>& cs, std::size_t index) {
    std::vector<cmd::StudioSetParam> out;
    for (const auto& c : cs)
        if (auto* p = std::get_if<cmd::StudioSetParam>(&c); p && p->index == index) out.push_back(*p);
    return out;
}

template <class T>
int count(const std::vector<AudioCommand>& cs) {
    int n = 0;
    for (const auto& c : cs) n += std::holds_alternative<T>(c) ? 1 : 0;
    return n;
}

class EveryControl : public testing::TestWithParam<StudioKind> {};

TEST_P(EveryControl, ReachesWhatItDrivesWithinRange) {
    testkit::HeadlessImGui gui;  // text is measured with the current font
    const StudioKind kind = GetParam();
    const auto specs = studio_param_specs(kind);
    const auto& layout = faceplate_layout(kind);
    ASSERT_FALSE(layout.empty());
    for (std::size_t ci = 0; ci < layout.size(); ++ci) {
        const FaceplateControl& c = layout[ci];
        SCOPED_TRACE(std::string(variant_name(kind)) + " control " + std::to_string(ci) + " " + std::string(c.caption));
        EXPECT_TRUE(c.fx > 0.0f && c.fx < 1.0f && c.fy > 0.0f && c.fy < 1.0f);
        Bench b(kind);
        const Point2 at = control_centre(kPlate, c);
        switch (c.type) {
        case FaceplateControlType::RangeKnob:
        case FaceplateControlType::PointerKnob:
        case FaceplateControlType::Fader: {
            if (c.drives == FaceplateDrives::Output) {
                const float top = c.type == FaceplateControlType::RangeKnob ? 1.5f : 1.0f;
                auto up = b.frame(at, {0, -3000}, true);
                ASSERT_EQ(count<cmd::SetStudioGain>(up), 1);
                EXPECT_FLOAT_EQ(std::get<cmd::SetStudioGain>(up[0]).gain, top);
                EXPECT_EQ(std::get<cmd::SetStudioGain>(up[0]).kind, kind);
                auto down = b.frame(at, {0, 3000}, true);
                EXPECT_FLOAT_EQ(std::get<cmd::SetStudioGain>(down.at(0)).gain, 0.0f);
                EXPECT_EQ(b.st.preset_index, 0u);  // the output never marks the preset modified
                break;
            }
            ASSERT_EQ(c.drives, FaceplateDrives::Param);
            ASSERT_LT(std::size_t(c.index), specs.size());
            const ParamSpec& info = specs[std::size_t(c.index)];
            // Turned all the way up it reaches the parameter's top (its bottom, on a reversed
            // control), all the way down the other end.
            const float top = c.reversed ? info.min : info.max, bottom = c.reversed ? info.max : info.min;
            auto up = params_sent(b.frame(at, {0, -3000}, true), std::size_t(c.index));
            ASSERT_EQ(up.size(), 1u);
            EXPECT_EQ(up[0].kind, kind);
            EXPECT_NEAR(up[0].value, top, 1e-4f * std::max(1.0f, std::abs(top))) << info.name;
            auto down = params_sent(b.frame(at, {0, 3000}, true), std::size_t(c.index));
            ASSERT_EQ(down.size(), 1u);
            EXPECT_NEAR(down[0].value, bottom, 1e-4f * std::max(1.0f, std::abs(bottom))) << info.name;
            // Half-way in between lies inside the range too.
            auto mid = params_sent(b.frame(at, {0, c.type == FaceplateControlType::Fader ? -0.4f * c.b * 720.0f : -100.0f},
                                           true),
                                   std::size_t(c.index));
            ASSERT_EQ(mid.size(), 1u);
            EXPECT_GT(mid[0].value, info.min);
            EXPECT_LT(mid[0].value, info.max);
            EXPECT_EQ(b.st.preset_index, kPresetModified);
            EXPECT_FLOAT_EQ(b.st.params[std::size_t(c.index)], mid[0].value);
            break;
        }
        case FaceplateControlType::Pad:
        case FaceplateControlType::RoundPad:
        case FaceplateControlType::String: {
            ASSERT_EQ(c.drives, FaceplateDrives::Note);
            auto on = b.frame(at, {}, true);
            ASSERT_EQ(on, cmds(cmd::StudioNoteOn{kind, std::uint8_t(c.index), 115}));
            EXPECT_TRUE(c.index >= 0 && c.index <= 127);
            EXPECT_EQ(b.frame(at, {}, false), cmds(cmd::StudioNoteOff{kind, std::uint8_t(c.index)}));
            break;
        }
        case FaceplateControlType::Wheel: {
            ASSERT_LT(std::size_t(c.index), specs.size());
            EXPECT_EQ(specs[std::size_t(c.index)].kind, ParamKind::Unit);
            auto up = params_sent(b.frame(at, {0, -500}, true), std::size_t(c.index));
            ASSERT_EQ(up.size(), 1u);
            EXPECT_FLOAT_EQ(up[0].value, 1.0f);
            auto down = params_sent(b.frame(at, {0, 500}, true), std::size_t(c.index));
            EXPECT_FLOAT_EQ(down.at(0).value, 0.0f);
            break;
        }
        case FaceplateControlType::Drawbar: {
            const Rect2 t = control_rect(kPlate, c);
            ASSERT_LT(std::size_t(c.index), specs.size());
            auto top = params_sent(b.frame(Point2{at.x, t.y0}, {}, true), std::size_t(c.index));
            EXPECT_FLOAT_EQ(top.at(0).value, 1.0f);
            auto foot = params_sent(b.frame(Point2{at.x, t.y1}, {}, true), std::size_t(c.index));
            EXPECT_FLOAT_EQ(foot.at(0).value, 0.0f);
            break;
        }
        case FaceplateControlType::PresetKnob: {
            auto load = b.frame(at, {0, -3000}, true);
            ASSERT_EQ(load.size(), specs.size() + 1);
            EXPECT_EQ(std::get<cmd::StudioLoadPreset>(load.back()).preset, studio_preset_count(kind) - 1);
            break;
        }
        case FaceplateControlType::LibraryArea: {
            auto step = params_sent(b.frame(at, {}, false, true), 0);
            ASSERT_EQ(step.size(), 1u);
            EXPECT_GE(step[0].value, specs[0].min);
            EXPECT_LE(step[0].value, specs[0].max);
            break;
        }
        case FaceplateControlType::ToggleSwitch:
        case FaceplateControlType::PowerSwitch: {
            const auto before = b.st.switches;
            const bool bypass = b.st.bypass;
            EXPECT_TRUE(b.frame(at, {}, false, true).empty());
            EXPECT_TRUE(b.st.switches != before || b.st.bypass != bypass);
            break;
        }
        case FaceplateControlType::PushButton: {
            auto sent = b.frame(at, {}, false, true);
            if (c.drives == FaceplateDrives::ResendGain) EXPECT_EQ(sent, cmds(cmd::SetStudioGain{b.st.gain, kind}));
            else if (c.drives == FaceplateDrives::AllNotesOff) EXPECT_EQ(sent, cmds(cmd::StudioAllNotesOff{kind}));
            else EXPECT_TRUE(sent.empty());
            break;
        }
        case FaceplateControlType::Peg: {
            EXPECT_TRUE(b.frame(at, {0, -100}, true).empty());  // pegs tune nothing
            break;
        }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AllStudios, EveryControl, testing::ValuesIn(all_kinds()), kind_name);

TEST(FaceplateBinding, FrequencyControlsMapLogarithmically) {
    testkit::HeadlessImGui gui;  // text is measured with the current font
    // Zororu's 0..1 CUTOFF fader over 80..12000 Hz: the middle of the travel is the geometric middle.
    const ParamSpec& cutoff = studio_param_specs(StudioKind::Zororu)[5];
    EXPECT_TRUE(control_is_logarithmic(cutoff, 0.0f, 1.0f));
    EXPECT_NEAR(control_to_param(cutoff, 0.5f, 0.0f, 1.0f), std::sqrt(80.0f * 12000.0f), 0.5f);
    EXPECT_NEAR(param_to_control(cutoff, std::sqrt(80.0f * 12000.0f), 0.0f, 1.0f), 0.5f, 1e-5f);
    // Riffer's BASS and TREBLE, and the other cases the tables hold.
    struct Case {
        StudioKind kind;
        std::size_t index;
        float lo, hi;
        bool direct, log;
    };
    const Case cases[] = {
        {StudioKind::Riffer, 9, 0, 1, false, true},        // Cab Lowpass
        {StudioKind::Riffer, 10, 0, 1, false, true},       // Cab Highpass
        {StudioKind::Zororu, 4, 0, 1, false, true},        // Highpass
        {StudioKind::Fluxa, 9, 60, 12000, true, true},     // a knob on the parameter's own range
        {StudioKind::Harmia, 18, 0.5f, 14, true, true},    // a rate on its own range
        {StudioKind::Fluxa, 10, 0, 0.98f, false, false},   // resonance 0..0.98 onto 0.4..12, linearly
        {StudioKind::Sygnus, 0, 0, 1, false, false},       // the algorithm choice, all of it
    };
    for (const Case& c : cases) {
        const ParamSpec& s = studio_param_specs(c.kind)[c.index];
        EXPECT_EQ(control_is_direct(s, c.lo, c.hi), c.direct) << s.name;
        EXPECT_EQ(control_is_logarithmic(s, c.lo, c.hi), c.log) << s.name;
        EXPECT_FLOAT_EQ(control_to_param(s, c.lo, c.lo, c.hi), s.min);
        EXPECT_FLOAT_EQ(control_to_param(s, c.hi, c.lo, c.hi), s.max);
    }
    // A value outside the parameter's range (presets may hold one) shows at the nearer end.
    const ParamSpec& reso = studio_param_specs(StudioKind::Fluxa)[10];
    EXPECT_FLOAT_EQ(param_to_control(reso, 0.1f, 0.0f, 0.98f), 0.0f);
    EXPECT_FLOAT_EQ(param_to_control(reso, 40.0f, 0.0f, 0.98f), 0.98f);
}

// The Zororu CUTOFF fader, moved on the faceplate, opens and closes the filter the engine plays.
TEST(FaceplateRender, ZororuCutoffFaderMovesTheSpectrum) {
    testkit::HeadlessImGui gui;  // text is measured with the current font
    // The fader pulled to the foot of its travel, then raised by `travel` of it.
    auto centroid = [](float travel) {
        Bench b(StudioKind::Zororu);
        auto engine = new_studio_engine(StudioKind::Zororu);
        TypedSink boot;
        new_studio_state(boot, StudioKind::Zororu, 0.0);
        play_into(*engine, StudioKind::Zororu, boot.sent);
        const FaceplateControl* cutoff = nullptr;
        for (const auto& c : faceplate_layout(StudioKind::Zororu))
            if (c.caption == "CUTOFF") cutoff = &c;
        EXPECT_NE(cutoff, nullptr);
        const Point2 at = control_centre(kPlate, *cutoff);
        auto moved = b.frame(at, {0, 3000}, true);
        if (travel > 0.0f) {
            const auto up = b.frame(at, {0, -travel * 0.8f * cutoff->b * 720.0f}, true);
            moved.insert(moved.end(), up.begin(), up.end());
        }
        EXPECT_EQ(params_sent(moved, 5).size(), travel > 0.0f ? 2u : 1u);
        play_into(*engine, StudioKind::Zororu, moved);
        engine->note_on(45, 110);
        const float sr = 48000.0f;
        std::vector<float> mono;
        for (int i = 0; i < 24000; ++i) {
            const auto f = engine->render_frame(sr);
            mono.push_back(0.5f * (f.left + f.right));
        }
        const auto s = testkit::spectrum(mono, sr, 4800, 16384);
        double num = 0.0, den = 0.0;
        for (std::size_t k = 1; k < s.mag.size(); ++k) {
            num += s.freq_of(k) * s.mag[k];
            den += s.mag[k];
        }
        return den > 0.0 ? num / den : 0.0;
    };
    const double closed = centroid(0.0f), middle = centroid(0.5f), open = centroid(1.0f);
    EXPECT_GT(middle, closed * 1.5) << closed << " " << middle << " " << open;
    EXPECT_GT(open, middle * 1.5) << closed << " " << middle << " " << open;
}

TEST(FaceplateLayouts, ZororuExoSendsItsOwnKind) {
    testkit::HeadlessImGui gui;  // text is measured with the current font
    Bench zororu(StudioKind::Zororu), exo(StudioKind::ZororuExo);
    const Point2 key = control_centre(kPlate, faceplate_layout(StudioKind::Zororu).back());
    EXPECT_EQ(zororu.frame(key, {}, true), cmds(cmd::StudioNoteOn{StudioKind::Zororu, 69, 115}));
    EXPECT_EQ(exo.frame(key, {}, true), cmds(cmd::StudioNoteOn{StudioKind::ZororuExo, 69, 115}));
    EXPECT_EQ(&faceplate_layout(StudioKind::Zororu), &faceplate_layout(StudioKind::Zororu));
}

// Every faceplate control on a frequency or a rate, on any studio, follows its travel
// logarithmically: the middle of the travel is the geometric middle of the parameter's range.
TEST(FaceplateBinding, EveryFrequencyAndRateControlTurnsLogarithmically) {
    testkit::HeadlessImGui gui;  // text is measured with the current font
    int seen = 0;
    for (StudioKind kind : all_kinds()) {
        const auto specs = studio_param_specs(kind);
        for (const FaceplateControl& c : faceplate_layout(kind)) {
            const bool continuous = c.type == FaceplateControlType::RangeKnob ||
                                    c.type == FaceplateControlType::PointerKnob || c.type == FaceplateControlType::Fader;
            if (!continuous || c.drives != FaceplateDrives::Param) continue;
            const ParamSpec& info = specs[std::size_t(c.index)];
            const std::string name(info.name);
            const bool sounds_like_hertz = name.find("Rate") != std::string::npos ||
                                           name.find("Cutoff") != std::string::npos ||
                                           name.find("pass") != std::string::npos || name.find("Freq") != std::string::npos;
            SCOPED_TRACE(std::string(variant_name(kind)) + " " + std::string(c.caption) + " on " + name);
            if (sounds_like_hertz) {
                EXPECT_EQ(info.kind, ParamKind::Frequency);
            }
            if (info.kind != ParamKind::Frequency) continue;
            ++seen;
            Bench b(kind);
            const Point2 at = control_centre(kPlate, c);
            const bool fader = c.type == FaceplateControlType::Fader;
            b.frame(at, {0, 3000}, true);  // the bottom of the travel
            const auto half = params_sent(b.frame(at, {0, fader ? -0.4f * c.b * 720.0f : -100.0f}, true), std::size_t(c.index));
            ASSERT_EQ(half.size(), 1u);
            EXPECT_NEAR(half[0].value, std::sqrt(info.min * info.max), 0.01f * std::sqrt(info.min * info.max));
        }
    }
    EXPECT_GE(seen, 10);
}

// Riffer's BASS knob lets the low end through as it turns up, its TREBLE the top end.
TEST(FaceplateRender, RifferBassAndTrebleMoveTheirEndsOfTheSpectrum) {
    testkit::HeadlessImGui gui;  // text is measured with the current font
    // Band energy of a low E played with the knob `caption` at the bottom (0) or top (1) of its travel.
    auto band = [](const char* caption, float top, double lo_hz, double hi_hz) {
        Bench b(StudioKind::Riffer);
        auto engine = new_studio_engine(StudioKind::Riffer);
        TypedSink boot;
        new_studio_state(boot, StudioKind::Riffer, 0.0);
        play_into(*engine, StudioKind::Riffer, boot.sent);
        const FaceplateControl* knob = nullptr;
        for (const auto& c : faceplate_layout(StudioKind::Riffer))
            if (c.caption == caption) knob = &c;
        EXPECT_NE(knob, nullptr);
        play_into(*engine, StudioKind::Riffer, b.frame(control_centre(kPlate, *knob), {0, top > 0.0f ? -3000.0f : 3000.0f}, true));
        engine->note_on(40, 110);
        const float sr = 48000.0f;
        std::vector<float> mono;
        for (int i = 0; i < 24000; ++i) {
            const auto f = engine->render_frame(sr);
            mono.push_back(0.5f * (f.left + f.right));
        }
        const auto s = testkit::spectrum(mono, sr, 2400, 16384);
        double in = 0.0, all = 0.0;
        for (std::size_t k = 1; k < s.mag.size(); ++k) {
            const double e = s.mag[k] * s.mag[k];
            all += e;
            if (s.freq_of(k) >= lo_hz && s.freq_of(k) < hi_hz) in += e;
        }
        return all > 0.0 ? in / all : 0.0;
    };
    const double bass_down = band("BASS", 0, 20, 160), bass_up = band("BASS", 1, 20, 160);
    EXPECT_GT(bass_up, bass_down * 1.5) << bass_down << " " << bass_up;
    const double treble_down = band("TREBLE", 0, 3000, 20000), treble_up = band("TREBLE", 1, 3000, 20000);
    EXPECT_GT(treble_up, treble_down * 1.5) << treble_down << " " << treble_up;
}

// A held Sazra string shows its name whole, inside the faceplate, right of the string's end past
// the neck and clear of every other control, at the narrowest and the widest faceplate.
TEST(FaceplateLayouts, SazraStringNamesShowInsideThePlate) {
    testkit::HeadlessImGui gui;  // text is measured with the current font
    const auto& layout = faceplate_layout(StudioKind::Sazra);
    for (float w : {720.0f, 1280.0f}) {
        for (const FaceplateControl& c : layout) {
            if (c.type != FaceplateControlType::String) continue;
            Bench b(StudioKind::Sazra);
            b.plate = {40.0f, 30.0f, 40.0f + w, 30.0f + std::round(w / 1.7777778f)};
            const Rect2 band = faceplate_hit_box(b.plate, c);
            const auto sent = b.frame(Point2{(band.x0 + band.x1) * 0.5f, (band.y0 + band.y1) * 0.5f}, {}, true);
            ASSERT_EQ(sent, cmds(cmd::StudioNoteOn{StudioKind::Sazra, std::uint8_t(c.index), 115})) << c.caption;
            const Shape* name = b.out.find("string.caption");
            ASSERT_NE(name, nullptr) << c.caption;
            EXPECT_EQ(name->text, c.caption);
            const Point2 size = text_size(name->text, name->font_px);
            const Rect2 box{name->points[0].x, name->points[0].y, name->points[0].x + size.x, name->points[0].y + size.y};
            SCOPED_TRACE(std::string(c.caption) + " at " + std::to_string(int(w)));
            EXPECT_GE(box.x0, b.plate.x0 + kSazraNeckRight * w);  // past the end of the neck
            EXPECT_LE(box.x1, b.plate.x1 - 0.03f * w);  // inside the cheeks
            EXPECT_GE(name->font_px, 10.0f);
            for (const FaceplateControl& o : layout) {
                if (o.type == FaceplateControlType::String) continue;
                const Rect2 h = faceplate_hit_box(b.plate, o);
                EXPECT_FALSE(box.x0 < h.x1 && h.x0 < box.x1 && box.y0 < h.y1 && h.y0 < box.y1) << o.caption;
            }
        }
    }
}

// One press, one control: on every faceplate, at every width the panel draws it, no two controls
// answer the pointer at the same point.
TEST(FaceplateLayouts, NoTwoControlsAnswerTheSamePoint) {
    for (StudioKind kind : all_kinds()) {
        const auto& layout = faceplate_layout(kind);
        for (float w : {720.0f, 1000.0f, 1280.0f}) {
            const Rect2 f{10.0f, 20.0f, 10.0f + w, 20.0f + std::round(w / 1.7777778f)};
            for (std::size_t i = 0; i < layout.size(); ++i)
                for (std::size_t j = i + 1; j < layout.size(); ++j) {
                    const Rect2 a = faceplate_hit_box(f, layout[i]), b = faceplate_hit_box(f, layout[j]);
                    const float dx = std::min(a.x1, b.x1) - std::max(a.x0, b.x0);
                    const float dy = std::min(a.y1, b.y1) - std::max(a.y0, b.y0);
                    EXPECT_FALSE(dx > 0.0f && dy > 0.0f)
                        << variant_name(kind) << " at " << w << " wide: \"" << layout[i].caption << "\" (" << i
                        << ") and \"" << layout[j].caption << "\" (" << j << ") share " << dx << " x " << dy << " points";
                }
        }
    }
}

}  // namespace
