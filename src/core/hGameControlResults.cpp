// An end screen saves what it earned in the etc file first, with its bonus points, and only then the best score and
// the stars into their own files. A launch finishes what an end of the program cut short, so that either all of it is
// kept or none.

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
}
