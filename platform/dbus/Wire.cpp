/*
 * Encodes and decodes D-Bus messages in their wire format. Writer appends aligned values to a byte
 * string in the chosen byte order. Reader walks a view with a position and a sticky ok flag, and
 * aligns against base_ plus that position. Encode builds the header-field array in its own Writer,
 * then prefixes it with the fixed 16-byte header and appends the body. TakeMessage cuts one
 * message off the front of a growing input, and MethodCall fills a Message from a CallTo and its
 * Args before encoding it.
 */
#include "Wire.h"

namespace dbus {

namespace {

// Header-field codes, as they appear in the field array. FieldType gives the one-letter signature
// each field's variant must carry.
enum : std::uint8_t {
    kFieldPath = 1, kFieldInterface = 2, kFieldMember = 3, kFieldErrorName = 4, kFieldReplySerial = 5,
    kFieldDestination = 6, kFieldSender = 7, kFieldSignature = 8, kFieldUnixFds = 9,
};

// The type each header field must have; 0 for codes this side does not know.
char FieldType(std::uint8_t code) {
    // Unknown codes give 0. TakeMessage steps over those fields, while Encode passes only known
    // codes.
    switch (code) {
    case kFieldPath: return 'o';
    case kFieldInterface: case kFieldMember: case kFieldErrorName: case kFieldDestination: case kFieldSender:
        return 's';
    case kFieldReplySerial: case kFieldUnixFds: return 'u';
    case kFieldSignature: return 'g';
    default: return 0;
    }
}

}  // namespace

// --------------------------------------------------------------- writing

void Writer::Align(std::size_t n) {
    while (bytes_.size() % n) bytes_ += '\0';
}

// The byte order decides where each byte goes: 0x01020304 is written as 04 03 02 01 when little_,
// and as 01 02 03 04 otherwise.
void Writer::U32(std::uint32_t v) {
    Align(4);
    for (int i = 0; i < 4; ++i) {
        const int shift = 8 * (little_ ? i : 3 - i);
        bytes_ += static_cast<char>((v >> shift) & 0xFF);
    }
}

// The length excludes the trailing NUL. Written little-endian from an aligned offset, "ab" becomes
// 02 00 00 00 'a' 'b' 00.
void Writer::String(std::string_view s) {
    U32(static_cast<std::uint32_t>(s.size()));
    bytes_.append(s);
    bytes_ += '\0';
}

// Unlike a string, a signature has a one-byte length and no alignment before it.
void Writer::Signature(std::string_view s) {
    Byte(static_cast<std::uint8_t>(s.size()));
    bytes_.append(s);
    bytes_ += '\0';
}

// --------------------------------------------------------------- reading

bool Reader::Need(std::size_t n) {
    // pos_ never passes the end, so the subtraction cannot wrap.
    if (!ok_ || n > d_.size() - pos_) ok_ = false;
    // ok_ is sticky. After one failure, every later read returns zero or empty, so a caller can
    // read a run of values and test Ok() once.
    return ok_;
}

void Reader::Align(std::size_t n) {
    // Padding counts from base_ + pos_ and must be all zero bytes. At offset 13 with n = 8, pad =
    // (8 - 5) % 8 = 3; at 16 it is 0.
    const std::size_t pad = (n - (base_ + pos_) % n) % n;
    if (!Need(pad)) return;
    for (std::size_t i = 0; i < pad; ++i)
        if (d_[pos_ + i] != '\0') ok_ = false;
    pos_ += pad;
}

std::uint8_t Reader::Byte() {
    if (!Need(1)) return 0;
    return static_cast<std::uint8_t>(d_[pos_++]);
}

std::uint32_t Reader::U32() {
    Align(4);
    if (!Need(4)) return 0;
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
        // The byte order only picks which stored byte lands in each bit position of v.
        const auto b = static_cast<std::uint32_t>(static_cast<unsigned char>(d_[pos_ + (little_ ? i : 3 - i)]));
        v |= b << (8 * i);
    }
    pos_ += 4;
    return v;
}

std::string Reader::String() {
    const std::uint32_t n = U32();
    // n bytes and the NUL after them; n + 1 could wrap where size_t is 32 bits.
    if (!ok_ || n >= d_.size() - pos_ || d_[pos_ + n] != '\0') {
        ok_ = false;
        return {};
    }
    std::string s(d_.substr(pos_, n));
    pos_ += static_cast<std::size_t>(n) + 1;
    return s;
}

std::string Reader::Signature() {
    const std::uint8_t n = Byte();
    // Need(n + 1) covers both the bytes and the NUL before d_[pos_ + n] is indexed.
    if (!Need(std::size_t{n} + 1) || d_[pos_ + n] != '\0') {
        ok_ = false;
        return {};
    }
    std::string s(d_.substr(pos_, n));
    pos_ += std::size_t{n} + 1;
    return s;
}

// Steps over one value of a basic type without keeping it. A boolean must be 0 or 1, and any other
// code, containers included, fails.
bool Reader::SkipBasic(char type) {
    auto fixed = [this](std::size_t size) {
        Align(size);
        if (Need(size)) pos_ += size;
    };
    switch (type) {
    case 'y': Byte(); break;
    case 'n': case 'q': fixed(2); break;
    case 'b': if (U32() > 1) ok_ = false; break;
    case 'i': case 'u': case 'h': fixed(4); break;
    case 'x': case 't': case 'd': fixed(8); break;
    case 's': case 'o': String(); break;
    case 'g': Signature(); break;
    default: ok_ = false; break;
    }
    return ok_;
}

// --------------------------------------------------------------- messages

std::string Encode(const Message& m) {
    // The fields are built separately so that their length is known before the header that states
    // it is written.
    Writer fields(m.little);
    auto text = [&](std::uint8_t code, std::string_view value) {
        // Empty values produce no field at all.
        if (value.empty()) return;
        const char type = FieldType(code);
        fields.Align(8);
        fields.Byte(code);
        fields.Variant(std::string_view(&type, 1));
        if (type == 'g') fields.Signature(value);
        else fields.String(value);
    };
    text(kFieldPath, m.path);
    text(kFieldInterface, m.interface);
    text(kFieldMember, m.member);
    text(kFieldErrorName, m.errorName);
    // A reply serial of 0 means no reply. TakeMessage refuses serial 0, so a real reply never has
    // it.
    if (m.replySerial) {
        fields.Align(8);
        fields.Byte(kFieldReplySerial);
        fields.Variant("u");
        fields.U32(m.replySerial);
    }
    text(kFieldDestination, m.destination);
    text(kFieldSender, m.sender);
    text(kFieldSignature, m.signature);

    Writer w(m.little);
    w.Byte(m.little ? 'l' : 'B');
    w.Byte(m.type);
    w.Byte(m.flags);
    w.Byte(1);  // protocol version
    w.U32(static_cast<std::uint32_t>(m.body.size()));
    w.U32(m.serial);
    // The fields were aligned as if from offset 0; the array starts at 16,
    // which is 8-aligned, so their padding holds.
    w.U32(static_cast<std::uint32_t>(fields.bytes().size()));
    w.Raw(fields.bytes());
    // The body starts at the next 8-byte boundary after the fields.
    w.Align(8);
    w.Raw(m.body);
    return w.Take();
}

// Until a whole message is present, the result is NeedMore and input stays untouched. Only
// Complete removes total bytes from input and writes out.
Frame TakeMessage(std::string_view& input, Message& out, std::size_t maxSize) {
    if (input.empty()) return Frame::NeedMore;
    if (input[0] != 'l' && input[0] != 'B') return Frame::Invalid;
    // The fixed header holds the byte-order mark, type, flags, version, then three U32s: body
    // length, serial and field-array length.
    if (input.size() < 16) return Frame::NeedMore;
    const bool little = input[0] == 'l';
    Reader head(input.substr(0, 16), little);
    head.Seek(1);
    Message m;
    m.little = little;
    const std::uint8_t type = head.Byte();
    m.flags = head.Byte();
    const std::uint8_t version = head.Byte();
    const std::uint32_t bodyLength = head.U32();
    m.serial = head.U32();
    const std::uint32_t fieldsLength = head.U32();
    if (version != 1 || type == 0 || m.serial == 0) return Frame::Invalid;
    // Each bounded before they are added: no sum can wrap.
    if (fieldsLength > maxSize || bodyLength > maxSize) return Frame::Invalid;
    const std::size_t fieldsEnd = 16 + std::size_t{fieldsLength};
    // For example, fieldsLength 61 gives fieldsEnd 77 and bodyStart 80. With a 12-byte body, total
    // is 92.
    const std::size_t bodyStart = (fieldsEnd + 7) / 8 * 8;
    const std::size_t total = bodyStart + bodyLength;
    if (total > maxSize) return Frame::Invalid;
    if (input.size() < total) return Frame::NeedMore;
    m.type = static_cast<MessageType>(type);

    // The Reader sees only up to fieldsEnd, so a field can never read into the padding or the
    // body.
    Reader fields(input.substr(0, fieldsEnd), little);
    fields.Seek(16);
    while (fields.Ok() && fields.Pos() < fieldsEnd) {
        // Each field a struct, 8-aligned; the array's length counts no
        // padding after its last one.
        fields.Align(8);
        const std::uint8_t code = fields.Byte();
        const std::string t = fields.Signature();
        // A field's variant must hold exactly one type code.
        if (!fields.Ok() || code == 0 || t.size() != 1) return Frame::Invalid;
        const char want = FieldType(code);
        if (want == 0) {
            // Unknown fields are to be ignored, when they can be stepped over.
            if (!fields.SkipBasic(t[0])) return Frame::Invalid;
            continue;
        }
        if (t[0] != want) return Frame::Invalid;
        switch (code) {
        case kFieldPath: m.path = fields.ObjectPath(); break;
        case kFieldInterface: m.interface = fields.String(); break;
        case kFieldMember: m.member = fields.String(); break;
        case kFieldErrorName: m.errorName = fields.String(); break;
        case kFieldReplySerial: m.replySerial = fields.U32(); break;
        case kFieldDestination: m.destination = fields.String(); break;
        case kFieldSender: m.sender = fields.String(); break;
        case kFieldSignature: m.signature = fields.Signature(); break;
        default: fields.U32(); break;  // unix fds: never asked for
        }
    }
    if (!fields.Ok()) return Frame::Invalid;
    // The bytes between the fields and the body must be zero, as Reader::Align requires elsewhere.
    for (std::size_t i = fieldsEnd; i < bodyStart; ++i)
        if (input[i] != '\0') return Frame::Invalid;
    // What each type must carry, so that readers can rely on it.
    bool complete = true;
    switch (m.type) {
    case kMethodCall: complete = !m.path.empty() && !m.member.empty(); break;
    case kMethodReturn: complete = m.replySerial != 0; break;
    case kError: complete = m.replySerial != 0 && !m.errorName.empty(); break;
    case kSignal: complete = !m.path.empty() && !m.interface.empty() && !m.member.empty(); break;
    default: break;  // other types are to be ignored, not refused
    }
    // A non-empty body must have a signature. The body itself is copied unparsed.
    if (!complete || (m.signature.empty() && bodyLength != 0)) return Frame::Invalid;
    m.body.assign(input.substr(bodyStart, bodyLength));
    input.remove_prefix(total);
    out = std::move(m);
    return Frame::Complete;
}

// --------------------------------------------------------------- calls

void Arg::Write(Writer& w) const {
    if (type_ == 'u') w.U32(u_);
    else w.String(s_);
}

std::string MethodCall(std::uint32_t serial, const CallTo& to, std::initializer_list<Arg> args, bool little) {
    Message m;
    m.type = kMethodCall;
    // The flags are inverted: autoStart false sets kNoAutoStart, and replyExpected false sets
    // kNoReplyExpected.
    m.flags = static_cast<std::uint8_t>((to.autoStart ? 0 : kNoAutoStart) | (to.replyExpected ? 0 : kNoReplyExpected));
    m.serial = serial;
    m.little = little;
    m.path = to.path;
    m.interface = to.interface;
    m.member = to.member;
    m.destination = to.destination;
    Writer body(little);
    for (const Arg& a : args) {
        // Each Arg adds its type code to the signature and its value to the body, in the same
        // order, so the two always match.
        m.signature += a.type();
        a.Write(body);
    }
    m.body = body.Take();
    return Encode(m);
}

}  // namespace dbus
