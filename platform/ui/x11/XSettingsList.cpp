// The settings list's bytes, apart from the display: the fuzz target
// builds this alone.
#include <cstdint>
#include <cstring>
#include <string>

#include "XSettings.h"

namespace vcl::x11 {

namespace {

// A read cursor over the property's bytes that takes numbers in the list's byte order. It checks
// no bounds itself, so every read must be preceded by a Has that covers it.
class Bytes {
public:
    Bytes(std::span<const unsigned char> d, bool msbFirst) : d_(d), msb_(msbFirst) {}
    // Written as a subtraction from the remaining size, so that a peer's huge length cannot
    // overflow pos_ + n. This holds only while pos_ stays within the data, which the Has calls
    // before each read ensure.
    bool Has(std::size_t n) const { return n <= d_.size() - pos_; }
    std::uint32_t Card(int size) {
        std::uint32_t v = 0;
        for (int i = 0; i < size; ++i) {
            // Least significant first, a two-byte read of {0x34, 0x12} takes index 1 first and
            // then index 0, giving 0x1234.
            const std::uint32_t b = d_[pos_ + static_cast<std::size_t>(msb_ ? i : size - 1 - i)];
            v = (v << 8) | b;
        }
        pos_ += static_cast<std::size_t>(size);
        return v;
    }
    // As GTK and every C reader take it: up to the first NUL, if any.
    std::string Text(std::size_t n) {
        const char* p = reinterpret_cast<const char*>(d_.data() + pos_);
        std::string s(p, strnlen(p, n));
        // A name of length 5 is followed by three padding bytes, so 8 are consumed.
        pos_ += (n + 3) & ~std::size_t{3};  // padded to four bytes
        return s;
    }
    void Skip(std::size_t n) { pos_ += n; }

private:
    std::span<const unsigned char> d_;
    bool msb_;
    std::size_t pos_ = 0;
};

// The four-byte padding of a length: 0 gives 0, 1 gives 4, 4 gives 4 and 5 gives 8.
std::size_t Padded(std::size_t n) { return (n + 3) & ~std::size_t{3}; }

}  // namespace

std::optional<std::vector<XSetting>> ParseXSettings(std::span<const unsigned char> data) {
    // Twelve bytes make the header: the byte-order byte, three unused bytes, the serial and the
    // count. Only 0 and 1 are byte orders, and 1 means most significant byte first.
    if (data.size() < 12 || data[0] > 1) return std::nullopt;
    Bytes in(data, data[0] == 1);
    in.Skip(4);
    in.Card(4);  // the manager's serial
    const std::uint32_t count = in.Card(4);
    std::vector<XSetting> out;
    // The count comes from the peer. A count larger than the entries actually present ends in
    // nullopt as soon as the bytes run out.
    for (std::uint32_t i = 0; i < count; ++i) {
        if (!in.Has(4)) return std::nullopt;
        XSetting s;
        const std::uint32_t type = in.Card(1);
        in.Skip(1);
        const std::size_t nameLength = in.Card(2);
        // The type is checked before the cast. The Has covers the padded name and the four-byte
        // serial read after it.
        if (type > XSetting::Color || !in.Has(Padded(nameLength) + 4)) return std::nullopt;
        s.Kind = static_cast<XSetting::Type>(type);
        s.Name = in.Text(nameLength);
        in.Card(4);  // when it last changed
        switch (s.Kind) {
        case XSetting::Integer:
            if (!in.Has(4)) return std::nullopt;
            // The CARD32 is taken as a signed 32-bit value.
            s.IntegerValue = static_cast<std::int32_t>(in.Card(4));
            break;
        case XSetting::String: {
            if (!in.Has(4)) return std::nullopt;
            const std::size_t length = in.Card(4);
            if (!in.Has(Padded(length))) return std::nullopt;
            s.StringValue = in.Text(length);
            break;
        }
        case XSetting::Color:
            if (!in.Has(8)) return std::nullopt;
            // Four CARD16 values, in the order the struct's comment gives them.
            for (unsigned short& c : s.ColorValue) c = static_cast<unsigned short>(in.Card(2));
            break;
        }
        out.push_back(std::move(s));
    }
    return out;
}

}  // namespace vcl::x11
