#pragma once

#include "core/hGameControl.h"

namespace cloudtest {

// Different in every file that a download replaces, for every `amount` up to 3.
inline void makeProgress(int amount) {
    control().addRuby(1000 * amount);
    control().setQuestClear(eQuestTab_Main, eMainQuest_ClearStage, amount);
    control().m_nBonusPoint = amount;
    control().gameData_Save(eSaveKind_BonusPoint, amount);
    control().saveStageClearInfo(1, amount, eTab_Stage);
    control().saveStageClearInfo(1, amount, eTab_Nonstop);
}

} // namespace cloudtest
