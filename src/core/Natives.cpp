/*
 * Turns each call from the platform side into an inbound message for hNetworkMessage. Texts are
 * tagged with a kind and moved along unparsed, and numbers are passed on as they came.
 */
#include "core/Natives.h"

#include "core/hNetworkMessage.h"

namespace {

using enum tInboundMessage::Kind;

void post(tInboundMessage::Kind kind, std::string text) {
    hNetworkMessage::postInbound({kind, std::move(text)});
}

} // namespace

namespace natives {

void doneGooPlayMessage(std::string bytes) {
    if (!bytes.empty())
        post(Bytes, std::move(bytes));
}

void doneIntMessage(int letter, int value1, int value2, int value3) {
    // The cast keeps the low byte alone: 0x14E arrives as 0x4E, the letter 'N'.
    hNetworkMessage::ReceiveIntMessage_Delay(static_cast<char>(letter), value1, value2, value3);
}

void doneLangageCode(int language) {
    hNetworkMessage::postInbound({.kind = Language, .number = language});
}

void donePlayId(std::string playerId) {
    post(PlayId, std::move(playerId));
    // The id is posted before the 'N' goes out, so it is already waiting when the letter is
    // handled.
    doneIntMessage('N', 0, 0, 0);
}

void doneVerCode(std::string version) {
    post(Version, std::move(version));
}

void doneGooPlayNation(std::string country) {
    post(MyNation, std::move(country));
}

void doneGooPlayEnemyName(std::string name) {
    post(EnemyName, std::move(name));
}

void doneGooPlayEnemyNation(std::string country) {
    post(EnemyNation, std::move(country));
}

void doneEnemyBlockPos(std::string list) {
    post(EnemyBlocks, std::move(list));
}

void doneInappList(std::string priceLabels) {
    post(Prices, std::move(priceLabels));
}

void doneAchievementList(std::string states) {
    post(Achievements, std::move(states));
}

} // namespace natives
