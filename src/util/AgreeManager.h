#pragma once

class AgreeManager {
public:
    static AgreeManager* getInstance();
    bool is_AgreeSceneView();
};
