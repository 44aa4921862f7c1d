// Image files made to hurt the decoders: headers that claim huge sizes or
// palettes in every format SDL_image knows, and headers cut short.  The
// game's loader, the checker and the preview must each refuse them with a
// reason before any decoder runs, and never crash, hang or grow without
// bound (the sanitizer build runs these too).
#include "render/render.h"

#include "skin/skin.h"
#include "support/skintool.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace {

std::string le16(unsigned v) { return {char(v & 0xFF), char(v >> 8 & 0xFF)}; }
std::string le32(unsigned long v) { return le16(v & 0xFFFF) + le16(v >> 16 & 0xFFFF); }
std::string be16(unsigned v) { return {char(v >> 8 & 0xFF), char(v & 0xFF)}; }
std::string be32(unsigned long v) { return be16(v >> 16 & 0xFFFF) + be16(v & 0xFFFF); }
std::string zeros(size_t n) { return std::string(n, '\0'); }

std::string png(unsigned long w, unsigned long h)
{
    return std::string("\x89PNG\r\n\x1A\n", 8) + be32(13) + "IHDR" + be32(w) + be32(h) + "\x08\x02" + zeros(3) +
           zeros(4);
}

// A BITMAPINFOHEADER file of the given size, depth and palette length.
std::string bmp(long w, long h, unsigned bits, unsigned long colours = 0, unsigned long compression = 0)
{
    return "BM" + le32(54) + zeros(4) + le32(54) + le32(40) + le32((unsigned long)w) + le32((unsigned long)h) +
           le16(1) + le16(bits) + le32(compression) + zeros(12) + le32(colours) + zeros(4);
}

std::string jpeg(unsigned w, unsigned h)
{
    std::string app0 = std::string("\xFF\xE0", 2) + be16(16) + "JFIF" + zeros(1) + "\x01\x01" + zeros(7);
    std::string sof = std::string("\xFF\xC0", 2) + be16(17) + "\x08" + be16(h) + be16(w) + "\x03" + zeros(9);
    return std::string("\xFF\xD8", 2) + app0 + sof;
}

// A progressive JPEG of many tiny scans: each is a pass over the whole image.
std::string jpegscans(int n)
{
    std::string file = jpeg(64, 64);
    std::string scan = std::string("\xFF\xDA", 2) + be16(8) + "\x01\x01\x00\x00\x3F\x00" + "\x12\x34";
    for (int i = 0; i < n; i++)
        file += scan;
    return file + "\xFF\xD9";
}

// A 24-bit TGA header without a colour map; descriptor 0x20 stores the
// rows from the top down.
std::string tga(unsigned w, unsigned h, unsigned type = 2, unsigned depth = 24, unsigned descriptor = 0x20)
{
    return zeros(2) + char(type) + zeros(9) + le16(w) + le16(h) + char(depth) + char(descriptor);
}

std::string gif(unsigned screenw, unsigned screenh, unsigned w, unsigned h, unsigned codesize = 8)
{
    return "GIF89a" + le16(screenw) + le16(screenh) + zeros(3) + "," + zeros(4) + le16(w) + le16(h) + zeros(1) +
           char(codesize) + "\x01\x00\x00;";
}

// A 24-bit PCX header: a window from (0,0) and bytes a line of each plane.
std::string pcx(unsigned xmax, unsigned ymax, unsigned perline, unsigned bits = 8, unsigned planes = 3)
{
    std::string h = std::string("\x0A\x05\x01", 3) + char(bits) + zeros(4) + le16(xmax) + le16(ymax) + zeros(53) +
                    char(planes) + le16(perline) + zeros(60);
    return h + zeros(64);
}

std::string xpm(const std::string &values, const std::string &rest = "")
{
    return "/* XPM */\nstatic char *x[] = {\n\"" + values + "\",\n" + rest + "};\n";
}

struct Hostile {
    const char *name;
    std::string bytes;
    const char *reason;  // what follows the file's name in the reason given
};

void PrintTo(const Hostile &h, std::ostream *os) { *os << h.name; }

const char *const huge = "claims to be ";
const char *const past = "; the game decodes images of at most ";
const char *const toomany = "; a skin's images hold at most ";

std::vector<Hostile> hostiles()
{
    return {
        {"png_huge", png(65535, 65535), "claims to be 65535x65535 pixels; the game decodes images of at most"},
        {"png_one_too_wide", png(largestimage + 1, 1), past},
        {"png_past_the_skin_budget", png(largestimage, largestimage), toomany},
        {"png_2_to_the_31", png(0x80000000UL, 1), huge},
        {"png_empty_size", png(0, 16), "claims to be 0x16 pixels, which no image is"},
        {"png_cut_short", png(16, 16).substr(0, 20), "is a PNG image cut short in its header"},
        {"png_no_header_chunk", std::string("\x89PNG\r\n\x1A\n", 8) + be32(13) + "IDAT" + zeros(21),
         "without its header chunk"},
        {"bmp_huge", bmp(65535, 65535, 24), huge},
        {"bmp_top_down_huge", bmp(16, -65535, 24), huge},
        {"bmp_most_negative_height", bmp(16, -2147483647L - 1, 24), huge},
        {"bmp_negative_width", bmp(-16, 16, 24), "which no image is"},
        {"bmp_colour_bomb", bmp(1, 1, 8, 0x80000000UL), "claims 2147483647 colours; it can have at most 256"},
        {"bmp_colours_past_four_bits", bmp(1, 1, 4, 17), "it can have at most 16"},
        {"bmp_odd_depth", bmp(1, 1, 7), "of 7 bits a pixel, which no BMP has"},
        {"bmp_rle_of_wrong_depth", bmp(1, 1, 24, 0, 1), "in compression 1"},
        {"bmp_odd_header", "BM" + zeros(12) + le32(1000) + zeros(40), "with a header of 1000 bytes"},
        {"bmp_os2_huge", "BM" + zeros(12) + le32(12) + le16(65535) + le16(65535) + le16(1) + le16(24), huge},
        {"bmp_cut_short", bmp(16, 16, 24).substr(0, 30), "is a BMP image cut short in its header"},
        {"jpeg_huge", jpeg(65500, 65500), huge},
        {"jpeg_no_frame", std::string("\xFF\xD8\xFF\xD9", 4), "cut short before its frame header"},
        {"jpeg_cut_short", jpeg(16, 16).substr(0, 24), "cut short"},
        {"jpeg_scan_bomb", jpegscans(5000), "of more than 100 scans"},
        {"gif_huge", gif(65535, 65535, 16, 16), "has a GIF screen of 65535x65535 pixels"},
        {"gif_picture_huge", gif(16, 16, 65000, 2), huge},
        {"gif_picture_past_the_skin_budget", gif(16, 16, largestimage, largestimage), toomany},
        {"gif_code_bomb", gif(16, 16, 16, 16, 12), "starts with codes of 12 bits"},
        {"gif_no_picture", "GIF89a" + le16(16) + le16(16) + zeros(3) + ";", "holds no picture"},
        {"gif_cut_short", gif(16, 16, 16, 16).substr(0, 16), "cut short"},
        {"gif_odd_version", "GIF88a" + zeros(20), "of a version other than 87a or 89a"},
        {"pcx_huge", pcx(65534, 65534, 65534), huge},
        {"pcx_window_backwards", std::string("\x0A\x05\x01\x08", 4) + le16(10) + zeros(2) + le16(5) + zeros(119),
         "whose window ends before it starts"},
        {"pcx_line_too_short", pcx(99, 9, 10), "claims 10 bytes a line; it needs 100 or 101"},
        {"pcx_line_too_long", pcx(9, 9, 60000), "claims 60000 bytes a line"},
        {"pcx_odd_depth", pcx(9, 9, 10, 4, 1), "of 4 bits in 1 planes"},
        {"pcx_padded_24_bit_lines", pcx(4, 0, 6), "of 5 pixels a row padded to 6 bytes a line"},
        {"pcx_cut_short", pcx(9, 9, 10).substr(0, 100), "is a PCX image cut short in its header"},
        {"tga_huge", tga(65535, 65535), huge},
        {"tga_empty_size", tga(0, 10), "which no image is"},
        {"tga_cut_short", tga(100, 100), "is a TGA image cut short in its pixels"},
        {"tga_rle_cut_short", tga(100, 100, 10) + "\xFF\x01\x02\x03", "is a TGA image cut short in its pixels"},
        {"tga_indexed_without_map", tga(10, 10, 1, 8), "which the game does not decode"},
        {"tga_colour_bomb", std::string("\0\x01\x01\0\0", 5) + le16(65535) + "\x18" + zeros(4) + le16(10) +
                                le16(10) + "\x08\x20",
         "with 65535 colours"},
        {"tga_right_to_left", tga(1, 1, 2, 24, 0x30) + zeros(3), "stored right to left"},
        {"pnm_huge", "P6\n65535 65535\n255\n", huge},
        {"pnm_colour_bomb", "P6\n1 1\n65535\n", "whose largest value is 65535; the game decodes 1 to 255"},
        {"pnm_overflowing_width", "P6\n99999999999999999999 1\n255\n", huge},
        {"pnm_cut_short", "P6\n100 100\n255\n" + zeros(100), "is a PNM image cut short in its pixels"},
        {"pnm_no_size", "P5\n# nothing else", "is a PNM image cut short in its header"},
        {"xpm_huge", xpm("65535 65535 1 1", "\"a c #000000\",\n"), huge},
        {"xpm_colour_bomb", xpm("1 1 2147483647 1"), "claims 2147483647 colours; it can have at most 1"},
        {"xpm_chars_bomb", xpm("1 1 1 100000"), "of 100000 characters a pixel"},
        {"xpm_pixel_of_no_colour", xpm("2 1 1 1", "\"a c #000000\",\n\"ab\",\n"), "a pixel of no colour"},
        {"xpm_cut_short", xpm("2 2 1 1", "\"a c #000000\",\n\"aa\",\n"), "cut short in its rows"},
        {"xpm_short_colour_line", xpm("1 1 1 2", "\"a\",\n\"aa\",\n"), "whose colour line 1 is too short"},
        {"xpm_no_values", "/* XPM */\nstatic char *x[] = {\n", "cut short before its values"},
        {"tiff", "II*" + zeros(1) + le32(8) + le16(2) + le16(256) + le16(4) + le32(1) + le32(1 << 30) + le16(257) +
                     le16(4) + le32(1) + le32(1 << 30) + zeros(4),
         "is a TIFF image: the game does not read TIFF images ("},
        {"webp", "RIFF" + le32(30) + "WEBPVP8X" + le32(10) + zeros(4) + "\xFF\xFF\xFF\xFF\xFF\xFF",
         "the game does not read WebP images ("},
        {"ico", zeros(2) + le16(1) + le16(1) + "\x00\x00\xFF\x00" + le16(1) + le16(32) + le32(1 << 30) + le32(22),
         "the game does not read ICO images ("},
        {"cur", zeros(2) + le16(2) + le16(1) + zeros(16), "the game does not read CUR images ("},
        {"lbm", "FORM" + be32(40) + "ILBMBMHD" + be32(20) + be16(65535) + be16(65535) + zeros(16),
         "the game does not read IFF (LBM) images ("},
        {"xcf", std::string("gimp xcf file") + zeros(1) + be32(1 << 30) + be32(1 << 30) + zeros(4),
         "the game does not read XCF images ("},
        {"xv", "P7 332\n#END_OF_COMMENTS\n65535 65535 255\n", "the game does not read XV thumbnail images ("},
        {"no_image", "hello, world\n", "is not an image the game reads (PNG, BMP, JPEG, GIF, PCX, TGA, PNM or XPM)"},
        {"empty", "", "is empty"},
    };
}

class HostileImage : public testing::TestWithParam<Hostile> {
protected:
    void SetUp() override
    {
        startvideo();
        scratchdir();
        lines = tinyskin("mine");
        // Named as a skin author would name a PNG, whatever it holds.
        writefile("skins/mine/row.png", GetParam().bytes);
        for (std::string &line : lines)
            if (line[0] == 'w')
                line = "w row win line=row.png";
        writeconfig("mine", lines);
    }
    std::vector<std::string> lines;
    const std::string path = "skins/mine/row.png";
};

TEST_P(HostileImage, HeaderIsRefusedWithItsReason)
{
    ImageFacts facts;
    std::string why = imageheaderproblem(GetParam().bytes, facts);
    EXPECT_NE(why.find(GetParam().reason), std::string::npos) << why;
    EXPECT_EQ(imagefileproblem(path.c_str()), why);
}

TEST_P(HostileImage, LoaderRefusesTheLine)
{
    testing::internal::CaptureStdout();
    SDL_Surface *image = load_image(path.c_str());
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(image, nullptr);
    EXPECT_EQ(out, "File to load:" + path + "\n");
    SDL_FreeSurface(image);

    Load l = load("mine");
    EXPECT_FALSE(l.ok);
    EXPECT_TRUE(has(l.out, "Couldn't load the horizontal line image\n")) << l.out;
}

TEST_P(HostileImage, CheckAndPreviewNameTheReason)
{
    std::string reason = "'" + path + "' " + imagefileproblem(path.c_str());
    ToolRun check = runskintool("check mine");
    EXPECT_EQ(check.status, 1) << check.out;
    EXPECT_TRUE(has(check.out, "error: " + reason)) << check.out;

    ToolRun preview = runskintool("preview mine pictures");
    EXPECT_EQ(preview.status, 1) << preview.out;
    EXPECT_TRUE(has(preview.out, "error: Couldn't load the horizontal line image")) << preview.out;
    EXPECT_TRUE(has(preview.out, "note: " + path + " " + imagefileproblem(path.c_str()))) << preview.out;
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, HostileImage, testing::ValuesIn(hostiles()),
                         [](const testing::TestParamInfo<Hostile> &info) { return std::string(info.param.name); });

// Images at the limit load; one pixel past it they are refused, whatever
// the file holds after its header.
TEST(ImageLimit, TheLargestImageLoadsAndOnePixelMoreIsRefused)
{
    startvideo();
    scratchdir();
    solidimage("wide.bmp", largestimage, 1, 10, 20, 30);
    solidimage("tall.bmp", 1, largestimage, 10, 20, 30);
    for (const char *file : {"wide.bmp", "tall.bmp"}) {
        SDL_Surface *image = load_image(file);
        EXPECT_NE(image, nullptr) << file;
        SDL_FreeSurface(image);
    }
    solidimage("wider.bmp", largestimage + 1, 1, 10, 20, 30);
    EXPECT_EQ(load_image("wider.bmp"), nullptr);
    EXPECT_NE(imagefileproblem("wider.bmp").find(huge), std::string::npos);
    solidimage("widest.bmp", largestimage, int(skinpixels / largestimage), 10, 20, 30);
    pixelsleft = skinpixels;
    SDL_Surface *widest = load_image("widest.bmp");
    EXPECT_NE(widest, nullptr);
    SDL_FreeSurface(widest);
    solidimage("budget.bmp", largestimage, int(skinpixels / largestimage) + 1, 10, 20, 30);
    EXPECT_EQ(load_image("budget.bmp"), nullptr);
}

// A file that never ends (or is far longer than any image) is read no
// further than the bound: no spin, no unbounded memory.
TEST(ImageLimit, FileThatNeverEndsIsReadOnlyUpToTheBound)
{
    startvideo();
    scratchdir();
    EXPECT_EQ(load_image("/proc/self/pagemap"), nullptr);
    EXPECT_EQ(imagefileproblem("/dev/zero").substr(0, 19), "cannot be read: Inv");
    std::string tail(largestimagefile - 8, '\0');
    writefile("long.png", png(16, 16) + tail);
    EXPECT_EQ(imagefileproblem("long.png").substr(0, 15), "is longer than ");
}

}  // namespace
