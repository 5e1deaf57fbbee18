// Hooks of the shell's windows and services, called by start-up and the frame update in their
// fixed places: the rich-presence thread and this frame's activity, the splash, the close request,
// the shortcut help and the floating windows in their fixed order.
#include <imgui.h>

#include <cstdio>
#include <cstdlib>

#include "services/discord_rpc.h"
#include "services/presence_state.h"
#include "ui/piano_roll/midi_import_window.h"
#include "ui/piano_roll/preset_window.h"
#include "ui/shell/close_dialog.h"
#include "ui/shell/settings_window.h"
#include "ui/shell/shortcut_help.h"
#include "ui/shell/splash_pictures.h"
#include "ui/shell/splash_view.h"
#include "ui/shell/studio_app.h"
#include "ui/shell/update_window.h"
#include "ui/widgets/theme.h"

namespace lyrabox::ui {
namespace {

// Uploads the named picture into an empty slot; the slot stays empty (and is tried again next
// frame) while no texture can be made.
void load_splash_texture(std::optional<unsigned>& slot, std::string_view name) {
    if (slot) return;
    const unsigned tex = platform::upload_texture(splash_picture(name));
    if (tex != 0) slot = tex;
}

std::optional<ImTextureID> texture_id(const std::optional<unsigned>& slot) {
    if (!slot) return std::nullopt;
    return reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(*slot));
}

}  // namespace

void StudioApp::start_presence() {
    presence.updates = std::make_shared<PresenceChannel>();
    if (!start_presence_thread(presence.updates, presence.enabled, presence.status,
                               presence_config_from_environment())) {
        std::fputs("failed to spawn thread\n", stderr);
        std::exit(1);
    }
}

void StudioApp::draw_splash(float elapsed) {
    load_splash_texture(splash.logo_texture, "splash_logo");
    load_splash_texture(splash.icon_texture, "splash_icon");
    SplashInputs in;
    in.elapsed = elapsed;
    in.progress = splash.progress;
    in.logo = texture_id(splash.logo_texture);
    in.icon = texture_id(splash.icon_texture);
    in.font = [this](float px) { return font(px); };
    in.bold_font = [this](float px) { return font(px, true); };
    if (platform::ShellFrame* f = shell_frame()) show_splash(in, *f);
}

void StudioApp::presence_step() { send_presence(presence, workspace, ai.sidebar_open, project); }

void StudioApp::close_request_step(platform::ShellFrame& frame) {
    ui::close_request_step(project.modified, frame, close_dialog_open);
}

void StudioApp::shortcut_help_window() { ui::shortcut_help_window(shortcuts_open); }

void StudioApp::shell_windows() {
    // The note editor's MIDI import and preset windows first; both may be open together.
    NoteEditorPanelState& panel = note_editor_dialogs;
    if (panel.show_midi_import) {
        const std::uint64_t clip = sequencer.clip_generation;
        midi_import_window(panel, sequencer, *sink, since_start(), view_fonts());
        // An import replaced the working clip: the grid shows it where it is.
        if (sequencer.clip_generation != clip) note_editor.reveal_pending = true;
    }
    if (panel.show_preset_settings) {
        const std::int64_t unix_ms = env_.wall_unix_nanos() / 1'000'000;
        preset_settings_window(panel, sequencer, since_start(), unix_ms, view_fonts());
    }
    if (platform::ShellFrame* f = shell_frame())
        close_dialog_window(project, close_dialog_open, *f, [this] { return save_with_takes(); });
    if (close_dialog_open) new_project_dialog_open = false;  // one question at a time: the close's
    unsaved_dialog_window(new_project_question(), project, new_project_dialog_open, [this] { return save_with_takes(); },
                          [this] { replace_with_new_project(); }, escape_);
    show_update_window(updater);
    // A settings write that fails is said in the status line, as a failed autosave is.
    const auto save = [this](const AppSettings& s) {
        const SaveResult r = save_settings(s, file_path(kSettingsFileName));
        if (!r.ok()) save_status = {{"Autosave failed: " + r.error, now()}};
    };
    if (settings_window(settings_open, settings_tab, settings, presence, save)) apply_theme(settings.theme);
}

}  // namespace lyrabox::ui
