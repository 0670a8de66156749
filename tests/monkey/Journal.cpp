/*
 * Keeps a run as lines of one mark and a text, and sorts them back into Contents when read. A new
 * kind of line needs a mark and a branch in read().
 */
#include "Journal.h"

namespace monkey {
namespace {

// The first character of a line.
enum Entry : char { kSetup = '=', kAction = '>', kPlayed = '+', kScreen = '#' };

} // namespace

// The actions carry their times, so a shift in time changes the result too. The standard promises
// equal hashes only within one execution.
std::size_t Journal::Contents::digest() const {
    std::string all;
    for (const std::string& action : actions)
        all += action;
    return std::hash<std::string>{}(all);
}

Journal::Contents Journal::read(const std::string& path) {
    Contents contents;
    std::ifstream file(path);
    std::string text;
    // Lines with an unknown mark are skipped, and a file that cannot be opened gives empty
    // contents. From "120 100 balls" the number ends at the first space, so 120 frames go to "100
    // balls"; repeated kinds add up.
    for (char entry; file.get(entry) && std::getline(file, text);) {
        if (entry == kSetup)
            contents.setup = text;
        else if (entry == kAction)
            contents.actions.push_back(text);
        else if (entry == kPlayed)
            contents.played[text.substr(text.find(' ') + 1)] += std::stoll(text);
        else if (entry == kScreen)
            contents.screens.push_back(text);
    }
    return contents;
}

void Journal::setup(const std::string& text) {
    write(kSetup, text);
}

void Journal::action(const std::string& text) {
    write(kAction, text);
}

void Journal::played(const std::string& kind, std::int64_t frames) {
    write(kPlayed, std::to_string(frames) + ' ' + kind);
}

void Journal::screen(const std::string& name) {
    write(kScreen, name);
}

// std::endl flushes each line, so those before a crash are in the file.
void Journal::write(char entry, const std::string& text) {
    m_file << entry << text << std::endl;
}

} // namespace monkey
