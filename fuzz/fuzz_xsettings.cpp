// The XSETTINGS list, fed any bytes as another client could write them.
// What parses is written out again plainly (zero padding, the same byte
// order) and must parse to the very same settings.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "XSettings.h"

namespace {

using vcl::x11::XSetting;

// Collects the bytes of an XSETTINGS list in one chosen byte order, keeping each field four-byte
// aligned.
class Out {
public:
    explicit Out(bool msb) : msb_(msb) {}
    std::vector<unsigned char> bytes;
    void Card(int size, std::uint32_t v) {
        // Writes the low `size` bytes of v, most significant first when msb_ is set: Card(2,
        // 0x0102) gives 01 02, otherwise 02 01.
        for (int i = 0; i < size; ++i) bytes.push_back(static_cast<unsigned char>(v >> (8 * (msb_ ? size - 1 - i : i))));
    }
    void Text(const std::string& s) {
        bytes.insert(bytes.end(), s.begin(), s.end());
        while (bytes.size() % 4) bytes.push_back(0);
    }

private:
    bool msb_;
};

std::vector<unsigned char> Write(const std::vector<XSetting>& settings, bool msb) {
    Out o(msb);
    // The header is a byte-order byte (1 when most significant first), three unused bytes, a zero
    // serial and the count.
    o.Card(1, msb ? 1 : 0);
    o.Card(3, 0);
    o.Card(4, 0);
    o.Card(4, static_cast<std::uint32_t>(settings.size()));
    for (const XSetting& s : settings) {
        o.Card(1, s.Kind);
        o.Card(1, 0);
        o.Card(2, static_cast<std::uint32_t>(s.Name.size()));
        o.Text(s.Name);
        o.Card(4, 0);
        switch (s.Kind) {
        case XSetting::Integer: o.Card(4, static_cast<std::uint32_t>(s.IntegerValue)); break;
        case XSetting::String:
            o.Card(4, static_cast<std::uint32_t>(s.StringValue.size()));
            o.Text(s.StringValue);
            break;
        case XSetting::Color:
            // Each of the four 16-bit components is written in order.
            for (unsigned short c : s.ColorValue) o.Card(2, c);
            break;
        }
    }
    return o.bytes;
}

bool Same(const XSetting& a, const XSetting& b) {
    // Compares every field, even those the kind does not use, so both parses must fill them alike.
    return a.Name == b.Name && a.Kind == b.Kind && a.IntegerValue == b.IntegerValue &&
           a.StringValue == b.StringValue && std::equal(a.ColorValue, a.ColorValue + 4, b.ColorValue);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto parsed = vcl::x11::ParseXSettings({data, size});
    if (!parsed) return 0;
    // Nothing parsed can hold more than the bytes did.
    std::size_t held = 0;
    for (const XSetting& s : *parsed) held += s.Name.size() + s.StringValue.size();
    if (held > size) std::abort();
    // The input's first byte picks the byte order, so the list is written back the way it came.
    const auto again = vcl::x11::ParseXSettings(Write(*parsed, data[0] == 1));
    if (!again || again->size() != parsed->size()) std::abort();
    for (std::size_t i = 0; i < parsed->size(); ++i)
        if (!Same((*parsed)[i], (*again)[i])) std::abort();
    return 0;
}
