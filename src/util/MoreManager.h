#pragma once

class MoreManager {
public:
    static MoreManager* getInstance();
    bool isMoreViewOk();
};
