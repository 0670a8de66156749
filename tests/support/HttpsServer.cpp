/*
 * Runs a small HTTP or HTTPS server on the loopback address that gives prepared replies and notes
 * the paths asked for. A constructor call makes a key and certificate, binds a free port and
 * starts a listening thread; serve() then sets replies that the server's threads look up by path.
 * Replies can stall, pause midway or stay unfinished until release() lets them go. The state
 * shared between the test and those threads is guarded by one mutex.
 */
#include "support/HttpsServer.h"

#include "support/TempFolder.h"

#include <httplib.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <csignal>

namespace support {
namespace {

constexpr const char* kLoopback = "127.0.0.1";

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Certificate = std::unique_ptr<X509, decltype(&X509_free)>;

// Valid from a day ago to a day ahead, which tolerates small clock differences. The subject
// doubles as issuer, and the address is also entered as an alternative name because clients match
// an IP host against that. Signing comes last, since the signature covers all fields set before
// it.
Certificate selfSigned(EVP_PKEY* key) {
    constexpr long kDay = 86400;
    Certificate certificate(X509_new(), X509_free);
    X509* x509 = certificate.get();
    X509_set_version(x509, X509_VERSION_3);
    X509_gmtime_adj(X509_getm_notBefore(x509), -kDay);
    X509_gmtime_adj(X509_getm_notAfter(x509), kDay);
    X509_set_pubkey(x509, key);
    X509_NAME* name = X509_get_subject_name(x509);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(kLoopback), -1, -1, 0);
    X509_set_issuer_name(x509, name);
    X509_EXTENSION* address = X509V3_EXT_conf_nid(nullptr, nullptr, NID_subject_alt_name, "IP:127.0.0.1");
    X509_add_ext(x509, address, -1);
    // X509_add_ext stores a copy, so this one is still ours to free.
    X509_EXTENSION_free(address);
    X509_sign(x509, key, EVP_sha256());
    return certificate;
}

void writeCertificate(const std::string& path, X509* certificate) {
    const std::unique_ptr<BIO, decltype(&BIO_free)> file(BIO_new_file(path.c_str(), "w"), BIO_free);
    PEM_write_bio_X509(file.get(), certificate);
}

} // namespace

struct HttpsServer::State {
    // Runs on a server thread. The reply is copied under the lock, so a later serve() does not
    // alter one in progress; a path without a reply gets 404. Waiting gives up the mutex, so other
    // requests are answered while this one stalls.
    void answer(const httplib::Request& request, httplib::Response& response) {
        std::unique_lock lock(mutex);
        requests.push_back(request.path);
        const Reply reply = replies.contains(request.path) ? replies[request.path] : Reply{.status = 404};
        if (reply.stalls)
            releasing.wait(lock, [this] { return released; });
        response.status = reply.status;
        if (reply.filler > 0 || reply.holdsOpen || reply.waitsAfter > 0)
            stream(reply, response);
        else
            response.set_content(reply.body, "application/octet-stream");
        // Comes after the status was set because set_redirect puts its own redirect status in
        // place.
        if (!reply.redirectTo.empty())
            response.set_redirect(reply.redirectTo);
    }

    // Sends the body and then filler in chunks of up to 64 KiB. With a body of 10, a filler of
    // 100000 and waitsAfter 70000, the chunks are 65536 and 4464 bytes, then a wait for release,
    // then 30010. The body is copied into the provider, which is called after answer() has
    // returned and dropped its lock.
    void stream(const Reply& reply, httplib::Response& response) {
        static constexpr std::size_t kChunk = 64 << 10;
        const std::size_t length = reply.body.size() + reply.filler;
        // An open reply announces one byte more than it has, so the client keeps waiting for it.
        response.set_content_provider(
            length + (reply.holdsOpen ? 1 : 0), "application/octet-stream",
            [this, body = reply.body, length, waitsAfter = reply.waitsAfter](std::size_t offset, std::size_t,
                                                                             httplib::DataSink& sink) {
                if (offset >= length || (waitsAfter > 0 && offset >= waitsAfter)) {
                    std::unique_lock lock(mutex);
                    releasing.wait(lock, [this] { return released; });
                    // Reached only by an open reply: the missing byte never comes, and false
                    // breaks off the connection.
                    if (offset >= length)
                        return false;
                }
                const std::size_t end = waitsAfter > offset ? std::min(length, waitsAfter) : length;
                std::string chunk = offset < body.size() ? body.substr(offset, kChunk) : std::string();
                chunk.resize(std::min(kChunk, end - offset), 'f');
                return sink.write(chunk.data(), chunk.size());
            });
    }

    TempFolder folder;
    Key key{EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"), EVP_PKEY_free};
    // Declared after the key because members are initialised in this order.
    Certificate certificate = selfSigned(key.get());
    std::unique_ptr<httplib::Server> server;
    std::string scheme;
    int port = 0;
    std::thread thread;

    // Guards released, replies and requests.
    std::mutex mutex;
    std::condition_variable releasing;
    bool released = false;
    std::map<std::string, Reply> replies;
    std::vector<std::string> requests;
};

HttpsServer::HttpsServer(Encryption encryption) : m_pState(std::make_unique<State>()) {
    // Clients hang up in mid-reply on purpose.
    std::signal(SIGPIPE, SIG_IGN);
    State& state = *m_pState;
    writeCertificate(certificateFile(), state.certificate.get());
    const bool secure = encryption == Encryption::Tls;
    state.scheme = secure ? "https://" : "http://";
    state.server = secure ? std::make_unique<httplib::SSLServer>(state.certificate.get(), state.key.get())
                          : std::make_unique<httplib::Server>();
    // One request per connection, so no idle connection keeps a server thread busy.
    state.server->set_keep_alive_max_count(1);
    state.server->Get(".*", [&state](const auto& request, auto& response) { state.answer(request, response); });
    // Binding before the thread starts makes the port known to url() and reports a failure here in
    // the constructor.
    state.port = state.server->bind_to_any_port(kLoopback);
    if (state.port < 0)
        throw std::runtime_error("cannot listen on the loopback address");
    state.thread = std::thread([&state] { state.server->listen_after_bind(); });
    // A stop before this point would be lost.
    while (!state.server->is_running())
        std::this_thread::yield();
}

// Replies still waiting are released first; otherwise their threads would never finish and the
// join would hang.
HttpsServer::~HttpsServer() {
    release();
    m_pState->server->stop();
    m_pState->thread.join();
}

void HttpsServer::serve(const std::string& path, Reply reply) {
    const std::lock_guard lock(m_pState->mutex);
    m_pState->replies[path] = std::move(reply);
}

// Stays in force for good: replies served afterwards no longer wait either.
void HttpsServer::release() {
    const std::lock_guard lock(m_pState->mutex);
    m_pState->released = true;
    m_pState->releasing.notify_all();
}

std::string HttpsServer::host() const {
    return std::string(kLoopback) + ':' + std::to_string(m_pState->port);
}

std::string HttpsServer::url(const std::string& path) const {
    return m_pState->scheme + host() + path;
}

std::string HttpsServer::certificateFile() const {
    return m_pState->folder.path("certificate.pem");
}

// Returns a copy, in order of arrival, as server threads may still be adding to the list.
std::vector<std::string> HttpsServer::requests() const {
    const std::lock_guard lock(m_pState->mutex);
    return m_pState->requests;
}

} // namespace support
