/*
 * Turns a standard MIDI file into a new pattern and places it as a clip, either in an existing
 * lane or on a track created for it. The main window edits the path and the target in the view
 * state, and detection runs again on a path edit so that the detected instrument follows the path.
 * Its confirm button then imports into the chosen lane, imports as the detected instrument, or
 * opens the second window, where the user picks one. Both import routes read the file before they
 * touch the project, fill the pattern through one shared helper, append the clip, save, and leave
 * their outcome in the view's import status.
 */
#include "ui/playlist/playlist_midi_import.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <filesystem>

#include "project/utf8_text.h"
#include "sequencer/midi_file_info.h"
#include "sequencer/midi_import.h"
#include "sequencer/presets.h"
#include "sequencer/smf.h"
#include "ui/playlist/grid_geometry.h"
#include "ui/playlist/lane_tools.h"
#include "ui/playlist/playlist_style.h"
#include "ui/playlist/playlist_windows.h"
#include "ui/widgets/icons.h"
#include "ui/widgets/widget_probe.h"

namespace lyrabox::ui {
namespace {

constexpr char32_t kNewTrackIcon = 0xE3D4;
constexpr char32_t kRecognizedIcon = 0xE6A2;
constexpr char32_t kSequenceIcon = 0xE230;
constexpr char32_t kAutoDetectIcon = 0xE30C;
constexpr char32_t kSongExportIcon = 0xE340;

// One instrument key with up to two spellings that lead to it. With a single spelling the second
// word stays an empty view, which the search has to skip.
struct Keyword {
    std::array<std::string_view, 2> words;
    std::string_view key;
};

// The order is the priority, since the first entry found in a text wins: "Piano and Flute" gives
// "Flute" because piano is tested last. Words must be lower case, as they are compared with
// lowered text, and each key must match a key of instrument_key_rows() exactly, or the lookup
// falls back to another row.
constexpr std::array<Keyword, 17> kKeywords = {{
    {{"zororu"}, "Zororu"},     {{"biotox"}, "Biotox"},     {{"harmia"}, "Harmia"},
    {{"keyforge"}, "KeyForge"}, {{"slicebox"}, "Slicebox"}, {{"fluxa"}, "Fluxa"},
    {{"sygnus"}, "Sygnus"},     {{"savor"}, "Savor"},       {{"phazor"}, "Phazor"},
    {{"waveloom"}, "Waveloom"}, {{"sazra"}, "Sazra"},       {{"riffer"}, "Riffer"},
    {{"darbuka"}, "Darbuka"},   {{"clarinet"}, "Clarinet"}, {{"flute"}, "Flute"},
    {{"solar42", "solar 42"}, "Solar42"},                   {{"piano"}, "Piano"},
}};

// Finds a keyword anywhere in the text, inside longer words too, whatever its case: "FLUTES 2"
// gives "Flute". Nothing found gives nullopt.
std::optional<std::string> keyword_in(const std::string& text) {
    const std::string lower = utf8_lower(text);
    for (const Keyword& k : kKeywords)
        for (std::string_view w : k.words)
            if (!w.empty() && lower.find(w) != std::string::npos) return std::string(k.key);
    return std::nullopt;
}

// The bold face at the default size while it lives.
class BoldFont {
public:
    // An empty lookup and a lookup that returns no font are both accepted; then nothing is pushed
    // and the current font stays.
    explicit BoldFont(const FontLookup& fonts) {
        if (ImFont* f = fonts ? fonts(0.0f, true) : nullptr) {
            ImGui::PushFont(f);
            pushed_ = true;
        }
    }
    ~BoldFont() {
        if (pushed_) ImGui::PopFont();
    }
    BoldFont(const BoldFont&) = delete;
    BoldFont& operator=(const BoldFont&) = delete;

private:
    // Remembers whether the constructor pushed, so that the destructor keeps ImGui's font stack
    // balanced.
    bool pushed_ = false;
};

// Adds px of vertical space in total. ImGui adds its item spacing after the dummy, so that part is
// taken off first: with a spacing of 4, space(6) makes a dummy 2 high. A px below the spacing
// still moves down by the spacing.
void space(float px) { ImGui::Dummy(ImVec2(0.0f, std::max(px - ImGui::GetStyle().ItemSpacing.y, 0.0f))); }

void separated_block() {
    space(6.0f);
    ImGui::Separator();
    space(4.0f);
}

// The green button of the window; its text is drawn unformatted (a track name may hold "##" or
// "%"), and shown whole in a tooltip when it had to be cut.
bool confirm_button(const char* id, const std::string& text, const std::string& whole, ImVec2 size) {
    ImGui::PushStyleColor(ImGuiCol_Button, IM_COL32(100, 230, 140, 255));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, IM_COL32(130, 240, 165, 255));
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, IM_COL32(80, 205, 120, 255));
    const bool clicked = ImGui::Button(id, size);
    ImGui::PopStyleColor(3);
    // The rectangle belongs to the last item, so it is read right after the button. Drawing into
    // the draw list below adds no item, which is why the hover test further down still refers to
    // the button.
    const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
    const ImVec2 ts = ImGui::CalcTextSize(text.c_str(), text.c_str() + text.size());
    const ImVec4 clip(a.x, a.y, b.x, b.y);
    // The text is centred, but never starts left of the button: if it is too wide it begins at the
    // left edge and the clip rectangle cuts its right end.
    ImGui::GetWindowDrawList()->AddText(ImGui::GetFont(), ImGui::GetFontSize(),
                                        ImVec2(std::max(a.x, (a.x + b.x - ts.x) * 0.5f), (a.y + b.y - ts.y) * 0.5f),
                                        ImGui::GetColorU32(IM_COL32(0, 0, 0, 255)), text.c_str(),
                                        text.c_str() + text.size(), 0.0f, &clip);
    if (text != whole && ImGui::IsItemHovered()) {
        ImGui::BeginTooltip();
        ImGui::TextUnformatted(whole.c_str());
        ImGui::EndTooltip();
    }
    return clicked;
}

// A selectable whose text is drawn unformatted (a name may hold "##").
bool text_selectable(const char* id, const std::string& text, bool selected) {
    // Read before the selectable is submitted, because that moves the cursor on to the next line.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const bool clicked = ImGui::Selectable(id, selected);
    const ImVec2 pad = ImGui::GetStyle().FramePadding;
    ImGui::GetWindowDrawList()->AddText(ImVec2(at.x, at.y + pad.y * 0.0f), ImGui::GetColorU32(ImGuiCol_Text),
                                        text.c_str(), text.c_str() + text.size());
    return clicked;
}

std::string lane_text(const PlaylistTrack& t) { return "Lane: " + glyph(kind_icon(t.track_type)) + " " + t.name; }

// Overwrites the previous result even when nothing is found, so a detection from an earlier path
// can't linger. It reads the file, so it runs on user actions and not on every frame.
void redetect(PlaylistViewState& v) { v.detected_instrument = detect_midi_instrument(v.import_path); }

}  // namespace

// Ties each instrument key to its label, icon, pattern kind and track type. Rows with the Studio
// kind carry a studio track type, which the import relies on when it reads the studio kind for the
// pattern's name. The table is built on the first call and lives until the program ends, so
// references to its rows stay valid.
const std::array<InstrumentKeyRow, 17>& instrument_key_rows() {
    using TI = TrackInstrument;
    static const std::array<InstrumentKeyRow, 17> kRows = {{
        {"Piano", "Grand Piano (Default)", 0xE9C8, PatternKind::Piano, TI::piano()},
        {"Clarinet", "Clarinet Studio", 0xE5D2, PatternKind::Clarinet, TI::clarinet()},
        {"Flute", "Flute Studio", 0xE5D2, PatternKind::Flute, TI::flute()},
        {"Darbuka", "Egyptian Darbuka", 0xE450, PatternKind::Darbuka, TI::darbuka()},
        {"Solar42", "Solar 42 Synth", 0xE652, PatternKind::Solar42, TI::solar42()},
        {"Zororu", "Zororu Studio", 0xE9C8, PatternKind::Studio, TI::studio(StudioKind::Zororu)},
        {"Biotox", "Biotox Studio", 0xE2DE, PatternKind::Studio, TI::studio(StudioKind::Biotox)},
        {"Harmia", "Harmia Studio", 0xE6A2, PatternKind::Studio, TI::studio(StudioKind::Harmia)},
        {"KeyForge", "KeyForge Studio", 0xE2D6, PatternKind::Studio, TI::studio(StudioKind::KeyForge)},
        {"Slicebox", "Slicebox Studio", 0xE564, PatternKind::Studio, TI::studio(StudioKind::Slicebox)},
        {"Fluxa", "Fluxa Studio", 0xE6A2, PatternKind::Studio, TI::studio(StudioKind::Fluxa)},
        {"Sygnus", "Sygnus Studio", 0xE652, PatternKind::Studio, TI::studio(StudioKind::Sygnus)},
        {"Savor", "Savor Studio", 0xEA8A, PatternKind::Studio, TI::studio(StudioKind::Savor)},
        {"Phazor", "Phazor Studio", 0xE2DE, PatternKind::Studio, TI::studio(StudioKind::Phazor)},
        {"Waveloom", "Waveloom Studio", 0xE802, PatternKind::Studio, TI::studio(StudioKind::Waveloom)},
        {"Sazra", "Sazra Studio", 0xEA8A, PatternKind::Studio, TI::studio(StudioKind::Sazra)},
        {"Riffer", "Riffer Studio", 0xE242, PatternKind::Studio, TI::studio(StudioKind::Riffer)},
    }};
    return kRows;
}

// The match is exact and case-sensitive: "Piano" finds its row, while "piano" or an unknown key
// gets the fallback.
const InstrumentKeyRow& instrument_row_for(const std::string& key) {
    for (const InstrumentKeyRow& r : instrument_key_rows())
        if (r.key == key) return r;
    // The index depends on the order of the table above; moving rows there changes the fallback.
    return instrument_key_rows()[5];  // Zororu
}

// Track names come before the file name, and earlier tracks before later ones. With the names
// "Lead" and "Flute 1" and the stem "piano_song" the result is "Flute".
std::optional<std::string> detect_instrument_in(const std::vector<std::string>& names, const std::string& stem) {
    for (const std::string& n : names)
        if (auto key = keyword_in(n)) return key;
    return keyword_in(stem);
}

// Drops the folders and the last extension only, so "piano/take.one.mid" gives "take.one" and a
// folder's name can't decide the instrument.
std::string midi_path_stem(const std::string& path) {
    return std::filesystem::path(path).stem().string();
}

// Returns one name per track in file order. A file that can't be inspected gives nullopt, which
// callers can tell apart from a file without tracks.
std::optional<std::vector<std::string>> midi_track_names(const std::string& path) {
    // The import window's reading of the names, so the summary and the detection agree.
    const MidiInspection r = inspect_midi_file(path);
    if (!r.ok()) return std::nullopt;
    std::vector<std::string> names;
    names.reserve(r.info->tracks.size());
    for (const MidiTrackInfo& t : r.info->tracks) names.push_back(t.name);
    return names;
}

// A failed inspection counts as having no track names, so the file name still decides: a path
// "flute.mid" gives "Flute" even if no such file exists.
std::optional<std::string> detect_midi_instrument(const std::string& path) {
    const auto names = midi_track_names(path);
    return detect_instrument_in(names.value_or(std::vector<std::string>{}), midi_path_stem(path));
}

// Chooses where an imported clip begins in a lane. If no clip of the lane starts exactly at tick 0
// the answer is 0, even when later clips exist. Otherwise it is the latest clip end rounded up to
// a whole bar: an end at 2.5 bars gives the start of the fourth bar, and an end exactly on a bar
// line stays there.
std::uint32_t lane_import_start(const Project& p, std::uint64_t track_id) {
    bool at_zero = false;
    std::uint64_t end = 0;
    for (const PlaylistClip& c : p.clips) {
        if (c.track_id != track_id) continue;
        at_zero = at_zero || c.start_tick == 0;
        // Summed in 64 bits, so a clip near the end of the tick range can't wrap round to a small
        // end.
        end = std::max(end, std::uint64_t(c.start_tick) + c.duration_tick);
    }
    if (!at_zero) return 0;
    const std::uint64_t bars = (end + grid::kTicksPerBar - 1) / grid::kTicksPerBar;
    // The cap is the largest multiple of a bar that fits in 32 bits, so even a capped start lies
    // on a bar line.
    return std::uint32_t(std::min<std::uint64_t>(bars * grid::kTicksPerBar, 0xFFFFFFFFu / grid::kTicksPerBar *
                                                                                 grid::kTicksPerBar));
}

// Makes one hit per note; the note's length is dropped. Ids are taken from next_id in the order of
// the notes, before sorting, and the caller's counter is left past the last one used.
std::vector<DarbukaHitEvent> hits_of_notes(const std::vector<Note>& notes, std::uint64_t& next_id) {
    std::vector<DarbukaHitEvent> hits;
    hits.reserve(notes.size());
    for (const Note& n : notes) {
        DarbukaHitEvent h;
        h.id = next_id++;
        h.tick = n.start_tick;
        // A velocity of 0 becomes 1, and anything above 127 becomes 127.
        h.velocity = std::uint8_t(std::clamp<int>(n.velocity, 1, 127));
        // The pitch wraps onto five strokes: 60 gives stroke 0, 64 gives 4, and 62 and 67 both
        // give 2.
        h.stroke = static_cast<DarbukaStroke>(n.pitch % 5);
        hits.push_back(h);
    }
    // Orders by tick, then by stroke. The stable sort keeps hits that agree in both in the order
    // of their notes.
    std::stable_sort(hits.begin(), hits.end(), [](const DarbukaHitEvent& a, const DarbukaHitEvent& b) {
        if (a.tick != b.tick) return a.tick < b.tick;
        return a.stroke < b.stroke;
    });
    return hits;
}

// Gives a whole number of bars, at least one. A hit exactly on the second bar's first tick needs
// two bars, since a pattern of one bar would end where that hit begins.
std::uint32_t darbuka_length_for(const std::vector<DarbukaHitEvent>& hits) {
    std::uint64_t last = 0;
    bool any = false;
    for (const DarbukaHitEvent& h : hits) {
        last = std::max<std::uint64_t>(last, h.tick);
        any = true;
    }
    if (!any) return grid::kTicksPerBar;
    const std::uint64_t bars = last / grid::kTicksPerBar + 1;  // the bar that holds the last hit
    return std::uint32_t(std::min<std::uint64_t>(bars * grid::kTicksPerBar, 0xFFFFFFFFu));
}

// Creates the pattern first and fills it afterwards, so the save at the end is what stores the
// notes. Returns the pattern's id for the clip that will refer to it; placing that clip is the
// caller's job.
std::string import_into_new_pattern(Project& p, PatternKind kind, const std::string& name, const ImportedClip& clip,
                                    const PlaylistSaver& saver) {
    const std::string id = new_pattern(p, kind, name, saver);
    if (kind == PatternKind::Darbuka) {
        DarbukaPattern& d = p.darbuka_patterns.at(id);
        // Passes the pattern's own counter by reference, so it moves on as hits take their ids.
        // The length comes next because it is worked out from the stored hits.
        d.hits = hits_of_notes(clip.notes, d.next_id);
        d.length_ticks = darbuka_length_for(d.hits);
    } else if (NoteClip* c = find_note_pattern(p, kind, id)) {
        c->notes = clip.notes;
        // The counter travels with the notes, so that ids given to later notes go on from the
        // imported ones.
        c->next_id = clip.next_id;
    }
    saver.save(p);
    return id;
}

// Imports the file onto a new track of the key's instrument. It leaves the windows' open flags
// alone, so each caller closes its own window, whether or not the import worked.
void import_midi_notes_as(PlaylistViewState& v, Project& p, const std::string& key, const std::string& path,
                          const PlaylistSaver& saver, double now) {
    MidiImportResult r = import_midi_file(path);
    // Checked before the first edit, so a file that can't be read leaves the project unchanged and
    // only sets the status.
    if (!r.ok()) {
        v.import_status = TimedStatus{"Import error: " + r.error, now};
        return;
    }
    const ImportedClip& clip = *r.clip;
    const InstrumentKeyRow& row = instrument_row_for(key);
    // Reading the studio kind is valid here because Studio rows are built with a studio track
    // type. Other kinds get the "Imported" prefix instead.
    const std::string name = row.pattern == PatternKind::Studio
                                 ? std::string(variant_name(*row.track.studio_kind())) + " - " + clip.name
                                 : "Imported " + clip.name;
    const std::string id = import_into_new_pattern(p, row.pattern, name, clip, saver);
    SaveResult saved;
    const std::uint64_t track = p.add_track(row.track, saver.file, &saved);
    saver.report(saved);
    // An empty or very short import still gets a clip one bar long.
    const std::uint32_t length = std::max(note_clip_length(clip.notes), grid::kTicksPerBar);
    // The track is new and holds no clips, so the clip can start at tick 0. It needs the ids of
    // both the pattern and the track, hence its place after them.
    p.clips.push_back(PlaylistClip{p.take_clip_id(), track, 0, length, id, false});
    saver.save(p);
    v.import_status =
        TimedStatus{"Successfully imported " + std::to_string(clip.notes.size()) + " notes into " + key + "!", now};
}

// Imports the file into the lane the view state points to; the pattern's kind follows the lane's
// track type and not the detected instrument.
void import_midi_into_lane(PlaylistViewState& v, Project& p, const PlaylistSaver& saver, double now) {
    // The target is copied before the state is cleared. Closing the window and clearing the target
    // come first, so they also happen on the error returns below.
    const std::optional<std::uint64_t> target = v.import_target_track;
    v.import_window_open = false;
    v.import_target_track.reset();
    MidiImportResult r = import_midi_file(v.import_path);
    if (!r.ok()) {
        v.import_status = TimedStatus{"Import error: " + r.error, now};
        return;
    }
    // The lane may have been deleted since it was chosen, so it is looked up by id again. A
    // missing target ends in the same error.
    const PlaylistTrack* track = target ? grid::find_track(p, *target) : nullptr;
    if (!track) {
        v.import_status = TimedStatus{"Import error: the target track no longer exists", now};
        return;
    }
    const ImportedClip& clip = *r.clip;
    // The id and name are copied so that nothing reads through the track pointer once the project
    // is being edited.
    const std::uint64_t track_id = track->id;
    const std::string track_name = track->name;
    const PatternKind kind = lane_pattern_kind(track->track_type);
    const std::string name = kind == PatternKind::Studio
                                 ? std::string(studio_display_name(*track->track_type.studio_kind())) + " - " + clip.name
                                 : "Imported " + clip.name;
    // Worked out before the new clip is added, as that clip would otherwise count towards the
    // lane's end.
    const std::uint32_t start = lane_import_start(p, track_id);
    const std::uint32_t length = std::max(note_clip_length(clip.notes), grid::kTicksPerBar);
    const std::string id = import_into_new_pattern(p, kind, name, clip, saver);
    p.clips.push_back(PlaylistClip{p.take_clip_id(), track_id, start, length, id, false});
    saver.save(p);
    v.import_status = TimedStatus{
        "Successfully imported " + std::to_string(clip.notes.size()) + " notes into " + track_name + "!", now};
}

// A lane name takes precedence over an instrument key, and with neither the text is generic. The
// name or key is handed to fit_between apart from the fixed words around it, with the width the
// result has to fit.
std::string import_button_text(std::optional<std::string_view> lane_track, std::optional<std::string_view> key,
                               float width, const CharWidth& width_of) {
    const std::string icon = glyph(icon::kPlaced) + " ";
    if (lane_track) return fit_between(icon + "Import into '", *lane_track, "' Lane", width, width_of);
    if (key) return fit_between(icon + "Import into New ", *key, " Track", width, width_of);
    return fit_between(icon, "Import into New Track...", "", width, width_of);
}

// Draws the confirm and cancel buttons and carries out the choice. An import with a lane or a
// detected instrument runs at once; without either, confirming only hands over to the instrument
// window.
void import_midi_to_playlist(PlaylistViewState& v, Project& p, const PlaylistSaver& saver, double now) {
    const ImVec2 size(220.0f, 32.0f);
    const float room = size.x - 2.0f * ImGui::GetStyle().FramePadding.x;
    // Builds the text twice, once for the button's inner width and once for a width so large that
    // nothing is cut. With a frame padding of 4 the room is 220 - 8 = 212.
    auto texts = [&](std::optional<std::string_view> track, std::optional<std::string_view> key) {
        return std::pair{import_button_text(track, key, room, toolkit_char_width()),
                         import_button_text(track, key, 1e9f, toolkit_char_width())};
    };
    if (v.import_target_track) {
        const PlaylistTrack* t = grid::find_track(p, *v.import_target_track);
        // A target that no longer exists is shown as "Track"; pressing the button then ends in the
        // lane import's error status.
        const auto [text, whole] = texts(t ? std::string_view(t->name) : std::string_view("Track"), std::nullopt);
        if (confirm_button("###import_lane", text, whole, size)) import_midi_into_lane(v, p, saver, now);
    } else {
        const std::optional<std::string_view> key =
            v.detected_instrument ? std::optional<std::string_view>(*v.detected_instrument) : std::nullopt;
        const auto [text, whole] = texts(std::nullopt, key);
        if (confirm_button("###import_new", text, whole, size)) {
            if (v.detected_instrument) {
                import_midi_notes_as(v, p, *v.detected_instrument, v.import_path, saver, now);
                v.import_window_open = false;
            } else {
                // Preselects the project's remembered instrument, or Piano if none is stored. The
                // path stays in the view state, because the second window imports from it.
                v.import_instrument =
                    p.default_midi_import_instrument.empty() ? "Piano" : p.default_midi_import_instrument;
                v.import_window_open = false;
                v.import_as_open = true;
            }
        }
    }
    probe_item("midi_import.confirm");
    ImGui::SameLine();
    if (ImGui::Button("Cancel", ImVec2(0.0f, size.y))) {
        v.import_window_open = false;
        // Clears the lane as well, so the next opening doesn't inherit it; the path and the
        // detection remain.
        v.import_target_track.reset();
    }
    probe_item("midi_import.cancel");
}

// Draws the main import window from top to bottom, with edits written straight to the view state.
// The buttons come last, so they act on the path, target and detection as changed in this same
// frame.
void midi_playlist_import_window(PlaylistViewState& v, Project& p, const PlaylistSaver& saver, double now,
                                 const FontLookup& fonts) {
    {
        BoldFont bold(fonts);
        ImGui::PushTextWrapPos(0.0f);
        ImGui::TextUnformatted("Import a standard MIDI file (.mid) directly into your playlist tracks and lanes:");
        ImGui::PopTextWrapPos();
    }
    space(6.0f);

    // 2-3. The target.
    const PlaylistTrack* target = v.import_target_track ? grid::find_track(p, *v.import_target_track) : nullptr;
    const std::string new_track = with_icon(kNewTrackIcon, "Create New Track (Auto-detect / Select Instrument)");
    // Three cases: an existing lane, a target id whose lane is gone, and no target, which means a
    // new track.
    const std::string closed = target ? lane_text(*target)
                               : v.import_target_track ? with_icon(kNewTrackIcon, "Create New Track...")
                                                       : new_track;
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Target Destination:");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(-1.0f);
    const bool open = ImGui::BeginCombo("##import_target", "", ImGuiComboFlags_None);
    {
        const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
        const ImVec2 pad = ImGui::GetStyle().FramePadding;
        ImDrawList* dl = ImGui::GetWindowDrawList();
        // The arrow square at the right and the padding on both sides are taken off: a box 300
        // wide with a frame height of 20 and a padding of 4 leaves 272 for the text.
        const std::string shown = fit_text(closed, b.x - ImGui::GetFrameHeight() - a.x - 2.0f * pad.x);
        dl->PushClipRect(a, ImVec2(b.x - ImGui::GetFrameHeight(), b.y), true);
        dl->AddText(ImVec2(a.x + pad.x, a.y + pad.y), ImGui::GetColorU32(ImGuiCol_Text), shown.c_str(),
                    shown.c_str() + shown.size());
        dl->PopClipRect();
    }
    probe_item("midi_import.target");
    if (open) {
        for (std::size_t i = 0; i < p.tracks.size(); ++i) {
            const PlaylistTrack& t = p.tracks[i];
            // The id uses the position and not the name, so lanes with equal names stay separate
            // widgets.
            const std::string id = "##lane" + std::to_string(i);
            if (text_selectable(id.c_str(), lane_text(t), v.import_target_track == t.id)) v.import_target_track = t.id;
            probe_item(("midi_import.lane." + std::to_string(i)).c_str());
        }
        if (text_selectable("##new_track", new_track, !v.import_target_track)) v.import_target_track.reset();
        probe_item("midi_import.new_track");
        ImGui::EndCombo();
    }
    if (target) {
        ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(110, 210, 255, 255));
        const std::string line = "Target: Lane " + std::to_string(target->id) + " - " +
                                 glyph(kind_icon(target->track_type)) + " " + target->name;
        ImGui::TextUnformatted(fit_text(line, ImGui::GetContentRegionAvail().x).c_str());
        ImGui::PopStyleColor();
    }
    separated_block();

    // 5. The file; a changed path is inspected again.
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("File Path:");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(-1.0f);
    // True on each edit, so the file is inspected again as the user types and half-typed paths are
    // tried too.
    if (ImGui::InputText("##import_path", &v.import_path)) redetect(v);
    probe_item("midi_import.path");
    space(3.0f);

    // 7. Quick picks.
    ImGui::AlignTextToFramePadding();
    ImGui::TextColored(ImVec4(140 / 255.0f, 140 / 255.0f, 140 / 255.0f, 1.0f), "Quick Pick:");
    // Draws one quick-pick button and moves it to the next line when the rest of this one is too
    // narrow. A click sets the path in code, which the text field doesn't report as an edit, so
    // detection is run here.
    auto pick = [&](const std::string& label, const std::string& path, const char* probe) {
        ImGui::SameLine();
        const float w = ImGui::CalcTextSize(label.c_str()).x + ImGui::GetStyle().FramePadding.x * 2.0f;
        if (ImGui::GetContentRegionAvail().x < w) ImGui::NewLine();
        if (ImGui::Button(label.c_str())) {
            v.import_path = path;
            redetect(v);
        }
        probe_item(probe);
    };
    std::error_code ec;
    const std::filesystem::path demo = dreamer_midi_path();
    // The error-code overload reports a failed check as false instead of throwing. The demo is
    // offered only if its file exists, while the two export names below are relative paths shown
    // without a check.
    if (!demo.empty() && std::filesystem::is_regular_file(demo, ec))
        pick(with_icon(0xE33C, "Brenvik - Dreamer"), demo.string(), "midi_import.pick_demo");
    pick(with_icon(0xE9C8, "dreamer_export.mid"), "dreamer_export.mid", "midi_import.pick_dreamer");
    pick(with_icon(kSongExportIcon, "song_export.mid"), "song_export.mid", "midi_import.pick_song");
    ImGui::SameLine();
    const std::string auto_label = with_icon(kAutoDetectIcon, "Auto-Detect");
    if (ImGui::GetContentRegionAvail().x < ImGui::CalcTextSize(auto_label.c_str()).x + 10.0f) ImGui::NewLine();
    // Inspects the same path again, which picks up a file created or changed since the last look.
    if (ImGui::Button(auto_label.c_str())) redetect(v);
    probe_item("midi_import.auto_detect");
    separated_block();

    // 9. Recognition.
    if (v.detected_instrument) {
        BoldFont bold(fonts);
        ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(100, 230, 150, 255));
        ImGui::TextUnformatted(
            with_icon(kRecognizedIcon, "Recognized Instrument from Metadata: [" + *v.detected_instrument + "]").c_str());
        ImGui::PopStyleColor();
        ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(160, 160, 160, 255));
        ImGui::TextUnformatted("This file contains standard MIDI sequence events.");
        ImGui::PopStyleColor();
    } else {
        ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(190, 220, 240, 255));
        ImGui::TextUnformatted(with_icon(kSequenceIcon, "Standard MIDI Sequence").c_str());
        ImGui::PopStyleColor();
    }
    probe_item("midi_import.recognition");
    space(8.0f);
    ImGui::Separator();
    space(4.0f);
    import_midi_to_playlist(v, p, saver, now);
}

// Asks for the instrument when none was detected. The selection was preset by the main window's
// confirm button, and the path is still the one entered there.
void import_as_instrument_window(PlaylistViewState& v, Project& p, const PlaylistSaver& saver, double now,
                                 const FontLookup& fonts) {
    {
        BoldFont bold(fonts);
        ImGui::PushTextWrapPos(0.0f);
        ImGui::TextUnformatted("Choose which instrument/studio should receive these MIDI notes:");
        ImGui::PopTextWrapPos();
    }
    ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(160, 160, 160, 255));
    ImGui::TextUnformatted("(Default fallback is Piano)");
    ImGui::PopStyleColor();
    space(6.0f);
    const auto& rows = instrument_key_rows();
    // The list is as high as its rows plus 8, up to 200, and scrolls beyond that: 17 rows of 17
    // make 297, so it is held at 200.
    const float list_h = std::min(200.0f, float(rows.size()) * ImGui::GetTextLineHeightWithSpacing() + 8.0f);
    ImGui::BeginChild("##instrument_keys", ImVec2(0.0f, list_h), true);
    for (const InstrumentKeyRow& r : rows) {
        const std::string key(r.key);
        if (ImGui::Selectable(with_icon(r.icon, std::string(r.label)).c_str(), v.import_instrument == key))
            v.import_instrument = key;
        probe_item(("import_as.key." + key).c_str());
    }
    ImGui::EndChild();
    space(6.0f);
    ImGui::Checkbox("Remember this choice in Import Settings", &v.remember_import_choice);
    probe_item("import_as.remember");
    space(8.0f);
    ImGui::Separator();
    space(4.0f);
    const std::string confirm = with_icon(icon::kPlaced, "Confirm & Import");
    // Both texts are the same, so this button never shows the tooltip for shortened text.
    if (confirm_button("###confirm_import", confirm, confirm, ImVec2(160.0f, 30.0f))) {
        // The choice is saved before the import runs, so it is kept even if the file turns out to
        // be unreadable.
        if (v.remember_import_choice) {
            p.default_midi_import_instrument = v.import_instrument;
            saver.save(p);
        }
        import_midi_notes_as(v, p, v.import_instrument, v.import_path, saver, now);
        v.import_as_open = false;
    }
    probe_item("import_as.confirm");
    ImGui::SameLine();
    if (ImGui::Button("Cancel", ImVec2(0.0f, 30.0f))) v.import_as_open = false;
    probe_item("import_as.cancel");
}

}  // namespace lyrabox::ui
