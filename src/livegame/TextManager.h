#pragma once

#include "livegame/TemplateSingleton.h"

#include <string>
#include <vector>

namespace LiveGame {

// Positions in each language's list of the text file.
enum class GlobalTextList {
    NotEnoughGold = 2,
    ExitConfirm = 6,
    TutorialTip1 = 16,
    TutorialTip2,
    TutorialTip3,
    TutorialTip4,
    TutorialTip5,
    TutorialTip6,
    TutorialTip7,
    TutorialTip8,
    TutorialTip9,
    TutorialTip10,
    TutorialTip11,
    TutorialTip12,
    // The label under each ball of the first tip; "%1" stands for the damage that the ball deals.
    BallDamage,
};

class TextManager : public TemplateSingleton<TextManager> {
public:
    // The first language that loads stays until the process ends.
    void LoadTextData(const std::string& languageKey);
    // Empty when the table has no such entry.
    std::string GetText(GlobalTextList id) const;

private:
    std::vector<std::string> m_vecText;
};

} // namespace LiveGame
