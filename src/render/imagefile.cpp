// imagefile.cpp -- which image files the game decodes: the format and size
// their headers claim, read before any decoder sees them
#include "render/render.h"

#include "platform/platform.h"

#include <SDL_image.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

// Scans a progressive JPEG decodes in; real files have about ten, and each
// scan costs a pass over the whole image.
static const int mostjpegscans = 100;

static unsigned int be16(const std::string &b, size_t at)
{
    return (unsigned char)b[at] << 8 | (unsigned char)b[at + 1];
}

static unsigned long be32(const std::string &b, size_t at)
{
    return (unsigned long)be16(b, at) << 16 | be16(b, at + 2);
}

static unsigned int le16(const std::string &b, size_t at)
{
    return (unsigned char)b[at] | (unsigned char)b[at + 1] << 8;
}

static unsigned long le32(const std::string &b, size_t at)
{
    return le16(b, at) | (unsigned long)le16(b, at + 2) << 16;
}

static bool startswith(const std::string &b, const char *magic, size_t n)
{
    return b.size() >= n && memcmp(b.data(), magic, n) == 0;
}

static std::string number(long n)
{
    char text[32];
    sprintf(text, "%ld", n);
    return text;
}

// A header's unsigned 32-bit field as a size, kept within what a long holds
// everywhere.
static long clamped(unsigned long n)
{
    return n > 0x7FFFFFFFUL ? 0x7FFFFFFFL : long(n);
}

// A header's 32-bit field read as the signed number it stores.
static long signed32(unsigned long n)
{
    return n > 0x7FFFFFFFUL ? -long(0xFFFFFFFFUL - n) - 1 : long(n);
}

static std::string toobig(long w, long h)
{
    return "claims to be " + number(w) + "x" + number(h) + " pixels; the game decodes images of at most " +
           number(largestimage) + "x" + number(largestimage);
}

// The size check shared by every format; w and h as the header gives them.
static std::string sized(long w, long h, int &width, int &height)
{
    if (w <= 0 || h <= 0)
        return "claims to be " + number(w) + "x" + number(h) + " pixels, which no image is";
    if (w > largestimage || h > largestimage)
        return toobig(w, h);
    width = int(w);
    height = int(h);
    return "";
}

static std::string pngproblem(const std::string &b, int &w, int &h)
{
    // The signature, then the IHDR chunk: length 13, its name, width, height.
    if (b.size() < 33)
        return "is a PNG image cut short in its header";
    if (be32(b, 8) != 13 || b.compare(12, 4, "IHDR") != 0)
        return "is a PNG image without its header chunk (IHDR) first";
    return sized(clamped(be32(b, 16)), clamped(be32(b, 20)), w, h);
}

static std::string bmpproblem(const std::string &b, int &w, int &h)
{
    if (b.size() < 18)
        return "is a BMP image cut short in its header";
    unsigned long header = le32(b, 14);
    long width, height;
    unsigned int bits;
    unsigned long compression = 0, colours = 0;
    if (header == 12) {
        if (b.size() < 26)
            return "is a BMP image cut short in its header";
        width = long(le16(b, 18));
        height = long(le16(b, 20));
        bits = le16(b, 24);
    } else if (header >= 40 && header <= 124) {
        if (b.size() < 54)
            return "is a BMP image cut short in its header";
        width = signed32(le32(b, 18));
        height = signed32(le32(b, 22));
        bits = le16(b, 28);
        compression = le32(b, 30);
        colours = le32(b, 46);
    } else {
        return "is a BMP image with a header of " + number(long(header)) + " bytes, which no BMP has";
    }
    // A negative height stores the rows from the top down.
    if (height < 0)
        height = height < -0x7FFFFFFFL ? 0x7FFFFFFFL : -height;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return "is a BMP image of " + number(bits) + " bits a pixel, which no BMP has";
    bool fits = compression == 0 || (compression == 1 && bits == 8) || (compression == 2 && bits == 4) ||
                (compression == 3 && (bits == 16 || bits == 32));
    if (!fits)
        return "is a BMP image of " + number(bits) + " bits a pixel in compression " + number(long(compression)) +
               ", which the game does not decode";
    // A palette longer than the pixels can address would be read past its end.
    if (bits <= 8 && colours > (1UL << bits))
        return "is a BMP image of " + number(bits) + " bits a pixel that claims " + number(clamped(colours)) +
               " colours; it can have at most " + number(1L << bits);
    return sized(width, height, w, h);
}

// Where the next marker of a JPEG starts, past the coded data of a scan.
static size_t pastscan(const std::string &b, size_t at)
{
    while (at + 1 < b.size()) {
        unsigned char next = (unsigned char)b[at + 1];
        if ((unsigned char)b[at] == 0xFF && next != 0 && next != 0xFF && !(next >= 0xD0 && next <= 0xD7))
            return at;
        at++;
    }
    return b.size();
}

static std::string jpegproblem(const std::string &b, int &w, int &h)
{
    long width = -1, height = -1;
    int scans = 0;
    size_t at = 2;
    while (at < b.size()) {
        if ((unsigned char)b[at] != 0xFF)
            return "is a JPEG image whose markers are broken";
        while (at < b.size() && (unsigned char)b[at] == 0xFF)
            at++;
        if (at >= b.size())
            break;
        unsigned char marker = (unsigned char)b[at++];
        if (marker == 0xD9)
            break;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8))
            continue;
        if (at + 2 > b.size())
            break;
        size_t length = be16(b, at);
        if (length < 2)
            return "is a JPEG image whose markers are broken";
        bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame && width < 0) {
            if (length < 7 || at + 7 > b.size())
                return "is a JPEG image cut short in its frame header";
            height = long(be16(b, at + 3));
            width = long(be16(b, at + 5));
        }
        at += length;
        if (marker == 0xDA) {
            if (++scans > mostjpegscans)
                return "is a JPEG image of more than " + number(mostjpegscans) +
                       " scans, which would take the game minutes to decode";
            at = pastscan(b, at);
        }
    }
    if (width < 0)
        return "is a JPEG image cut short before its frame header";
    return sized(width, height, w, h);
}

// Formats SDL_image knows that the game leaves alone: their decoders have
// crashed or hung on headers that claim huge sizes or palettes.
static const char *otherformat(const std::string &b)
{
    if (startswith(b, "GIF8", 4))
        return "GIF";
    if (startswith(b, "/* XPM */", 9))
        return "XPM";
    if (startswith(b, "II*\0", 4) || startswith(b, "MM\0*", 4))
        return "TIFF";
    if (startswith(b, "RIFF", 4) && b.size() >= 12 && b.compare(8, 4, "WEBP") == 0)
        return "WebP";
    if (startswith(b, "FORM", 4))
        return "IFF (LBM)";
    if (startswith(b, "gimp xcf", 8))
        return "XCF";
    if (startswith(b, "P7 332", 6))
        return "XV thumbnail";
    if (b.size() >= 2 && b[0] == 'P' && b[1] >= '1' && b[1] <= '7')
        return "PNM";
    if (startswith(b, "\0\0\1\0", 4))
        return "ICO";
    if (startswith(b, "\0\0\2\0", 4))
        return "CUR";
    if (b.size() >= 3 && b[0] == 0x0A && (unsigned char)b[1] <= 5 && b[2] == 1)
        return "PCX";
    return NULL;
}

std::string imageheaderproblem(const std::string &bytes, int &w, int &h)
{
    w = h = 0;
    if (bytes.empty())
        return "is empty";
    if (startswith(bytes, "\x89PNG\r\n\x1A\n", 8))
        return pngproblem(bytes, w, h);
    if (startswith(bytes, "BM", 2))
        return bmpproblem(bytes, w, h);
    if (startswith(bytes, "\xFF\xD8\xFF", 3))
        return jpegproblem(bytes, w, h);
    if (const char *other = otherformat(bytes))
        return "is a " + std::string(other) + " image; the game decodes PNG, BMP and JPEG images only";
    return "is not an image the game reads (PNG, BMP or JPEG)";
}

// The file's bytes as the decoder will get them, or why not.
static std::string readimage(const char *path, std::string &bytes)
{
    int read = readbounded(path, largestskinfile, bytes);
    if (read < 0)
        return std::string("cannot be read: ") + strerror(errno);
    if (read == 0)
        return "is longer than " + number(long(largestskinfile >> 20)) +
               " MB, more than any image the game decodes needs";
    return "";
}

std::string imagefileproblem(const char *path)
{
    std::string bytes;
    std::string why = readimage(path, bytes);
    int w, h;
    return why.empty() ? imageheaderproblem(bytes, w, h) : why;
}

SDL_Surface *decodeimage(const char *path)
{
    std::string bytes;
    int w, h;
    if (!readimage(path, bytes).empty() || !imageheaderproblem(bytes, w, h).empty())
        return NULL;
    SDL_RWops *source = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    return source ? IMG_Load_RW(source, 1) : NULL;
}
