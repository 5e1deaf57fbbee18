// The six drum pictures (four shells, two heads), drawn by our own code at 1024 x 1024; a file of
// the same name under the textures folder replaces one. Shell pictures map across the front of
// the body (u left to right) and down it (v from the rim to the foot); head pictures hold the
// skin in a disc of radius 0.46 around the middle.
#pragma once

#include <array>
#include <filesystem>
#include <string_view>

#include "platform/image.h"
#include "ui/darbuka/darbuka_editor_state.h"

namespace lyrabox::ui {

struct DrumPictureInfo {
    std::string_view name;  // texture name
    std::string_view file;  // under the textures folder
};

inline constexpr std::array<DrumPictureInfo, kDrumTextureCount> kDrumPictures = {{
    {"darbuka_egyptian_shell", "egyptian_aluminum.jpg"},
    {"darbuka_turkish_shell", "turkish_copper.jpg"},
    {"darbuka_clay_shell", "clay_ceramic.jpg"},
    {"darbuka_arabian_shell", "arabian_brass.jpg"},
    {"darbuka_mylar_head", "mylar_head.jpg"},
    {"darbuka_fish_head", "fish_skin_head.jpg"},
}};

inline constexpr int kDrumPictureSize = 1024;

// Our own picture for a slot, `size` pixels square.
platform::RgbaImage drum_picture(DrumTexture which, int size = kDrumPictureSize);

// The stand-in when no picture can be had: 128 x 64, hue across, dark and clear at the top to
// full colour at the bottom.
platform::RgbaImage texture_test_pattern();

// The picture of a slot: the file under `folder` when it reads as an image, else our own, else
// the test pattern.
platform::RgbaImage darbuka_picture(DrumTexture which, const std::filesystem::path& folder);

// Makes a texture of the slot's picture; null without a GPU.
void* load_embedded_texture(DrumTexture which, const std::filesystem::path& folder);

// Fills the editor's texture slots the first time the drum is shown, releasing any handle held
// in the other slots. The pictures are made on a worker, so the first frames draw the drum flat;
// without a GPU nothing is made at all.
void load_drum_textures(DarbukaEditorState& editor, const std::filesystem::path& folder);

// The same, waiting for the pictures (screenshots).
void load_drum_textures_now(DarbukaEditorState& editor, const std::filesystem::path& folder);

}  // namespace lyrabox::ui
