/*
 * Creates patterns, finds them by kind and measures them. The note kinds share one map type and go
 * through note_map, while darbuka patterns have a type of their own, so functions taking a kind
 * must treat Darbuka apart. new_pattern ties the parts together: it picks a free id, inserts the
 * pattern, makes it active and saves.
 */
#include "ui/playlist/pattern_factories.h"

#include <algorithm>

namespace lyrabox::ui {
namespace {

// P deduces as Project or const Project, and the return type follows its constness, so one switch
// serves both find_note_pattern overloads. Darbuka yields nullptr, which callers must handle
// before dereferencing.
template <typename P>
auto note_map(P& p, PatternKind kind) -> decltype(&p.piano_patterns) {
    switch (kind) {
    case PatternKind::Piano: return &p.piano_patterns;
    case PatternKind::Solar42: return &p.solar42_patterns;
    case PatternKind::Clarinet: return &p.clarinet_patterns;
    case PatternKind::Flute: return &p.flute_patterns;
    case PatternKind::Studio: return &p.studio_patterns;
    case PatternKind::Darbuka: break;
    }
    return nullptr;
}

bool id_in_use(const Project& p, const std::string& id) {
    if (p.piano_patterns.contains(id) || p.darbuka_patterns.contains(id) || p.solar42_patterns.contains(id) ||
        p.clarinet_patterns.contains(id) || p.flute_patterns.contains(id) || p.studio_patterns.contains(id) ||
        p.fx_patterns.contains(id))
        return true;
    // Clips are searched too, since a clip can still name a pattern that no map holds.
    return std::any_of(p.audio_pool.begin(), p.audio_pool.end(), [&](const AudioSampleItem& s) { return s.id == id; }) ||
           std::any_of(p.clips.begin(), p.clips.end(), [&](const PlaylistClip& c) { return c.pattern_id == id; });
}

}  // namespace

std::string unused_item_id(const Project& p, std::string_view prefix, std::size_t count) {
    // With pat_piano_1 and pat_piano_3 in the map the count is 2, so 3 is tried first, found
    // taken, and 4 is returned.
    for (std::uint64_t n = std::uint64_t(count) + 1;; ++n) {
        std::string id(prefix);
        id += std::to_string(n);
        if (!id_in_use(p, id)) return id;
    }
}

std::string_view pattern_prefix(PatternKind kind) {
    switch (kind) {
    case PatternKind::Piano: break;
    case PatternKind::Darbuka: return "pat_darbuka_";
    case PatternKind::Solar42: return "pat_solar42_";
    case PatternKind::Clarinet: return "pat_clarinet_";
    case PatternKind::Flute: return "pat_flute_";
    case PatternKind::Studio: return "pat_studio_";
    }
    return "pat_piano_";
}

std::size_t pattern_count(const Project& p, PatternKind kind) {
    // Darbuka must leave here, because note_map returns nullptr for it.
    if (kind == PatternKind::Darbuka) return p.darbuka_patterns.size();
    return note_map(p, kind)->size();
}

std::string new_pattern(Project& p, PatternKind kind, std::string name, const PlaylistSaver& saver) {
    // The id is settled before the insertion, which would change the count it starts from.
    std::string id = unused_item_id(p, pattern_prefix(kind), pattern_count(p, kind));
    if (kind == PatternKind::Darbuka) {
        DarbukaPattern d;
        d.id = id;
        d.name = std::move(name);
        d.darbuka_type = DarbukaType::EgyptianCastAluminum;
        d.length_ticks = 1920;
        d.next_id = 1;
        p.darbuka_patterns.emplace(id, std::move(d));
    } else {
        note_map(p, kind)->emplace(id, NoteClip{std::move(name), {}, 1});
    }
    // The active id is set before saving so that the save sees both the new pattern and the
    // selection.
    p.active_pattern_id = id;
    saver.save(p);
    return id;
}

NoteClip* find_note_pattern(Project& p, PatternKind kind, const std::string& id) {
    auto* m = note_map(p, kind);
    if (!m) return nullptr;
    // Uses find, not operator[], so that looking up an unknown id doesn't insert an empty pattern.
    auto it = m->find(id);
    return it == m->end() ? nullptr : &it->second;
}

const NoteClip* find_note_pattern(const Project& p, PatternKind kind, const std::string& id) {
    const auto* m = note_map(p, kind);
    if (!m) return nullptr;
    auto it = m->find(id);
    return it == m->end() ? nullptr : &it->second;
}

std::uint32_t note_clip_length(const std::vector<Note>& notes) {
    if (notes.empty()) return 7680;
    std::uint64_t end = 0;
    // Takes the maximum over all the notes, so they need not be sorted by start or end.
    for (const Note& n : notes) end = std::max(end, std::uint64_t(n.start_tick) + n.duration_tick);
    // A note at 4294967000 lasting 960 ticks ends beyond 32 bits, and the result stops at
    // 4294967295 instead of wrapping to a tiny length.
    return std::uint32_t(std::min<std::uint64_t>(end, 0xFFFFFFFFu));
}

}  // namespace lyrabox::ui
