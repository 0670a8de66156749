/*
 * Sends touches, keys and wheel turns to a scene and checks which nodes react. Buttons add their
 * names to pressed, so its contents give both the number and the order of the taps that counted.
 * The table tests drag lists of 3400 rows and check their offset and the rows they keep.
 */
#include "SceneTest.h"

#include "engine/Button.h"
#include "engine/TableView.h"

using namespace engine;
using testing::ElementsAre;

namespace {

constexpr Vec2 kSpot{200, 300};

class Input : public SceneTest {
protected:
    // The button is 100 by 100 around kSpot. The returned item sits in a Menu of its own, which
    // carries the z order and the position.
    MenuItem* addButton(Node* parent, const std::string& name, int z = 0) {
        MenuItem* item = MenuItem::create(LayerColor::create({}, {100, 100}), nullptr,
                                          [this, name](MenuItem*) { pressed.push_back(name); });
        parent->addChild(Menu::createWithItem(item), z)->setPosition(kSpot);
        return item;
    }

    std::vector<std::string> pressed;
};

TEST_F(Input, TheTopmostVisibleEnabledButtonTakesTheTap) {
    Node* popup = addNode();
    popup->setLocalZOrder(2);
    addButton(popup, "popup");
    MenuItem* middle = addButton(scene(), "middle", 1);
    addButton(scene(), "bottom");

    tap(kSpot);
    popup->setVisible(false);
    tap(kSpot);
    middle->setEnabled(false);
    tap(kSpot);
    // The button reaches 50 to each side of kSpot, so a tap 51 to the right hits nothing and adds
    // no fourth name.
    tap(kSpot + Vec2{51, 0});
    EXPECT_THAT(pressed, ElementsAre("popup", "middle", "bottom"));
}

TEST_F(Input, HitTestsFollowScaleAndRotation) {
    Node* holder = addNode();
    addButton(holder, "turned");
    holder->setRotation(90);
    holder->setScale(0.5f);
    // Half of (200, 300) is (100, 150). A quarter turn clockwise makes it (150, -100), and the
    // holder's position moves it to (150, 400). The half width shrinks from 50 to 25, so 24 to the
    // right hits and 26 misses, as does kSpot itself.
    holder->setPosition({0, 500});
    tap(kSpot);
    tap({150 + 24, 400});
    tap({150 + 26, 400});
    EXPECT_THAT(pressed, ElementsAre("turned"));
}

TEST_F(Input, AnItemOutlivesACallbackThatRemovesItsPopup) {
    Node* popup = addNode();
    const WeakRef<MenuItem> item = addButton(popup, "");
    EXPECT_NE(item->getTag(), 0);
    // The callback removes its own button and replaces itself, then still uses its captured name.
    // Item and callback must therefore live until it returns, and the item must be gone
    // afterwards.
    item->setCallback([&, name = std::string(100, 'x')](MenuItem* sender) {
        popup->removeFromParent();
        sender->setCallback({});
        pressed.push_back(name);
    });
    tap(kSpot);
    EXPECT_THAT(pressed, ElementsAre(std::string(100, 'x')));
    EXPECT_FALSE(item);
}

TEST_F(Input, APressDoesNotCountUnderALaterPopupAndASecondFingerDoesNotSlipThrough) {
    addButton(scene(), "game");
    touch(TouchPhase::Began, kSpot);
    addButton(scene(), "popup", 1);
    touch(TouchPhase::Ended, kSpot);

    touch(TouchPhase::Began, kSpot);
    // The first finger still rests on the popup. The second one's tap must not reach the game
    // button underneath.
    tap(kSpot, 1);
    touch(TouchPhase::Ended, kSpot);
    EXPECT_THAT(pressed, ElementsAre("popup"));
}

TEST_F(Input, APressCountsOnlyWhereItEndsAndIfNothingCoveredItMeanwhile) {
    const auto addSelfButton = [this] {
        auto* button = scene()->addChild(create<Button>());
        button->setContentSize({100, 100});
        button->setPosition(kSpot);
        button->setClickCallback([this](Button*) { pressed.emplace_back("self"); });
        return button;
    };
    // Both kinds of button must keep the same rules. The menu entry returns the Menu, not the
    // item, so that removing it takes the whole button away.
    const std::vector<std::pair<std::string, std::function<Node*()>>> kinds{
        {"menu", [this] { return addButton(scene(), "menu")->getParent(); }}, {"self", addSelfButton}};
    for (const auto& [name, add] : kinds) {
        pressed.clear();
        Node* button = add();
        // The lift comes from off the window, with no move before it.
        touch(TouchPhase::Began, kSpot);
        touch(TouchPhase::Ended, {-40, -40});
        // A popup comes and goes while the finger rests.
        touch(TouchPhase::Began, kSpot);
        Node* popup = addNode();
        popup->setLocalZOrder(1);
        addButton(popup, "popup");
        // The popup stays for a step and is gone before the lift, so the press must remember that
        // it was covered.
        step();
        popup->removeFromParent();
        touch(TouchPhase::Ended, kSpot);

        tap(kSpot);
        EXPECT_THAT(pressed, ElementsAre(name));
        button->removeFromParent();
    }
}

TEST_F(Input, ASceneThatIsBeingReplacedHearsNoMore) {
    scene()->addKeyListener([&](Key) {
        pressed.emplace_back("back");
        director.replaceScene(Scene::create());
    });
    // Both keys are waiting before the first is handled, so the second comes when the scene has
    // already asked to be replaced.
    director.postKey(Key::Back, false);
    director.postKey(Key::Back, false);
    step(2);
    EXPECT_THAT(pressed, ElementsAre("back"));
}

struct Rows : TableViewDataSource {
    int numberOfCellsInTableView(TableView*) override { return 3400; }
    Size tableCellSizeForIndex(TableView*, int) override { return {400, 100}; }
    Node* tableCellAtIndex(TableView*, int) override { return Node::create(); }
    virtual ~Rows() = default;
};

TEST_F(Input, ATableHoldsOnlyItsVisibleRowsAndCoastsAfterADrag) {
    Rows rows;
    TableView* table = scene()->addChild(TableView::create(&rows, {400, 450}, TableView::FillOrder::BottomUp));
    table->reloadData();
    EXPECT_EQ(table->getContainer()->getChildrenCount(), 5);

    touch(TouchPhase::Began, {200, 400});
    for (int i = 1; i <= 10; ++i)
        touch(TouchPhase::Moved, {200, 400 - 20.0f * i});
    touch(TouchPhase::Ended, {200, 200});
    step(300);
    const float rest = table->getContentOffset();
    EXPECT_LT(rest, -500);
    EXPECT_EQ(table->cellAtIndex(0), nullptr);
    // A view of 450 shows parts of at most six rows of 100: scrolled by 80, it has 20 of the
    // first, four whole rows and 30 of the sixth.
    EXPECT_LE(table->getContainer()->getChildrenCount(), 6);

    director.postWheel(kSpot, -1);
    step();
    EXPECT_GT(table->getContentOffset(), rest);
    // Far beyond the end, so the offset must stop where the top of the last row meets the top of
    // the view: 450 - 340000 = -339550.
    table->setContentOffset(-1e9f);
    EXPECT_EQ(table->cellAtIndex(3399)->convertToWorldSpace({0, 100}).y, 450);
}

TEST_F(Input, ATopDownTableStartsAtItsTopAndSpringsBack) {
    Rows rows;
    TableView* table = scene()->addChild(TableView::create(&rows, {400, 450}, TableView::FillOrder::TopDown));
    table->reloadData();
    touch(TouchPhase::Began, {200, 400});
    touch(TouchPhase::Moved, {200, 200});
    // At rest the first row's lower edge is at 450 - 100 = 350. The drag pulls it below that, and
    // after the release it must return to exactly 350.
    EXPECT_LT(table->cellAtIndex(0)->convertToWorldSpace({}).y, 350);
    touch(TouchPhase::Ended, {200, 200});
    step(60);
    EXPECT_EQ(table->cellAtIndex(0)->convertToWorldSpace({}).y, 350);
}

} // namespace
