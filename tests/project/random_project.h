// Random projects built through the record types, for round trips through the writer and the
// reader. Every float is finite and the tempo lies in the transport's range, so a project reads
// back equal to itself.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "project/project.h"
#include "project/tempo.h"

namespace lyrabox::test {

// Every value comes from one generator, so a seed and a fixed order of calls decide the result.
// Adding or moving a draw changes everything drawn after it, and calling make() twice on one
// object gives two different projects.
class RandomProject {
public:
    explicit RandomProject(std::uint64_t seed) : rng_(seed) {}

    // Fills the records independently of each other. Ids may repeat, clips may name tracks and
    // patterns that aren't there, and the next-id counters are unrelated to the ids in use. Such a
    // project suits round trips, but not tests of editing operations that rely on those links.
    Project make() {
        Project p;
        p.name = text();
        p.bpm = std::uniform_real_distribution<float>(kMinTempoBpm, kMaxTempoBpm)(rng_);
        // The count is drawn once, in the loop's initialiser, and includes its upper bound:
        // count(4) gives 0 to 4 tracks. Drawing it in the condition would draw again on every
        // pass.
        for (int i = count(4); i-- > 0;) p.tracks.push_back(track());
        for (int i = count(6); i-- > 0;) p.clips.push_back(clip());
        for (NoteClipMap* m : {&p.piano_patterns, &p.solar42_patterns, &p.clarinet_patterns,
                               &p.flute_patterns, &p.studio_patterns}) {
            // Two draws of text() can give the same key, the empty string included, and the later
            // clip then replaces the earlier one. A map may so hold fewer entries than were drawn.
            // C++ leaves the order of the two arguments open, so one seed can give different
            // projects under different compilers.
            for (int i = count(3); i-- > 0;) m->insert_or_assign(text(), note_clip());
        }
        for (int i = count(3); i-- > 0;) p.darbuka_patterns.insert_or_assign(text(), darbuka_pattern());
        for (int i = count(3); i-- > 0;) p.audio_pool.push_back(sample());
        p.default_midi_import_instrument = text();
        p.active_pattern_id = text();
        if (coin()) p.darbuka_settings = settings();
        for (int i = count(3); i-- > 0;) p.fx_patterns.insert_or_assign(text(), fx());
        if (coin()) p.global_fx = fx();
        for (int i = count(2); i-- > 0;) p.ai_chats.push_back(session());
        if (coin()) p.active_ai_chat_id = text();
        p.next_clip_id = u64();
        p.next_track_id = u64();
        return p;
    }

    // Draws one of the twelve action kinds. A batch calls back with depth + 1, and from depth 3
    // the lower bound of 1 rules out case 0, so recursion ends: batches can sit at depths 0, 1 and
    // 2, and whatever lies at depth 3 is a plain action.
    DawAction action(int depth = 0) {
        switch (std::uniform_int_distribution<int>(depth < 3 ? 0 : 1, 11)(rng_)) {
            case 0: {
                DawAction::Batch b;
                // Up to three children, or none, so empty batches are drawn too.
                for (int i = count(3); i-- > 0;) b.actions.push_back(action(depth + 1));
                return b;
            }
            case 1: return DawAction::ClearAllTracks{};
            case 2: return DawAction::SetBpm{f32()};
            case 3: {
                DawAction::AddTrack a{text(), text(), text(), std::nullopt, std::nullopt};
                if (coin()) a.volume = f32();
                if (coin()) a.pan = f32();
                return a;
            }
            case 4: return DawAction::SetTrackVolume{text(), f32()};
            case 5: return DawAction::SetTrackPan{text(), f32()};
            case 6: {
                DawAction::AddPianoNotes a{text(), text(), {}};
                // Pitch and velocity cover all of 0 to 255, beyond MIDI's limit of 127, so these
                // notes also exercise values that no MIDI file could hold.
                for (int i = count(4); i-- > 0;) a.notes.push_back({u8(), u32(), u32(), u8()});
                return a;
            }
            case 7: {
                DawAction::AddDarbukaHits a{text(), {}};
                for (int i = count(4); i-- > 0;) a.hits.push_back({u32(), u8(), u8()});
                return a;
            }
            case 8: return DawAction::AddFxClip{u64(), u32(), u32(), text(), fx()};
            case 9: return DawAction::SetTrackFx{text(), fx()};
            case 10: return DawAction::SetStudioParam{text(), text(), text(), f32()};
            default: return DawAction::SetStudioPreset{text(), text(), text()};
        }
    }

private:
    int count(int max) { return std::uniform_int_distribution<int>(0, max)(rng_); }
    bool coin() { return rng_() & 1; }
    // The narrowing casts here and below keep the low bits of one 64-bit draw.
    std::uint8_t u8() { return static_cast<std::uint8_t>(rng_()); }
    std::uint16_t u16() { return static_cast<std::uint16_t>(rng_()); }
    std::uint32_t u32() { return static_cast<std::uint32_t>(rng_()); }
    // Half the draws stay below 1000 and half span the full range. Values above 2^53 matter
    // because a double can't hold them all exactly, so a number passed through one would come back
    // changed.
    std::uint64_t u64() { return coin() ? rng_() : rng_() % 1000; }

    // Any finite float: ordinary values, extremes, subnormals, negative zero.
    float f32() {
        // count(4) gives 0 to 4, and both 3 and 4 land in the default case, so two draws in five
        // take a raw bit pattern.
        switch (count(4)) {
            case 0: return std::uniform_real_distribution<float>(-2.0f, 2.0f)(rng_);
            case 1: return static_cast<float>(count(20000));
            // Compares equal to 0.0f, so an equality check alone won't notice a lost sign.
            case 2: return -0.0f;
            default: {
                float f;
                do {
                    // Infinities and NaNs are the patterns with all eight exponent bits set, one
                    // in 256, so the loop seldom repeats. They must go because JSON has no number
                    // for them and a NaN never equals itself.
                    f = std::bit_cast<float>(static_cast<std::uint32_t>(rng_()));
                } while (!std::isfinite(f));
                return f;
            }
        }
    }

    // Valid UTF-8 with characters that need escaping and characters beyond the first 65536.
    std::string text() {
        // Whole pieces are joined, so a multi-byte character is never cut. A NUL byte can't be
        // added here, since appending a C string stops at it.
        static constexpr const char* kPieces[] = {
            "a", "Z", " ", "\"", "\\", "/", "\n", "\t", "\r", "\b", "\f", "\x01", "\x1f", "\x7f",
            "\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x8e\xb9", "pat_piano_", "{\"x\":[1]}", "0"};
        std::string s;
        // The bound is inclusive, hence size - 1: twenty pieces give indices 0 to 19.
        for (int i = count(8); i-- > 0;) s += kPieces[count(std::size(kPieces) - 1)];
        return s;
    }

    ColorRgb color() { return {u8(), u8(), u8()}; }

    TrackFxInstance fx() {
        TrackFxInstance f;
        f.name = text();
        f.category_name = text();
        f.beat_division = text();
        // A float field missing from this list keeps its default and goes untested, so a new one
        // has to be added here.
        for (float* v : {&f.depth, &f.param, &f.pitch_semitones, &f.pitch_fine_cents, &f.cutoff_hz,
                         &f.resonance, &f.feedback, &f.drive, &f.bit_depth, &f.rate_hz, &f.room_size,
                         &f.brake_speed}) {
            *v = f32();
        }
        f.is_active = coin();
        f.filter_type = u8();
        return f;
    }

    PlaylistTrack track() {
        PlaylistTrack t;
        t.id = u64();
        t.name = text();
        const std::uint8_t code = static_cast<std::uint8_t>(count(18));
        // The result is dereferenced without a check, so each code from 0 to 18 must name an
        // instrument. Keep the bound above in step with from_code.
        t.track_type = *TrackInstrument::from_code(code);
        t.volume = f32();
        t.pan = f32();
        t.muted = coin();
        t.solo = coin();
        t.locked = coin();
        t.color_rgb = color();
        t.play_style = coin() ? PlayStyle::Loop : PlayStyle::PlayOnce;
        t.start_sync = coin() ? StartSync::FollowToolbar : StartSync::BarsOnly;
        t.height_scale = f32();
        if (coin()) t.active_fx = fx();
        for (int i = count(3); i-- > 0;) t.studio_params.insert_or_assign(text(), f32());
        if (coin()) t.studio_preset = text();
        return t;
    }

    // Filled by position, and braces draw from left to right. Swapping two fields of the same type
    // in the record would still compile and silently change what each one receives.
    PlaylistClip clip() { return {u64(), u64(), u32(), u32(), text(), coin()}; }

    NoteClip note_clip() {
        NoteClip c{text(), {}, u64()};
        for (int i = count(5); i-- > 0;) c.notes.push_back({u64(), u8(), u32(), u32(), u8(), coin()});
        return c;
    }

    DarbukaPattern darbuka_pattern() {
        DarbukaPattern d;
        d.id = text();
        d.name = text();
        // The bounds here and for the stroke below are the highest enumerator values to draw. A
        // new enumerator stays untested until its bound is raised.
        d.darbuka_type = static_cast<DarbukaType>(count(3));
        d.length_ticks = u32();
        for (int i = count(5); i-- > 0;) {
            d.hits.push_back({u64(), static_cast<DarbukaStroke>(count(4)), u32(), u8()});
        }
        d.next_id = u64();
        return d;
    }

    AudioSampleItem sample() {
        AudioSampleItem s;
        s.id = text();
        s.name = text();
        s.file_path = text();
        s.sample_rate = u32();
        s.channels = u16();
        s.bit_depth = u16();
        s.duration_secs = f32();
        s.file_size_bytes = u64();
        s.color_rgb = color();
        s.order_idx = u64();
        for (int i = count(6); i-- > 0;) s.waveform_peaks.push_back(f32());
        return s;
    }

    StrokeEnvelope envelope() { return {f32(), f32(), f32(), f32()}; }

    DarbukaAudioSettings settings() {
        DarbukaAudioSettings s;
        s.doum_env = envelope();
        s.tek_env = envelope();
        s.ka_env = envelope();
        s.slap_env = envelope();
        s.roll_env = envelope();
        s.anti_machine_gun = {coin(), f32(), f32(), f32()};
        s.master_gain = f32();
        s.punch_comp = f32();
        return s;
    }

    ChatSession session() {
        ChatSession c{text(), text(), text(), {}};
        for (int i = count(3); i-- > 0;) {
            ChatMessage m;
            m.id = text();
            m.is_user = coin();
            m.text = text();
            m.timestamp = text();
            // Starts at depth 0 for every message, so each one can hold the full nesting of
            // batches.
            if (coin()) m.action = action();
            if (coin()) m.tokens_used = u32();
            if (coin()) {
                AiClarification q{text(), text(), {}, {}, coin()};
                for (int k = count(3); k-- > 0;) q.options.push_back(text());
                for (int k = count(2); k-- > 0;) q.selected.push_back(text());
                m.clarification = q;
            }
            if (coin()) m.project_snapshot = text();
            m.is_reverted = coin();
            c.messages.push_back(std::move(m));
        }
        return c;
    }

    std::mt19937_64 rng_;
};

}  // namespace lyrabox::test
