#pragma once

#include "engine/Ref.h"

// Asks the Java side, which runs the consent dialogs. Where it does not answer, nothing holds the player up.
class GdprManager : public engine::Ref {
public:
    static GdprManager* getInstance();
    static void purgeGdprManager();
    bool init() { return true; }

    // Consent has still to be collected; initGdpr answers the opposite.
    bool checkGdprOn() const;
    bool initGdpr() const;
    // The consent process has ended.
    bool checkGdpr() const;
    // There are privacy options for this player.
    bool getGdprCheckOn() const;
    void showPrivacyOptions() const;

private:
    static inline engine::RefPtr<GdprManager> m_Instance;
};
