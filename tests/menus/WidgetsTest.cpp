/*
 * Puts single widgets on an empty layer and tries their limits with touches and time. The fixture
 * shows that layer in place of the menu and counts the presses of its touch areas. Scroll and hold
 * menus are tested by where, how far and with how many fingers they are touched; labels and the
 * gauge are tested by the values they pass through as frames run.
 */
#include "MenuDriver.h"

#include "menus/widgets/MYGauge.h"
#include "menus/widgets/MYLabelAtlas.h"
#include "menus/widgets/MYMenu.h"
#include "menus/widgets/ScrollMenu.h"
#include "ui/Ui.h"

using namespace engine;
using namespace testing;

namespace {

class Widgets : public Test {
protected:
    Widgets() { game.show(stage); }

    MenuItem* countingItem(Size size) {
        return ui::touchArea(size, 0, [this](MenuItem*) { ++presses; });
    }

    static MYLabelPerChar* digits(const std::string& text) {
        std::vector<std::string> images;
        // The images stand in the order of the character string below, so that image 7 is drawn
        // for '7'.
        for (int digit = 0; digit < 10; ++digit)
            images.push_back("num/snum_" + std::to_string(digit) + ".webp");
        return MYLabelPerChar::create(text, images, "0123456789", kAnchorCentre);
    }

    MenuDriver game;
    Layer* stage = Layer::create();
    int presses = 0;
};

TEST_F(Widgets, ScrollMenuPressesOnlyWithinItsBandAndWithoutWandering) {
    // A shop's menu must leave no trace on those made later.
    EXPECT_EQ(ScrollMenu::createwithShop({})->m_fTouchMaxY, 1020);
    // The item fills the whole window, so only the menu's own band can refuse a touch.
    stage->addChild(ScrollMenu::createWithItem(countingItem({720, 1280})));

    // Height, movement and presses expected. The band includes both its ends, 150 and 710, and a
    // finger may wander 30 on each axis, but not 31.
    const std::tuple<float, Vec2, int> touches[] = {{149, {}, 0}, {150, {}, 1},        {710, {}, 1},
                                                    {711, {}, 0}, {400, {30, -30}, 1}, {400, {31, 0}, 0}};
    for (const auto& [y, wander, expected] : touches) {
        presses = 0;
        game.drag({360, y}, Vec2{360, y} + wander);
        EXPECT_EQ(presses, expected) << y << " " << wander.x;
    }
}

TEST_F(Widgets, ASecondFingerDoesNotTurnAScrollIntoAPress) {
    stage->addChild(ScrollMenu::createWithItem(countingItem({720, 1280})));
    game.down({360, 200});
    game.move({360, 600});
    // The second finger tapped where the first one lies. Neither its lift nor this one may count
    // as a press, because the first finger has scrolled 400.
    game.tap({360, 600}, 1);
    game.up({360, 600});
    EXPECT_EQ(presses, 0);
}

TEST_F(Widgets, HeldMenuRepeatsWhereverTheFingerGoesAndActivatesOnce) {
    int repeats = 0;
    int ends = 0;
    MYMenu* menu = stage->addChild(MYMenu::createWithItem(countingItem({100, 100})));
    menu->settouchCallback([&](MYMenu*) { ++repeats; });
    menu->settouchCallback_End([&](MYMenu*) { ++ends; });

    game.down(ui::windowCentre());
    game.wait(0.4f);
    EXPECT_EQ(repeats, 0);
    game.tap(ui::windowCentre(), 1); // a second finger neither restarts nor ends the hold
    game.wait(0.4f);
    game.move({10, 10});
    game.up({10, 10});
    // Shows that the repeats end with the touch: at the rate of the hold, another second would
    // push the count past 12.
    game.wait(1);
    EXPECT_THAT(repeats, AllOf(Ge(8), Le(12)));
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(presses, 1);
}

TEST_F(Widgets, PerCharacterLabelLeavesAGapForStrangersAndCountsUpExactly) {
    MYLabelPerChar* label = stage->addChild(digits("12 34"));
    const Node* glyphs = label->getChildren().front();
    EXPECT_EQ(glyphs->getChildrenCount(), 4);
    // Four digits of equal width, and a gap of 5 for the space, which has no image.
    EXPECT_EQ(glyphs->getContentSize().width, 4 * ui::imageSize("num/snum_1.webp").width + 5);
    EXPECT_EQ(glyphs->getPosition(), -ui::centreOf(glyphs));

    // Counts from 0 to 100 in three steps. Thirds are cut down to 33 and 66, but the last step
    // must land on 100, not 99.
    label->setAniString(100, 3, 0);
    std::vector<std::string> shown{label->getString()};
    for (int frame = 0; frame < 60; ++frame) {
        game.step();
        // Only changes are kept, so the number of frames each value stays does not matter.
        if (label->getString() != shown.back())
            shown.push_back(label->getString());
    }
    EXPECT_THAT(shown, ElementsAre("0", "33", "66", "100"));
}

TEST_F(Widgets, AtlasLabelKeepsACellForEveryCharacter) {
    auto* label = MYLabelAtlas::create("1?2", "number/number_text_scorenum_a.webp", "0123456789", 17, 30);
    // The '?' has no picture but still takes a cell: 3 * 17 = 51.
    EXPECT_EQ(label->getContentSize(), (Size{51, 30}));
}

TEST_F(Widgets, GaugeStopsAtFullAndRunsDownAsATimer) {
    MYGauge* gauge = stage->addChild(MYGauge::createwithFileName("num/snum_0.webp", "num/snum_1.webp", 10, true));
    gauge->setPercentage(80);
    // 80 and 50 more would make 130, so the gauge must stop at 100.
    gauge->setPercentage_Ani(50);
    game.wait(0.3f);
    EXPECT_EQ(gauge->getPercentage(), 100);

    gauge->setEnableTimer(true, MYGauge::Alignment::Centre);
    gauge->startTimer();
    game.wait(4);
    gauge->pauseTimer();
    game.wait(4);
    // The timer runs 10 seconds in all, so 4 of them take 100 down to 60. The 4 seconds after the
    // pause must take nothing.
    EXPECT_NEAR(gauge->getPercentage(), 60, 1);
    EXPECT_THAT(game.missing(), IsEmpty());
}

} // namespace
