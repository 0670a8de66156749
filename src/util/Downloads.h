#pragma once

#include <functional>
#include <optional>
#include <string>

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
// The callback gets every byte of the body, and keeps what it wants of it.
void fetchBytes(const std::string& address, TextCallback done);
// The callback gets the file, once it is written.
void downloadImage(const std::string& address, const std::string& extension, TextCallback done = {});

} // namespace util
