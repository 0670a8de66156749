#include "MenuDriver.h"

#include "engine/Window.h"

using namespace testing;

namespace {

constexpr int kFrames = 240;

// The menu's loops keep moving under every popup, so a frame drawn only where it changed must look as one drawn whole.
// A whole drawing leaves the next frame to be drawn whole, so every other frame is drawn in parts and then compared.
TEST(MenuPictures, AFrameDrawnInPartsOverTheMovingMenuLooksAsOneDrawnWhole) {
    const std::pair<const char*, bool> screens[] = {
        {"", false},          {"btn_power", true}, {"main_bt_quest", true},
        {"btn_option", true}, {"mode_shop", true}, {"mode_ball", true},
    };
    MenuDriver game(MenuDriver::playerAt(MenuDriver::kAllTabsOpen));
    const std::unique_ptr<engine::Window> window = engine::Window::openOffscreen({720, 1280});
    for (const auto& [opener, closes] : screens) {
        SCOPED_TRACE(opener);
        if (*opener)
            game.tapButton(opener);
        game.wait(1);
        int inParts = 0;
        for (int frame = 0; frame < kFrames; ++frame) {
            game.step();
            if (!window->present() || frame % 2 == 0 || window->drewWhole())
                continue;
            ++inParts;
            const std::optional<engine::Image> shown = window->shown();
            ASSERT_TRUE(shown);
            ASSERT_TRUE(window->capture().pixels == shown->pixels) << "frame " << frame;
        }
        EXPECT_GT(inParts, 0);
        if (closes)
            game.back();
        game.wait(1);
        ASSERT_TRUE(game.findButton("mode_classic"));
    }
}

} // namespace
