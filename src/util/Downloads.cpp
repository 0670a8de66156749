#include "util/Downloads.h"

#include "core/GameSettings.h"
#include "engine/Files.h"
#include "engine/Http.h"
#include "engine/Texture.h"
#include "util/Ascii.h"

using namespace engine;

namespace util {

void fetchDocument(const std::string& address, TextCallback done) {
    http::get(address, [done = std::move(done)](const http::Response& response) {
        if (response.succeeded)
            done(response.body.substr(0, response.body.find('\0')));
    });
}

void fetchBytes(const std::string& address, TextCallback done) {
    http::get(address, [done = std::move(done)](const http::Response& response) {
        if (response.succeeded)
            done(response.body);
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

void downloadImage(const std::string& address, const std::string& extension, TextCallback done) {
    const std::optional<std::string> file = imageFileFor(address, extension);
    if (!file)
        return;
    http::get(address, [file = *file, done = std::move(done)](const http::Response& response) {
        if (!response.succeeded || !files::write(file, response.body))
            return;
        Texture::evict(file);
        if (done)
            done(file);
    });
}

} // namespace util
