#pragma once

#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "util/MoreManager.h"

// A page of twelve other apps. Open it only after MoreManager::isMoreViewOk has said yes.
class MoreScene : public engine::Layer {
public:
    MoreScene();
    // Null when one of the page's images cannot be loaded.
    static engine::Scene* scene();

    // Where each decoration goes, in pixels of the screen: no picture is decoded or drawn larger. The manager is handed
    // this, so that it can decode the pictures for the page before the page exists.
    static MoreManager::ScreenPlaces placesOnScreen();
    // The place of one icon with its frame.
    static engine::Size cellOnScreen();

    bool init() override;
    void onKeyReleased(engine::Key key) override;

private:
    struct Layout;
    static const Layout& layout();
    static engine::Size cell();
    static engine::Size buttonPlace();

    // A picture of the page, with the size that the page lays it out by.
    struct Art {
        engine::Sprite* sprite = nullptr;
        engine::Size own;
    };
    static Art decoration(MoreManager::Decoration which, const std::string& path);

    // Each is false when an image is missing.
    bool addBackground();
    bool addIcon(int index);
    bool addInstallMarks(engine::MenuItem* item, bool installed) const;
    bool addButtons();

    Art wordedImage(const char* builtIn, MoreManager::Decoration which, const std::string& downloaded) const;
    engine::MenuItem* addButton(const Art& image, void (MoreScene::*callback)(engine::MenuItem*), engine::Vec2 anchor,
                                engine::Vec2 position);

    void menuItemsCallback(engine::MenuItem* sender);
    void menuStartCallback(engine::MenuItem* sender);
    void menuMoreCallback(engine::MenuItem* sender);

    // In the order of display; an icon's user data is its index here.
    MoreManager::PageIcons m_arrIconInfo;
    _MoreEtcImgInfo m_decorations;
    bool m_bBuiltInArt = false;
    // What fits the background into the window. Frames and buttons are drawn for it, so they get the same.
    float m_fArtScale = 1;
};
