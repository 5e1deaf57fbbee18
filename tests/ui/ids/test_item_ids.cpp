// Every workspace, page and window submits each item id once per frame and window. Two controls
// with one id (two tabs labelled alike, say) share their hover and press state, so a click on the
// second reaches the first. The binary is linked with ImGui::ItemAdd wrapped (see CMakeLists.txt),
// so every item the widgets submit is seen here with its window.
#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app_harness.h"

extern "C" bool __real__ZN5ImGui7ItemAddERK6ImRectjPS1_i(const ImRect& bb, ImGuiID id, const ImRect* nav_bb,
                                                         ImGuiItemFlags extra_flags);

namespace {

struct Submitted {
    std::string window;
    ImGuiID id;
    ImRect first, second;
};

struct Placed {
    ImGuiWindow* window;
    ImGuiID id;
    ImRect rect;
};

struct ItemLog {
    bool on = false;
    std::map<ImGuiID, std::map<ImGuiID, ImRect>> by_window;  // window id -> item id -> its rectangle
    std::vector<Submitted> clashes;
    std::vector<Placed> items;  // every control, in order
    void reset() {
        by_window.clear();
        clashes.clear();
        items.clear();
    }
};

ItemLog& item_log() {
    static ItemLog log;
    return log;
}

}  // namespace

extern "C" bool __wrap__ZN5ImGui7ItemAddERK6ImRectjPS1_i(const ImRect& bb, ImGuiID id, const ImRect* nav_bb,
                                                         ImGuiItemFlags extra_flags) {
    ItemLog& log = item_log();
    ImGuiWindow* w = ImGui::GetCurrentContext() ? ImGui::GetCurrentContext()->CurrentWindow : nullptr;
    if (log.on && id != 0 && w) {
        auto [it, fresh] = log.by_window[w->ID].emplace(id, bb);
        if (!fresh) log.clashes.push_back({w->Name, id, it->second, bb});
        log.items.push_back({w, id, bb});
    }
    return __real__ZN5ImGui7ItemAddERK6ImRectjPS1_i(bb, id, nav_bb, extra_flags);
}

namespace {

using namespace uitest;

std::string rect_text(const ImRect& r) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.0f,%.0f)-(%.0f,%.0f)", double(r.Min.x), double(r.Min.y), double(r.Max.x),
                  double(r.Max.y));
    return buf;
}

// Runs a few frames of the state `setup` makes and reports the ids submitted twice in the last.
std::vector<std::string> clashes_in(AppHarness& h, const std::function<void(StudioApp&)>& setup) {
    setup(*h.app);
    for (int i = 0; i < 3; ++i) h.frame();
    ItemLog& log = item_log();
    log.reset();
    log.on = true;
    h.frame();
    log.on = false;
    std::vector<std::string> out;
    for (const Submitted& s : log.clashes)
        out.push_back(s.window + ": id " + std::to_string(s.id) + " at " + rect_text(s.first) + " and " +
                      rect_text(s.second));
    return out;
}

struct View {
    std::string name;
    std::function<void(StudioApp&)> setup;
};

std::vector<View> every_view() {
    std::vector<View> views;
    for (int w = 0; w <= int(Workspace::Flute); ++w) {
        const auto ws = Workspace(w);
        views.push_back({"workspace " + std::to_string(w), [ws](StudioApp& a) { a.workspace = ws; }});
    }
    // Each section of a studio, and both views of its device section.
    for (int k = 0; k <= int(Workspace::Riffer); ++k) {
        for (std::uint8_t section : {0, 1, 2, 3}) {
            for (bool faceplate : {false, true}) {
                if (section != 0 && faceplate) continue;
                views.push_back({"studio " + std::to_string(k) + " section " + std::to_string(section) +
                                     (faceplate ? " faceplate" : ""),
                                 [k, section, faceplate](StudioApp& a) {
                                     a.workspace = Workspace(k);
                                     StudioState& st = studio_state(a.studio_panel, *a.sink, StudioKind(k), a.now());
                                     st.section = section;
                                     st.view.faceplate_view = faceplate;
                                 }});
            }
        }
    }
    for (std::uint8_t page : {0, 1, 2})
        views.push_back({"solar42 page " + std::to_string(page), [page](StudioApp& a) {
                             a.workspace = Workspace::Solar42;
                             a.solar42_editor.view = page;
                         }});
    for (std::uint8_t tab : {0, 1, 2}) {
        for (bool faceplate : {false, true}) {
            views.push_back({"flute tab " + std::to_string(tab) + (faceplate ? " faceplate" : ""),
                             [tab, faceplate](StudioApp& a) {
                                 a.workspace = Workspace::Flute;
                                 a.flute_editor.view = FluteEditorTab(tab);
                                 a.flute_editor.show_faceplate = faceplate;
                             }});
            views.push_back({"clarinet tab " + std::to_string(tab) + (faceplate ? " faceplate" : ""),
                             [tab, faceplate](StudioApp& a) {
                                 a.workspace = Workspace::Clarinet;
                                 a.clarinet_editor.view = ClarinetEditorTab(tab);
                                 a.clarinet_editor.show_faceplate = faceplate;
                             }});
        }
    }
    views.push_back({"piano roll, its sound panel opened", [](StudioApp& a) {
                         a.workspace = Workspace::PianoRoll;
                         a.note_editor.sound_panel_open = true;
                     }});
    views.push_back({"piano roll with its windows", [](StudioApp& a) {
                         a.workspace = Workspace::PianoRoll;
                         a.note_editor_dialogs.show_midi_import = true;
                         a.note_editor_dialogs.show_preset_settings = true;
                     }});
    views.push_back({"playlist with its import window", [](StudioApp& a) {
                         a.workspace = Workspace::Playlist;
                         a.playlist_view.import_window_open = true;
                     }});
    views.push_back({"settings and shortcuts", [](StudioApp& a) {
                         a.settings_open = true;
                         a.shortcuts_open = true;
                     }});
    return views;
}

TEST(ItemIds, EveryViewSubmitsEachIdOncePerWindow) {
    for (bool sidebar : {false, true}) {
        for (const View& v : every_view()) {
            AppHarness h;
            h.app->ai.sidebar_open = sidebar;
            const std::vector<std::string> found = clashes_in(h, v.setup);
            EXPECT_TRUE(found.empty()) << v.name << (sidebar ? " (sidebar open)" : "") << ":\n"
                                       << [&] {
                                              std::string all;
                                              for (const auto& s : found) all += "  " + s + "\n";
                                              return all;
                                          }();
        }
    }
}

// Every control lies inside its window across, or the window scrolls sideways to it; and below
// the window's bottom only where it scrolls down. At the default size, the least size and the
// least size beside the co-producer's panel.
TEST(ItemsInReach, NoControlIsCutOffAtAnyAllowedSize) {
    struct Size {
        float w, h;
        bool sidebar;
    };
    for (const Size size : {Size{1280, 880, false}, Size{1024, 700, false}, Size{1024, 700, true}}) {
        // One program with the real fonts, as wide as they draw, going from view to view (the
        // views that open windows come last).
        AppHarness h({.fonts = true});
        h.io().DisplaySize = ImVec2(size.w, size.h);
        h.app->ai.sidebar_open = size.sidebar;
        for (const View& v : every_view()) {
            clashes_in(h, v.setup);
            std::string cut;
            // A selectable reaches half the item spacing into the padding on either side.
            const float slack = ImGui::GetStyle().ItemSpacing.x * 0.5f + 0.5f;
            for (const Placed& p : item_log().items) {
                const ImGuiWindow* w = p.window;
                if (std::strncmp(w->Name, "Debug##Default", 14) == 0) continue;  // the toolkit's implicit window
                const ImRect clip = w->InnerClipRect;
                if (clip.GetWidth() <= 0.0f || clip.GetHeight() <= 0.0f) continue;  // a list scrolled shut, say
                // Out of its own window where that doesn't scroll, or out of sight where no window
                // around it scrolls. Sideways only a scroll bar tells the user there is more (the
                // toolkit scrolls any wider window with Shift and the wheel, unseen); downwards
                // the wheel does, as in every view.
                auto sideways = [](const ImGuiWindow* o) { return o->ScrollbarX && o->ScrollMax.x > 0.0f; };
                auto down = [](const ImGuiWindow* o) {
                    return o->ScrollMax.y > 0.0f && !(o->Flags & ImGuiWindowFlags_NoScrollWithMouse);
                };
                bool scroll_x = false, scroll_y = false;
                for (const ImGuiWindow* o = w; o; o = o->ParentWindow) {
                    scroll_x = scroll_x || sideways(o);
                    scroll_y = scroll_y || down(o);
                }
                const ImRect own = w->InnerRect;
                const bool past_right = (p.rect.Max.x > own.Max.x + slack && !sideways(w)) ||
                                        (p.rect.Max.x > clip.Max.x + slack && !scroll_x);
                const bool past_left = (p.rect.Min.x < own.Min.x - slack && !sideways(w)) ||
                                       (p.rect.Min.x < clip.Min.x - slack && !scroll_x);
                const bool past_bottom = (p.rect.Min.y > own.Max.y && !down(w)) ||
                                         (p.rect.Min.y > clip.Max.y && !scroll_y);
                if (past_right || past_left || past_bottom)
                    cut += "  " + std::string(w->Name) + ": " + rect_text(p.rect) + " in " + rect_text(clip) + "\n";
            }
            EXPECT_TRUE(cut.empty()) << v.name << " at " << size.w << "x" << size.h
                                     << (size.sidebar ? " with the co-producer" : "") << ":\n" << cut;
        }
    }
}

// The wrapped call is really on the road every widget takes: a button is seen, twice when two
// buttons share a label.
TEST(ItemIds, TheLogSeesEveryButton) {
    AppHarness h;
    ItemLog& log = item_log();
    log.reset();
    log.on = true;
    h.frame({}, 1.0 / 60.0, [] {
        ImGui::Begin("probe window");
        ImGui::Button("Same");
        ImGui::Button("Same");
        ImGui::Button("Other");
        ImGui::End();
    });
    log.on = false;
    ASSERT_EQ(log.clashes.size(), 1u);
    EXPECT_EQ(log.clashes[0].window, "probe window");
}

}  // namespace
