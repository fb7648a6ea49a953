// The program's resources as the build leaves them: the committed icon and
// picture, their embedded copies, the pictures the program draws, the
// desktop icons drawn at build time, the version record in each form it is
// generated in, and the desktop files.
#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Graphics.h"
#include "Image.h"
#include "MiniPng.h"
#include "Resources.h"
#include "test_paths.h"
#include "yt_maker.h"

using Bytes = std::vector<unsigned char>;

namespace {

Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << "cannot open " << path;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string ReadText(const std::string& path) {
    const Bytes b = ReadFile(path);
    return {b.begin(), b.end()};
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

constexpr std::uint32_t kBlack = 0xFF000000, kRed = 0xFFFF0000;

// The standard 16-colour palette.
const std::vector<std::uint32_t> kStandard16 = {
    0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000, 0xFF000080, 0xFF800080, 0xFF008080, 0xFFC0C0C0,
    0xFF808080, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00, 0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF,
};

int RedIn(const img::Image& icon, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += icon.pixels[static_cast<std::size_t>(y * icon.width + x)] == kRed;
    return n;
}

}  // namespace

TEST(Icon, EmbeddedCopyIsTheCommittedFile) {
    const Bytes file = ReadFile(YT_TEST_ICON_FILE);
    const auto embedded = res::Find("MAINICON");
    EXPECT_TRUE(std::equal(file.begin(), file.end(), embedded.begin(), embedded.end()));
}

TEST(Icon, IsOne32By32ImageIn16ColoursWith24InRedOnBlack) {
    const Bytes file = ReadFile(YT_TEST_ICON_FILE);
    ASSERT_GE(file.size(), 6u);
    EXPECT_EQ(file[4] | file[5] << 8, 1) << "images in the icon";

    const img::Image icon = img::DecodeIco(file);
    ASSERT_EQ(icon.width, 32);
    ASSERT_EQ(icon.height, 32);
    EXPECT_EQ(icon.bitsPerPixel, 4);
    EXPECT_EQ(icon.palette, kStandard16);

    // Every pixel opaque and one of the palette's colours: black ground, red
    // digits, and at most their darker red for smoothing.
    const std::set<std::uint32_t> allowed = {kBlack, kRed, 0xFF800000};
    for (std::size_t i = 0; i < icon.pixels.size(); ++i)
        ASSERT_TRUE(allowed.count(icon.pixels[i])) << "pixel " << i % 32 << ", " << i / 32 << std::hex << " is 0x"
                                                   << icon.pixels[i];

    // A black frame round the digits, and black between them.
    EXPECT_EQ(RedIn(icon, 0, 0, 32, 2) + RedIn(icon, 0, 30, 32, 32), 0) << "top and bottom";
    EXPECT_EQ(RedIn(icon, 0, 0, 2, 32) + RedIn(icon, 30, 0, 32, 32), 0) << "left and right";
    EXPECT_EQ(RedIn(icon, 15, 0, 17, 32), 0) << "between the digits";

    // The digits fill the icon: each half carries plenty of red, tall and wide.
    EXPECT_GT(RedIn(icon, 2, 0, 15, 32), 120) << "the 2";
    EXPECT_GT(RedIn(icon, 17, 0, 30, 32), 120) << "the 4";
    EXPECT_GT(RedIn(icon, 0, 0, 32, 8), 0);
    EXPECT_GT(RedIn(icon, 0, 24, 32, 32), 0);

    // Right way up: the 2 stands on a full-width foot and opens to the lower
    // left; the 4 has a stem down its right and its crossbar below the middle.
    int footRow = -1;
    for (int y = 31; y >= 0 && footRow < 0; --y)
        if (RedIn(icon, 2, y, 15, y + 1) == 13) footRow = y;
    EXPECT_GE(footRow, 24) << "the foot of the 2";
    EXPECT_EQ(RedIn(icon, 3, 12, 7, 16), 0) << "the 2's open lower left";
    EXPECT_EQ(RedIn(icon, 25, 3, 29, 29), 4 * 26) << "the stem of the 4";
    int barRow = -1;
    for (int y = 0; y < 32 && barRow < 0; ++y)
        if (RedIn(icon, 17, y, 30, y + 1) == 13) barRow = y;
    EXPECT_GT(barRow, 16) << "the crossbar of the 4";
}

// ---- The desktop icons ------------------------------------------------------

namespace {

std::vector<int> IconSizes() {
    std::vector<int> sizes;
    std::istringstream in(YT_TEST_ICON_SIZES);
    for (int n; in >> n;) sizes.push_back(n);
    return sizes;
}

minipng::Png DesktopIcon(int n) {
    return minipng::Read(ReadFile(std::string(YT_TEST_ICON_DIR) + "/yeartally-" + std::to_string(n) + ".png"));
}

int Alpha(std::uint32_t p) { return static_cast<int>(p >> 24); }
int R(std::uint32_t p) { return static_cast<int>(p >> 16 & 0xFF); }
int G(std::uint32_t p) { return static_cast<int>(p >> 8 & 0xFF); }
int B(std::uint32_t p) { return static_cast<int>(p & 0xFF); }
// The digits' red, however shaded: strong red, little green or blue.
bool IsRed(std::uint32_t p) { return Alpha(p) == 255 && R(p) > 190 && G(p) < 100 && B(p) < 100; }
bool IsGround(std::uint32_t p) { return Alpha(p) == 255 && R(p) < 70 && G(p) < 70 && B(p) < 70; }

}  // namespace

TEST(DesktopIcons, EverySizeADesktopAsksFor) {
    EXPECT_EQ(IconSizes(), (std::vector<int>{16, 24, 32, 48, 64, 128, 256}));
}

// Each size is drawn for its grid: "24" in red on a dark tile with rounded,
// see-through corners, the digits apart, and the foot of the 2 and the bar
// of the 4 sharp, with no shaded row above or below them.
TEST(DesktopIcons, EachSizeIsTheRedNumberOnADarkTileDrawnForItsGrid) {
    for (int n : IconSizes()) {
        SCOPED_TRACE("size " + std::to_string(n));
        const minipng::Png png = DesktopIcon(n);
        ASSERT_EQ(png.width, static_cast<std::uint32_t>(n));
        ASSERT_EQ(png.height, static_cast<std::uint32_t>(n));
        ASSERT_EQ(png.pixels.size(), static_cast<std::size_t>(n) * n);
        const auto at = [&](int x, int y) { return png.pixels[static_cast<std::size_t>(y) * n + x]; };

        EXPECT_LT(Alpha(at(0, 0)), 128) << "a rounded corner";
        EXPECT_LT(Alpha(at(n - 1, n - 1)), 128);
        EXPECT_TRUE(IsGround(at(n / 2, n / 8))) << "dark above the digits";
        EXPECT_TRUE(IsGround(at(n / 2, n - 1 - n / 8))) << "and below them";

        int left = 0, right = 0, between = 0;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                if (!IsRed(at(x, y))) continue;
                (x < n / 2 ? left : right)++;
                between += x == n / 2;
            }
        EXPECT_GT(left, n * n / 20) << "the 2";
        EXPECT_GT(right, n * n / 20) << "the 4";
        EXPECT_EQ(between, 0) << "the digits touch";

        // The 2's foot: its lowest row is wholly red across most of the digit,
        // the row under it wholly ground.
        int foot = -1;
        for (int y = n - 1; y >= 0 && foot < 0; --y)
            for (int x = 0; x < n / 2 && foot < 0; ++x)
                if (IsRed(at(x, y))) foot = y;
        ASSERT_GT(foot, n / 2);
        int solid = 0;
        for (int x = n / 8; x < n / 2; ++x) {  // clear of the tile's rounded corner
            solid += IsRed(at(x, foot));
            EXPECT_TRUE(IsGround(at(x, foot + 1))) << "shaded under the foot at x " << x;
        }
        EXPECT_GE(solid, n / 6) << "the foot's row";
    }
}

// What the X11 backend sends as _NET_WM_ICON, the sizes up to 128, is what
// the build drew into netwmicon.bin and the PNGs: the program draws APPICON
// at each size to the same pixels.
TEST(DesktopIcons, WindowIconsAreDrawnAsTheBuildDrewThem) {
    const Bytes bytes = ReadFile(std::string(YT_TEST_ICON_DIR) + "/netwmicon.bin");
    std::size_t at = 0;
    const auto le32 = [&]() -> std::uint32_t {
        if (at + 4 > bytes.size()) throw std::runtime_error("netwmicon.bin is truncated");
        const std::uint32_t v = std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8 |
                                std::uint32_t{bytes[at + 2]} << 16 | std::uint32_t{bytes[at + 3]} << 24;
        at += 4;
        return v;
    };
    for (int n : {16, 24, 32, 48, 64, 128}) {
        SCOPED_TRACE("size " + std::to_string(n));
        ASSERT_EQ(le32(), static_cast<std::uint32_t>(n)) << "width";
        ASSERT_EQ(le32(), static_cast<std::uint32_t>(n)) << "height";
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(n) * n);
        for (std::uint32_t& p : pixels) p = le32();
        EXPECT_EQ(pixels, DesktopIcon(n).pixels);
        const auto drawn = vcl::DrawPicture("APPICON", n, 32);
        ASSERT_NE(drawn, nullptr) << "the program does not draw APPICON";
        EXPECT_EQ(drawn->Width, n);
        EXPECT_EQ(drawn->Height, n);
        EXPECT_TRUE(drawn->Pixels == pixels) << "drawn at run time unlike the build's";
    }
    EXPECT_EQ(at, bytes.size()) << "bytes after the last image";
}

TEST(DesktopIcons, ScalableIconIsTheLargestDrawingAsSvg) {
    const std::string svg = ReadText(std::string(YT_TEST_ICON_DIR) + "/yeartally.svg");
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
    EXPECT_NE(svg.find("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">"),
              std::string::npos);
    EXPECT_NE(svg.find("</svg>"), std::string::npos);
}

TEST(AboutPicture, IsA306By142TrueColourBannerAndItsEmbeddedCopy) {
    const Bytes file = ReadFile(YT_TEST_ABOUT_PICTURE_FILE);
    const auto embedded = res::Find("ABOUTPICTURE");
    EXPECT_TRUE(std::equal(file.begin(), file.end(), embedded.begin(), embedded.end()));

    const img::Image picture = img::DecodeBmp(file);
    EXPECT_EQ(picture.width, 306);
    EXPECT_EQ(picture.height, 142);
    EXPECT_EQ(picture.bitsPerPixel, 24);
    EXPECT_TRUE(picture.palette.empty());

    // A designed picture: many shades (antialiased edges, gradients), dark
    // lettering on a light ground.
    std::set<std::uint32_t> colours(picture.pixels.begin(), picture.pixels.end());
    EXPECT_GT(colours.size(), 500u);
    int dark = 0, light = 0;
    for (std::uint32_t p : picture.pixels) {
        const int luma = (299 * (p >> 16 & 0xFF) + 587 * (p >> 8 & 0xFF) + 114 * (p & 0xFF)) / 1000;
        dark += luma < 80;
        light += luma > 220;
    }
    EXPECT_GT(dark, 300);
    EXPECT_GT(light, 306 * 142 / 2);
}

// What the program shows at its own size is what it draws at that size: the
// committed picture is the drawing, pixel for pixel.
TEST(AboutPicture, DrawnAtItsOwnSizeIsTheCommittedPicture) {
    const img::Image file = img::DecodeBmp(ReadFile(YT_TEST_ABOUT_PICTURE_FILE));
    const auto drawn = vcl::DrawPicture("ABOUTPICTURE", 1, 1);
    ASSERT_NE(drawn, nullptr) << "the program does not draw ABOUTPICTURE";
    EXPECT_EQ(drawn->Width, file.width);
    EXPECT_EQ(drawn->Height, file.height);
    EXPECT_EQ(drawn->BitsPerPixel, 24);
    EXPECT_TRUE(drawn->Pixels == file.pixels) << "the drawing at 1/1 is not app/about.bmp";
}

// At every scale the same picture in the same place: where the picture at
// its own size is flat (a pixel and its eight neighbours alike), the drawing
// has that colour at the same point, within the ground's gradient.
TEST(AboutPicture, DrawnAtOtherScalesIsTheSamePictureScaled) {
    const img::Image own = img::DecodeBmp(ReadFile(YT_TEST_ABOUT_PICTURE_FILE));
    const auto at = [&](int x, int y) { return own.pixels[static_cast<std::size_t>(y) * own.width + x]; };
    const auto near = [](std::uint32_t a, std::uint32_t b) {
        for (int shift : {0, 8, 16})
            if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > 3) return false;
        return true;
    };
    const std::pair<int, int> scales[] = {{5, 4}, {3, 2}, {20, 13}, {7, 4}, {2, 1}, {26, 13}, {3, 1}, {12, 13}};
    for (const auto& [num, den] : scales) {
        SCOPED_TRACE(std::to_string(num) + "/" + std::to_string(den));
        const auto drawn = vcl::DrawPicture("ABOUTPICTURE", num, den);
        ASSERT_NE(drawn, nullptr);
        ASSERT_EQ(drawn->Width, (306 * num + den / 2) / den);
        ASSERT_EQ(drawn->Height, (142 * num + den / 2) / den);
        int flat = 0, unlike = 0;
        for (int y = 1; y + 1 < own.height; ++y)
            for (int x = 1; x + 1 < own.width; ++x) {
                bool alike = true;
                for (int dy = -1; dy <= 1 && alike; ++dy)
                    for (int dx = -1; dx <= 1 && alike; ++dx) alike = near(at(x + dx, y + dy), at(x, y));
                if (!alike) continue;
                ++flat;
                const int dxp = std::min(drawn->Width - 1, (2 * x + 1) * num / (2 * den));
                const int dyp = std::min(drawn->Height - 1, (2 * y + 1) * num / (2 * den));
                unlike += !near(drawn->Pixels[static_cast<std::size_t>(dyp) * drawn->Width + dxp], at(x, y));
            }
        EXPECT_GT(flat, 306 * 142 / 2);
        EXPECT_EQ(unlike, 0) << "of " << flat << " flat pixels";
    }
}

TEST(VersionRecord, EmbeddedTextHoldsTheRecordInOrder) {
    const auto bytes = res::Find("VERSIONINFO");
    ASSERT_FALSE(bytes.empty());
    const std::vector<std::string> expected = {
        "[VS_FIXEDFILEINFO]",
        "FileVersion=1.0.0.0",
        "ProductVersion=1.0.0.0",
        "FileFlagsMask=0x3F",
        "FileFlags=0x0",
        "FileOS=0x4",
        "FileType=0x1",
        "FileSubtype=0x0",
        "FileDate=0",
        "[StringFileInfo 040904E4]",
        std::string("CompanyName=") + YT_MAKER_NAME,
        "FileDescription=Yeartally binary",
        "FileVersion=1.0",
        "InternalName=",
        "LegalCopyright=",
        "LegalTrademarks=",
        "OriginalFilename=",
        "ProductName=",
        "ProductVersion=1.0",
        std::string("Comments=") + YT_TEST_TERMS,
        "[VarFileInfo]",
        "Translation=0x0409 1252",
    };
    EXPECT_EQ(Lines(std::string(bytes.begin(), bytes.end())), expected);
}

TEST(Resources, UnknownNamesFindNothing) {
    EXPECT_TRUE(res::Find("NOSUCHRESOURCE").empty());
    EXPECT_TRUE(res::Find("").empty());
    EXPECT_TRUE(res::Find("mainicon").empty()) << "names are case-sensitive";
}

// ---- The compiled resource script -----------------------------------------

namespace {

// A .res file: a run of entries, each a header (sizes, type, name, flags,
// language) and its data, both DWORD-aligned. Types and names are either
// 0xFFFF + ordinal or a NUL-terminated UTF-16 string.
struct ResEntry {
    std::string type, name;  // ordinals written as "#n"
    std::uint16_t language = 0;
    Bytes data;
};

struct Cursor {
    std::span<const unsigned char> b;
    std::size_t at = 0;
    std::uint16_t U16() {
        if (at + 2 > b.size()) throw std::runtime_error("res: truncated");
        at += 2;
        return static_cast<std::uint16_t>(b[at - 2] | b[at - 1] << 8);
    }
    std::uint32_t U32() {
        const std::uint32_t lo = U16();
        return lo | std::uint32_t{U16()} << 16;
    }
    std::string Utf16z() {
        std::string s;
        for (std::uint16_t c; (c = U16()) != 0;) s += c < 0x80 ? static_cast<char>(c) : '?';
        return s;
    }
    std::string NameOrOrdinal() {
        if (at + 2 <= b.size() && b[at] == 0xFF && b[at + 1] == 0xFF) {
            U16();
            return "#" + std::to_string(U16());
        }
        return Utf16z();
    }
    void Align4() { at = (at + 3) & ~std::size_t{3}; }
};

std::vector<ResEntry> ReadRes(const Bytes& file) {
    std::vector<ResEntry> entries;
    Cursor c{file};
    while (c.at < file.size()) {
        const std::size_t start = c.at;
        const std::uint32_t dataSize = c.U32(), headerSize = c.U32();
        ResEntry e;
        e.type = c.NameOrOrdinal();
        e.name = c.NameOrOrdinal();
        c.Align4();
        c.U32();  // data version
        c.U16();  // memory flags
        e.language = c.U16();
        c.at = start + headerSize;
        if (c.at + dataSize > file.size()) throw std::runtime_error("res: data runs past the end");
        e.data.assign(file.begin() + static_cast<std::ptrdiff_t>(c.at),
                      file.begin() + static_cast<std::ptrdiff_t>(c.at + dataSize));
        c.at += dataSize;
        c.Align4();
        if (dataSize != 0) entries.push_back(std::move(e));
    }
    return entries;
}

const ResEntry* FindRes(const std::vector<ResEntry>& entries, const std::string& type, const std::string& name) {
    for (const ResEntry& e : entries)
        if (e.type == type && e.name == name) return &e;
    return nullptr;
}

// One node of a VS_VERSIONINFO tree: wLength, wValueLength, wType, szKey,
// padding, value, padding, children.
struct VersionNode {
    std::string key;
    Bytes value;       // binary nodes
    std::string text;  // text nodes, without the terminating NUL
    std::vector<VersionNode> children;
};

VersionNode ReadVersionNode(std::span<const unsigned char> b) {
    Cursor c{b};
    const std::uint16_t length = c.U16(), valueLength = c.U16(), type = c.U16();
    if (length > b.size()) throw std::runtime_error("version node runs past its parent");
    VersionNode node;
    node.key = c.Utf16z();
    c.Align4();
    if (type == 1) {  // text: wValueLength counts UTF-16 units, the NUL included
        for (int i = 0; i < valueLength; ++i) {
            const std::uint16_t ch = c.U16();
            if (ch != 0) node.text += static_cast<char>(ch);
        }
    } else {
        node.value.assign(b.begin() + static_cast<std::ptrdiff_t>(c.at),
                          b.begin() + static_cast<std::ptrdiff_t>(c.at + valueLength));
        c.at += valueLength;
    }
    c.Align4();
    while (c.at < length) {
        const std::uint16_t childLength = static_cast<std::uint16_t>(b[c.at] | b[c.at + 1] << 8);
        if (childLength == 0) break;
        node.children.push_back(ReadVersionNode(b.subspan(c.at, childLength)));
        c.at += childLength;
        c.Align4();
    }
    return node;
}

std::uint32_t Dword(const Bytes& b, std::size_t at) {
    return std::uint32_t{b.at(at)} | std::uint32_t{b.at(at + 1)} << 8 | std::uint32_t{b.at(at + 2)} << 16 |
           std::uint32_t{b.at(at + 3)} << 24;
}

class CompiledScript : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::string(YT_TEST_RES_FILE).empty()) GTEST_SKIP() << "windres is not installed";
        entries_ = ReadRes(ReadFile(YT_TEST_RES_FILE));
    }
    std::vector<ResEntry> entries_;
};

}  // namespace

TEST_F(CompiledScript, VersionInfoHoldsTheRecordInOrder) {
    const ResEntry* version = FindRes(entries_, "#16", "#1");
    ASSERT_NE(version, nullptr) << "no VERSIONINFO resource 1";
    const VersionNode root = ReadVersionNode(version->data);
    EXPECT_EQ(root.key, "VS_VERSION_INFO");

    // VS_FIXEDFILEINFO: signature, struct version, then the fields in order.
    ASSERT_EQ(root.value.size(), 52u);
    const std::array<std::uint32_t, 13> fixed = {
        0xFEEF04BD, 0x00010000,  // signature, structure version
        0x00010000, 0x00000000,  // file version 1.0.0.0
        0x00010000, 0x00000000,  // product version 1.0.0.0
        0x3F,       0,           // flags mask, no flags
        4,          1,           // VOS__WINDOWS32, VFT_APP
        0,          0, 0,        // no subtype, no date
    };
    for (std::size_t i = 0; i < fixed.size(); ++i) EXPECT_EQ(Dword(root.value, 4 * i), fixed[i]) << "field " << i;

    ASSERT_EQ(root.children.size(), 2u);
    const VersionNode& strings = root.children[0];
    EXPECT_EQ(strings.key, "StringFileInfo");
    ASSERT_EQ(strings.children.size(), 1u);
    EXPECT_EQ(strings.children[0].key, "040904E4");
    std::vector<std::pair<std::string, std::string>> values;
    for (const VersionNode& v : strings.children[0].children) values.emplace_back(v.key, v.text);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"CompanyName", YT_MAKER_NAME}, {"FileDescription", "Yeartally binary"},
        {"FileVersion", "1.0"},         {"InternalName", ""},
        {"LegalCopyright", ""},         {"LegalTrademarks", ""},
        {"OriginalFilename", ""},       {"ProductName", ""},
        {"ProductVersion", "1.0"},      {"Comments", YT_TEST_TERMS},
    };
    EXPECT_EQ(values, expected);

    const VersionNode& vars = root.children[1];
    EXPECT_EQ(vars.key, "VarFileInfo");
    ASSERT_EQ(vars.children.size(), 1u);
    EXPECT_EQ(vars.children[0].key, "Translation");
    EXPECT_EQ(vars.children[0].value, (Bytes{0x09, 0x04, 0xE4, 0x04}));  // 0x0409, 1252
}

// What the Win32 backend will find: MAINICON as a group of one RT_ICON, the
// picture as a BITMAP without its file header, both decodable; no other
// bitmap (the program draws the picture for other densities).
TEST_F(CompiledScript, IconAndPictureDecodeFromTheirResources) {
    const ResEntry* group = FindRes(entries_, "#14", "MAINICON");
    ASSERT_NE(group, nullptr) << "no RT_GROUP_ICON MAINICON";
    ASSERT_EQ(group->data.size(), 6u + 14u);
    EXPECT_EQ(group->data[4], 1) << "images in the group";
    EXPECT_EQ(group->data[6], 32);
    EXPECT_EQ(group->data[7], 32);
    EXPECT_EQ(group->data[8], 16) << "colours";
    EXPECT_EQ(group->data[12] | group->data[13] << 8, 4) << "bits per pixel";
    const int id = group->data[18] | group->data[19] << 8;
    const ResEntry* image = FindRes(entries_, "#3", "#" + std::to_string(id));
    ASSERT_NE(image, nullptr) << "no RT_ICON " << id;
    EXPECT_EQ(img::DecodeIconDib(image->data).pixels, img::DecodeIco(ReadFile(YT_TEST_ICON_FILE)).pixels);

    const ResEntry* bitmap = FindRes(entries_, "#2", "ABOUTPICTURE");
    ASSERT_NE(bitmap, nullptr) << "no BITMAP ABOUTPICTURE";
    const Bytes bmp = ReadFile(YT_TEST_ABOUT_PICTURE_FILE);
    EXPECT_EQ(bitmap->data, Bytes(bmp.begin() + 14, bmp.end()));
    EXPECT_EQ(img::DecodeDib(bitmap->data).pixels, img::DecodeBmp(bmp).pixels);
    EXPECT_EQ(std::count_if(entries_.begin(), entries_.end(), [](const ResEntry& e) { return e.type == "#2"; }), 1);
}

// ---- Desktop integration ---------------------------------------------------

TEST(DesktopFiles, EntryAndMetainfoAgreeWithTheRecord) {
    const std::vector<std::string> entry = Lines(ReadText(YT_TEST_DESKTOP_FILE));
    for (const std::string& line :
         {std::string("[Desktop Entry]"), std::string("Type=Application"), std::string("Name=Yeartally"),
          std::string("Comment=") + YT_TEST_SUMMARY, std::string("Exec=yeartally"), std::string("Icon=yeartally"),
          std::string("StartupNotify=true"), std::string("Categories=Utility;Clock;")})
        EXPECT_NE(std::find(entry.begin(), entry.end(), line), entry.end()) << line;
    // The window's WM_CLASS class, which ties the window to its launcher.
    EXPECT_NE(std::find(entry.begin(), entry.end(), "StartupWMClass=Yeartally"), entry.end());
    // Keywords beyond the name, each ended by ';'.
    const auto keywords = std::find_if(entry.begin(), entry.end(), [](const std::string& l) { return l.rfind("Keywords=", 0) == 0; });
    ASSERT_NE(keywords, entry.end());
    EXPECT_NE(keywords->find("date;"), std::string::npos) << *keywords;
    EXPECT_EQ(keywords->back(), ';');

    // The metainfo names the entry by its file name, the desktop file id.
    const std::string desktopId = std::string(YT_TEST_DESKTOP_FILE).substr(std::string(YT_TEST_DESKTOP_FILE).rfind('/') + 1);
    const std::string metainfo = ReadText(YT_TEST_METAINFO_FILE);
    for (const std::string& part : {"<launchable type=\"desktop-id\">" + desktopId + "</launchable>",
                                    "<id>" + desktopId.substr(0, desktopId.size() - 8) + "</id>",
                                    std::string("<release version=\"1.0\""), std::string("<name>Yeartally</name>"),
                                    std::string("<url type=\"homepage\">http"),
                                    std::string("<content_rating type=\"oars-1.1\"/>")})
        EXPECT_NE(metainfo.find(part), std::string::npos) << part;
    // The release says what it brought.
    const std::size_t release = metainfo.find("<release ");
    ASSERT_NE(release, std::string::npos);
    EXPECT_LT(metainfo.find("<description>", release), metainfo.find("</release>", release));
}

// The package's copyright file, machine-readable (DEP-5): the maker and
// their terms, from the build settings.
TEST(DesktopFiles, CopyrightFileIsMachineReadableFromTheMakersSettings) {
    const std::vector<std::string> lines = Lines(ReadText(YT_TEST_COPYRIGHT_FILE));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/");
    const auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
    EXPECT_TRUE(has("Upstream-Name: Yeartally"));
    EXPECT_TRUE(has("Files: *"));
    EXPECT_TRUE(has(std::string("Copyright: 2026 ") + YT_TEST_MAKER_NAME));
    // The terms as the licence's text: continuation lines, one space in.
    std::string terms;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].rfind("License: ", 0) == 0 && i + 1 < lines.size() && lines[i + 1].rfind(" ", 0) == 0)
            for (std::size_t k = i + 1; k < lines.size() && lines[k].rfind(" ", 0) == 0; ++k)
                terms += (terms.empty() ? "" : " ") + lines[k].substr(1);
    EXPECT_EQ(terms, YT_TEST_TERMS);
}
