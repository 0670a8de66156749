#pragma once

#include "engine/Layer.h"

#include <mutex>
#include <optional>

namespace engine {

enum class ResolutionPolicy { Unset, ExactFit };

// The surface that the game is drawn on.
struct View {
    std::string name;
    Size frameSize; // real pixels
    Size designSize{720, 1280};
    ResolutionPolicy policy = ResolutionPolicy::Unset;
};

// Runs the frames and owns the scene. Engine thread only, but for runOnEngineThread.
class Director {
public:
    static Director* getInstance();

    // ---- For the game.

    View* getView() { return m_view ? &*m_view : nullptr; }
    void setView(View view) { m_view = std::move(view); }
    Size getWinSize() const;
    void setFrameInterval(float seconds) { m_fFrameInterval = seconds; }
    float getFrameInterval() const { return m_fFrameInterval; }

    Scheduler& getScheduler() { return m_scheduler; }

    // The change happens at the end of the frame, also while paused; until then the old scene is the running one and
    // takes no more input. With a fade, the old scene runs on while it darkens, and the new one is told
    // onEnterTransitionDidFinish when it is fully shown. Also starts the first scene.
    void replaceScene(Scene* scene, float fadeSeconds = 0);
    Scene* getRunningScene() const { return m_pScene; }
    bool isChangingScene() const;

    // While paused no action or timer advances; input, scene changes and drawing go on.
    void pause() { m_bPaused = true; }
    void resume() { m_bPaused = false; }
    bool isPaused() const { return m_bPaused; }

    // While stopped, `tick` does nothing at all.
    void stopFrames() { m_bStopped = true; }
    void startFrames() { m_bStopped = false; }

    // Asks the host to leave the program.
    void end() { m_bEnded = true; }
    bool hasEnded() const { return m_bEnded; }

    // From any thread, also before launch: runs the function at the start of the next frame.
    void runOnEngineThread(std::function<void()> function);

    // ---- For the host.

    // Input is queued and delivered at the start of the next frame. Locations are design pixels, y up.
    void postTouch(TouchPhase phase, int id, Vec2 location);
    void postKey(Key key, bool pressed);
    void postWheel(Vec2 location, float notches);
    // Ends the touches under way as cancelled, at once.
    void cancelTouches();

    // One frame without drawing: input, posted functions, actions, timers, scene change, autoreleases.
    void tick(float seconds);
    // Draws the scene and then the overlay, between the renderer's beginFrame and endFrame.
    void draw(Renderer& renderer);
    // A node drawn over every scene. It never runs and takes no input; the host animates it.
    void setOverlay(Node* overlay) { m_pOverlay = overlay; }

    // Drops the scenes and all pending work and returns to the state before launch.
    void reset();

private:
    void post(std::function<void(Scene&)> event);
    void deliverInput();
    void runPosted();
    void advanceSceneChange(float seconds);
    void enterNextScene();
    void leaveScene();
    float fadeDarkness() const;

    std::optional<View> m_view;
    Scheduler m_scheduler;
    InputDispatcher m_input;
    std::vector<std::function<void(Scene&)>> m_vecInput;
    RefPtr<Scene> m_pScene;
    RefPtr<Scene> m_pNextScene;
    RefPtr<Node> m_pOverlay;

    std::mutex m_mtxPosted;
    std::vector<std::function<void()>> m_vecPosted;

    float m_fFrameInterval = 1.0f / 60;
    float m_fFadeDuration = 0;
    float m_fFadeElapsed = 0;
    bool m_bPaused = false;
    bool m_bStopped = false;
    bool m_bEnded = false;
};

// The window in design pixels.
Size winSize();

} // namespace engine
