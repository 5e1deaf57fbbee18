/*
 * Draws the settings window anew each frame from the current AppSettings. settings_window sets up
 * the frame, show_settings_window draws the tab row and hands over to theme_tab or discord_tab,
 * and both build their framed blocks with card. A click first changes the AppSettings in place and
 * then passes the whole object to the save callback, if there is one. A theme choice travels back
 * to the caller through theme_applied, while the presence switch is also stored in the flag shared
 * with the presence thread.
 */
#include "ui/shell/settings_window.h"

#include <imgui.h>

#include <string>
#include <vector>

#include "ui/widgets/icons.h"
#include "ui/widgets/text_styles.h"
#include "ui/widgets/theme.h"
#include "ui/widgets/widget_probe.h"

namespace lyrabox::ui {
namespace {

ImVec4 rgb(int r, int g, int b) { return ImVec4(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f); }
ImU32 col(Rgb c) { return IM_COL32(c.r, c.g, c.b, 255); }
ImVec4 vec(Rgb c) { return rgb(c.r, c.g, c.b); }

// The style's item spacing comes on top of h, so the visible distance is larger than the number
// given.
void gap(float h) { ImGui::Dummy(ImVec2(0.0f, h)); }

void separator() {
    gap(3.0f);
    ImGui::Separator();
    gap(3.0f);
}

// The text is drawn unformatted, so a percent sign in it is not read as a format.
void coloured(const ImVec4& c, const std::string& text) {
    ImGui::PushStyleColor(ImGuiCol_Text, c);
    ImGui::TextUnformatted(text.c_str());
    ImGui::PopStyleColor();
}

// A heading here is size 14 and strong.
void heading(const char* text) { heading_text(text, ImVec4(1, 1, 1, 1), 14.0f); }

// A wrap position of 0 means the right edge of the window's content.
void note(const char* text) {
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    ImGui::PushTextWrapPos(0.0f);
    ImGui::TextUnformatted(text);
    ImGui::PopTextWrapPos();
    ImGui::PopStyleColor();
}

bool tab_button(const std::string& label, bool selected, const char* probe) {
    ImGui::PushStyleColor(ImGuiCol_Text, selected ? rgb(255, 255, 255) : rgb(160, 160, 160));
    ImGui::PushStyleColor(ImGuiCol_Button, selected ? rgb(0, 140, 200) : rgb(25, 30, 40));
    const bool clicked = ImGui::Button(label.c_str());
    state_border();
    ImGui::PopStyleColor(2);
    probe_item(probe);
    return clicked;
}

// A framed block across the available width: margin 12, corners 8. `body` draws inside.
void card(Rgb fill, Rgb border, float border_width, const std::function<void(float inner_right)>& body) {
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const ImVec2 start = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    // The frame belongs under the body, but its height is known only after the body is laid out.
    // So the body is drawn first into channel 1, the frame afterwards into channel 0, and the
    // merge puts channel 0 beneath. Channel splits on one draw list don't nest, so a body must not
    // call card itself.
    dl->ChannelsSplit(2);
    dl->ChannelsSetCurrent(1);
    ImGui::SetCursorScreenPos(ImVec2(start.x + 12.0f, start.y + 12.0f));
    ImGui::BeginGroup();
    // The body receives its right limit as a screen coordinate: in a card 540 wide that starts at
    // x = 100, it is 628.
    body(start.x + width - 12.0f);
    ImGui::EndGroup();
    // Right after EndGroup the last item is the whole group, so this is the lowest point the body
    // reached, plus the margin. An item placed between the two calls would break the measurement.
    const float bottom = ImGui::GetItemRectMax().y + 12.0f;
    dl->ChannelsSetCurrent(0);
    dl->AddRectFilled(start, ImVec2(start.x + width, bottom), col(fill), 8.0f);
    dl->AddRect(start, ImVec2(start.x + width, bottom), col(border), 8.0f, 0, border_width);
    dl->ChannelsMerge();
    // The body left the cursor indented by the margin. Going back to the left edge and placing an
    // empty item of full width makes the layout count the card as one block, with what follows
    // below it.
    ImGui::SetCursorScreenPos(ImVec2(start.x, bottom));
    ImGui::Dummy(ImVec2(width, 0.0f));
}

void theme_tab(AppSettings& settings, bool& theme_applied, const SaveSettings& save) {
    heading("Choose DAW Visual Theme:");
    note("Switch color palette and accent stylings in real-time.");
    gap(8.0f);
    // The index serves as the Theme value and as the position in kThemeNames, so the two must keep
    // the same order, and a fourth theme needs this bound raised.
    for (std::uint8_t i = 0; i < 3; ++i) {
        const Theme theme = static_cast<Theme>(i);
        const ThemeInfo& info = theme_info(theme);
        const bool selected = settings.theme == theme;
        // The buttons in the cards share the label "Apply Theme". Without an id of its own for
        // each card they would collide and clicks would go astray.
        ImGui::PushID(i);
        card(selected ? Rgb{24, 30, 42} : Rgb{18, 22, 28}, selected ? info.accent : Rgb{45, 52, 65},
             selected ? 2.0f : 1.0f, [&](float right) {
            // Right side first, to know where the left column must wrap.
            const std::string badge = with_icon(0xE182, "Selected");
            const ImGuiStyle& st = ImGui::GetStyle();
            // Adding the frame padding on both sides gives the width the button will take, which
            // must be known before it is drawn because it is aligned to the right.
            const float action_w = selected ? ImGui::CalcTextSize(badge.c_str()).x
                                            : ImGui::CalcTextSize("Apply Theme").x + st.FramePadding.x * 2.0f;
            const float action_x = right - action_w;
            // Four cells of 16 with three gaps of 2 take 70, and 10 more separate them from the
            // action. With action_x at 438 the swatches start at 358.
            const float swatches_x = action_x - 10.0f - 4.0f * 16.0f - 3.0f * 2.0f;
            const ImVec2 top = ImGui::GetCursorScreenPos();

            ImGui::PushTextWrapPos(swatches_x - 8.0f - ImGui::GetWindowPos().x);
            coloured(vec(info.accent), std::string(info.shown_as));
            if (selected) {
                ImGui::SameLine();
                coloured(rgb(80, 230, 130), "(Active)");
            }
            gap(2.0f);
            note(std::string(info.description).c_str());
            ImGui::PopTextWrapPos();
            // Remembers where the left column ended, since the right side is drawn next from the
            // top again.
            const ImVec2 after = ImGui::GetCursorScreenPos();

            ImGui::SetCursorScreenPos(ImVec2(action_x, top.y));
            if (selected) {
                coloured(rgb(80, 230, 130), badge);
                probe_item("settings.theme_selected");
            } else {
                const bool apply = ImGui::Button("Apply Theme");
                state_border();
                probe_item(("settings.apply." + std::string(kThemeNames[i])).c_str());
                if (apply) {
                    // The theme is set before saving because save receives the whole settings
                    // object. The flag is raised even without a save callback, so the caller still
                    // restyles.
                    settings.theme = theme;
                    if (save) save(settings);
                    theme_applied = true;
                }
            }
            ImDrawList* dl = ImGui::GetWindowDrawList();
            for (int k = 0; k < 4; ++k) {
                // Steps of 18 are a cell of 16 plus its gap of 2, and the centre lies 8 into the
                // cell. From a start of 358 the last centre is 358 + 54 + 8 = 420.
                const ImVec2 c(swatches_x + float(k) * 18.0f + 8.0f, top.y + 8.0f + 2.0f);
                dl->AddCircleFilled(c, 7.0f, col(info.swatches[std::size_t(k)]));
                dl->AddCircle(c, 7.0f, IM_COL32(70, 80, 95, 255), 0, 1.0f);
            }
            // The card must enclose the taller side. The minimum of 20 clears the swatches, whose
            // circles reach 17 below the top, when the left column is shorter. The empty item then
            // closes the group at this height.
            ImGui::SetCursorScreenPos(ImVec2(top.x, std::max(after.y, top.y + 20.0f)));
            ImGui::Dummy(ImVec2(0.0f, 0.0f));
        });
        ImGui::PopID();
        gap(6.0f);
    }
}

void discord_tab(AppSettings& settings, PresenceLink& presence, const SaveSettings& save) {
    std::vector<std::string> labels;
    bool detected = false;
    if (presence.status) {
        // The presence thread shares this status, so it is copied under the lock and drawn from
        // the copies, which keeps the lock short. Without a status the tab behaves as if no client
        // was found.
        std::lock_guard<std::mutex> g(presence.status->lock);
        labels = presence.status->value.client_labels;
        detected = presence.status->value.detected;
    }
    heading("Discord Rich Presence (RPC)");
    note("Broadcasting live session details (project, tempo, studio activity) to Discord.");
    gap(10.0f);
    if (detected) {
        card({18, 32, 24}, {40, 140, 70}, 1.0f, [&](float) {
            coloured(rgb(80, 230, 130), glyph(0xE184));
            ImGui::SameLine(0.0f, 6.0f);
            ImGui::BeginGroup();
            coloured(rgb(80, 230, 130), "Discord Client Detected");
            std::string joined;
            for (const std::string& l : labels) joined += (joined.empty() ? "" : ", ") + l;
            // A client can be detected while the label list is empty; the line then still names
            // something.
            if (joined.empty()) joined = "Discord";
            ImGui::TextUnformatted(("Active pipes: " + joined + " (broadcasting simultaneously)").c_str());
            probe_item("settings.discord_pipes");
            ImGui::EndGroup();
        });
    } else {
        card({34, 22, 16}, {180, 70, 40}, 1.0f, [&](float) {
            coloured(rgb(240, 60, 60), glyph(0xE4E2));
            ImGui::SameLine(0.0f, 6.0f);
            ImGui::BeginGroup();
            coloured(rgb(255, 150, 40), "Discord not found");
            coloured(rgb(255, 180, 90), "No active Discord, Discord PTB, or Discord Canary client detected running.");
            ImGui::EndGroup();
        });
    }
    gap(12.0f);
    if (!detected) {
        // The disabled box is bound to a local that is off, so it shows no tick whatever the
        // setting is. The stored choice stays untouched and shows again once a client is detected.
        bool off = false;
        ImGui::BeginDisabled();
        ImGui::Checkbox("Enable Discord Rich Presence", &off);
        probe_item("settings.discord_enable");
        ImGui::EndDisabled();
        gap(4.0f);
        note("Launch Discord on this machine to automatically activate Rich Presence.");
    } else {
        bool on = settings.discord_rpc_enabled;
        const bool changed = ImGui::Checkbox("Enable Discord Rich Presence (cast to all detected clients)", &on);
        probe_item("settings.discord_enable");
        if (changed) {
            // The setting changes first so that save writes the new value; the atomic flag then
            // tells the running thread. Either step is skipped when its target is absent.
            settings.discord_rpc_enabled = on;
            if (save) save(settings);
            if (presence.enabled) presence.enabled->store(on);
        }
        gap(4.0f);
        note("Automatically connects to Discord Stable, PTB, and Canary simultaneously.");
    }
    gap(12.0f);
    separator();
    gap(6.0f);
    heading("Activity Information Shared:");
    note("\u2022 Current DAW Workspace (Piano Roll, Darbuka Studio, Solar 42, Clarinet, Flute, Playlist)");
    note("\u2022 Project BPM, Track Count, and Elapsed Session Time");
    note("\u2022 Official Quorvane DAW Icon & Assets");
}

}  // namespace

void show_settings_window(std::uint8_t& settings_tab, AppSettings& settings, bool& theme_applied,
                          PresenceLink& presence, const SaveSettings& save) {
    // Any value other than 1 counts as the theme tab, here and in the choice of body below, so an
    // unexpected number still shows a page.
    if (tab_button(with_icon(0xE6C8, "Theme & Appearance"), settings_tab != 1, "settings.tab.theme")) settings_tab = 0;
    ImGui::SameLine(0.0f, 4.0f);
    if (tab_button(with_icon(0xE16C, "Discord RPC"), settings_tab == 1, "settings.tab.discord")) settings_tab = 1;
    gap(8.0f);
    separator();
    gap(8.0f);
    if (settings_tab != 1) theme_tab(settings, theme_applied, save);
    else discord_tab(settings, presence, save);
}

bool settings_window(bool& settings_open, std::uint8_t& settings_tab, AppSettings& settings,
                     PresenceLink& presence, const SaveSettings& save) {
    if (!settings_open) return false;
    bool window_open = true;
    bool theme_applied = false;
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(vp->GetCenter(), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    const ImGuiStyle& st = ImGui::GetStyle();
    // The 540 by 420 is the content area, so the padding and the title bar, which is one frame
    // height, are added. With a padding of 8 and a frame height of 19 the window becomes 556 by
    // 455.
    ImGui::SetNextWindowSize(ImVec2(540.0f + st.WindowPadding.x * 2.0f,
                                    420.0f + st.WindowPadding.y * 2.0f + ImGui::GetFrameHeight()),
                             ImGuiCond_Always);
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                                   ImGuiWindowFlags_NoSavedSettings;
    // The window's identity comes from the part after the three hash signs, so the visible title
    // can change without making it a new window.
    if (begin_window("Quorvane Studio Settings###settings_window", &window_open, flags))
        show_settings_window(settings_tab, settings, theme_applied, presence, save);
    // Called whether or not the body was drawn, because each begun window must be ended.
    ImGui::End();
    settings_open = window_open;
    return theme_applied;
}

}  // namespace lyrabox::ui
