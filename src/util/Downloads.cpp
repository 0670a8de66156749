#include "util/Downloads.h"

#include "core/GameSettings.h"
#include "core/Parsing.h"
#include "engine/Background.h"
#include "engine/Files.h"
#include "engine/Http.h"
#include "engine/ImageFile.h"
#include "engine/Log.h"
#include "engine/Texture.h"
#include "util/Ascii.h"

#include <algorithm>
#include <array>
#include <cerrno>

using namespace engine;

namespace util {
namespace {

// Of what one list downloads. The host may name new files at every launch; this bounds what it can put on the disk
// before the next list clears what it no longer names.
constexpr std::size_t kMostListBytes = 128 << 20;
// The names of the files that each list has written, one a line, by `ImageList`.
constexpr std::array kNotes{"moregame_images.txt", "cross_images.txt"};
constexpr std::array kImageExtensions{".webp", ".png"};

bool contains(const std::vector<std::string>& texts, const std::string& text) {
    return std::ranges::find(texts, text) != texts.end();
}

std::string nameOf(const std::string& file) {
    return file.substr(file.rfind('/') + 1);
}

std::string noteFile(ImageList list) {
    return files::writablePath() + kNotes.at(static_cast<std::size_t>(list));
}

std::vector<std::string> namesIn(const std::string& note) {
    std::vector<std::string> names;
    for (const std::string_view line : ::parse::split(note, '\n'))
        names.emplace_back(line);
    return names;
}

// The file of a name in a note, or nothing for a name that no list would have given a file.
std::optional<std::string> notedImageFile(const std::string& name) {
    if (name.find('/') != std::string::npos)
        return std::nullopt;
    for (const char* extension : kImageExtensions)
        if (std::optional<std::string> file = imageFileFor(name, extension))
            return file;
    return std::nullopt;
}

// A file that is already gone counts as removed.
void removeImage(const std::string& file) {
    if (const files::Outcome removed = files::remove(file); !removed)
        log::warning("could not remove the downloaded image {}: {}", file, removed.reason());
    Texture::evict(file);
}

// Whether some list's note names this file, so that the list which wants it will find it, or remove it later.
bool isNoted(const std::string& file) {
    for (std::size_t list = 0; list < kNotes.size(); ++list)
        if (contains(namesIn(files::read(noteFile(ImageList(list))).value_or("")), nameOf(file)))
            return true;
    return false;
}

} // namespace

void fetchDocument(const std::string& address, TextCallback done) {
    http::get(address, [done = std::move(done)](const http::Response& response) {
        if (response.succeeded)
            done(response.body.substr(0, response.body.find('\0')));
    });
}

void fetchFromContentHost(const std::string& path, TextCallback done) {
    if (const std::string& host = GameSettings::current().contentHost; !host.empty())
        fetchDocument(httpsUrl(host, path), std::move(done));
}

std::optional<std::string> imageFileFor(const std::string& address, const std::string& extension) {
    const std::size_t slash = address.rfind('/');
    const std::string name = slash == std::string::npos ? address : address.substr(slash + 1);
    if (extension.size() < 2 || !isPlainName(name) || !name.ends_with(extension))
        return std::nullopt;
    return files::writablePath() + name;
}

struct ImageFolder::List {
    std::shared_ptr<http::Budget> budget = std::make_shared<http::Budget>(kMostListBytes);
    std::vector<std::string> requested;
    std::vector<std::string> written;
    bool ended = false;
    bool abandoned = false;

    void abandon() {
        ended = abandoned = true;
        for (const std::string& file : std::exchange(written, {}))
            removeImage(file);
    }
};

ImageFolder::ImageFolder(ImageList list) : m_list(list) {}

bool ImageFolder::startList(const std::vector<std::string>& wantedFiles) {
    m_pList = std::make_shared<List>();
    std::vector<std::string> wanted;
    for (const std::string& file : wantedFiles)
        wanted.push_back(nameOf(file));
    // Two lists may name the same file, and then neither removes it.
    std::vector<std::string> otherLists;
    for (std::size_t list = 0; list < kNotes.size(); ++list)
        if (list != static_cast<std::size_t>(m_list))
            std::ranges::copy(namesIn(files::read(noteFile(ImageList(list))).value_or("")),
                              std::back_inserter(otherLists));

    const std::string note = noteFile(m_list);
    const std::string noted = files::read(note).value_or("");
    std::vector<std::string> written;
    for (const std::string& name : namesIn(noted)) {
        const std::optional<std::string> file = notedImageFile(name);
        if (!file || contains(written, name))
            continue;
        if (contains(wanted, name))
            written.push_back(name);
        else if (!contains(otherLists, name))
            removeImage(*file);
    }
    for (const std::string& name : wanted)
        if (!contains(written, name) && !files::exists(files::writablePath() + name))
            written.push_back(name);

    std::string list;
    for (const std::string& name : written)
        list += name + '\n';
    // Like the images, the note is not worth a wait for the disk: after a crash some file may stay on it unnoted.
    const bool kept = list == noted || files::writeUnsynced(note, list);
    if (!kept) {
        log::warning("could not note the downloaded images in {}", note);
        m_pList->ended = true;
    }
    return kept;
}

void ImageFolder::download(const std::string& address, const std::string& file, FileCallback done) {
    if (!m_pList || m_pList->ended || contains(m_pList->requested, address))
        return;
    m_pList->requested.push_back(address);
    const auto onReply = [list = std::weak_ptr(m_pList), file, done = std::move(done)](http::Response& response) {
        const std::shared_ptr<List> current = list.lock();
        if (!current || current->ended)
            return;
        if (!response.succeeded) {
            if (current->budget->isSpent())
                current->abandon();
            return;
        }
        // What is no picture is never kept, for the next launch could bring another under a new name.
        if (!image::measure(response.body))
            return;
        // Held until written, so that what arrives meanwhile waits for room.
        background::run<bool>(
            [file, body = std::move(response.body), hold = response.hold] { return files::writeUnsynced(file, body); },
            [list, file, done](bool isWritten) {
                if (!isWritten) {
                    log::warning("could not write the downloaded image {}", file);
                    return;
                }
                Texture::evict(file);
                const std::shared_ptr<List> owner = list.lock();
                // A list that came since may have unnoted the file before it was written; then nothing would ever
                // remove it.
                if (!owner || owner->abandoned) {
                    if (!owner && isNoted(file))
                        return;
                    removeImage(file);
                    return;
                }
                owner->written.push_back(file);
                if (done)
                    done(file);
            });
    };
    http::get(address, onReply, m_pList->budget);
}

void ImageFolder::endList() {
    if (m_pList)
        m_pList->ended = true;
}

} // namespace util
