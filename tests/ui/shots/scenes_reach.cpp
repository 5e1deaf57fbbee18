// Every control within reach, each scene at the default size, the least size (".min") and the least
// size beside the co-producer (".narrow"): the Solar 42 parameters scrolled to their end, the
// faceplates scrolled sideways to their right edge, the darbuka's 32 steps, the piano roll with
// its sound panel opened, long status lines, the MIDI import window over a three-track file,
// Solar 42 notes past the loop's end, and a studio back on its 3D view after the faceplate.
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "shots/scene.h"
#include "ui/solar42/faceplate_picture.h"
#include "ui/widgets/widget_probe.h"

namespace {

using lyrabox::StudioKind;
using lyrabox::Workspace;
using namespace lyrabox::ui;
using Setup = std::function<void(StudioApp&)>;
using Input = std::function<void(StudioApp&, int, ImGuiIO&)>;
using Draw = std::function<void(StudioApp&, int)>;

void three(const std::string& name, Setup setup, Input input = {}, int frames = 14, Draw draw = {}) {
    auto with_probes = [setup](bool sidebar) {
        return [setup, sidebar](StudioApp& app) {
            WidgetProbe::instance().enable(true);
            app.ai.sidebar_open = sidebar;
            setup(app);
        };
    };
    shots::Register{{.name = name, .frames = frames, .setup = with_probes(false), .input = input, .draw = draw}};
    shots::Register{{.name = name + ".min", .width = 1024, .height = 700, .frames = frames, .setup = with_probes(false),
                     .input = input, .draw = draw}};
    shots::Register{{.name = name + ".narrow", .width = 1024, .height = 700, .frames = frames,
                     .setup = with_probes(true), .input = input, .draw = draw}};
}

// The mouse over the middle of the workspace, the wheel turned `notches` at `frame`.
void wheel_at_frame(ImGuiIO& io, int frame, int at, float notches, bool shift = false) {
    io.KeyShift = shift && frame == at;
    io.MouseWheel = frame == at ? notches : 0.0f;
}

// Over a probed widget (at its left quarter, `dy` below its top), the wheel turned with Shift.
void sideways_over(const char* probe, ImGuiIO& io, int frame, int at, float notches, float dy = 60.0f) {
    auto r = WidgetProbe::instance().find(probe);
    if (!r) return;
    if (frame >= at - 1) io.MousePos = ImVec2(r->min.x + 40.0f, r->min.y + dy);
    wheel_at_frame(io, frame, at, notches, true);
}

void open_solar42(StudioApp& app, std::uint8_t view) {
    load_solar42_faceplate_now(app.solar42_editor,
                               {app.file_path("assets/textures"), app.file_path("../assets/textures")});
    app.workspace = Workspace::Solar42;
    app.solar42_editor.show_photo = true;
    app.solar42_editor.view = view;
}

// Press and release on a probed widget: hover at `at`, press at `at + 1`, release at `at + 2`.
void click(const char* probe, int at, int frame, ImGuiIO& io) {
    auto r = WidgetProbe::instance().find(probe);
    if (!r || frame < at || frame > at + 2) return;
    io.MousePos = r->centre();
    io.MouseDown[0] = frame == at + 1;
}

using Bytes = std::vector<std::uint8_t>;
void put32(Bytes& b, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) b.push_back(std::uint8_t(v >> s));
}
Bytes named(const std::string& name) {
    Bytes b = {0x00, 0xFF, 0x03, std::uint8_t(name.size())};
    for (char c : name) b.push_back(static_cast<std::uint8_t>(c));
    return b;
}

// A format-1 file: a tempo track at 96 BPM, then a lead and a bass with a few notes each.
std::string write_three_track_file(const StudioApp& app) {
    const std::string path = app.file_path("Evening Trio.mid").string();
    Bytes conductor = named("Conductor");
    conductor.insert(conductor.end(), {0x00, 0xFF, 0x51, 0x03, 0x09, 0x89, 0x68, 0x00, 0xFF, 0x2F, 0x00});
    Bytes lead = named("Lead Piano"), bass = named("Left Hand Bass");
    for (std::uint8_t k : {72, 74, 76, 79, 77, 76, 74, 72}) lead.insert(lead.end(), {0x00, 0x90, k, 96, 0x83, 0x60, 0x80, k, 0});
    for (std::uint8_t k : {36, 43, 41, 36}) bass.insert(bass.end(), {0x00, 0x90, k, 90, 0x8F, 0x00, 0x80, k, 0});
    for (Bytes* t : {&lead, &bass}) t->insert(t->end(), {0x00, 0xFF, 0x2F, 0x00});
    Bytes file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 3, 0x01, 0xE0};
    for (const Bytes* t : {&conductor, &lead, &bass}) {
        file.insert(file.end(), {'M', 'T', 'r', 'k'});
        put32(file, std::uint32_t(t->size()));
        file.insert(file.end(), t->begin(), t->end());
    }
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    return path;
}

struct Init {
    Init() {
        // Scrolled to the end: the mixer's strips whole, Pan sliders and M / S buttons in view.
        three("reach.solar42.parameters.end", [](StudioApp& app) { open_solar42(app, 2); },
              [](StudioApp&, int frame, ImGuiIO& io) {
                  io.MousePos = ImVec2(io.DisplaySize.x * 0.3f, io.DisplaySize.y - 120.0f);
                  wheel_at_frame(io, frame, 3, -80.0f);
              });

        // The faceplate scrolled down into view and, where it is wider than the room, sideways to
        // its right edge: the joystick, the outputs and the badge.
        three("reach.solar42.faceplate.right", [](StudioApp& app) { open_solar42(app, 0); },
              [](StudioApp&, int frame, ImGuiIO& io) {
                  if (frame <= 3) {
                      io.MousePos = ImVec2(200.0f, 300.0f);
                      wheel_at_frame(io, frame, 3, -2.6f);
                  } else {
                      sideways_over("solar42.faceplate", io, frame, 7, -40.0f);
                  }
              },
              16);

        three("reach.studio.faceplate.right",
              [](StudioApp& app) {
                  app.workspace = Workspace::ZororuExo;
                  app.song_mode = false;
                  app.studio_panel.wait_for_pictures = true;
              },
              [](StudioApp&, int frame, ImGuiIO& io) {
                  if (frame <= 3) {
                      io.MousePos = ImVec2(200.0f, 400.0f);
                      wheel_at_frame(io, frame, 3, -2.0f);
                  } else {
                      sideways_over("studio.faceplate", io, frame, 7, -40.0f);
                  }
              },
              16,
              [](StudioApp& app, int frame) {
                  if (frame != 0) return;
                  auto it = app.studio_panel.studio_states.find(static_cast<std::uint8_t>(StudioKind::ZororuExo));
                  if (it != app.studio_panel.studio_states.end()) it->second.view.faceplate_view = true;
              });

        // Two bars of steps, the grid scrolled into view: a hit on the last step of each row.
        three("reach.darbuka.steps32",
              [](StudioApp& app) {
                  app.workspace = Workspace::Darbuka;
                  auto& ed = app.darbuka_editor;
                  ed.step_count = 32;
                  ed.pattern.length_ticks = 3840;
                  for (std::uint8_t s = 0; s < 5; ++s) {
                      lyrabox::DarbukaHitEvent h;
                      h.id = ed.pattern.next_id++;
                      h.stroke = lyrabox::DarbukaStroke(s);
                      h.tick = (31u - s) * 120u;
                      h.velocity = 100;
                      ed.pattern.hits.push_back(h);
                  }
              },
              [](StudioApp& app, int frame, ImGuiIO& io) {
                  io.MousePos = ImVec2(300.0f, io.DisplaySize.y - 150.0f);
                  const float notches = app.ai.sidebar_open ? -4.8f : io.DisplaySize.y < 800.0f ? -3.6f : -2.6f;
                  wheel_at_frame(io, frame, 3, notches);
              });

        // The sound panel opened by its arrow where the page is short: the grid keeps its least
        // height and the page scrolls to the keyboard.
        three("reach.piano_roll.panel_open", [](StudioApp& app) {
            app.workspace = Workspace::PianoRoll;
            app.note_editor.sound_panel_open = true;
        });

        // Long status lines cut to their row, the view below where it always is.
        three("reach.transport.status.long", [](StudioApp& app) {
            app.workspace = Workspace::PianoRoll;
            app.note_editor_dialogs.set_status(
                "Import error: Failed to read file: /home/musician/Projects/2024 Evening Sessions/Takes/Night Drive "
                "(final mix, second try).mid: No such file or directory",
                0.0f, 1.0e9f);
        });
        three("reach.playlist.status.long", [](StudioApp& app) {
            app.workspace = Workspace::Playlist;
            app.playlist_view.import_status = TimedStatus{
                "Imported 3 tracks from Evening Trio.mid into 'Grand Piano', 'Zororu Studio 1' and 'Solar 42 Drone' "
                "lanes at 96.0 BPM",
                1.0e9};
        });

        // A three-track file inspected: the whole summary and the Import button inside the window.
        three("reach.midi_import.three_tracks",
              [](StudioApp& app) {
                  app.workspace = Workspace::PianoRoll;
                  app.note_editor_dialogs.midi_path = write_three_track_file(app);
              },
              [](StudioApp&, int frame, ImGuiIO& io) { click("transport.import", 3, frame, io); });

        // Notes of an opened pattern past the loop's end, drawn where the loop plays them: one a
        // loop further on, one running over the end into the next pass.
        three("reach.solar42.notes.folded", [](StudioApp& app) {
            open_solar42(app, 1);
            auto note = [](std::uint64_t id, std::uint8_t key, std::uint32_t start, std::uint32_t length) {
                lyrabox::Note n;
                n.id = id;
                n.pitch = key;
                n.start_tick = start;
                n.duration_tick = length;
                n.velocity = 100;
                return n;
            };
            app.solar42_editor.notes = {note(1, 62, 0, 960), note(2, 69, 3840 + 960, 960), note(3, 74, 3840 + 2400, 480),
                                        note(4, 57, 3360, 960), note(5, 66, 2 * 3840 + 1920, 1440)};
        });

        // The "More Studios" list and the playlist's MIDI import window, each as tall as its rows.
        three("reach.menu.more_studios", [](StudioApp& app) { app.workspace = Workspace::Playlist; },
              [](StudioApp&, int frame, ImGuiIO& io) { click("menu.more", 3, frame, io); });
        three("reach.playlist.midi_import", [](StudioApp& app) {
            app.workspace = Workspace::Playlist;
            app.playlist_view.import_window_open = true;
        });

        // The faceplate chosen, then the 3D view again from the toolbar's tab.
        three("reach.studio.device.back",
              [](StudioApp& app) {
                  app.workspace = Workspace::Fluxa;
                  app.song_mode = false;
                  app.studio_panel.wait_for_pictures = true;
              },
              [](StudioApp&, int frame, ImGuiIO& io) {
                  click("device_tab_faceplate", 3, frame, io);
                  click("device_tab_3d", 8, frame, io);
                  if (frame > 10) io.MousePos = ImVec2(io.DisplaySize.x - 60.0f, io.DisplaySize.y - 20.0f);
              },
              16);
    }
} init;

}  // namespace
