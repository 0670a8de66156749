/*
 * Builds image names from the skin, kind, colour or reward in use, and loads the game's
 * animations, images, particle effects and ball images ahead of play. An image missing from the
 * lists here is not part of that early load.
 */
#include "game/GameArt.h"

#include "core/hGameControl.h"
#include "engine/ParticleSystem.h"
#include "game/Board.h"
#include "ui/Ui.h"

#include <fmt/core.h>

namespace board {
namespace {

constexpr const char* kAnimations[] = {
    "spine/add",         "spine/ball",           "spine/ball_bonus2", "spine/ball_get", "spine/ball_get2",
    "spine/block5frame", "spine/block_triangle", "spine/boom3x3",     "spine/boom_h",   "spine/boom_v",
    "spine/frame_left",  "spine/frame_right",    "spine/frame_top",   "spine/razer_h",  "spine/razer_v",
    "spine/star",        "spine/thunder",        "spine/undo",
};

constexpr const char* kImages[] = {
    ui::kBrickDigits,
    kPointDigits,
    "game/game_btn_speedup.webp",
    "game/game_img_warning_1.webp",
    "game/game_img_waringbg.webp",
};

constexpr int kBallVariants = 5;

} // namespace

// Reads the skin at the moment of the call, so a name kept from before a change of skin still
// points to the old image.
std::string skinned(std::string_view name) {
    return fmt::format("game/{}_{}.webp", name, control().m_nSkin);
}

// The skin stands before the colour in the name, the reverse of the parameters: kind 1, colour 10,
// skin 0 gives "game_img_block1_0_10".
std::string brickFrame(int kind, int colour, int skin) {
    return fmt::format("game_img_block{}_{}_{}", kind, skin, colour);
}

std::string medalImage(int rubies) {
    return fmt::format("210931_todaymission/main/main_today_classic_get{}.webp", rubies);
}

void preloadArt() {
    for (const char* animation : kAnimations)
        ui::preloadAnimation(animation);
    for (const char* image : kImages)
        engine::Texture::load(image);
    engine::ParticleSystem::preload("effect/effect_plist_blockbreak.plist");
    engine::ParticleSystem::preload("effect/effect_plist_reblockbreak.plist");
    preloadBallArt();
}

// The variants are numbered from 1, not 0. Being separate from preloadArt, this can load another
// ball skin without going through the rest again.
void preloadBallArt() {
    for (int variant = 1; variant <= kBallVariants; ++variant)
        engine::Texture::load(control().getBallName(control().m_nBallKind, variant));
}

} // namespace board
