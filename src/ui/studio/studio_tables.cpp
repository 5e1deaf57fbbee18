/*
 * Keeps the fixed data of each studio kind and hands it out through small lookup functions. Looks
 * come from one array indexed by the kind's numeric value, while gains, pads and demo patterns are
 * picked by switches on the kind's name. Parameters and presets are not stored here but read from
 * the engine's tables through studio_kind_tables. A demo pattern is first written compactly as a
 * DemoRun, then expanded by studio_demo_pattern into full notes. Nothing here changes after
 * start-up, so the functions can be called in any order.
 */
#include "ui/studio/studio_tables.h"

#include <algorithm>

#include "audio/studios/studio_factory.h"

namespace lyrabox::ui {
namespace {

// Unpacks 0xRRGGBB into an opaque colour. Each cast keeps only the low byte, so 0xFA7878 gives
// 250, 120, 120 and anything above the lowest 24 bits is dropped.
constexpr Rgba hex(std::uint32_t v) {
    return {std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v), 255};
}

constexpr std::size_t index_of(StudioKind k) { return static_cast<std::size_t>(k); }

// Filled by position in kLooks, so reordering the fields means reordering every row. The views
// point at string literals and never dangle.
struct KindLook {
    Rgba accent;
    std::string_view subtitle;
    std::string_view picture;
    char32_t icon;
};

// Row order must follow the numeric order of StudioKind, because index_of is the only link between
// a kind and its row. A surplus row fails to compile, but a missing one would silently leave a
// blank look at the end.
constexpr std::array<KindLook, kStudioKindCount> kLooks = {{
    {{90, 200, 250, 255}, "Preset ROMpler - basses, pads, keys & orchestral textures", "fluxa", 0xE924},
    {{190, 120, 255, 255}, "Modular FM & subtractive synthesizer", "sygnus", 0xE0F2},
    {{255, 170, 90, 255}, "Additive / resynthesis harmonic workstation", "harmia", 0xE6A2},
    {{250, 130, 80, 255}, "Vintage analog warmth & ladder filters", "savor", 0xE242},
    {{80, 230, 200, 255}, "Digital phase distortion - trance & synthwave leads", "phazor", 0xE2DE},
    {{150, 240, 70, 255}, "Digital hybrid - punchy house basses", "biotox", 0xE9DC},
    {{120, 170, 255, 255}, "Classic vintage polysynth (DCO & chorus)", "zororu", 0xE9C8},
    {{255, 90, 110, 255}, "Zororu Exo edition - darker & overdriven", "zororu", 0xE564},
    {{200, 180, 120, 255}, "Multi-sample ROM sampler & import loom", "waveloom", 0xE802},
    {{230, 226, 210, 255}, "Lightweight multi-sampled acoustic piano", "keyforge", 0xE2D6},
    {{255, 210, 90, 255}, "Loop slicer & drum-loop re-arranger", "slicebox", 0xE792},
    {{235, 170, 90, 255}, "Turkish baglama / saz physical model", "sazra", 0xEA8A},
    {{255, 110, 90, 255}, "Physical-modeling electric guitar & amp", "riffer", 0xE242},
}};

// In the pad tables the second text is typed by hand, not derived from the note number, so change
// both together. Note names count C4 as 60, which makes C3 48 and G3 55.
constexpr PerformancePad kFluxaPads[] = {
    {"KEYS", "C3", 48, hex(0xFA7878)}, {"BASS", "C2", 36, hex(0x78DCFA)},
    {"LEAD", "C4", 60, hex(0xFADC78)}, {"PAD", "G3", 55, hex(0xA0FAA0)}};
constexpr PerformancePad kSygnusPads[] = {
    {"OP 1", "E2", 40, hex(0xB48CFF)}, {"OP 2", "B2", 47, hex(0x8CB4FF)}, {"OP 3", "E3", 52, hex(0x78E6FF)},
    {"OP 4", "G#3", 56, hex(0x8CFFD2)}, {"OP 5", "B3", 59, hex(0xDCFF8C)}, {"OP 6", "E4", 64, hex(0xFFB4DC)}};
// The notes follow the harmonic series over note 48, rounded to the nearest semitone: harmonic n
// sits 12 * log2(n) above it. The fifth harmonic is 48 + 27.86 = 75.86, hence 76.
constexpr PerformancePad kHarmiaPads[] = {
    {"1f", "Fund", 48, hex(0xFF9696)}, {"2f", "Oct", 60, hex(0xFFBE8C)},  {"3f", "5th", 67, hex(0xFFE68C)},
    {"4f", "2Oct", 72, hex(0xB4FF8C)}, {"5f", "Maj3", 76, hex(0x8CFFC8)}, {"6f", "Oct5", 79, hex(0x8CE6FF)},
    {"7f", "Min7", 82, hex(0xAAAAFF)}, {"8f", "3Oct", 84, hex(0xE696FF)}};
constexpr PerformancePad kSavorPads[] = {
    {"SUB 32'", "C1", 24, hex(0xF0823C)}, {"SAW 16'", "C2", 36, hex(0xF0B446)},
    {"SQR 8'", "C3", 48, hex(0xF0D25A)},  {"LEAD 4'", "C4", 60, hex(0xFFE682)}};
// The \x escapes spell UTF-8 characters of two bytes each, so the byte length of these labels
// exceeds the number of glyphs shown.
constexpr PerformancePad kPhazorPads[] = {
    {"WARP \xCE\xB1", "D2", 38, hex(0x3CD2FF)}, {"WARP \xCE\xB2", "A2", 45, hex(0x50F0DC)},
    {"WARP \xCE\xB3", "D3", 50, hex(0x78B4FF)}, {"WARP \xCE\xB4", "F#3", 54, hex(0xB48CFF)}};
constexpr PerformancePad kBiotoxPads[] = {
    {"MUTATE", "C2", 36, hex(0x46FF6E)}, {"SPILL", "F#2", 42, hex(0x5AFF8C)},
    {"SPUTTER", "C3", 48, hex(0x32E678)}, {"INFECT", "G3", 55, hex(0x82FF50)}};
constexpr PerformancePad kZororuPads[] = {
    {"I Maj", "C3", 48, hex(0xF0BE5A)}, {"ii Min", "D3", 50, hex(0x6EC8FF)},  {"IV Sus", "F3", 53, hex(0x82E6DC)},
    {"V 7th", "G3", 55, hex(0xFF8C8C)}, {"vi Deep", "A3", 57, hex(0xBE8CFF)}, {"Arp 1", "C4", 60, hex(0xFFDC6E)},
    {"Arp 2", "E4", 64, hex(0x78F0A0)}, {"Lead 8va", "C5", 72, hex(0xFFA0D2)}};
constexpr PerformancePad kWaveloomPads[] = {
    {"WEAVE I", "E2", 40, hex(0xE68C5A)}, {"WEAVE II", "A2", 45, hex(0xF0B46E)},
    {"WEAVE III", "D3", 50, hex(0xD2BE82)}, {"WEAVE IV", "G3", 55, hex(0xBED28C)}};
constexpr PerformancePad kKeyForgePads[] = {
    {"p Soft", "C3", 48, hex(0xB4BED2)}, {"mf Mezzo", "E3", 52, hex(0xD2DCF0)},
    {"f Forte", "G3", 55, hex(0xF0D282)}, {"ff Grand", "C4", 60, hex(0xFFB45A)}};
// The second text is a pad number here, so the note played can only be read from the third column.
constexpr PerformancePad kSliceboxPads[] = {
    {"KICK", "PAD 1", 36, hex(0xFF7850)},  {"SNARE", "PAD 2", 38, hex(0xFFA050)}, {"C-HAT", "PAD 3", 42, hex(0xFFD25A)},
    {"O-HAT", "PAD 4", 46, hex(0xE6F06E)}, {"PERC", "PAD 5", 39, hex(0x82E6B4)},  {"CLAP", "PAD 6", 40, hex(0x78C8FF)},
    {"CHOP A", "PAD 7", 44, hex(0xB48CFF)}, {"CHOP B", "PAD 8", 48, hex(0xFF8CC8)}};
// Some literals are split in two because a \x escape swallows every hex digit after it: without
// the break, the "a" of "ak" or the "2" after the flat sign would join the escape. The "r" after
// \xBC is no hex digit, so that label needs no break.
constexpr PerformancePad kSazraPads[] = {
    {"Rast", "G2", 43, hex(0x50DCD2)},          {"U\xC5\x9F\xC5\x9F" "ak", "A2", 45, hex(0x64F0BE)},
    {"Hicaz", "B\xE2\x99\xAD" "2", 46, hex(0xF0BE5A)}, {"Nihavend", "C3", 48, hex(0x78BEFF)},
    {"Saba", "D3", 50, hex(0xBE96FF)},          {"K\xC3\xBCrdi", "E\xE2\x99\xAD" "3", 51, hex(0xFF8CAA)}};
constexpr PerformancePad kRifferPads[] = {
    {"POWER E5", "E1", 28, hex(0xFF4646)}, {"POWER A5", "A1", 33, hex(0xFF783C)},
    {"PALM MUTE", "E2", 40, hex(0xFFB43C)}, {"SOLO BEND", "B2", 47, hex(0xFFDC50)}};

// Demo patterns. A run of equal notes: one per listed key, at the listed steps (sixteenths).
struct DemoRun {
    // Ticks, shared by all notes of the run. A sixteenth is 120 ticks, so a length of 100 leaves a
    // gap of 20 before the next step.
    std::uint32_t length;
    std::uint8_t velocity;
    std::vector<std::pair<std::uint32_t, std::uint8_t>> step_keys;  // (start tick, key)
};

// Places the keys in order on eighths, 240 ticks apart. Sixteen keys fill the two bars: the last
// starts at step 30, tick 3600.
std::vector<std::pair<std::uint32_t, std::uint8_t>> every_other_step(std::initializer_list<std::uint8_t> keys) {
    std::vector<std::pair<std::uint32_t, std::uint8_t>> out;
    std::uint32_t step = 0;
    for (std::uint8_t k : keys) {
        out.emplace_back(step * 120, k);
        step += 2;
    }
    return out;
}

// For uneven rhythms: the caller names the sixteenth of each note, and step 3 becomes tick 360.
std::vector<std::pair<std::uint32_t, std::uint8_t>> at_steps(
    std::initializer_list<std::pair<std::uint32_t, std::uint8_t>> steps) {
    std::vector<std::pair<std::uint32_t, std::uint8_t>> out;
    for (auto [s, k] : steps) out.emplace_back(s * 120, k);
    return out;
}

// Unlike at_steps, the positions here are already ticks. Each key of a chord becomes an entry of
// its own with the same start.
std::vector<std::pair<std::uint32_t, std::uint8_t>> chords(
    std::initializer_list<std::pair<std::uint32_t, std::initializer_list<std::uint8_t>>> list) {
    std::vector<std::pair<std::uint32_t, std::uint8_t>> out;
    for (const auto& [tick, keys] : list)
        for (std::uint8_t k : keys) out.emplace_back(tick, k);
    return out;
}

// Every run has to end by tick 3840, the length of the two-bar pattern.
DemoRun demo_run(StudioKind kind) {
    switch (kind) {
    case StudioKind::Fluxa: {
        DemoRun r{360, 100, {}};
        const std::uint8_t keys[] = {48, 52, 55, 60, 45, 48, 52, 57};
        // One note per quarter: the last starts at 7 * 480 = 3360 and ends at 3720.
        for (std::uint32_t i = 0; i < 8; ++i) r.step_keys.emplace_back(i * 480, keys[i]);
        return r;
    }
    case StudioKind::Sygnus:
        return {100, 95, every_other_step({60, 64, 67, 71, 72, 67, 64, 60, 59, 62, 65, 69, 71, 65, 62, 59})};
    case StudioKind::Harmia:
        return {1920, 95, chords({{0, {50, 57, 62, 65, 69}}, {1920, {48, 55, 60, 64, 67}}})};
    case StudioKind::Savor:
        return {100, 110, at_steps({{0, 36}, {3, 36}, {6, 43}, {8, 48}, {11, 46}, {14, 43}, {16, 36}, {19, 39},
                                    {22, 41}, {24, 43}, {27, 46}, {30, 48}})};
    case StudioKind::Phazor:
        return {100, 105, every_other_step({50, 50, 53, 57, 60, 62, 60, 57, 50, 53, 57, 60, 62, 65, 62, 57})};
    case StudioKind::Biotox:
        // Written with at_steps because it uses odd sixteenths such as 1, 3 and 7, which
        // every_other_step cannot reach.
        return {100, 115, at_steps({{0, 36}, {1, 36}, {3, 38}, {4, 36}, {6, 43}, {7, 41}, {8, 36}, {10, 36},
                                    {11, 48}, {12, 46}, {14, 38}, {15, 36}, {16, 36}, {18, 39}, {20, 36},
                                    {22, 43}, {24, 36}, {26, 38}, {28, 41}, {30, 43}})};
    case StudioKind::Zororu:
    case StudioKind::ZororuExo:
        return {100, 105, every_other_step({48, 48, 55, 58, 60, 58, 55, 51, 48, 51, 55, 58, 60, 63, 65, 60})};
    case StudioKind::Waveloom:
        return {1920, 90, chords({{0, {48, 55, 60, 67}}, {1920, {46, 53, 58, 65}}})};
    case StudioKind::KeyForge:
        // Four chords of 960 ticks, end to end: the last runs from 2880 to exactly 3840.
        return {960, 100, chords({{0, {48, 55, 60, 64, 71}}, {960, {45, 52, 57, 60, 69}},
                                  {1920, {41, 48, 53, 57, 65}}, {2880, {43, 50, 55, 59, 67}}})};
    case StudioKind::Slicebox:
        return {100, 110, every_other_step({36, 42, 38, 42, 36, 42, 38, 44, 36, 42, 38, 42, 36, 46, 38, 44})};
    case StudioKind::Sazra:
        return {100, 110, every_other_step({57, 58, 60, 62, 64, 62, 60, 58, 57, 58, 60, 64, 65, 64, 62, 60})};
    case StudioKind::Riffer:
        return {100, 115, every_other_step({40, 40, 47, 40, 52, 40, 55, 52, 40, 40, 47, 50, 52, 50, 47, 40})};
    }
    // Reached only by a value outside the enum. The empty run then becomes an empty pattern.
    return {};
}

}  // namespace

// The modulo here and in the next three functions keeps a value outside the enum within the array:
// kStudioKindCount itself would read row 0.
Rgba studio_accent(StudioKind kind) { return kLooks[index_of(kind) % kStudioKindCount].accent; }
std::string_view studio_subtitle(StudioKind kind) { return kLooks[index_of(kind) % kStudioKindCount].subtitle; }
std::string_view studio_picture_base(StudioKind kind) { return kLooks[index_of(kind) % kStudioKindCount].picture; }
char32_t studio_icon(StudioKind kind) { return kLooks[index_of(kind) % kStudioKindCount].icon; }

// A kind not named here, including one added later, starts at 0.9.
float studio_default_gain(StudioKind kind) {
    switch (kind) {
    case StudioKind::Waveloom:
    case StudioKind::KeyForge:
    case StudioKind::Sazra: return 0.8f;
    case StudioKind::Riffer: return 0.7f;
    default: return 0.9f;
    }
}

std::span<const ParamSpec> studio_param_specs(StudioKind kind) { return studio_kind_tables(kind).params; }
std::span<const StudioPreset> studio_presets(StudioKind kind) { return studio_kind_tables(kind).presets; }
std::size_t studio_preset_count(StudioKind kind) { return studio_presets(kind).size(); }

// Expands the run in list order, giving all notes the same length and velocity. Ids run from 1
// without gaps, so the first free id afterwards is the note count plus 1.
std::vector<Note> studio_demo_pattern(StudioKind kind) {
    const DemoRun run = demo_run(kind);
    std::vector<Note> notes;
    notes.reserve(run.step_keys.size());
    std::uint64_t id = 1;
    for (auto [start, key] : run.step_keys) {
        Note n;
        n.id = id++;
        // 21 to 108 is the range of an 88-key piano, the same limits record_studio_note applies.
        // The keys listed above lie between 36 and 72 and pass unchanged.
        n.pitch = std::uint8_t(std::clamp<int>(key, 21, 108));
        n.start_tick = start;
        n.duration_tick = run.length;
        n.velocity = run.velocity;
        n.selected = false;
        notes.push_back(n);
    }
    return notes;
}

// The spans view static arrays, so callers may keep them. Banks hold 4, 6 or 8 pads, so take the
// count from the span; a value outside the enum gets an empty one.
std::span<const PerformancePad> performance_pads(StudioKind kind) {
    switch (kind) {
    case StudioKind::Fluxa: return kFluxaPads;
    case StudioKind::Sygnus: return kSygnusPads;
    case StudioKind::Harmia: return kHarmiaPads;
    case StudioKind::Savor: return kSavorPads;
    case StudioKind::Phazor: return kPhazorPads;
    case StudioKind::Biotox: return kBiotoxPads;
    case StudioKind::Zororu:
    case StudioKind::ZororuExo: return kZororuPads;
    case StudioKind::Waveloom: return kWaveloomPads;
    case StudioKind::KeyForge: return kKeyForgePads;
    case StudioKind::Slicebox: return kSliceboxPads;
    case StudioKind::Sazra: return kSazraPads;
    case StudioKind::Riffer: return kRifferPads;
    }
    return {};
}

std::pair<std::string, std::string> preset_name_and_category(StudioKind kind, std::size_t index) {
    const auto presets = studio_presets(kind);
    // Indexing a span is unchecked, so this test must come first. A negative number converted to
    // size_t becomes huge and is caught too.
    if (index >= presets.size()) return {};
    return {std::string(presets[index].name), std::string(presets[index].category)};
}

}  // namespace lyrabox::ui
