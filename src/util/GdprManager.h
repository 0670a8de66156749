#pragma once

class GdprManager {
public:
    static GdprManager* getInstance();
    static void purgeGdprManager();
    bool checkGdprOn();
    bool getConsentOn();
    bool getGdprCheckOn();
};
