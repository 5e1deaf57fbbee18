/*
 * Models a clarinet as one delay line per voice, fed by a reed table that weighs the wave coming
 * back from the bell against the mouth pressure. The setters write to shared settings, which the
 * frame code reads again for every sample, so most changes reach notes already sounding.
 * start_voice fixes a note's base pitch, formant and body filter and invalidates the voice's
 * cached values, so that its first frame computes them. render_frame moves the breath, prepares
 * what all voices share, then sums voice_frame over the active ones.
 */
#include "audio/clarinet_model.h"

#include <algorithm>
#include <cmath>

#include "audio/dsp/voice_pool.h"

namespace lyrabox {

namespace {

constexpr float kTwoPi = 6.28318530717958647692f;

// Same 32-bit generator everywhere in the model: one step, and two steps folded into one.
inline std::uint32_t lcg(std::uint32_t s) { return s * 1664525u + 1013904223u; }
// Equals lcg(lcg(s)): the multiplier is 1664525 squared modulo 2^32, so changing lcg means
// recomputing both constants here.
inline std::uint32_t lcg2(std::uint32_t s) { return s * 389569705u + 1196435762u; }
inline float unit_noise(std::uint32_t s) { return float(s >> 16) / 32768.0f - 1.0f; }

}  // namespace

// The row number is the family number. The integer is the transposition in semitones; the last
// value is compared with 14.65 in render_frame, where 12 gives a ratio of 1.22 and 32 is held at
// the 0.5 floor.
const std::array<ClarinetFamilyInfo, kClarinetFamilyCount> kClarinetFamilies = {{
    {"A\u266D Piccolo", 8, 12.0f},
    {"E\u266D Soprano", 3, 13.5f},
    {"D Soprano", 2, 14.0f},
    {"C Soprano (Concert)", 0, 14.5f},
    {"B\u266D Soprano (Benchmark)", -2, 14.65f},
    {"A Soprano", -3, 14.8f},
    {"G Soprano (Turkish / Sol Klarnet)", -5, 15.2f},
    {"F Basset Horn", -7, 16.0f},
    {"E\u266D Alto", -9, 18.0f},
    {"B\u266D Bass", -14, 24.0f},
    {"EE\u266D Contra-Alto", -21, 28.0f},
    {"BB\u266D Contrabass", -26, 32.0f},
}};

// Row order matters: the frame code tests for style 0, which has no growl, and style 1, which has
// a later vibrato onset and starts below the note.
const std::array<ClarinetStyleInfo, kClarinetStyleCount> kClarinetStyles = {{
    {"Classical / Symphonic", 0.02f, 0.03f, 5.0f, 0.022f, 0.1f, 1, 1, 12, 0.0f, 0.005f, 1.0f,
     {1.0f, -1.9164948f, 0.9448507f, -1.9164948f, 0.9448507f}, 3.0f, 1.15f, 0.7f},
    {"Traditional Jazz & Swing", 0.035f, 0.22f, 7.0f, 0.006f, 0.126f, 2, 2, 20, 0.12f, 0.018f, 1.0f,
     {1.0f, -1.9164948f, 0.9448507f, -1.9164948f, 0.9448507f}, 5.0f, 1.0f, 1.1f},
    {"Klezmer (Krechtz Ornamentation)", 0.14f, 0.15f, 6.2f, 0.01f, 0.14f, 3, 5, 35, 0.08f, 0.025f, 1.0f,
     {1.0063825f, -1.9222592f, 0.9443178f, -1.9222592f, 0.9507003f}, 7.5f, 0.9f, 1.2f},
    {"Turkish / Balkan (G-Clarinet)", 0.075f, 0.25f, 6.8f, 0.008f, 0.13f, 3, 3, 48, 0.06f, 0.02f, 1.22f,
     {1.0128841f, -1.9274260f, 0.9430594f, -1.9274260f, 0.9559435f}, 9.5f, 0.85f, 1.25f},
}};

const std::array<const char*, 2> kClarinetSystemLabels = {"French Boehm System", "German Oehler / Albert System"};

// Expects the note as played, before transposition, which is what voice_frame passes from v.note.
ClarinetRegister clarinet_register(std::uint8_t note) {
    if (note < 66) return ClarinetRegister::Chalumeau;
    if (note <= 70) return ClarinetRegister::ThroatTones;
    if (note <= 84) return ClarinetRegister::Clarion;
    return ClarinetRegister::Altissimo;
}

float clarinet_loss_frequency(ClarinetRegister reg) {
    switch (reg) {
        case ClarinetRegister::Chalumeau: return 1350.0f;
        case ClarinetRegister::ThroatTones: return 1600.0f;
        case ClarinetRegister::Clarion: return 2300.0f;
        case ClarinetRegister::Altissimo: return 3200.0f;
    }
    return 1350.0f;
}

// The bell inverts the wave, so it takes two trips to repeat and the loop is half a period long.
// At 44100 Hz, 441 Hz needs 50 samples; a loss_coeff of 0.8 delays by about 0.25, leaving 49.75.
// freq must be above zero.
float clarinet_bore_delay(float sample_rate, float freq, float loss_coeff) {
    // The loss filter y += (x - y) c has the pole 1 - c; its phase delay at the note's frequency
    // lengthens the loop, more so the higher the note.
    const float w = kTwoPi * freq / sample_rate;
    const float pole = 1.0f - loss_coeff;
    const float filter_delay = std::atan2(pole * std::sin(w), 1.0f - pole * std::cos(w)) / w;
    return std::max(sample_rate / (2.0f * freq) - filter_delay, 4.0f);
}

// All these factors depend on the sample rate and are set only here. The decays are exp(-dt /
// tau), with tau 13 ms for the scoop and 35 ms for the release; the 0.495 limit keeps the nasal
// peak below half the sample rate.
ClarinetModel::ClarinetModel(float sample_rate) {
    const float sr = dsp::usable_sample_rate(sample_rate);
    settings_.sample_rate = sr;
    dt_ = 1.0f / sr;
    scoop_decay_ = std::exp(-dt_ / 0.013f);
    release_decay_ = std::exp(-dt_ / 0.035f);
    radiation_coeff_ = std::clamp(15708.0f / sr, 0.001f, 0.5f);
    dc_pole_ = std::clamp(1.0f - 18.0f / sr, 0.9f, 0.9999f);
    nasal_freq_ = std::min(0.495f * sr, 2200.0f);
}

int ClarinetModel::active_voices() const {
    return dsp::count_active_voices(voices_);
}

void ClarinetModel::note_on(std::uint8_t note, std::uint8_t velocity) {
    start_voice(voices_[dsp::free_or_oldest_voice(voices_)], note, velocity);
}

void ClarinetModel::start_voice(ClarinetVoice& v, std::uint8_t n, std::uint8_t vel) {
    const ClarinetSettings& s = settings_;
    v.active = true;
    v.releasing = false;
    v.note = n;
    v.velocity = vel;
    v.age = 0.0f;
    // Equal keys mean no register change is pending; otherwise the first voice_frame would wipe
    // the burst written below.
    v.register_key = v.register_key_tuned = s.register_key;

    // Excite the bore with a decaying burst of noise seeded by the note.
    std::fill(v.line.begin(), v.line.end(), 0.0f);
    v.index = 0;
    // The seed depends on the note alone, so the same note gets the same burst each time.
    std::uint32_t seed = (std::uint32_t(n) * 256u) ^ 0x5eed1234u;
    const int burst = std::min<int>(int(v.line.size()), 1400);
    for (int i = 0; i < burst; ++i) {
        seed = lcg(seed);
        v.line[std::size_t(i)] = 0.4f * unit_noise(seed) * std::exp(-float(i) / 350.0f);
    }

    // A reused voice still carries its previous note's filter states, which would leak into the
    // new one.
    v.nasal_eq.clear();
    v.body_eq.clear();
    v.formant.clear();
    v.loss_state = v.radiation_state = 0.0f;
    v.pink.clear();
    v.dc_in = v.dc_out = 0.0f;
    v.vib_phase = v.growl_phase = 0.0f;
    v.vib_sine.sync(0.0f);
    v.growl_sine.sync(0.0f);
    v.env = 0.0f;
    // These three values force a recompute in the first frame: no real loss key is negative, and
    // -999 is far from the style presets. loss_coeff can stay stale because it is renewed before
    // the delay is computed from it.
    v.tuned_freq = 0.0f;
    v.nasal_cached = -999.0f;
    v.loss_key = -1;
    // The factor is recomputed only when the cents change, so the two must start as a matching
    // pair: 0 cents and 1.
    v.bend_cents = 0.0f;
    v.bend_factor = 1.0f;

    // Written note to sounding pitch, folded by octaves into 12..127; the register key overblows to the twelfth.
    const int k = dsp::fold_note_into_range(int(n) + kClarinetFamilies[s.family % kClarinetFamilyCount].transposition);
    // Note 60 on family 4 becomes 58 after transposing by -2, which gives 233.08 Hz.
    v.base_freq = 440.0f * std::exp2(float(k - 69) / 12.0f);
    const float f = s.register_key ? 3.0f * v.base_freq : v.base_freq;

    // Formant band-pass at the third harmonic, Q 3.8.
    const float fb = std::min(std::clamp(3.0f * f, 20.0f, 20000.0f), 21829.5f);
    // The cap lies just under pi, so the centre stays below half the sample rate at low rates. The
    // filter is not retuned later, whatever the bend or register does.
    const float w = std::min(kTwoPi * fb / s.sample_rate, 3.1101768f);
    v.formant.set_band_pass(w, std::sin(w) / 7.6f);

    const ClarinetStyleInfo& st = kClarinetStyles[s.style % kClarinetStyleCount];
    v.scoop = st.scoop_cents;
    v.reed_offset = 0.75f;
    v.reed_slope = -0.34f;
    // Copied into the voice, so a later set_style changes the body filter only for notes started
    // after it.
    v.body_eq.set(st.body_eq[0], st.body_eq[1], st.body_eq[2], st.body_eq[3], st.body_eq[4]);
    v.freq_target = f;
    v.freq_current = s.style == 1 ? 0.91700405f * f : f;  // jazz scoops up from 1.5 semitones below
}

// Releases every active voice on this note, so a note struck twice ends in both. The voices stay
// active until voice_frame has faded them out.
void ClarinetModel::note_off(std::uint8_t note) {
    for (auto& v : voices_)
        if (v.active && v.note == note) v.releasing = true;
}

// Cuts at once, with no release. Bore and filter contents stay behind; start_voice clears them
// before the voice is used again.
void ClarinetModel::all_notes_off() {
    for (auto& v : voices_) {
        v.active = false;
        v.env = 0.0f;
    }
}

// Sets the current pressure, not the target, so render_frame glides away from it again. A NaN let
// in here would stay in that running value.
void ClarinetModel::set_air_pressure(float value) {
    if (std::isfinite(value)) settings_.air = value;
}

// The on flag is taken even when the level is not finite; the previous target then stays. Off does
// not mean silence: the pressure returns to 0.85.
void ClarinetModel::breath(float level, bool on) {
    settings_.breath_on = on;
    if (std::isfinite(level)) settings_.breath_target = std::clamp(level, 0.0f, 1.2f);
}

// Sounding notes pick up the new family's losses on their next frame but keep their pitch until
// they are struck again.
void ClarinetModel::set_instrument(std::uint8_t family) {
    if (family < kClarinetFamilyCount) settings_.family = family;
}

void ClarinetModel::set_key_system(std::uint8_t system) {
    if (system < kClarinetSystemLabels.size()) settings_.key_system = system;
}

// Overwrites the nasal, stiffness and chatter settings, so custom values must be set afterwards. A
// number past the table leaves them alone and is wrapped when the table is read.
void ClarinetModel::set_style(std::uint8_t style) {
    settings_.style = style;
    if (style < kClarinetStyleCount) {
        const ClarinetStyleInfo& st = kClarinetStyles[style];
        settings_.nasal_formant = st.preset_nasal_db;
        settings_.reed_stiffness = st.preset_reed_stiffness;
        settings_.attack_chatter = st.preset_attack_chatter;
    }
}

// Only marks the voices; voice_frame does the retuning when it sees the key differ from the tuned
// one. Later notes take the key from the settings.
void ClarinetModel::register_key(bool open) {
    settings_.register_key = open;
    for (auto& v : voices_)
        if (v.active) v.register_key = open;
}

void ClarinetModel::pitch_bend(float semitones) {
    if (std::isfinite(semitones)) settings_.pitch_bend = semitones;
}
void ClarinetModel::set_master_level(float value) {
    if (std::isfinite(value)) settings_.master_level = value;
}
void ClarinetModel::set_nasal_formant(float db) {
    if (std::isfinite(db)) settings_.nasal_formant = db;
}
// A NaN here would fail the finite check in voice_frame and cut each sounding voice.
void ClarinetModel::set_reed_stiffness(float value) {
    if (std::isfinite(value)) settings_.reed_stiffness = value;
}
void ClarinetModel::set_attack_chatter(float value) {
    if (std::isfinite(value)) settings_.attack_chatter = value;
}

// Every state that feeds back into itself is cleared, since one NaN left in the bore or a filter
// would keep coming round.
void ClarinetModel::silence(ClarinetVoice& v) {
    std::fill(v.line.begin(), v.line.end(), 0.0f);
    v.index = 0;
    v.active = false;
    v.releasing = false;
    v.env = 0.0f;
    v.loss_state = v.radiation_state = v.dc_in = v.dc_out = 0.0f;
    v.pink.clear();
    v.nasal_eq.clear();
    v.body_eq.clear();
    v.formant.clear();
}

// Values that are the same for all voices, worked out once per frame by render_frame.
struct ClarinetModel::Frame {
    const ClarinetStyleInfo* style;
    float glide;       // share of the way to the target per frame
    float bend_cents;  // style range plus the key system's lip bend
    float onset;       // vibrato onset
    float attack_tau;
    float size_root;
    int loss_key;
};

// Returns one sample, or 0 after switching the voice off when it has faded or gone non-finite.
// render_lanes repeats these steps in the same order, so a change here needs the same change
// there.
float ClarinetModel::voice_frame(ClarinetVoice& v, const Frame& fr) {
    const ClarinetSettings& s = settings_;
    const float sr = s.sample_rate;
    const float dt = dt_;
    const ClarinetStyleInfo& st = *fr.style;
    const int len = int(v.line.size());

    // Pitch glide and attack scoop (flushed once it is far below a cent).
    v.age += dt;
    v.freq_current += (v.freq_target - v.freq_current) * fr.glide;
    v.scoop *= scoop_decay_;
    // An exact zero also stops the cents from changing, so the exp2 below is no longer needed
    // every frame.
    if (std::fabs(v.scoop) < 1e-5f) v.scoop = 0.0f;

    // Bend: the style's range plus a key-system dependent lip bend.
    const float cents = v.scoop + fr.bend_cents;
    if (cents != v.bend_cents) {
        v.bend_cents = cents;
        v.bend_factor = std::exp2(cents / 1200.0f);
    }
    const float bend = v.bend_factor;

    // Breath vibrato, faded in after its onset.
    const float depth =
        v.age > fr.onset ? std::min(1.0f, (v.age - fr.onset) * 2.5f) * st.vibrato_depth * 0.55f : 0.0f;
    v.vib_phase += st.vibrato_rate * dt;
    v.vib_sine.set_step(kTwoPi * st.vibrato_rate * dt);
    // The wrapping frame sets the sine from the phase instead of rotating it, which clears the
    // rounding error gathered over the cycle without stepping twice.
    if (v.vib_phase >= 1.0f) {
        v.vib_phase -= 1.0f;
        v.vib_sine.sync(kTwoPi * v.vib_phase);
    } else {
        v.vib_sine.rotate();
    }
    const float vib = v.vib_sine.sine();

    // Amplitude envelope.
    if (v.releasing) {
        v.env *= release_decay_;
        if (v.env <= 0.0005f) {
            v.active = false;
            return 0.0f;
        }
    } else {
        // Past 18 time constants 1 - e^-x rounds to 1 in single precision.
        const float x = v.age / fr.attack_tau;
        v.env = x > 18.0f ? 1.0f : std::clamp(1.0f - std::exp(-x), 0.0f, 1.0f);
    }
    const float amp = std::clamp(float(v.velocity) / 127.0f * s.air * v.env, 0.0f, 1.4f);
    // The releasing test protects a new attack, which also starts near zero. At full velocity and
    // air 0.85, a release from full envelope ends here once env falls below 0.0059, after about
    // 180 ms.
    if (amp < 0.005f && v.releasing) {
        v.active = false;
        return 0.0f;
    }

    // Wall and bell losses: smaller bores and higher registers lose less of the top. The bore
    // length allows for the filter's delay, so a new filter retunes it.
    bool retune = false;
    // The note is fixed for the voice's life, so family and key system are the only inputs that
    // can change, and the key covers both. This must precede the tuning, which uses loss_coeff.
    if (v.loss_key != fr.loss_key) {
        const float fc = std::clamp(fr.size_root * clarinet_loss_frequency(clarinet_register(v.note)) *
                                        (s.key_system == 1 ? 0.92f : 1.0f),
                                    500.0f, 6000.0f);
        v.loss_coeff = std::min(std::exp(-kTwoPi * fc / sr), 0.995f);
        v.loss_key = fr.loss_key;
        retune = true;
    }

    // Tuning: a register change restarts the bore from silence at the new harmonic.
    if (v.register_key != v.register_key_tuned) {
        v.register_key_tuned = v.register_key;
        const float f = v.base_freq * (v.register_key ? 3.0f : 1.0f);
        v.freq_target = v.freq_current = f;
        std::fill(v.line.begin(), v.line.end(), 0.0f);
        v.index = 0;
        v.tuned_freq = std::clamp(f, 20.0f, 12000.0f);
        v.delay = clarinet_bore_delay(sr, v.tuned_freq, v.loss_coeff);
    } else {
        const float f = std::clamp(v.freq_current * bend, 20.0f, 16000.0f);
        // 0.1 percent is about 1.7 cents; smaller drifts keep the old delay and spare the
        // trigonometry.
        if (retune || std::fabs(f - v.tuned_freq) > 0.001f * v.tuned_freq) {
            v.tuned_freq = std::min(f, 12000.0f);
            v.delay = clarinet_bore_delay(sr, v.tuned_freq, v.loss_coeff);
        }
    }

    // Bore: the wave returning from the bell, read with linear interpolation.
    const float d = std::clamp(v.delay, 1.0f, float(len - 2));
    // The limits on d keep p from going negative and the read behind the slot about to be written.
    // With len 1000, index 10 and d 49.75, p is 960.25, so x takes 0.75 of slot 960 and 0.25 of
    // slot 961.
    float p = float(v.index) - d + float(len);
    if (p >= float(len)) p -= float(len);  // exact, the same as fmod for this range
    const int ip = int(p);  // p >= 0: truncation is the floor
    const float frac = p - float(ip);
    const int i0 = ip % len;
    const int i1 = i0 + 1 >= len ? 0 : i0 + 1;
    const float x = (1.0f - frac) * v.line[std::size_t(i0)] + frac * v.line[std::size_t(i1)];

    v.loss_state += (x - v.loss_state) * v.loss_coeff;
    const float bell = -0.98f * v.loss_state;

    // Breath noise.
    const float white = unit_noise(lcg(v.seed));
    const float pink = v.pink.process(white);

    // Mouth pressure with vibrato and breath noise.
    const float mouth = 0.95f * amp * (1.0f + depth * vib + 0.35f * pink * (st.breath_noise + 0.03f * v.env));
    const float delta = bell - mouth;

    // Reed chatter at the attack.
    v.seed = lcg2(v.seed);
    // The chatter has died away far below a float's resolution after a second.
    const float ch = v.age < 1.0f ? s.attack_chatter * 0.06f * unit_noise(v.seed) * std::exp(-v.age / 0.015f) : 0.0f;

    // Reed table: reflection falls as the pressure difference closes the reed.
    const float r = std::clamp((v.reed_slope - 0.06f * (s.reed_stiffness - 1.0f)) * delta + v.reed_offset +
                                   0.04f * (s.reed_stiffness - 1.0f) + ch,
                               -1.0f, 1.0f);
    // With stiffness 1, no chatter, mouth 0.8 and bell 0.3, delta is -0.5, r is 0.92 and 0.34
    // enters the bore.
    const float into_bore = std::clamp(mouth + delta * r, -2.5f, 2.5f);
    // std::clamp lets NaN through, so it is caught here, before it can be written into the line.
    if (!std::isfinite(into_bore)) {
        silence(v);
        return 0.0f;
    }
    v.line[std::size_t(v.index)] = into_bore;
    if (++v.index >= len) v.index = 0;

    // Radiation from the bell: a first-order high shelf.
    v.radiation_state += (x - v.radiation_state) * radiation_coeff_;
    // Low frequencies pass at 0.34; the part above the low-pass adds up to 0.14 more.
    const float y = 0.14f * (x - v.radiation_state) + 0.34f * x;

    // DC blocker.
    const float z = dc_pole_ * v.dc_out + y - v.dc_in;
    // A steady input cancels against its previous value, and what remains in dc_out decays by the
    // pole.
    v.dc_in = y;
    v.dc_out = z;

    // Oral-cavity peak, style body and third-harmonic formant.
    if (std::fabs(s.nasal_formant - v.nasal_cached) > 0.01f) {
        const float w = kTwoPi * nasal_freq_ / sr;
        // sin(w) / 9 corresponds to a Q of 4.5, and the peak's amplitude is 10^(dB / 40), so 3 dB
        // gives 1.189.
        v.nasal_eq.set_peaking(w, std::sin(w) / 9.0f, std::pow(10.0f, s.nasal_formant / 40.0f));
        v.nasal_cached = s.nasal_formant;
    }
    const float e = v.body_eq.process(v.nasal_eq.process(z));
    const float f3 = v.formant.process(z);
    const float sig = e + 0.05f * f3;

    float out;
    if (s.style == 0) {
        out = sig + 0.6f * 0.005f * amp * pink;
    } else {
        v.growl_phase += 62.0f * dt;
        v.growl_sine.set_step(kTwoPi * 62.0f * dt);
        // At 44100 Hz the 62 Hz growl wraps about every 711 frames. Its phase stands still while
        // style 0 is selected.
        if (v.growl_phase >= 1.0f) {
            v.growl_phase -= 1.0f;
            v.growl_sine.sync(kTwoPi * v.growl_phase);
        } else {
            v.growl_sine.rotate();
        }
        out = (sig + 0.6f * st.growl_noise * amp * pink) * (1.0f + st.growl_depth * v.growl_sine.sine());
    }
    out = std::clamp(out * st.output_gain, -1.5f, 1.5f);
    if (!std::isfinite(out)) {
        silence(v);
        return 0.0f;
    }
    return out;
}

float ClarinetModel::render_frame() {
    ClarinetSettings& s = settings_;
    const float target = s.breath_on ? s.breath_target : 0.85f;
    const float rate = s.breath_on ? 12.0f : 4.0f;
    // Runs before the voices, which read air, and also when none sounds. The time constant is
    // about 83 ms with breath on and 250 ms with it off; the limit of 1 prevents overshoot at very
    // low rates.
    s.air += (target - s.air) * std::min(1.0f, rate / s.sample_rate);

    Frame fr;
    fr.style = &kClarinetStyles[s.style % kClarinetStyleCount];
    fr.glide = std::min(1.0f, dt_ / fr.style->glide_time);
    const float sb = s.pitch_bend >= 0.0f ? s.pitch_bend * fr.style->bend_up : s.pitch_bend * fr.style->bend_down;
    const float lip = s.key_system == 0 ? 200.0f : 50.0f;
    // A pitch_bend of 1 adds 100 cents of lip bend with key system 0 and 25 with system 1, on top
    // of the style's own range.
    fr.bend_cents = 100.0f * sb + 0.5f * lip * s.pitch_bend;
    fr.onset = s.style == 1 ? 0.45f : 0.08f;
    fr.attack_tau = std::min(0.01f, fr.style->attack_time);
    const float family_size = kClarinetFamilies[s.family % kClarinetFamilyCount].size;
    fr.size_root = std::sqrt(std::clamp(14.65f / family_size, 0.5f, 1.25f));
    // Gives each pair of family and key system its own number from 0 up: family 4 with system 1 is
    // 9.
    fr.loss_key = int(s.family % kClarinetFamilyCount) * 2 + (s.key_system == 1 ? 1 : 0);

    float sum = 0.0f;
    for (auto& v : voices_)
        if (v.active) sum += voice_frame(v, fr);
    const float out = sum * s.master_level * 0.45f;
    return std::isfinite(out) ? out : 0.0f;
}

}  // namespace lyrabox
