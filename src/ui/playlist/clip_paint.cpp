/*
 * Finds what a clip's pattern id refers to and turns the clip into shapes. `clip_source` picks the
 * collection, and the label, the loop length and the kind of miniature follow from its answer.
 * `paint_clip` adds shapes from back to front: body, title band, label, then an effect meter,
 * waveform peaks or notes. Drum hits and notes are first brought into one form, `MiniNote`, so
 * `paint_notes` alone handles scaling, repetition and culling. A vector shared by successive calls
 * holds that form, which ties painting to one thread.
 */
#include "ui/playlist/clip_paint.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "ui/paint/contrast.h"
#include "ui/playlist/playlist_style.h"
#include "ui/widgets/icons.h"
#include "ui/widgets/text_fit.h"

namespace lyrabox::ui {
namespace {

constexpr float kLabelPx = 10.0f;
constexpr float kBadgePx = 9.5f;

// Times are ticks from the start of the pattern, not of the arrangement; `paint_notes` adds the
// offset of each repetition.
struct MiniNote {
    std::uint32_t start, length;
    std::uint8_t pitch, velocity;
};

// Gives each stroke its own height in the miniature. Doum leaves the switch and takes the 36
// below, as would a value outside the enum.
std::uint8_t stroke_pitch(DarbukaStroke s) {
    switch (s) {
    case DarbukaStroke::Doum: break;
    case DarbukaStroke::Tek: return 60;
    case DarbukaStroke::Ka: return 64;
    case DarbukaStroke::Slap: return 72;
    case DarbukaStroke::Roll: return 48;
    }
    return 36;
}

// Null means either that the source holds no `NoteClip` (drums, audio, effects, missing) or that
// the id is absent, so callers can use the result as the test for a note pattern. The pointer
// refers into the project's map and lasts only as long as that entry.
const NoteClip* note_clip_of(const Project& p, ClipSource src, const std::string& id) {
    const NoteClipMap* m = nullptr;
    switch (src) {
    case ClipSource::Piano: m = &p.piano_patterns; break;
    case ClipSource::Clarinet: m = &p.clarinet_patterns; break;
    case ClipSource::Flute: m = &p.flute_patterns; break;
    case ClipSource::Solar42: m = &p.solar42_patterns; break;
    case ClipSource::Studio: m = &p.studio_patterns; break;
    default: return nullptr;
    }
    auto it = m->find(id);
    return it == m->end() ? nullptr : &it->second;
}

// The first item wins when ids repeat. The pointer refers into `audio_pool`, so adding, removing
// or moving items can invalidate it.
const AudioSampleItem* find_sample(const Project& p, const std::string& id) {
    for (const AudioSampleItem& s : p.audio_pool)
        if (s.id == id) return &s;
    return nullptr;
}

// Takes the latest end, not the end of the last note: notes at 0 for 3840 ticks and at 960 for 480
// give 3840. The sum is 64-bit so that a late start plus a long duration cannot wrap; it is then
// capped to 32 bits.
std::uint32_t note_clip_length(const NoteClip& c) {
    if (c.notes.empty()) return 7680;
    std::uint64_t end = 0;
    for (const Note& n : c.notes) end = std::max(end, std::uint64_t(n.start_tick) + n.duration_tick);
    return std::uint32_t(std::min<std::uint64_t>(end, 0xFFFFFFFFu));
}

// Width of a text as the current font draws it at `px`; an estimate without an ImGui context.
float text_width(const std::string& s, float px) {
    if (ImGui::GetCurrentContext() && ImGui::GetFont()) return text_size(s, px).x;
    std::size_t glyphs = 0;
    // Counts the bytes that start a character, since UTF-8 continuation bytes have the form
    // 10xxxxxx. "[1/4]" is 5 glyphs, so at 9.5 px the estimate is about 26 px.
    for (unsigned char c : s) glyphs += (c & 0xC0) != 0x80;
    return float(glyphs) * px * 0.55f;
}

// Goes halfway to white, rounding down: 20 becomes 137.
std::uint8_t mix_white(std::uint8_t c) { return std::uint8_t((int(c) + 255) / 2); }

// Maps ticks to x over the clip's whole duration and pitch to y over the range the pattern uses.
// Bars are cut at the clip's end, and those outside `vx0`..`vx1` are skipped.
void paint_notes(ShapeList& out, const std::vector<MiniNote>& notes, const PlaylistClip& clip,
                 const PlaylistTrack& track, std::uint32_t loop_length, Rgba fill, const Rect2& box, float vx0,
                 float vx1) {
    if (notes.empty()) return;
    const float w = box.width(), h = box.height();
    std::uint8_t lo = 255, hi = 0;
    for (const MiniNote& n : notes) {
        lo = std::min(lo, n.pitch);
        hi = std::max(hi, n.pitch);
    }
    // Pads the pitch range and keeps it at 14 or more, so a pattern on few pitches does not get
    // oversized bars. Pitches 60 to 64 give 8, raised to 14, with the floor at 58; 48 to 72 give
    // 28, with the floor at 46.
    const float span = std::max(float(int(hi) - int(lo) + 4), 14.0f);
    const float floor_pitch = float(std::max(int(lo) - 2, 0));
    const std::uint64_t loop = std::max<std::uint32_t>(loop_length, 1);
    std::uint64_t reps = 1;
    // Rounds up so that a partial last repetition is drawn too: 5000 ticks over a loop of 1920
    // give 3, the third starting at 3840 and cut at 5000. Other play styles draw a single pass.
    if (track.play_style == PlayStyle::Loop) reps = std::max<std::uint64_t>((clip.duration_tick + loop - 1) / loop, 1);
    const double scale = double(w) / double(std::max<std::uint32_t>(clip.duration_tick, 1));
    const float nh = std::clamp(h / span * 1.5f, 2.5f, 7.0f);
    const float left = box.x0, right = box.x1, top = box.y0, bottom = box.y1;
    // Repetitions that end left of the visible area draw nothing.
    std::uint64_t first_rep = 0;
    if (vx0 > left && scale > 0.0) {
        const double first_visible_tick = double(vx0 - left) / scale;
        // Starts one repetition early, because a drum hit's fixed length can reach past the end of
        // its loop. With tick 5000 at the visible edge and a loop of 1920, 2.6 - 1 leaves
        // repetition 1.
        first_rep = std::uint64_t(std::max(first_visible_tick / double(loop) - 1.0, 0.0));
    }
    const Rgba bar_base = rgb(mix_white(fill.r), mix_white(fill.g), mix_white(fill.b));
    for (std::uint64_t r = first_rep; r < reps; ++r) {
        const std::uint64_t rep_start = r * loop;
        if (rep_start >= clip.duration_tick) break;
        if (float(left + rep_start * scale) >= std::min(right, vx1)) break;
        for (const MiniNote& n : notes) {
            const std::uint64_t t = n.start + rep_start;
            // Skips just this note instead of ending the loop, so the notes need not be sorted by
            // start.
            if (t >= clip.duration_tick) continue;
            const float x = float(left + double(t) * scale);
            if (x >= right) continue;
            const std::uint64_t end = std::min<std::uint64_t>(t + n.length, clip.duration_tick);
            // Very short notes still get 2.5 px, but no bar passes the right edge: one starting 1
            // px before it is 1 px wide.
            const float bw = std::min(std::max(float(double(end - t) * scale), 2.5f), right - x);
            if (x + bw < vx0 || x > vx1) continue;
            float y = (bottom - 2.0f) - (float(n.pitch) - floor_pitch) / span * (h - 4.0f);
            // Keeps the bar 1 px inside the box. The top limit is applied last, so it wins when
            // the box is too low for both.
            y = std::max(std::min(y, bottom - nh - 1.0f), top + 1.0f);
            Rgba c = bar_base;
            // Velocity 127 gives an alpha of 240 and 64 gives 160, while 0 is raised from 80 to
            // 100. The upper limit stops velocities above 127 from overflowing the byte. Muted
            // notes sit at 80, fainter than any unmuted one.
            c.a = clip.is_muted ? 80 : std::uint8_t(std::clamp(float(n.velocity) / 127.0f * 160.0f + 80.0f, 100.0f, 255.0f));
            // A 1 px corner does not show on a bar a few pixels across; square bars cost a sixth of
            // the vertices, which matters with thousands of them.
            const float rounding = bw >= 4.0f && nh >= 4.0f ? 1.0f : 0.0f;
            out.rect({x, y, x + bw, y + nh}, c, rounding, "clip.note");
        }
    }
}

}  // namespace

// The order decides when an id occurs in several collections: one in both the piano patterns and
// the audio pool counts as piano.
ClipSource clip_source(const Project& p, const std::string& id) {
    if (p.piano_patterns.contains(id)) return ClipSource::Piano;
    if (p.darbuka_patterns.contains(id)) return ClipSource::Darbuka;
    if (p.clarinet_patterns.contains(id)) return ClipSource::Clarinet;
    if (p.flute_patterns.contains(id)) return ClipSource::Flute;
    if (p.solar42_patterns.contains(id)) return ClipSource::Solar42;
    if (p.studio_patterns.contains(id)) return ClipSource::Studio;
    if (find_sample(p, id)) return ClipSource::Audio;
    if (p.fx_patterns.contains(id)) return ClipSource::Fx;
    return ClipSource::Missing;
}

bool is_fx_clip(const Project& p, const std::string& id) { return p.fx_patterns.contains(id); }

std::string clip_label(const Project& p, const std::string& id) {
    const ClipSource src = clip_source(p, id);
    // `at` and the dereference of `find_sample` rely on `clip_source` having just found the id in
    // that same collection. A new source needs its case here, or its clips show the bare id.
    switch (src) {
    case ClipSource::Piano: return with_icon(0xE9C8, p.piano_patterns.at(id).name);
    case ClipSource::Darbuka: return with_icon(0xE450, p.darbuka_patterns.at(id).name);
    case ClipSource::Clarinet: return with_icon(0xE5D2, p.clarinet_patterns.at(id).name);
    case ClipSource::Flute: return with_icon(0xE33C, p.flute_patterns.at(id).name);
    case ClipSource::Solar42: return with_icon(0xE652, p.solar42_patterns.at(id).name);
    case ClipSource::Studio: return with_icon(0xE802, p.studio_patterns.at(id).name);
    case ClipSource::Audio: return with_icon(icon::kSample, find_sample(p, id)->name);
    case ClipSource::Fx: return with_icon(icon::kEffect, p.fx_patterns.at(id).name);
    case ClipSource::Missing: break;
    }
    return id;
}

std::uint32_t clip_loop_length(const Project& p, const std::string& id) {
    std::uint32_t len = 1920;
    const ClipSource src = clip_source(p, id);
    if (const NoteClip* c = note_clip_of(p, src, id)) len = note_clip_length(*c);
    else if (src == ClipSource::Darbuka) len = p.darbuka_patterns.at(id).length_ticks;
    // Raises short patterns to a bar but does not round longer ones: 480 becomes 1920, 2400 stays
    // 2400. Audio and effect ids keep the initial 1920.
    return std::max<std::uint32_t>(len, 1920);
}

// Judges contrast against the fill as seen through the band, so the black at alpha 85 must match
// the band in `paint_clip`.
Rgba clip_label_colour(Rgba fill) { return text_colour_on(blend_over(rgb(0, 0, 0, 85), fill)); }

// The tests run in order and are case-sensitive: a category containing both "Beat" and "Sound"
// gets the blue.
Rgba fx_accent(const std::string& category, bool muted) {
    if (muted) return rgb(100, 100, 100);
    if (category.find("Beat") != std::string::npos) return rgb(100, 200, 255);
    if (category.find("Sound") != std::string::npos) return rgb(255, 180, 80);
    return rgb(255, 100, 130);
}

void paint_clip(ShapeList& out, const Project& p, const PlaylistClip& clip, const PlaylistTrack& track,
                const Rect2& body, float vx0, float vx1) {
    const auto fx_it = p.fx_patterns.find(clip.pattern_id);
    const TrackFxInstance* fx = fx_it == p.fx_patterns.end() ? nullptr : &fx_it->second;
    const ColorRgb tc = track.color_rgb;

    // 1. Body.
    Rgba fill = fx ? rgb(20, 32, 46) : rgb(tc.r, tc.g, tc.b);
    // Muting replaces the fill before the label is drawn, so the label's colour is chosen for the
    // grey.
    if (clip.is_muted) fill = fx ? rgb(38, 42, 48) : rgb(50, 55, 60);
    out.rect(body, fill, 4.0f, "clip:" + std::to_string(clip.id));
    if (fx) out.rect_outline(body, fx_accent(fx->category_name, clip.is_muted), 2.0f, 4.0f, "clip.outline");
    else out.rect_outline(body, rgb(255, 255, 255, 180), 1.5f, 4.0f, "clip.outline");

    // 2. Title band and 3. label.
    const float b = std::min(body.height() * 0.45f, 16.0f);
    const Rgba band = rgb(0, 0, 0, 85);
    out.rect({body.x0, body.y0, body.x1, body.y0 + b}, band, 4.0f, "clip.band");
    // The label stays inside its clip, so labels of short clips never run over their neighbours
    // (a longer one ends in "…"); white on a dark track colour, dark on a light one.
    out.push_clip({body.x0, body.y0, body.x1 - 2.0f, body.y1});
    // The width runs from the text's start to the clipping edge: a body 100 px wide leaves 93 px
    // for the label.
    out.text({body.x0 + 5.0f, body.y0 + 2.0f}, fit_text(clip_label(p, clip.pattern_id), body.x1 - 2.0f - (body.x0 + 5.0f), kLabelPx),
             clip_label_colour(fill), kLabelPx, "clip.label");
    // Must come before the early returns below, or the clip rectangle would stay pushed for later
    // shapes.
    out.pop_clip();

    // 4. Content.
    if (body.height() <= 20.0f) return;
    // A body of 21 px has a 9.45 px band and leaves 8.55 px here, just above the 8 px that notes
    // and peaks require.
    const Rect2 box{body.x0 + 2.0f, body.y0 + b + 1.0f, body.x1 - 2.0f, body.y1 - 2.0f};
    const float w = box.width(), h = box.height();
    if (fx) {
        const Rgba accent = fx_accent(fx->category_name, clip.is_muted);
        const Rect2 badge{box.x0 + 2.0f, box.y0 + 1.0f, box.x0 + 2.0f + std::min(w * 0.4f, 40.0f),
                          box.y0 + 1.0f + std::max(h - 2.0f, 10.0f)};
        out.rect(badge, rgb(26, 40, 56), 3.0f, "clip.badge");
        const std::string division = "[" + fx->beat_division + "]";
        const float tw = text_width(division, kBadgePx);
        out.text({(badge.x0 + badge.x1 - tw) * 0.5f, (badge.y0 + badge.y1 - kBadgePx) * 0.5f}, division,
                 rgb(140, 220, 255), kBadgePx, "clip.division");
        // Leaves the meter out unless it would be more than 2 px wide.
        if (box.x1 - 6.0f > badge.x1 + 4.0f) {
            const float mh = std::min(std::max(h * 0.45f, 4.0f), 10.0f);
            const float cy = (box.y0 + box.y1) * 0.5f;
            const Rect2 meter{badge.x1 + 4.0f, cy - mh * 0.5f, box.x1 - 4.0f, cy + mh * 0.5f};
            out.rect(meter, rgb(14, 20, 28), 2.0f, "clip.meter");
            // NaN is tested first because `std::clamp` would pass it through into the rectangle.
            const float depth = std::isnan(fx->depth) ? 0.0f : std::clamp(fx->depth, 0.0f, 1.0f);
            out.rect({meter.x0, meter.y0, meter.x0 + depth * meter.width(), meter.y1}, accent, 2.0f,
                     "clip.meter_fill");
        }
        return;
    }

    const ClipSource src = clip_source(p, clip.pattern_id);
    const Rgba content_bg = from_premultiplied(12, 14, 18, 160);
    if (src == ClipSource::Audio) {
        const AudioSampleItem& s = *find_sample(p, clip.pattern_id);
        // Returning on empty peaks also keeps the division for `step` away from zero.
        if (w < 12.0f || h < 8.0f || s.waveform_peaks.empty()) return;
        out.rect(box, content_bg, 2.0f, "clip.content");
        const float step = w / float(s.waveform_peaks.size());
        const float amp = std::max(h * 0.42f, 3.0f);
        const float cy = (box.y0 + box.y1) * 0.5f;
        // Adds 60 in `int` and caps it, so a channel of 220 becomes 255 instead of wrapping to 24.
        const Rgba c = clip.is_muted ? rgb(100, 100, 100)
                                     : rgb(std::uint8_t(std::min(255, tc.r + 60)), std::uint8_t(std::min(255, tc.g + 60)),
                                           std::uint8_t(std::min(255, tc.b + 60)));
        for (std::size_t i = 0; i < s.waveform_peaks.size(); ++i) {
            const float x = box.x0 + (float(i) + 0.5f) * step;
            // The 3 px margin covers the thickest line, so peaks at the visible edge are not cut
            // off.
            if (x < vx0 - 3.0f || x > vx1 + 3.0f) continue;
            const float peak = std::isfinite(s.waveform_peaks[i]) ? s.waveform_peaks[i] : 0.0f;
            // With h = 30, `amp` is 12.6 and a peak of 0.5 reaches 6.3 px each way. Silent,
            // negative and non-finite peaks still show as a short 1.5 px stroke.
            const float half = std::max(peak * amp, 1.5f);
            out.line({x, cy - half}, {x, cy + half}, c, std::min(step, 3.0f), "clip.peak");
        }
        return;
    }

    if (w < 12.0f || h < 8.0f) return;
    out.rect(box, content_bg, 2.0f, "clip.content");
    out.rect_outline(box, rgb(255, 255, 255, 25), 0.5f, 2.0f, "clip.content_outline");
    static std::vector<MiniNote> notes;  // reused: a frame paints hundreds of clips (GUI thread only)
    // Drops the previous clip's notes but keeps the capacity. For a missing pattern the list stays
    // empty, and only the content box shows.
    notes.clear();
    if (src == ClipSource::Darbuka) {
        const DarbukaPattern& d = p.darbuka_patterns.at(clip.pattern_id);
        notes.reserve(d.hits.size());
        // Each hit is drawn 80 ticks long, whatever the stroke.
        for (const DarbukaHitEvent& hit : d.hits) notes.push_back({hit.tick, 80, stroke_pitch(hit.stroke), hit.velocity});
    } else if (const NoteClip* c = note_clip_of(p, src, clip.pattern_id)) {
        notes.reserve(c->notes.size());
        for (const Note& n : c->notes) notes.push_back({n.start_tick, n.duration_tick, n.pitch, n.velocity});
    }
    paint_notes(out, notes, clip, track, clip_loop_length(p, clip.pattern_id), fill, box, vx0, vx1);
}

}  // namespace lyrabox::ui
