/*
 * Builds the three tabs of the shop and switches between them. The ruby and package tabs are laid
 * out from constant product tables, while the ball tab is a table view that asks this class for
 * its rows. Each tab is a content node on the board with a button of its own, and showTab shows
 * one content node, hides the others and greys their buttons. initBallTab has to store the frame
 * size and the content node before the table loads, because the row methods read both.
 */
#include "menus/shopLayer.h"

#include "core/hGameControl.h"
#include "core/hNetworkMessage.h"
#include "menus/ballSelectLayer.h"
#include "menus/dailyEventLayer.h"
#include "ui/Ui.h"

#include <fmt/core.h>

using namespace engine;

namespace {

// Shares of the board's height.
constexpr float kProductsHeight = 0.83f;
constexpr float kBallsHeight = 0.81f;
constexpr float kTabButtonY = 0.858f;

// How far an outer tab button's centre lies from the board's edge, in button widths.
constexpr float kOuterTabInset = 0.65f;

// The columns of the ball table, as shares of its width. Only whole rows are offered.
constexpr std::array kBallColumns{0.27f, 0.73f};
constexpr int kBallsPerRow = kBallColumns.size();
// The division drops a remainder: 9 kinds would give 9 / 2 = 4 rows, and the ninth ball would not
// be offered.
constexpr int kBallRows = kBallKindCount / kBallsPerRow;
constexpr float kBallRowGap = 20;

// Positions are shares: of the button for its price, of the tab for the button.
struct PriceLabel {
    float fontSize;
    Vec2 position;
};

struct Product {
    int index; // in the store
    const char* image;
    Vec2 position;
    PriceLabel price;
    const char* animation = nullptr; // shown in the image's place
};

constexpr PriceLabel kFeaturedPrice{40, {0.5f, 0.23f}};
constexpr PriceLabel kPackagePrice{36, {0.5f, 0.23f}};
constexpr PriceLabel kWidePrice{36, {0.82f, 0.5f}};
constexpr PriceLabel kSmallPrice{30, {0.7f, 0.33f}};

// The first number is the store's index, not the place in this list; it picks the price text and
// goes out with the purchase. Product 6 stands among the packages too.
constexpr Product kRubyProducts[] = {
    {6, "shop/pakage5000.webp", {0.5f, 0.82f}, kFeaturedPrice, "button_package"},
    {2, "shop/shop_btn_ruby2.webp", {0.5f, 0.58f}, kWidePrice, "button_ruby1200"},
    {5, "shop/shop_btn_ruby5.webp", {0.5f, 0.42f}, kWidePrice},
    {0, "shop/shop_btn_ruby0.webp", {0.265f, 0.26f}, kSmallPrice},
    {1, "shop/shop_btn_ruby1.webp", {0.735f, 0.26f}, kSmallPrice},
    {3, "shop/shop_btn_ruby3.webp", {0.265f, 0.1f}, kSmallPrice},
    {4, "shop/shop_btn_ruby4.webp", {0.735f, 0.1f}, kSmallPrice},
};

constexpr Product kPackages[] = {
    {8, "shop/pakage3000.webp", {0.5f, 0.82f}, kPackagePrice},
    {6, "shop/pakage5000.webp", {0.5f, 0.5f}, kPackagePrice},
    {7, "shop/pakage10000.webp", {0.5f, 0.18f}, kPackagePrice},
};

Node* animatedFace(const Product& product, bool pressed) {
    Node* face = Node::create();
    // The still image is not drawn here, but it gives the face its size, and the animation is
    // centred in that.
    face->setContentSize(ui::imageSize(product.image));
    ui::add(face, ui::animation("spine/shop", product.animation, !pressed), ui::centreOf(face))
        ->setColor(pressed ? kGrey : kWhite);
    return face;
}

MenuItem* productButton(const Product& product, const ui::Callback& callback) {
    if (!product.animation)
        return ui::button(product.image, product.index, callback);
    MenuItem* item = MenuItem::create(animatedFace(product, false), animatedFace(product, true), callback);
    item->setUserData(product.index);
    return item;
}

void addProduct(Node* tab, const Product& product, const ui::Callback& callback) {
    MenuItem* item =
        ui::addItem(tab, productButton(product, callback), ui::at(tab, product.position.x, product.position.y));
    const auto [fontSize, share] = product.price;
    ui::addText(item, bridge().m_strInappPrice[product.index], fontSize, ui::at(item, share.x, share.y));
}

void viewTab(Node* content, MenuItem* button, bool show) {
    // The package tab and its button are missing together for a player without ads, so one test
    // covers both pointers.
    if (!content)
        return;
    content->setVisible(show);
    button->setColor(show ? kWhite : kGrey);
}

} // namespace

void shopLayer::initRubyTab() {
    if (control().m_bNoAds) {
        const Vec2 corner = ui::at(m_pBoard, 1, kProductsHeight);
        // A player without ads gets the daily event here instead of the products; viewRubyTab
        // tells the two apart by type.
        m_pRubyTab = m_pBoard->addChild(dailyEventLayer::createwithDailyEvent({corner.x, corner.y}));
    } else {
        m_pRubyTab = addTabContent(kProductsHeight);
        for (const Product& product : kRubyProducts)
            addProduct(m_pRubyTab, product, buttonHandler());
    }
    // A tab image 200 wide puts the centre at 0.65 * 200 = 130 from the left edge. initPackageTab
    // mirrors this from the right.
    const float inset = kOuterTabInset * ui::imageSize("shop/tab_ruby0.webp").width;
    m_pRubyTabBtn = addTabButton("ruby", eButton_RubyTab, inset);
}

void shopLayer::initBallTab() {
    m_sizeBallFrame = ui::imageSize(ballSelectLayer::kFrameImage);
    m_pBallTab = addTabContent(kBallsHeight);

    const Size size = m_pBallTab->getContentSize();
    m_pBallTable = TableView::create(this, {size.width, 0.98f * size.height}, TableView::FillOrder::TopDown);
    ui::add(m_pBallTab, m_pBallTable, {0, 15})->reloadData();
    m_pBallTabBtn = addTabButton("ball", eButton_BallTab, ui::centreOf(m_pBoard).x);
}

void shopLayer::initPackageTab() {
    m_pPackageTab = addTabContent(kProductsHeight);
    const float inset = kOuterTabInset * ui::imageSize("shop/tab_pack0.webp").width;
    m_pPackageTabBtn = addTabButton("pack", eButton_PackageTab, m_pBoard->getContentSize().width - inset);
    for (const Product& product : kPackages)
        addProduct(m_pPackageTab, product, buttonHandler());
}

Node* shopLayer::addTabContent(float heightShare) {
    const Size board = m_pBoard->getContentSize();
    Node* content = m_pBoard->addChild(Node::create());
    content->setContentSize({board.width, heightShare * board.height});
    return content;
}

MenuItem* shopLayer::addTabButton(const std::string& name, ButtonId id, float x) {
    // Holds the name by reference, which is enough because both calls are made before addTabButton
    // returns. "ruby" gives shop/tab_ruby0.webp for the normal look and shop/tab_ruby1.webp for
    // the pressed one.
    const auto look = [&name](int pressed) { return Sprite::create(fmt::format("shop/tab_{}{}.webp", name, pressed)); };
    MenuItem* item = MenuItem::create(look(0), look(1), buttonHandler());
    item->setUserData(id);
    return ui::addItem(m_pBoard, item, {x, kTabButtonY * m_pBoard->getContentSize().height});
}

void shopLayer::showTab(Tab tab) {
    viewRubyTab(tab == eShopTab_Ruby);
    viewBallTab(tab == eShopTab_Ball);
    viewPackageTab(tab == eShopTab_Package);
}

void shopLayer::viewRubyTab(bool show) {
    viewTab(m_pRubyTab, m_pRubyTabBtn, show);
    // The cast gives null for the tab of products, so setDailyEvent runs just for the daily event,
    // each time its tab is shown, including the first time from initWithShop.
    if (auto* event = dynamic_cast<dailyEventLayer*>(m_pRubyTab); event && show)
        event->setDailyEvent();
}

void shopLayer::viewBallTab(bool show) {
    viewTab(m_pBallTab, m_pBallTabBtn, show);
}

void shopLayer::viewPackageTab(bool show) {
    viewTab(m_pPackageTab, m_pPackageTabBtn, show);
}

int shopLayer::numberOfCellsInTableView(TableView*) {
    return kBallRows;
}

Size shopLayer::tableCellSizeForIndex(TableView*, int) {
    // The gap is part of the cell: a frame 180 high makes a row of 200. The width here does not
    // place the balls, which take their columns from the tab's width.
    return {100, m_sizeBallFrame.height + kBallRowGap};
}

Node* shopLayer::tableCellAtIndex(TableView*, int index) {
    Node* row = Node::create();
    for (int column = 0; column < kBallsPerRow; ++column) {
        // Centring the ball at half a frame, not half a cell, leaves the whole gap on one side of
        // it.
        const Vec2 centre{kBallColumns[column] * m_pBallTab->getContentSize().width, m_sizeBallFrame.height / 2};
        // Row 3, column 1 shows ball 3 * 2 + 1 = 7. The column is also the ball's tag, by which
        // refreshBallCells finds it again.
        ui::add(row, ballSelectLayer::createWithBallSelect(index * kBallsPerRow + column), {centre, 0, column});
    }
    return row;
}

void shopLayer::refreshBallCells() {
    for (int index = 0; index < kBallRows; ++index) {
        // A row that the table has no cell for comes back null and is skipped. tableCellAtIndex
        // fills both columns of a row, so the lookup by tag is not tested.
        const Node* row = m_pBallTable->cellAtIndex(index);
        for (int column = 0; row && column < kBallsPerRow; ++column)
            row->getChildByTag<ballSelectLayer>(column)->resetBallStage();
    }
}
