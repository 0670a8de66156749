#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Documents and images from the network, over HTTPS only. A failure is silent: the callback is never called.
namespace util {

using TextCallback = std::function<void(const std::string&)>;

// The callback gets the body up to its first zero byte.
void fetchDocument(const std::string& address, TextCallback done);
// The same for a path on the content host. Without that host nothing is asked.
void fetchFromContentHost(const std::string& path, TextCallback done);

// Where the image of this address is kept. That is beside the save files, and the name is a stranger's choice, so only
// a plain one that ends in the extension (".webp") is accepted.
std::optional<std::string> imageFileFor(const std::string& address, const std::string& extension);

// The lists of images that the content host names, each kept in the writable folder.
enum class ImageList { MoreGames, CrossPromotion };

// The images of one list at a time. A note of the files that it has written lets a later list remove those that it no
// longer names, and nothing else is ever removed. One list may bring in at most 128 MB.
class ImageFolder {
public:
    using FileCallback = std::function<void(const std::string& file)>;

    explicit ImageFolder(ImageList list);

    // Starts a new list, of these files (from `imageFileFor`); what is under way for the one before is dropped. Removes
    // the files that earlier lists wrote and these do not name, and notes those of these that are missing, as they are
    // about to be written. False when the note cannot be kept, for then nothing may be written.
    bool startList(const std::vector<std::string>& files);
    // Fetches the image into its file, once a list. Only a picture is kept, and it is written off the engine thread;
    // `done` then gets the file on the engine thread. When the list's bytes run out, it ends and what it wrote is
    // removed.
    void download(const std::string& address, const std::string& file, FileCallback done = {});
    // Nothing more of this list arrives.
    void endList();

private:
    struct List;

    ImageList m_list;
    std::shared_ptr<List> m_pList;
};

} // namespace util
