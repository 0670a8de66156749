/*
 * Draws the tabbed middle of the main menu: a header, two scrolling stage tables and the switch
 * between them and the today panel. selectTab saves the player's choice and hands over to
 * setTabView, which rebuilds the header and shows what belongs to the tab. The tables call back
 * into this scene for their rows, and the tab kept in a table's user data tells those callbacks
 * whose stages to list. initTableView has to run before initTabView, because setTabView draws
 * nothing until the tables exist.
 */
#include "menus/MainMenuScene.h"

#include "core/hGameControl.h"
#include "engine/Director.h"
#include "menus/MenuParts.h"
#include "menus/StageCardLayer.h"

#include <fmt/core.h>

#include <algorithm>

using namespace engine;

namespace {

constexpr int kStarLabelTag = 12;
constexpr int kHeaderTag = 19;

constexpr int kCardsPerRow = 5;
constexpr float kCardColumns[kCardsPerRow] = {0.13f, 0.315f, 0.5f, 0.685f, 0.87f};
constexpr Size kRowSize{720, 155};
constexpr Size kTableSize{700, 530};
constexpr Color4 kWellColour{0x0B, 0x0E, 0x20};
constexpr Color3 kInactiveTabColour{0xA5, 0xAE, 0xDF};

// The stages that must be within the player's reach for the other tabs to open.
constexpr int kTodayOpensAt = 101;
constexpr int kNonstopOpensAt = 201;
constexpr int kNonstopOpensEarlyAt = 51;

constexpr const char* kTodayTabSkeleton = "210931_todaymission/spain_json/tabbutton";

// How one tab looks in the header. The header picture is used while the tab is chosen, the lock
// picture while it is closed, and the caption in both states.
struct TabLook {
    float shareX; // of the header's width
    const char* header;
    const char* caption;
    const char* lock;
};

// By _tabKind.
constexpr TabLook kTabs[] = {
    {0.19f, "turn", "stages", ""}, {0.81f, "realtime", "live", "unlock_200"}, {0.5f, "today", "today", "unlock_100"}};

std::string tabImage(std::string_view name) {
    return fmt::format("210805_todaymission/main/main_{}.webp", name);
}

// The unlock flag opens both other tabs at once. Without it, one stage of the stage tab decides:
// 101 for today, and for nonstop 201, or 51 once m_bNonstopOpen is set. A state of -1 there keeps
// the tab closed.
bool isTabOpen(_tabKind tab) {
    if (tab == eTab_Stage || control().m_bTodayTabUnlocked)
        return true;
    const int nonstopStage = control().m_bNonstopOpen ? kNonstopOpensEarlyAt : kNonstopOpensAt;
    return control().getStageState(tab == eTab_Nonstop ? nonstopStage : kTodayOpensAt, eTab_Stage) != -1;
}

bool hasMissionsLeft() {
    return !control().isMissionClear(-1);
}

_tabKind tabOf(const TableView* table) {
    return static_cast<_tabKind>(table->getUserData());
}

// Only full rows are shown.
int rowCount(_tabKind tab) {
    return control().getMaxStage(tab) / kCardsPerRow;
}

// Puts the row of the next stage to play a row and a half above the table's bottom.
float offsetOfNextStage(_tabKind tab) {
    // With stage 23 next, the row is 22 / 5 = 4 and the offset (4 - 1.5) * -155 = -387.5. For rows
    // 0 and 1 the sum would be positive, so the outer min holds the table at its bottom.
    const int row = std::min((control().getNowPlayStage(tab) - 1) / kCardsPerRow, rowCount(tab));
    return std::min((row - 1.5f) * -kRowSize.height, 0.0f);
}

void addPathArrows(Node* row, float cardY, bool leftwards, bool leadsOn) {
    const float width = winSize().width;
    const auto addArrow = [&](float shareX, float y, float degrees) {
        ui::addSprite(row, "mainmenu/mainmenu_img_arrow.webp", {shareX * width, y})->setRotation(degrees);
    };
    // Columns are 0.185 of the width apart, so 0.0925 to the left of one is the middle of the gap
    // before it. Starting at column 1 gives four arrows for five cards.
    for (int column = 1; column < kCardsPerRow; ++column)
        addArrow(kCardColumns[column] - 0.0925f, 0.95f * cardY, leftwards ? 180 : 0);
    // The arrow to the next row stands over the last card of the path, which is the left one when
    // the row runs leftwards.
    if (leadsOn)
        addArrow(kCardColumns[leftwards ? 0 : kCardsPerRow - 1], 2.1f * cardY, 270);
}

} // namespace

void MainMenuScene::initTableView() {
    const float bottom = ui::imageSize(menus::kBottomBarImage).height + 20;
    const Vec2 wellCorner{ui::inWindow(0.037f, 0).x, bottom};
    ui::add(this, LayerColor::create(kWellColour, {winSize().width - 2 * wellCorner.x, kTableSize.height}), wellCorner);

    const auto addTable = [&](_tabKind tab) {
        TableView* table = TableView::create(this, kTableSize, TableView::FillOrder::BottomUp);
        table->setBounceable(false);
        table->setUserData(tab);
        return ui::add(this, table, {0, bottom});
    };
    // Both tables take the same place, as showStageTable leaves at most one of them visible.
    m_pStageTable = addTable(eTab_Stage);
    m_pNonstopTable = addTable(eTab_Nonstop);
}

void MainMenuScene::initTabView() {
    ui::addSprite(this, tabImage("frame_bottom"), ui::inWindow(0.5f, 0.136f));
    for (const float shareX : {0.037f, 1 - 0.037f})
        ui::addSprite(this, tabImage("frame_side"), ui::inWindow(shareX, 0.351f));
    setTabView(control().m_nTabKind);
}

// The way to change tabs when the choice should be remembered. setTabView alone changes it in
// memory without a save.
void MainMenuScene::selectTab(_tabKind tab) {
    setTabView(tab);
    control().gameData_Save(eSaveKind_TabKind, tab);
}

void MainMenuScene::setTabView(_tabKind tab) {
    // Stored before the early return, so that initTabView later draws the tab that was asked for.
    control().m_nTabKind = tab;
    // The day can change in the moment before init_Delay, which then draws the tab.
    if (!m_pStageTable)
        return;

    removeChildrenByTag(kHeaderTag);
    // The label was a child of the header just removed. Without this, refreshTodayTime would write
    // to a node that is gone; addTodayHeader sets the pointer again.
    m_pTodayTimeLabel = nullptr;
    Node* header = ui::addSprite(this, tabImage(kTabs[tab].header), {ui::inWindow(0.501f, 0.646f), 0, kHeaderTag});
    menus::addCaption(header, kTabs[tab].caption, ui::at(header, kTabs[tab].shareX, 0.43f));
    for (const _tabKind other : {eTab_Stage, eTab_TodayMission, eTab_Nonstop}) {
        if (other != tab)
            addTabSwitch(header, other);
    }

    showStageTable(tab);
    if (tab == eTab_TodayMission) {
        addTodayHeader(header);
        showTodayPanel();
    } else {
        addStageHeader(header, tab);
        // The panel is hidden and kept, so coming back to the tab needn't load the mission maps
        // again.
        if (m_pTodayPanel)
            m_pTodayPanel->setVisible(false);
    }
}

void MainMenuScene::addTabSwitch(Node* header, _tabKind tab) {
    // Indexed by _tabKind, so the order must match kTabs: stage, nonstop, today.
    constexpr ButtonId kButtons[] = {eButton_TabStage, eButton_TabNonstop, eButton_TabToday};
    const TabLook& look = kTabs[tab];
    menus::addCaption(header, look.caption, ui::at(header, look.shareX, 0.23f))->setColor(kInactiveTabColour);

    const Vec2 position = ui::at(header, look.shareX, 0.45f);
    // A closed tab gets its lock picture and no touch area, so it can't be chosen.
    if (!isTabOpen(tab)) {
        ui::addSprite(header, tabImage(look.lock), position);
        return;
    }
    ui::addItem(header, ui::touchArea({200, 170}, kButtons[tab], menuHandler()), position);
    if (tab == eTab_TodayMission && hasMissionsLeft())
        ui::addLoop(header, kTodayTabSkeleton, "today_on", {ui::at(header, 0.5f, 0.455f), 2});
}

void MainMenuScene::addStageHeader(Node* header, _tabKind tab) {
    const bool live = tab == eTab_Nonstop;
    const float shareX = live ? 0.8f : 0.2f;
    ui::addLoop(header, "LiveRes/spine/tabbutton", live ? "real time" : "turn time", ui::at(header, shareX, 0.38f));

    const Vec2 count = ui::at(header, shareX, 0.2f);
    ui::addSprite(header, "LiveRes/mainmenu/main_star.webp", count - Vec2{30, 0});
    const std::string stars = std::to_string(control().getTotalStar(tab));
    // Anchored on the left, the number keeps its distance from the star however many digits it
    // has.
    ui::addText(header, stars, 28, {count, 0, kStarLabelTag})->setAnchorPoint(kAnchorLeft);
}

void MainMenuScene::addTodayHeader(Node* header) {
    if (hasMissionsLeft())
        ui::addLoop(header, kTodayTabSkeleton, "today time", ui::at(header, 0.5f, 0.38f));
    else
        ui::addSprite(header, tabImage("bt_today2"), ui::at(header, 0.5f, 0.51f))->setColor(kGrey);

    ui::addSprite(header, tabImage("time"), ui::at(header, 0.41f, 0.23f));
    m_pTodayTimeLabel = ui::addText(header, "", 28, ui::at(header, 0.525f, 0.23f));
    refreshTodayTime();
}

// For the today tab neither table matches, so both are hidden. A table that is shown reloads its
// rows, which brings the cards up to date and scrolls to the next stage.
void MainMenuScene::showStageTable(_tabKind tab) {
    for (TableView* table : {m_pStageTable, m_pNonstopTable}) {
        table->setVisible(tabOf(table) == tab);
        if (table->isVisible())
            table->reloadDataAt(offsetOfNextStage(tab));
    }
}

int MainMenuScene::numberOfCellsInTableView(TableView* table) {
    // While the menu is busy a table gets no rows. The |= keeps the note of that until it is reset
    // elsewhere, even if a later request is answered in full.
    m_bTableLeftEmpty |= m_bBusy;
    return m_bBusy ? 0 : rowCount(tabOf(table));
}

Size MainMenuScene::tableCellSizeForIndex(TableView*, int) {
    return kRowSize;
}

// The path winds upwards: even rows run to the right, odd ones back.
Node* MainMenuScene::tableCellAtIndex(TableView* table, int index) {
    m_bTableLeftEmpty |= m_bBusy;
    if (m_bBusy)
        return nullptr;

    const _tabKind tab = tabOf(table);
    const bool leftwards = index % 2 == 1;
    Node* row = Node::create();
    float cardY = 0;
    for (int i = 0; i < kCardsPerRow; ++i) {
        // Stage numbers start at 1. Row 1 begins with 5 * 1 + 1 + 0 = 6, and as an odd row it puts
        // that card in the rightmost column, right above stage 5.
        StageCardLayer* card = StageCardLayer::createWithStageInfo(kCardsPerRow * index + 1 + i, tab);
        cardY = ui::centreOf(card).y;
        const float x = winSize().width * kCardColumns[leftwards ? kCardsPerRow - 1 - i : i];
        ui::add(row, card, {{x, cardY}, 0, i});
    }
    // The last row gets no arrow upwards, since no row follows it.
    addPathArrows(row, cardY, leftwards, index + 1 < rowCount(tab));
    return row;
}
