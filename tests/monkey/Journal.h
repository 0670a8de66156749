#pragma once

#include <cstdint>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace monkey {

// What a run did and saw. It goes straight to a file, so that it outlives a crash.
class Journal {
public:
    struct Contents {
        std::string setup;
        std::vector<std::string> actions;
        // Frames, by the name of the game kind.
        std::map<std::string, std::int64_t> played;
        std::vector<std::string> screens;

        // Equal for two runs that did the same at the same moments.
        std::size_t digest() const;
    };

    explicit Journal(const std::string& path) : m_file(path) {}
    static Contents read(const std::string& path);

    void setup(const std::string& text);
    void action(const std::string& text);
    void played(const std::string& kind, std::int64_t frames);
    void screen(const std::string& name);

private:
    void write(char entry, const std::string& text);

    std::ofstream m_file;
};

} // namespace monkey
