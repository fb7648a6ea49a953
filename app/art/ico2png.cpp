// ico2png <in.ico> <out.png>: writes the largest image of an icon file as PNG.
// The build makes the desktop icon with it, so the .ico stays the one source.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

#include "Image.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: ico2png <in.ico> <out.png>\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "ico2png: cannot open " << argv[1] << "\n";
        return 1;
    }
    const std::vector<unsigned char> ico{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    try {
        const std::vector<unsigned char> png = img::EncodePng(img::DecodeIco(ico));
        std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        if (!out.flush()) {
            std::remove(argv[2]);
            std::cerr << "ico2png: cannot write " << argv[2] << "\n";
            return 1;
        }
    } catch (const img::FormatError& e) {
        std::cerr << "ico2png: " << argv[1] << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}
