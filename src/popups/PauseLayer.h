#pragma once

#include "core/GameTypes.h"
#include "engine/Layer.h"
#include "engine/Menu.h"

class KorvaneGame;

// The pause popup of both games. Over the turn-based game it stops the director and holds the turn, from its creation
// until it leaves the scene; the real-time game pauses itself.
class PauseLayer : public engine::Layer {
public:
    // The user data of the buttons.
    enum ButtonId {
        eButton_Continue = 1,
        eButton_SoundIsOn = 2,
        eButton_SoundIsOff = 3,
        eButton_RestartConfirmed = 4,
        eButton_Help = 5,
        eButton_MainMenuConfirmed = 6,
        eButton_Retry = 8,
        eButton_MainMenu = 9,
    };

    static PauseLayer* create();
    // For the real-time game. After `mainMenu` and `restart` the popup stays, and goes with its scene.
    static PauseLayer* createWithPauseLayer(std::function<void()> mainMenu, std::function<void()> restart,
                                            std::function<void()> resume);

    bool init() override;
    void onExit() override;

    void ButtonCallback(int button);
    // Closes the help or the question; without either it continues the game.
    void backKeyEventCallback();

private:
    void holdGame();
    void releaseGame();
    engine::MenuItem* createButton(const std::string& art, ButtonId id);
    void setSound(bool on);
    void ask(_nationWord question, const std::function<void()>& nonStopYes);
    void restart();
    void goToMainMenu();
    void delayEventAction();

    std::function<void()> m_fnMainMenu;
    std::function<void()> m_fnRestart;
    std::function<void()> m_fnContinue;
    bool m_bNonStop = false;
    // The player has chosen to leave or to restart; no button answers any more.
    bool m_bBusy = false;
    engine::MenuItem* m_pSoundItem = nullptr;
    // The game that is held, which by the time the popup leaves may no longer be the current one.
    engine::WeakRef<KorvaneGame> m_pGame;
};
