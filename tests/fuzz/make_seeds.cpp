// Writes the seed inputs of the picture header fuzz targets into tests/fuzz/corpus/<target>/, made by the
// test pictures' makers, so that a short fuzz run starts from frame, scan and chunk headers it would not
// find by itself. Run by hand (with the source folder as its argument) when the makers change.
#include "tests/support/jpeg_maker.h"
#include "tests/support/png_maker.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

using quvanto::testing::JpegScans;

void write(const std::filesystem::path& folder, const std::string& name, platform::Bytes bytes)
{
    std::filesystem::create_directories(folder);
    std::ofstream out(folder / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: make_fuzz_seeds SOURCE_FOLDER\n";
        return 2;
    }
    const std::filesystem::path corpus = std::filesystem::path(argv[1]) / "tests" / "fuzz" / "corpus";

    // fuzz_jpeg_layout takes the drawn width and height from the last 8 bytes.
    const auto with_drawn_size = [](platform::Bytes jpeg) {
        jpeg.insert(jpeg.end(), {0, 0, 0, 64, 0, 0, 0, 64});
        return jpeg;
    };
    const std::vector<quvanto::testing::JpegSampling> quarter_colour = {{2, 2}, {1, 1}, {1, 1}};
    const std::filesystem::path jpeg = corpus / "fuzz_jpeg_layout";
    write(jpeg, "baseline.jpg",
          with_drawn_size(quvanto::testing::grey_jpeg(16, 16, JpegScans::interleaved, quarter_colour)));
    write(jpeg, "progressive.jpg",
          with_drawn_size(quvanto::testing::grey_jpeg(16, 16, JpegScans::progressive, quarter_colour, 2)));
    write(jpeg, "one_scan_per_component.jpg",
          with_drawn_size(quvanto::testing::grey_jpeg(16, 16, JpegScans::one_per_component, quarter_colour)));

    const std::filesystem::path png = corpus / "fuzz_png_layout";
    write(png, "rgb.png", quvanto::testing::solid_png(4, 4));
    write(png, "grey_16bit_interlaced.png",
          quvanto::testing::solid_png(9, 9, quvanto::testing::PngPixels::grey_16bit_interlaced));
    write(png, "compressed_texts.png", quvanto::testing::png_with_texts(2, 200));
    return 0;
}
