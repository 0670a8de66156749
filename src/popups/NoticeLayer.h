#pragma once

#include "core/GameTypes.h"
#include "engine/Layer.h"

enum noticeType {
    eNotice_Ok,
    eNotice_OkClose,
    eNotice_YesNo,
    eNotice_ItemReward,
    eNotice_RubyReward,
    eNotice_Subscribe
};

class NoticeLayer : public engine::Layer {
public:
    static NoticeLayer* createWithNotice(noticeType type, _nationWord message);
    static NoticeLayer* createWithNonStopNotice(noticeType type, _nationWord message, std::function<void()> yes);
};
