#pragma once
// The byte protocol between the program and its root helper (ostrevane-root-helper,
// started once per run through pkexec). Plain C++ so that the helper needs no Qt.
//
// helper -> program, once at start:  "OVHI" u32 version
// program -> helper, per command:     "OVRQ" u32 timeoutMs, u32 argc, argc x blob,
//                                      u32 envc, envc x blob ("NAME=value"),
//                                      blob workingDir, blob input
// helper -> program, per command:     "OVRS" u8 started, u8 timedOut, i32 exitCode,
//                                      blob stdout, blob stderr
// A blob is u32 length + bytes. Integers are big-endian. Frames are capped so a
// broken peer cannot make the other side allocate without bound.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ov::adminproto {

inline constexpr std::uint32_t kVersion = 1;
inline constexpr std::uint32_t kMaxBlob = 256u * 1024u * 1024u;
// The most of a command's standard output (and of its standard error) that is
// kept, by the helper as by the program's own runner: the rest is read and
// dropped, so an answer always fits a blob.
inline constexpr std::uint32_t kMaxOutput = 16u * 1024u * 1024u;
inline constexpr std::uint32_t kMaxItems = 4096;

struct Request {
    std::uint32_t timeoutMs = 0;
    std::vector<std::string> argv;
    std::vector<std::string> env;
    std::string workingDir;
    std::string input;
};

struct Response {
    bool started = false;
    bool timedOut = false;
    std::int32_t exitCode = -1;
    std::string out;
    std::string err;
};

inline void putU32(std::string& b, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) b.push_back(char((v >> shift) & 0xff));
}

inline void putBlob(std::string& b, const std::string& s) {
    putU32(b, std::uint32_t(s.size()));
    b += s;
}

// Reads from a byte buffer; every read reports whether the bytes were there.
class Reader {
public:
    explicit Reader(const std::string& b) : m_b(b) {}
    bool u32(std::uint32_t& v) {
        if (m_b.size() - m_pos < 4) return false;
        v = 0;
        for (int i = 0; i < 4; ++i) v = (v << 8) | std::uint8_t(m_b[m_pos + i]);
        m_pos += 4;
        return true;
    }
    bool u8(std::uint8_t& v) {
        if (m_b.size() - m_pos < 1) return false;
        v = std::uint8_t(m_b[m_pos++]);
        return true;
    }
    bool blob(std::string& s) {
        std::uint32_t n = 0;
        if (!u32(n) || n > kMaxBlob || m_b.size() - m_pos < n) return false;
        s.assign(m_b, m_pos, n);
        m_pos += n;
        return true;
    }
    bool magic(const char* m) {
        if (m_b.size() - m_pos < 4 || m_b.compare(m_pos, 4, m) != 0) return false;
        m_pos += 4;
        return true;
    }
    std::size_t pos() const { return m_pos; }

private:
    const std::string& m_b;
    std::size_t m_pos = 0;
};

inline std::string encodeHello() {
    std::string b = "OVHI";
    putU32(b, kVersion);
    return b;
}

inline std::string encodeRequest(const Request& r) {
    std::string b = "OVRQ";
    putU32(b, r.timeoutMs);
    putU32(b, std::uint32_t(r.argv.size()));
    for (const std::string& a : r.argv) putBlob(b, a);
    putU32(b, std::uint32_t(r.env.size()));
    for (const std::string& e : r.env) putBlob(b, e);
    putBlob(b, r.workingDir);
    putBlob(b, r.input);
    return b;
}

inline std::string encodeResponse(const Response& r) {
    std::string b = "OVRS";
    b.push_back(char(r.started ? 1 : 0));
    b.push_back(char(r.timedOut ? 1 : 0));
    putU32(b, std::uint32_t(r.exitCode));
    putBlob(b, r.out);
    putBlob(b, r.err);
    return b;
}

// Decoders: nullopt while the buffer does not yet hold a whole frame; `consumed`
// tells how many bytes the frame took; `malformed` is set when the bytes can never
// become a valid frame (wrong magic, lengths over the caps).
inline std::optional<std::uint32_t> decodeHello(const std::string& b, std::size_t& consumed,
                                                bool& malformed) {
    malformed = false;
    if (b.size() >= 4 && b.compare(0, 4, "OVHI") != 0) {
        malformed = true;
        return std::nullopt;
    }
    Reader r(b);
    std::uint32_t v = 0;
    if (!r.magic("OVHI") || !r.u32(v)) return std::nullopt;
    consumed = r.pos();
    return v;
}

namespace detail {
inline bool blobTooLong(const std::string& b, std::size_t at) {
    if (b.size() < at + 4) return false;
    std::uint32_t n = 0;
    for (int i = 0; i < 4; ++i) n = (n << 8) | std::uint8_t(b[at + i]);
    return n > kMaxBlob;
}
}  // namespace detail

inline std::optional<Request> decodeRequest(const std::string& b, std::size_t& consumed,
                                            bool& malformed) {
    malformed = false;
    if (b.size() >= 4 && b.compare(0, 4, "OVRQ") != 0) {
        malformed = true;
        return std::nullopt;
    }
    Reader r(b);
    Request q;
    std::uint32_t argc = 0, envc = 0;
    if (!r.magic("OVRQ") || !r.u32(q.timeoutMs) || !r.u32(argc)) return std::nullopt;
    if (argc == 0 || argc > kMaxItems) {
        malformed = true;
        return std::nullopt;
    }
    for (std::uint32_t i = 0; i < argc; ++i) {
        if (detail::blobTooLong(b, r.pos())) {
            malformed = true;
            return std::nullopt;
        }
        std::string a;
        if (!r.blob(a)) return std::nullopt;
        q.argv.push_back(std::move(a));
    }
    if (!r.u32(envc)) return std::nullopt;
    if (envc > kMaxItems) {
        malformed = true;
        return std::nullopt;
    }
    for (std::uint32_t i = 0; i < envc; ++i) {
        if (detail::blobTooLong(b, r.pos())) {
            malformed = true;
            return std::nullopt;
        }
        std::string e;
        if (!r.blob(e)) return std::nullopt;
        q.env.push_back(std::move(e));
    }
    for (std::string* s : {&q.workingDir, &q.input}) {
        if (detail::blobTooLong(b, r.pos())) {
            malformed = true;
            return std::nullopt;
        }
        if (!r.blob(*s)) return std::nullopt;
    }
    consumed = r.pos();
    return q;
}

inline std::optional<Response> decodeResponse(const std::string& b, std::size_t& consumed,
                                              bool& malformed) {
    malformed = false;
    if (b.size() >= 4 && b.compare(0, 4, "OVRS") != 0) {
        malformed = true;
        return std::nullopt;
    }
    Reader r(b);
    Response s;
    std::uint8_t started = 0, timedOut = 0;
    std::uint32_t code = 0;
    if (!r.magic("OVRS") || !r.u8(started) || !r.u8(timedOut) || !r.u32(code)) return std::nullopt;
    for (std::string* out : {&s.out, &s.err}) {
        if (detail::blobTooLong(b, r.pos())) {
            malformed = true;
            return std::nullopt;
        }
        if (!r.blob(*out)) return std::nullopt;
    }
    s.started = started != 0;
    s.timedOut = timedOut != 0;
    s.exitCode = std::int32_t(code);
    consumed = r.pos();
    return s;
}

}  // namespace ov::adminproto
