#include "Render.h"

#include "Spawn.h"

#include <png.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace povray_test {
namespace {

namespace fs = std::filesystem;

// Each patch is a cell of kCell × kCell pixels; only the middle pixel is read,
// so where POV-Ray puts a pixel's sample point inside the pixel cannot matter.
constexpr int kCell = 3;

// Shortest text that reads back as the same double, whatever the locale.
std::string Number(double value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string Scene(const std::vector<std::string>& pigments, const Backdrop& backdrop, const Output& output)
{
    const double n = static_cast<double>(pigments.size());
    std::ostringstream scene;
    scene << "#version 3.7;\n"
          << output.beforeGlobalSettings << "global_settings { assumed_gamma 1 }\n"
          << "camera { orthographic location <" << Number(n / 2) << ", 0.5, -1> direction <0, 0, 1> right <"
          << Number(n) << ", 0, 0> up <0, 1, 0> }\n"
          << "background { color rgb <" << Number(backdrop.red) << ", " << Number(backdrop.green) << ", "
          << Number(backdrop.blue) << "> }\n";
    // A polygon, unlike a box, has one surface: the ray through it meets the
    // pigment once before it reaches the background.
    for (std::size_t i = 0; i < pigments.size(); ++i) {
        const std::string x0 = Number(static_cast<double>(i));
        const std::string x1 = Number(static_cast<double>(i + 1));
        scene << "polygon { 5, <" << x0 << ", 0>, <" << x1 << ", 0>, <" << x1 << ", 1>, <" << x0 << ", 1>, <" << x0
              << ", 0>\n  pigment { " << pigments[i] << " }\n  finish { ambient 1 diffuse 0 }\n}\n";
    }
    return scene.str();
}

// A private directory that is gone afterwards, whatever happens.
struct ScratchDirectory {
    fs::path path;
    ScratchDirectory()
    {
        const char* base = std::getenv("TMPDIR");
        std::string pattern =
            (base != nullptr && *base != '\0' ? std::string(base) : std::string("/tmp")) + "/povcolor-povray-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
        path = pattern;
    }
    ~ScratchDirectory()
    {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
};

// libpng reports errors by longjmp, so nothing in these two frames may own a
// destructor.
bool ReadHeader(png_structp png, png_infop info, png_uint_32* width, png_uint_32* height, int* depth, int* type)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_info(png, info);
    png_get_IHDR(png, info, width, height, depth, type, nullptr, nullptr, nullptr);
    return true;
}

bool ReadRows(png_structp png, png_bytepp rows)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    return true;
}

struct Image {
    png_uint_32 width = 0, height = 0;
    int depth = 0;
    std::vector<unsigned char> rgb;  // rows of width × 3 samples, top row first, 16-bit ones big-endian

    int Sample(std::size_t x, std::size_t y, std::size_t channel) const
    {
        const std::size_t bytes = depth == 16 ? 2 : 1;
        const unsigned char* p = &rgb[((y * width + x) * 3 + channel) * bytes];
        return bytes == 2 ? p[0] << 8 | p[1] : p[0];
    }
};

// The samples exactly as stored, `bits` deep: no gamma correction, whatever
// gAMA or sRGB chunk POV-Ray marks the file with.
std::string ReadPng(const fs::path& file, int bits, Image& image)
{
    std::FILE* stream = std::fopen(file.c_str(), "rb");
    if (stream == nullptr)
        return "cannot open " + file.string();
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    std::string error;
    if (info == nullptr) {
        error = "libpng cannot start";
    } else {
        png_init_io(png, stream);
        int depth = 0, type = 0;
        if (!ReadHeader(png, info, &image.width, &image.height, &depth, &type)) {
            error = "not a readable PNG";
        } else if (depth != bits || type != PNG_COLOR_TYPE_RGB) {
            error = "PNG is not " + std::to_string(bits) + "-bit RGB (depth " + std::to_string(depth) +
                    ", colour type " + std::to_string(type) + ")";
        } else {
            image.depth = depth;
            const std::size_t rowBytes = std::size_t {image.width} * 3 * (depth == 16 ? 2 : 1);
            image.rgb.resize(rowBytes * image.height);
            std::vector<png_bytep> rows(image.height);
            for (png_uint_32 y = 0; y < image.height; ++y)
                rows[y] = &image.rgb[std::size_t {y} * rowBytes];
            if (!ReadRows(png, rows.data()))
                error = "PNG data is damaged";
        }
    }
    png_destroy_read_struct(png != nullptr ? &png : nullptr, info != nullptr ? &info : nullptr, nullptr);
    std::fclose(stream);
    return error;
}

// What one run of POV-Ray gave: its status and output, and the image or why not.
struct Outcome {
    int status = -1;
    std::string output;
    std::string failure;  // empty when `image` holds the width × height asked for
    Image image;
};

Outcome RenderScene(const std::string& sceneText, int width, int height, const Output& output)
{
    Outcome run;
    ScratchDirectory scratch;
    // POV-Ray reads the user's own povray.ini and povray.conf from HOME and
    // complains when the latter is missing: give it an empty home of its own.
    const fs::path home = scratch.path / "home";
    fs::create_directories(home / ".povray" / "3.7");
    std::ofstream(home / ".povray" / "3.7" / "povray.conf").close();
    std::ofstream(scratch.path / "scene.pov") << sceneText;

    const char* path = std::getenv("PATH");
    RunOptions options;
    // POV-Ray's file-access rules (povray.conf) let it write in its working
    // directory, wherever TMPDIR points.
    options.directory = scratch.path.string();
    options.environment = {std::string("PATH=") + (path != nullptr ? path : "/usr/bin:/bin"), "HOME=" + home.string()};
    std::vector<std::string> argv = {"povray",
                                     "+Iscene.pov",
                                     "+Oscene.png",
                                     "+W" + std::to_string(width),
                                     "+H" + std::to_string(height),
                                     "Output_File_Type=N",
                                     "Bits_Per_Color=" + std::to_string(output.bits),
                                     "Output_Alpha=off",
                                     "Antialias=off",
                                     "Dither=off",
                                     "Quality=9",
                                     "Display=off",
                                     "Verbose=off",
                                     "Work_Threads=1"};
    if (output.linear)
        argv.push_back("File_Gamma=1.0");
    const Finished finished = Run(argv, options);
    run.status = finished.status;
    run.output = finished.output;
    if (finished.status != 0) {
        run.failure = "POV-Ray exited with status " + std::to_string(finished.status);
        return run;
    }

    run.failure = ReadPng(scratch.path / "scene.png", output.bits, run.image);
    if (run.failure.empty() &&
        (run.image.width != static_cast<png_uint_32>(width) || run.image.height != static_cast<png_uint_32>(height))) {
        run.failure = "image is " + std::to_string(run.image.width) + "x" + std::to_string(run.image.height) +
                      ", asked for " + std::to_string(width) + "x" + std::to_string(height);
    }
    return run;
}

}  // namespace

Rendering RenderPatches(const std::vector<std::string>& pigments, const Backdrop& backdrop, const Output& output)
{
    Rendering rendering;
    rendering.scene = Scene(pigments, backdrop, output);
    const Outcome run = RenderScene(rendering.scene, static_cast<int>(pigments.size()) * kCell, kCell, output);
    rendering.status = run.status;
    rendering.output = run.output;
    rendering.failure = run.failure;
    if (!rendering.failure.empty())
        return rendering;
    const std::size_t middleRow = kCell / 2;
    for (std::size_t i = 0; i < pigments.size(); ++i) {
        const std::size_t x = i * kCell + kCell / 2;
        rendering.patches.push_back(
            {run.image.Sample(x, middleRow, 0), run.image.Sample(x, middleRow, 1), run.image.Sample(x, middleRow, 2)});
    }
    return rendering;
}

Picture RenderPicture(const std::string& scene, int width, int height, const Output& output)
{
    Picture picture;
    picture.scene = scene;
    const Outcome run = RenderScene(scene, width, height, output);
    picture.status = run.status;
    picture.output = run.output;
    picture.failure = run.failure;
    if (!picture.failure.empty())
        return picture;
    picture.width = width;
    picture.height = height;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const auto column = static_cast<std::size_t>(x), row = static_cast<std::size_t>(y);
            picture.pixels.push_back(
                {run.image.Sample(column, row, 0), run.image.Sample(column, row, 1), run.image.Sample(column, row, 2)});
        }
    }
    return picture;
}

std::vector<std::string> Complaints(const std::string& output)
{
    static const std::regex complaint(R"(\b(Warning|Error)\s*:)");
    std::vector<std::string> lines;
    std::istringstream stream(output);
    for (std::string line; std::getline(stream, line);) {
        if (std::regex_search(line, complaint))
            lines.push_back(line);
    }
    return lines;
}

}  // namespace povray_test
