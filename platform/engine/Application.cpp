/*
 * Remembers the Application constructed last for getInstance, which gives null before the first
 * and after that one's destruction.
 */
#include "engine/Application.h"

namespace engine {
namespace {

Application* g_pApplication = nullptr;

} // namespace

Application::Application() {
    g_pApplication = this;
}

Application::~Application() {
    if (g_pApplication == this)
        g_pApplication = nullptr;
}

Application* Application::getInstance() {
    return g_pApplication;
}

} // namespace engine
