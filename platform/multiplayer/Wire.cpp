/*
 * Converts messages to packets and back. A packet starts with one byte, the index of the message's
 * type in the variant, and the fields follow in the order in which they are tied below, so
 * reordering a tie or the variant changes the format. Numbers go high byte first; text, payloads
 * and properties follow their length or count. Writing and reading both stop at the first field
 * that breaks a limit, and the whole message is then given up.
 */
#include "multiplayer/Wire.h"

#include <algorithm>
#include <concepts>
#include <tuple>

namespace multiplayer::wire {
namespace {

using Properties = decltype(RoomOptions::properties);

// Lets one overload tie const members for the writer and assignable ones for the reader.
template <typename T, typename Plain>
concept MaybeConst = std::same_as<std::remove_const_t<T>, Plain>;

// Each layout is listed once, for the writer and the reader alike.
auto fields(MaybeConst<Hello> auto& m) {
    return std::tie(m.protocol, m.appId, m.appVersion, m.userId, m.userName);
}
auto fields(MaybeConst<JoinOrCreate> auto& m) {
    return std::tie(m.options.lobby, m.options.properties);
}
auto fields(MaybeConst<JoinFiltered> auto& m) {
    return std::tie(m.lobby, m.filter.property, m.filter.lowest, m.filter.highest);
}
auto fields(MaybeConst<PlayerJoined> auto& m) {
    return std::tie(m.playerCount);
}
auto fields(MaybeConst<Event> auto& m) {
    return std::tie(m.code, m.payload);
}
template <typename Empty>
requires std::is_empty_v<Empty>
auto fields(Empty&) {
    // With no fields the folds below yield true, so such a message is its kind byte alone.
    return std::tie();
}

// Names end up in the server's log, where a control character could forge a line.
bool isValidText(std::string_view text) {
    // Bytes above '~' fail whether char is signed or not: as negative values they fall below the
    // space.
    return text.size() <= kMaxTextSize && std::ranges::all_of(text, [](char c) { return c >= ' ' && c <= '~'; });
}

class Writer {
public:
    template <std::integral Number>
    bool write(Number value) {
        // The shift is signed so that it can drop below zero and end the loop. A 16-bit 0x1234 is
        // written as 0x12, then 0x34.
        for (int shift = 8 * (sizeof value - 1); shift >= 0; shift -= 8)
            m_bytes.push_back(static_cast<std::uint8_t>(value >> shift));
        return true;
    }

    bool write(const std::string& text) { return isValidText(text) && writeSized<std::uint8_t>(text); }

    bool write(const Bytes& payload) { return payload.size() <= kMaxPayloadSize && writeSized<std::uint16_t>(payload); }

    bool write(const Properties& properties) {
        // The entries must come out rising by name, as the reader refuses any other order.
        return properties.size() <= kMaxProperties && write(static_cast<std::uint8_t>(properties.size())) &&
               std::ranges::all_of(properties,
                                   [this](auto& entry) { return write(entry.first) && write(entry.second); });
    }

    Bytes take() { return std::move(m_bytes); }

private:
    // The cast does not check the size, so callers bound it first, by a limit that fits Length:
    // 300 cast to one byte would be written as 44.
    template <typename Length>
    bool writeSized(const auto& content) {
        write(static_cast<Length>(content.size()));
        m_bytes.insert(m_bytes.end(), content.begin(), content.end());
        return true;
    }

    Bytes m_bytes;
};

class Reader {
public:
    explicit Reader(ByteView packet) : m_rest(packet) {}

    template <std::integral Number>
    bool read(Number& value) {
        const auto bytes = take(sizeof value);
        if (!bytes)
            return false;
        // Holds four bytes at most, so a wider field would lose its high bits.
        std::uint32_t bits = 0;
        for (const std::uint8_t byte : *bytes)
            bits = bits << 8 | byte;
        value = static_cast<Number>(bits);
        return true;
    }

    // The text is filled before it is checked, so after a failure the target may hold refused
    // content; readBody then drops the whole body.
    bool read(std::string& text) { return readSized<std::uint8_t>(text) && isValidText(text); }

    bool read(Bytes& payload) { return readSized<std::uint16_t>(payload) && payload.size() <= kMaxPayloadSize; }

    bool read(Properties& properties) {
        std::uint8_t count = 0;
        if (!read(count) || count > kMaxProperties)
            return false;
        // Each accepted name is new and adds one entry, so the loop ends after count rounds, or
        // earlier when a read fails.
        while (properties.size() < count) {
            std::string name;
            // Names come in rising order, which also rules out a name given twice.
            if (!read(name) || (!properties.empty() && name <= properties.rbegin()->first) || !read(properties[name]))
                return false;
        }
        return true;
    }

    bool atEnd() const { return m_rest.empty(); }

private:
    // A request beyond the end consumes nothing.
    std::optional<ByteView> take(std::size_t size) {
        if (size > m_rest.size())
            return std::nullopt;
        const ByteView taken = m_rest.first(size);
        m_rest = m_rest.subspan(size);
        return taken;
    }

    template <typename Length>
    bool readSized(auto& content) {
        Length length = 0;
        const auto bytes = read(length) ? take(length) : std::nullopt;
        if (bytes)
            content.assign(bytes->begin(), bytes->end());
        return bytes.has_value();
    }

    // The unread part of the caller's packet, which must outlive the reader; decoded text and
    // payloads are copies.
    ByteView m_rest;
};

// Turns the kind, known only at run time, into a type by trying each index in turn: kind 2 passes
// 0 and 1 and is read at 2. A kind past the last type yields nothing.
template <std::size_t Index = 0>
std::optional<Message> readBody(std::size_t kind, Reader& reader) {
    if constexpr (Index == std::variant_size_v<Message>) {
        return std::nullopt;
    } else {
        if (kind != Index)
            return readBody<Index + 1>(kind, reader);
        std::variant_alternative_t<Index, Message> body;
        const bool complete = std::apply([&](auto&... field) { return (reader.read(field) && ...); }, fields(body));
        // Bytes left over after the last field make the packet invalid too.
        if (!complete || !reader.atEnd())
            return std::nullopt;
        return std::optional<Message>(std::in_place, std::move(body));
    }
}

} // namespace

std::optional<Bytes> encode(const Message& message) {
    Writer writer;
    writer.write(static_cast<std::uint8_t>(message.index()));
    const auto writeBody = [&](const auto& body) {
        return std::apply([&](const auto&... field) { return (writer.write(field) && ...); }, fields(body));
    };
    if (!std::visit(writeBody, message))
        return std::nullopt;
    return writer.take();
}

std::optional<Message> decode(ByteView packet) {
    Reader reader(packet);
    std::uint8_t kind = 0;
    if (packet.size() > kMaxMessageSize || !reader.read(kind))
        return std::nullopt;
    return readBody(kind, reader);
}

} // namespace multiplayer::wire
