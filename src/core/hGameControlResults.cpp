// An end screen saves what it earned in the etc file first, with its bonus points, and only then the best score, the
// stars and the quest progress into their own files. A launch finishes what an end of the program cut short, so that
// either all of it is kept or none, and none twice.

#include "core/hGameControl.h"

void hGameControl::finishResultSaves() {
    const tResultEarned& earned = m_tResultEarned;
    if (earned.nClassicBest > m_nClassicBestScore) {
        m_nClassicBestScore = earned.nClassicBest;
        gameData_Save(eSaveKind_ClassicBestScore11, m_nClassicBestScore);
    }
    // A stage beyond the open one cannot have been played here.
    const int stars = earned.nStage >= 1 ? getStageState(earned.nStage, earned.nTab) : -1;
    if (stars >= 0 && stars < earned.nStars)
        saveStageClearInfo(earned.nStage, earned.nStars, earned.nTab);
    keepResultQuests();
}

// The progress of a stage screen that earned new stars. It is counted from the record, not from the stars on disk,
// which may be the new ones already.
void hGameControl::keepResultQuests() {
    const tResultEarned& earned = m_tResultEarned;
    // Marks only grow, and a record below the file's mark was applied before it: its own write of the etc file may
    // have failed while that of the progress worked.
    if (earned.nQuestMark == 0 || earned.nQuestMark <= m_nResultApplied)
        return;
    const bool nonstop = earned.nTab == eTab_Nonstop;
    addQuestProgress(eQuestTab_Daily, eDailyQuest_StageResult, 1);
    if (!nonstop)
        addQuestProgress(eQuestTab_Main, eMainQuest_Stars, earned.nStars - earned.nOldStars);
    if (earned.nOldStars == 0)
        addQuestProgress(eQuestTab_Main, nonstop ? eMainQuest_ClearNonstop : eMainQuest_ClearStage, 1);
    m_nResultApplied = earned.nQuestMark;
    saveTogether({eSaveKind_TodayQuestInfo, eSaveKind_MainQuestInfo, eSaveKind_ResultApplied});
}
