// Bounds-checked little-endian reads over a byte span, shared by the decoders.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "Image.h"

namespace img::detail {

// A non-owning view: the span and the `what` text are both only pointed to, so both must outlive
// the reader. Every failure goes through Fail, which puts `what` in front of the message.
class ByteReader {
public:
    ByteReader(std::span<const unsigned char> bytes, const char* what) : bytes_(bytes), what_(what) {}

    std::size_t size() const { return bytes_.size(); }

    // Throws unless [offset, offset + count) lies inside the span. 64-bit so
    // that offsets and counts taken from a header cannot wrap.
    void Require(std::uint64_t offset, std::uint64_t count, const char* item) const {
        // The offset is tested alone before `count` is compared with the room left, so `offset +
        // count` is never formed and cannot wrap. For example, with 10 bytes, offset 8 and count
        // 4, 4 > 2 fails. Offset 10 with count 0 passes.
        if (offset > bytes_.size() || count > bytes_.size() - offset)
            Fail(std::string(item) + " is truncated: needs " + std::to_string(count) + " bytes at offset " +
                 std::to_string(offset) + ", the data has " + std::to_string(bytes_.size()));
    }

    std::uint8_t U8(std::uint64_t at) const { return bytes_[Checked(at, 1)]; }
    std::uint16_t U16(std::uint64_t at) const {
        const std::size_t i = Checked(at, 2);
        // The low byte comes first. The operands are promoted to int before the shift.
        return static_cast<std::uint16_t>(bytes_[i] | bytes_[i + 1] << 8);
    }
    std::uint32_t U32(std::uint64_t at) const {
        const std::size_t i = Checked(at, 4);
        return static_cast<std::uint32_t>(bytes_[i]) | static_cast<std::uint32_t>(bytes_[i + 1]) << 8 |
               static_cast<std::uint32_t>(bytes_[i + 2]) << 16 | static_cast<std::uint32_t>(bytes_[i + 3]) << 24;
    }
    // Reinterprets the same 32 bits as signed, so 0xFFFFFFFF reads as -1.
    std::int32_t I32(std::uint64_t at) const { return static_cast<std::int32_t>(U32(at)); }

    std::span<const unsigned char> Sub(std::uint64_t offset, std::uint64_t count, const char* item) const {
        Require(offset, count, item);
        return bytes_.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(count));
    }

    [[noreturn]] void Fail(const std::string& message) const { throw FormatError(std::string(what_) + ": " + message); }

private:
    // Every single-value read (U8, U16, U32) reports a short span under the name "header",
    // whatever it was reading.
    std::size_t Checked(std::uint64_t at, std::uint64_t count) const {
        Require(at, count, "header");
        return static_cast<std::size_t>(at);
    }

    std::span<const unsigned char> bytes_;
    const char* what_;
};

}  // namespace img::detail
