// Decodes PNG files with Core Graphics' decoder and keeps every image it
// made until it exits, as an app keeps the icons it has loaded, so that a
// parent can measure the process's peak memory.
//
//   png-decode-probe FILE...     prints "W H" or the refusal, a line a file
//
// Exits 0 when every file was read from disk (decoded or refused), 2 when
// one cannot be read.
#include "coregraphics/CGPNG.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

int main(int argc, char** argv) {
    std::vector<Ref<CGImage>> kept;
    for (int i = 1; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "png-decode-probe: cannot read %s\n", argv[i]);
            return 2;
        }
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        std::string why;
        Ref<CGImage> image = CGImageCreateWithPNGData(bytes.data(), bytes.size(), &why);
        if (image) {
            std::printf("%zu %zu\n", CGImageGetWidth(image), CGImageGetHeight(image));
        } else {
            std::printf("%s\n", why.c_str());
        }
        kept.push_back(std::move(image));
    }
    return 0;
}
