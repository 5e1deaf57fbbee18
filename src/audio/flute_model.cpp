/*
 * Synthesises flute notes as delay loops, one bore and one jet line per voice, and holds the
 * tables of types, materials and styles that shape them. The constructor derives the
 * rate-dependent constants, note_on picks a voice and start_voice resets it, and the setters store
 * accepted values in settings_. render_frame reads those settings afresh, works out what the
 * voices share and sums voice_frame over the active ones. voice_frame clears active when a note
 * has faded or turned non-finite, which frees the voice. The lane renderer in flute_block.cpp
 * takes the same steps, so a change here is needed there too.
 */
#include "audio/flute_model.h"

#include <algorithm>
#include <cmath>

#include "audio/dsp/fast_sine.h"
#include "audio/dsp/voice_pool.h"

namespace lyrabox {

namespace {

constexpr float kTwoPi = 6.28318530717958647692f;

inline std::uint32_t lcg(std::uint32_t s) { return s * 1664525u + 1013904223u; }
// The top 16 bits give a value in [-1, 1): 0 becomes -1, 32768 becomes 0 and 65535 just under 1.
inline float unit_noise(std::uint32_t s) { return float(s >> 16) / 32768.0f - 1.0f; }
inline float wrap_angle(float a) { return a > kTwoPi ? a - kTwoPi : a; }

// Linear-interpolated read `dist` samples behind `pos`, the distance limited to 1..n-2.
inline float read_behind(const std::vector<float>& line, int pos, float dist) {
    const int n = int(line.size());
    const float d = std::clamp(dist, 1.0f, float(n - 2));
    float p = float(pos) - d;
    if (p < 0.0f) p += float(n);
    const int ip = int(p);  // p >= 0: truncation is the floor
    const float frac = p - float(ip);
    int i0 = ip;
    // A p just below zero can round up to n when n is added: -0.00001 + 8192 is 8192 in float. The
    // index is then brought back to 0.
    if (i0 >= n) i0 -= n;
    const int i1 = i0 + 1 >= n ? 0 : i0 + 1;
    return (1.0f - frac) * line[std::size_t(i0)] + frac * line[std::size_t(i1)];
}

}  // namespace

// Gives the delay, in samples, of the loop outside the bore line and the gain that makes up for
// the wall loss. w is the note's angle per sample and must be above 0; wall must lie strictly
// between 0 and 1, or the divisions by wall, w and hi break down.
FluteLoop flute_loop(float wall, float w, float drive, float jet_bias) {
    const float p = 1.0f - wall;
    const float re = 1.0f - p * std::cos(w), im = p * std::sin(w);
    const float phase = std::atan2(im, re) / w;
    const float edge = (0.982f - 0.225f * drive) * p / wall;
    const float lo = std::min(edge, phase), hi = std::max(edge, phase);
    constexpr float k = 16.0f;
    // A smooth minimum of the two estimates: if they are equal the result is 2^(-1/16), or 0.958,
    // of either, and if one is half the other it is practically the smaller.
    const float delay = lo * std::pow(1.0f + std::pow(lo / hi, k), -1.0f / k);

    const float magnitude = wall / std::sqrt(re * re + im * im);
    const float slope = 1.0f - 3.0f * jet_bias * jet_bias;  // of u - u^3 at the jet's bias
    // The small-signal gain round the loop, with the same k1 and k2 as voice_frame but no chiff; a
    // change to either there is needed here too.
    auto loop_gain = [&](float d) { return (0.75f + 0.25f * d) * (1.0f + slope * (0.3f + 0.9f * d)) * magnitude; };
    // Caps the make-up gain where it would bring the undriven loop above 0.97, so that a note can
    // die away once the breath stops. With bias 0.16, magnitude 0.5 and drive 0.36 the target 1.05
    // / 0.662 asks for 1.59, under the cap of 2.03. The result is never below 1.
    const float most = std::max(1.0f, 0.97f / loop_gain(0.0f));
    return {delay, std::clamp(1.05f / loop_gain(drive), 1.0f, most)};
}

// The number is a transposition in semitones added to the played note; 7 makes a played 60 sound
// as 67. Row order is the index set_type takes, and kFlutePanFlute and kFluteOcarina must keep
// pointing at their rows.
const std::array<FluteTypeInfo, kFluteTypeCount> kFluteTypes = {{
    {"Piccolo (C)", 12},
    {"Treble Flute (G)", 7},
    {"Concert Flute (C Benchmark)", 0},
    {"Fl\u00FBte d'Amour (A/B\u266D)", -3},
    {"Alto Flute (G)", -5},
    {"Bass Flute (C)", -12},
    {"Contra-Alto Flute (G)", -17},
    {"Contrabass Flute (C)", -24},
    {"Subcontrabass Flute (G)", -29},
    {"Double Contrabass (C)", -36},
    {"Hyperbass Flute (C0)", -48},
    {"Military Fife (B\u266D/C)", 12},
    {"Baroque Traverso (D / A=415)", 0},
    {"Renaissance Flute (D/G)", 0},
    {"Shakuhachi (Japan / 1.8 Shakus)", 0},
    {"Bansuri (North India / E)", 0},
    {"Dizi (Chinese Bamboo / Dimo)", 0},
    {"Native American Dual-Chamber", 0},
    {"Andean Quena (G)", 0},
    {"Pan Flutes / Syrinx (Closed 3:1)", 0},
    {"Sweet Potato Ocarina (Helmholtz)", 0},
}};

const std::array<FluteMaterialInfo, kFluteMaterialCount> kFluteMaterials = {{
    {"Sterling Silver (12.0 kHz)", 12000.0f, 4400.0f},
    {"14K / 18K Solid Gold (9.5 kHz)", 9500.0f, 3800.0f},
    {"Solid Platinum (Projecting / Heavy)", 8800.0f, 4600.0f},
    {"African Grenadilla Wood (6.5 kHz)", 6500.0f, 3200.0f},
    {"Natural Aged Bamboo (7.0 kHz)", 7000.0f, 3200.0f},
    {"Bamboo + Dimo Reed Membrane (Buzzy)", 8500.0f, 4200.0f},
}};

const std::array<FluteStyleInfo, kFluteStyleCount> kFluteStyles = {{
    {"Classical / Symphonic", 0.045f, 0.13f, 34.557522f, 0.048f},
    {"Jazz / Prog Rock (Quillem)", 0.008f, 0.23f, 38.95575f, 0.096f},
    {"Irish Celtic Folk", 0.02f, 0.182f, 43.9823f, 0.072f},
    {"Indian Classical Bansuri", 0.065f, 0.142f, 0.0f, 0.0f},
    {"Shakuhachi Honkyoku", 0.035f, 0.246f, 30.159292f, 0.108f},
    {"Contemporary Avant-Garde", 0.015f, 0.214f, 37.699112f, 0.024f},
}};

const std::array<const char*, 2> kFluteKeySystems = {"French Open-Hole System", "Plateau Closed-Hole System"};

// The bore line holds 0.15 s but no less than 8192 samples: 8192 at 48 kHz, 14400 at 96 kHz. That
// covers half a period at 12 Hz, the lowest pitch, which is 2000 samples at 48 kHz. Later code
// only fills the lines and relies on these sizes.
FluteVoice::FluteVoice(float sample_rate)
    : jet_line(kFluteJetLength, 0.0f),
      bore_line(std::size_t(std::max(8192, int(std::floor(0.15f * sample_rate)))), 0.0f),
      spare_line(kFluteSpareLength, 0.0f) {}


FluteModel::FluteModel(float sample_rate) {
    const float sr = dsp::usable_sample_rate(sample_rate);
    settings_.sample_rate = sr;
    voices_.assign(kFluteVoiceCount, FluteVoice(sr));
    dt_ = 1.0f / sr;
    release_factor_ = std::exp(-dt_ / 0.035f);
    scoop_factor_ = std::exp(-dt_ / 0.014f);
    noise_smooth_ = std::clamp(1.0f - std::exp(-21991.148f * dt_), 0.01f, 1.0f);  // 3.5 kHz
    dc_r1_ = std::clamp(1.0f - 15.0f * dt_, 0.9f, 0.9999f);
    dc_r2_ = std::clamp(1.0f - 18.0f * dt_, 0.9f, 0.9999f);
    // The wall-loss filter is taken per sample as at 44.1 kHz, so its delay in samples (which the
    // bore length allows for) and the note's pitch hold at every device rate.
    for (int i = 0; i < kFluteMaterialCount; ++i)
        wall_coeff_[std::size_t(i)] =
            std::min(std::exp(-kTwoPi * kFluteMaterials[std::size_t(i)].wall_loss_hz / 44100.0f), 0.995f);
}

int FluteModel::active_voices() const {
    return dsp::count_active_voices(voices_);
}

void FluteModel::note_on(std::uint8_t note, std::uint8_t velocity) {
    start_voice(voices_[dsp::free_or_oldest_voice(voices_)], note, velocity);
}

// Clears the lines and the loop state left by the previous note. Setting register_on equal to
// overblow avoids a register change on the first frame, while tuned_freq at 0 and eq_gain_db at
// -999 force the bore length and the embouchure filter to be worked out then.
void FluteModel::start_voice(FluteVoice& v, std::uint8_t note, std::uint8_t velocity) {
    const FluteSettings& s = settings_;
    v.active = true;
    v.released = false;
    v.overblow = v.register_on = s.overblow;
    v.note = note;
    // A velocity of 0 still starts a note, at the floor of 0.05; release comes only through
    // note_off.
    v.velocity = std::clamp(float(velocity) / 127.0f, 0.05f, 1.0f);
    v.env = 0.0f;
    v.age = 0.0f;
    std::fill(v.jet_line.begin(), v.jet_line.end(), 0.0f);
    std::fill(v.bore_line.begin(), v.bore_line.end(), 0.0f);
    std::fill(v.spare_line.begin(), v.spare_line.end(), 0.0f);
    v.jet_pos = v.bore_pos = 0;
    v.embouchure_eq.clear();
    v.pink.clear();
    v.jet_dc_x = v.jet_dc_y = v.out_dc_x = v.out_dc_y = 0.0f;
    v.loss = 0.0f;
    v.noise_lp = 0.0f;
    v.eq_gain_db = -999.0f;
    v.scoop_cents = 20.0f;
    v.chiff_time = 0.055f;
    v.click_time = 0.008f;
    v.tuned_freq = 0.0f;
    v.pitch_cents = 0.0f;
    v.pitch_factor = 1.0f;

    // A note outside 12..127 sounds at the nearest note in range an octave (or octaves) away.
    const int n = dsp::fold_note_into_range(int(note) + kFluteTypes[s.flute_type % kFluteTypeCount].transposition);
    v.base_freq = 440.0f * std::exp2(float(n - 69) / 12.0f);

    // Chiff and ocarina-body band-passes, designed at the device rate; their histories carry over.
    const float sr = s.sample_rate;
    // Angles stop at 3.1101768, which is 0.99 pi, so the designs stay below half the sample rate.
    auto omega = [sr](float f) { return f > 0.495f * sr ? 3.1101768f : kTwoPi * f / sr; };
    const float w1 = omega(std::max(v.base_freq, 20.0f));
    const float w2 = omega(std::clamp(2.0f * v.base_freq, 20.0f, 20000.0f));
    // Dividing the sine by 10 means a Q of 5, as alpha is sin(w) / 2Q; the body filter's 28 means
    // a Q of 14.
    v.chiff_bp1.set_band_pass(w1, std::sin(w1) / 10.0f);
    v.chiff_bp2.set_band_pass(w2, std::sin(w2) / 10.0f);
    v.body_bp.set_band_pass(w1, std::sin(w1) / 28.0f);
}

// Only marks the voices; voice_frame fades them out and frees them. Every active voice on this
// note is marked.
void FluteModel::note_off(std::uint8_t note) {
    for (auto& v : voices_)
        if (v.active && v.note == note) v.released = true;
}

void FluteModel::all_notes_off() {
    for (auto& v : voices_) v.active = false;
}

// Non-finite values are refused so that no state the player can reach turns into NaN.
void FluteModel::set_air_pressure(float value) {
    if (std::isfinite(value)) settings_.air_pressure = value;
}
// Off sets the pressure to 0 whatever the level is. Held voices stay active without breath and
// speak again when it returns; only released ones are ended by the low pressure.
void FluteModel::air_stream(float level, bool on) {
    if (!on) settings_.air_pressure = 0.0f;
    else if (std::isfinite(level)) settings_.air_pressure = level;
}
void FluteModel::set_type(std::uint8_t index) {
    if (index < kFluteTypeCount) settings_.flute_type = index;
}
void FluteModel::set_material(std::uint8_t index) {
    if (index < kFluteMaterialCount) settings_.material = index;
}
void FluteModel::set_key_system(std::uint8_t) {}
void FluteModel::set_style(std::uint8_t index) {
    if (index < kFluteStyleCount) settings_.style = index;
}
void FluteModel::flutter_tongue(bool on) { settings_.flutter_tongue = on; }
void FluteModel::overblow(bool on) {
    settings_.overblow = on;
    for (auto& v : voices_)
        if (v.active) v.overblow = on;
}
void FluteModel::wind_blast() {
    for (auto& v : voices_)
        if (v.active) v.blast = 0.45f;
}
void FluteModel::set_jet(float, float angle) {
    if (std::isfinite(angle)) settings_.jet_angle = angle;
}
void FluteModel::set_master_level(float value) {
    if (std::isfinite(value)) settings_.master_level = value;
}
void FluteModel::set_embouchure_resonance(float db) {
    if (std::isfinite(db)) settings_.embouchure_db = db;
}
void FluteModel::set_attack_chiff(float value) {
    if (std::isfinite(value)) settings_.attack_chiff = value;
}

// Clears the state that feeds back, so that a NaN can't live on into the next note. The chiff and
// body filters depend on this, as start_voice leaves their histories alone.
void FluteModel::silence(FluteVoice& v) {
    v.active = false;
    std::fill(v.jet_line.begin(), v.jet_line.end(), 0.0f);
    std::fill(v.bore_line.begin(), v.bore_line.end(), 0.0f);
    v.chiff_bp1.clear();
    v.chiff_bp2.clear();
    v.body_bp.clear();
    v.embouchure_eq.clear();
    v.pink.clear();
    v.loss = v.noise_lp = v.jet_dc_x = v.jet_dc_y = v.out_dc_x = v.out_dc_y = 0.0f;
    v.env = 0.0f;
}

// Advances one active voice by a sample: breath and pitch first, then the bore is read, the jet
// computed, the bore written and the output tapped. Returns 0 with active cleared when the voice
// ends or its values turn non-finite.
float FluteModel::voice_frame(FluteVoice& v, const Frame& fr) {
    const FluteSettings& s = settings_;
    const float dt = dt_;
    const float sr = s.sample_rate;
    const FluteStyleInfo& st = *fr.style;

    v.jet_ratio = s.jet_ratio;
    v.age += dt;

    // Breath envelope.
    if (v.released) {
        // Decays from whatever level the attack had reached. From 1 it takes about 0.27 s to reach
        // 0.0005, though the pressure test further down can end the voice sooner.
        v.env *= release_factor_;
        if (v.env <= 0.0005f) {
            v.active = false;
            return 0.0f;
        }
    } else {
        const float x = v.age * fr.inv_attack;
        v.env = x > 18.0f ? 1.0f : std::clamp(1.0f - std::exp(-x), 0.0f, 1.0f);  // 1 - e^-18 is 1 in float
    }

    // Breath vibrato, attack scoop and the shakuhachi's jet-angle bend.
    float vib = 1.0f;
    if (s.style != 3) {
        const float step = st.vibrato_rate * dt;
        v.vibrato_sine.set_step(step);
        v.vibrato_phase += step;
        if (v.vibrato_phase > kTwoPi) {
            v.vibrato_phase -= kTwoPi;
            v.vibrato_sine.sync(v.vibrato_phase);
        } else {
            v.vibrato_sine.rotate();
        }
        vib = 1.0f + st.vibrato_depth * v.vibrato_sine.sine();
    }
    const float scoop = v.scoop_cents;
    v.scoop_cents *= scoop_factor_;
    if (std::fabs(v.scoop_cents) < 1e-5f) v.scoop_cents = 0.0f;
    const float bend = s.style == 4 ? 300.0f * s.jet_angle : 0.0f;

    // Flutter tonguing chops the breath at 42 Hz.
    float flutter = 1.0f;
    if (fr.flutter) {
        v.flutter_phase = wrap_angle(v.flutter_phase + 263.8938f * dt);
        flutter = (v.flutter_phase > 0.0f && v.flutter_phase < 3.14159265f) ? 1.0f : 0.25f;  // sin > 0
    }
    // Sung growl at 135 Hz.
    float growl = 0.0f;
    if (s.style == 1) {
        const float step = 848.23f * dt;
        v.growl_sine.set_step(step);
        v.growl_phase += step;
        if (v.growl_phase > kTwoPi) {
            v.growl_phase -= kTwoPi;
            v.growl_sine.sync(v.growl_phase);
        } else {
            v.growl_sine.rotate();
        }
        growl = 0.35f * v.growl_sine.sine();
    }

    v.rng = lcg(v.rng);
    const float white = unit_noise(v.rng);

    // Wind blast: the jet is gated off, then fades back in, while pink noise fades out.
    float gate = 1.0f, blast_noise = 0.0f;
    if (v.blast > 0.0f) {
        v.blast -= dt;
        const float t = 0.45f - v.blast;
        gate = t < 0.05f ? 0.0f : std::min((t - 0.05f) * (1.0f / 0.15f), 1.0f);
        blast_noise = v.pink.process(white) * 0.35f * std::clamp(v.blast * (1.0f / 0.45f), 0.0f, 1.0f);
    }

    const float p = std::clamp(growl + v.env * s.air_pressure * v.velocity, 0.0f, 2.0f);
    if (p < 0.005f && v.released) {
        v.active = false;
        return 0.0f;
    }

    // Register: overblowing jumps to the octave (the closed pan pipe to the twelfth; the ocarina stays).
    const bool reg = v.overblow;
    float mult = 1.0f;
    if (reg) mult = s.flute_type == kFlutePanFlute ? 3.0f : (s.flute_type == kFluteOcarina ? 1.0f : 2.0f);
    if (scoop + bend != v.pitch_cents) {
        v.pitch_cents = scoop + bend;
        v.pitch_factor = std::exp2(v.pitch_cents / 1200.0f);
    }
    const float f = std::clamp(mult * v.base_freq * v.pitch_factor, 12.0f, 16000.0f);

    // The breath at full envelope: how hard the note is blown once it speaks.
    const float drive_sus = std::clamp(v.velocity * v.velocity * s.air_pressure * (1.0f / 0.9f), 0.0f, 1.0f);
    // Small drifts are let pass: 0.1% is about 1.7 cents. Because drive_sus ignores the envelope,
    // an attack alone doesn't retune the bore.
    bool retune = std::fabs(f - v.tuned_freq) > 0.001f * v.tuned_freq || fr.wall != v.tuned_wall ||
                  std::fabs(drive_sus - v.tuned_drive) > 0.01f;
    if (reg != v.register_on) {
        v.register_on = reg;
        std::fill(v.bore_line.begin(), v.bore_line.end(), 0.0f);
        v.bore_pos = 0;
        retune = true;
    }
    if (retune) {
        const float fl = std::min(f, 12000.0f);
        // The loop outside the bore line delays the wave by an amount that depends on the note,
        // the material and the breath, so the bore is cut by that amount; it may be as short as one
        // sample so the highest notes of the small flutes are reached.
        const FluteLoop loop = flute_loop(fr.wall, kTwoPi * fl / sr, drive_sus, fr.jet_bias);
        // The wave comes back inverted, so the loop is half a period long: 54.5 samples for 440 Hz
        // at 48 kHz, before the delay is taken off.
        v.bore_len = std::max(sr / (2.0f * fl) - loop.delay, 1.0f);
        v.loss_gain = loop.loss_gain;
        v.jet_len = std::clamp(v.bore_len * fr.ratio, 4.0f, 30.0f);
        v.tuned_freq = fl;
        v.tuned_wall = fr.wall;
        v.tuned_drive = drive_sus;
    }

    v.noise_lp += (white - v.noise_lp) * noise_smooth_;

    // Attack chiff: band-passed noise around the first two harmonics.
    float chiff = 0.0f;
    if (v.chiff_time > 0.0f) {
        v.chiff_time -= dt;
        const float x1 = v.chiff_bp1.process(white);
        const float x2 = v.chiff_bp2.process(white);
        chiff = std::clamp(v.chiff_time * (1.0f / 0.055f), 0.0f, 1.0f) * (0.35f * white + 0.9f * x1 + 0.7f * x2) * s.attack_chiff;
    }

    // Bore return through the wall loss.
    const float y = read_behind(v.bore_line, v.bore_pos, v.bore_len);
    v.loss += fr.wall * (y - v.loss);

    const float drive = std::clamp(v.velocity * p * (1.0f / 0.9f), 0.0f, 1.0f);
    const float k1 = 0.75f + 0.25f * drive;
    const float k2 = 0.3f + 0.9f * drive + 0.15f * std::fabs(chiff);

    // Jet: the returning wave deflects it across the labium.
    const float lossg = v.loss * v.loss_gain;
    const float u = -lossg * k1 * k2 + fr.jet_bias;
    v.jet_line[std::size_t(v.jet_pos)] = u;
    if (++v.jet_pos >= kFluteJetLength) v.jet_pos = 0;
    const float j = read_behind(v.jet_line, v.jet_pos, std::clamp(v.jet_len, 1.0f, 1022.0f));

    const float noise = 0.5f * white + 0.5f * v.noise_lp;
    const float excitation = p * flutter * (vib + st.breath_noise * noise) + p * chiff;

    // Jet nonlinearity, then a DC blocker.
    const float nl = std::clamp(u - u * u * u, -1.0f, 1.0f);
    const float h = nl - v.jet_dc_x + dc_r1_ * v.jet_dc_y;
    v.jet_dc_x = nl;
    v.jet_dc_y = h;

    // Back into the bore, softly saturated.
    float q;
    // While the gate is below 1 the breath is replaced by noise, and the bore's return keeps
    // going; at 1 the normal excitation comes back.
    if (gate < 1.0f) q = -lossg * k1 + h * gate + (1.0f - gate) * noise * p * 0.8f;
    else q = 0.55f * excitation - lossg * k1 + h;
    // Bounds the wave: q = 1 gives 0.91, the largest value is 1.58 at q = 3.16, and an infinite q
    // gives NaN, which the next test catches.
    const float into_bore = q / (1.0f + 0.1f * q * q);
    if (!std::isfinite(into_bore)) {
        silence(v);
        return 0.0f;
    }
    v.bore_line[std::size_t(v.bore_pos)] = into_bore;
    if (++v.bore_pos >= int(v.bore_line.size())) v.bore_pos = 0;

    // Output tap.
    float m = blast_noise + 0.32f * y + 0.1f * h - 0.05f * std::clamp(j * j * j - j, -1.0f, 1.0f) +
              0.1f * noise * std::fabs(y) + 1.4f * h * h;
    if (s.flute_type == kFlutePanFlute) m += 0.22f * m * m * m;
    float o = m - v.out_dc_x + dc_r2_ * v.out_dc_y;
    v.out_dc_x = m;
    v.out_dc_y = o;

    if (s.flute_type == kFluteOcarina) o = 0.55f * o + 0.55f * v.body_bp.process(o);
    if (s.material == kFluteDimoMembrane && std::fabs(o) > 0.08f) o += 0.35f * dsp::sin_radians(4.2f * o);

    // Embouchure resonance, redesigned only when its gain changes.
    if (std::fabs(s.embouchure_db - v.eq_gain_db) > 0.01f) {
        const float fe = std::min(fr.resonance_hz, 0.495f * sr);
        const float w = kTwoPi * fe / sr;
        v.embouchure_eq.set_peaking(w, std::sin(w) / 4.8f, std::pow(10.0f, s.embouchure_db / 40.0f));
        v.eq_gain_db = s.embouchure_db;
    }
    const float e = v.embouchure_eq.process(o);

    // Key click.
    float click = 0.0f;
    if (v.click_time > 0.0f) {
        v.click_time -= dt;
        v.rng = lcg(v.rng);
        click = unit_noise(v.rng) * 0.05f * v.click_time * (1.0f / 0.008f);
    }
    const float out = std::clamp(e + click, -1.0f, 1.0f);
    // clamp turns an infinity into 1 or -1 but lets NaN through, so the loop state is tested as
    // well as the output.
    if (!std::isfinite(out) || !std::isfinite(v.loss) || !std::isfinite(v.jet_dc_y)) {
        silence(v);
        return 0.0f;
    }
    return out;
}

float FluteModel::render_frame() {
    const FluteSettings& s = settings_;
    Frame fr;
    fr.jet_bias = 0.16f + 0.12f * s.jet_angle;
    fr.ratio = std::clamp(s.jet_ratio, 0.1f, 0.6f);
    fr.wall = wall_coeff_[s.material % kFluteMaterialCount];
    fr.resonance_hz = kFluteMaterials[s.material % kFluteMaterialCount].resonance_hz;
    fr.style = &kFluteStyles[s.style % kFluteStyleCount];
    fr.inv_attack = 1.0f / std::min(fr.style->attack_time, 0.06f);
    fr.flutter = s.flutter_tongue || s.style == 5;

    float sum = 0.0f;
    int sounding = 0;
    for (auto& v : voices_) {
        if (!v.active) continue;
        ++sounding;
        sum += voice_frame(v, fr);
    }
    // Four voices are divided by 2, so the level grows more slowly than the count; a single voice
    // is left as it is. A voice that ended in this frame still counts.
    if (sounding >= 2) sum /= std::sqrt(float(sounding));
    const float out = std::clamp(sum * s.master_level, -1.0f, 1.0f);
    return std::isfinite(out) ? out : 0.0f;
}

}  // namespace lyrabox
