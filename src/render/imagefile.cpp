// imagefile.cpp -- which image files the game decodes: the format and size
// their headers claim, read as their decoders will read them, before any
// decoder sees them
#include "render/render.h"

#include "render/xpm.h"

#include "platform/platform.h"

#include <SDL_image.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include <sys/mman.h>
#include <sys/stat.h>

// Scans a progressive JPEG decodes in; real files have about ten, and each
// scan costs a pass over the whole image.
static const int mostjpegscans = 100;

// Colours an XPM image may define: an image in the screen's 16 bits never
// needs more, and each costs its decoder about 40 bytes.
static const long mostxpmcolours = 65536;
static const int mostxpmchars = 4;

// The bytes of an image file as its header check reads them: a whole file
// in memory, or a window onto an open file that moves as the check reads
// on, so that a file is never held whole beside its decoded image.
class ImageBytes {
public:
    ImageBytes(const char *data, size_t n) : mem(data), file(NULL), total(n), start(0), have(0) {}
    ImageBytes(FILE *f, size_t n) : mem(NULL), file(f), total(n), start(0), have(0) {}
    size_t size() const { return total; }
    unsigned char operator[](size_t at)
    {
        if (mem)
            return (unsigned char)mem[at];
        if (at < start || at >= start + have)
            fill(at);
        return at < start + have ? (unsigned char)window[at - start] : 0;
    }

private:
    void fill(size_t at)
    {
        start = at;
        have = 0;
        if (fseeko(file, off_t(at), SEEK_SET) == 0)
            have = fread(window, 1, sizeof window, file);
    }
    const char *mem;
    FILE *file;
    size_t total, start, have;
    char window[16384];
};

static unsigned int be16(ImageBytes &b, size_t at)
{
    return b[at] << 8 | b[at + 1];
}

static unsigned long be32(ImageBytes &b, size_t at)
{
    return (unsigned long)be16(b, at) << 16 | be16(b, at + 2);
}

static unsigned int le16(ImageBytes &b, size_t at)
{
    return b[at] | b[at + 1] << 8;
}

static unsigned long le32(ImageBytes &b, size_t at)
{
    return le16(b, at) | (unsigned long)le16(b, at + 2) << 16;
}

static bool matches(ImageBytes &b, size_t at, const char *text, size_t n)
{
    if (b.size() < at + n)
        return false;
    for (size_t i = 0; i < n; i++)
        if (b[at + i] != (unsigned char)text[i])
            return false;
    return true;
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

// The size check shared by every format; w and h as the header gives them.
// Sets the facts' size when it passes.
static std::string sized(long w, long h, ImageFacts &facts)
{
    if (w <= 0 || h <= 0)
        return "claims to be " + number(w) + "x" + number(h) + " pixels, which no image is";
    if (w > largestimage || h > largestimage)
        return "claims to be " + number(w) + "x" + number(h) + " pixels; the game decodes images of at most " +
               number(largestimage) + "x" + number(largestimage);
    if (w * h > skinpixels)
        return "claims to be " + number(w) + "x" + number(h) + " pixels; a skin's images hold at most " +
               number(skinpixels) + " pixels together";
    facts.w = int(w);
    facts.h = int(h);
    return "";
}

static std::string pngproblem(ImageBytes &b, ImageFacts &facts)
{
    facts.type = "PNG";
    facts.bytesperpixel = 4;
    // The signature, then the IHDR chunk: length 13, its name, width, height.
    if (b.size() < 33)
        return "is a PNG image cut short in its header";
    if (be32(b, 8) != 13 || !matches(b, 12, "IHDR", 4))
        return "is a PNG image without its header chunk (IHDR) first";
    return sized(clamped(be32(b, 16)), clamped(be32(b, 20)), facts);
}

static std::string bmpproblem(ImageBytes &b, ImageFacts &facts)
{
    facts.type = "BMP";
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
    facts.bytesperpixel = bits <= 8 ? 1 : 4;
    return sized(width, height, facts);
}

// Where the next marker of a JPEG starts, past the coded data of a scan.
static size_t pastscan(ImageBytes &b, size_t at)
{
    while (at + 1 < b.size()) {
        unsigned char next = b[at + 1];
        if (b[at] == 0xFF && next != 0 && next != 0xFF && !(next >= 0xD0 && next <= 0xD7))
            return at;
        at++;
    }
    return b.size();
}

// A progressive JPEG's decoder holds every coefficient of the image, two
// bytes each, and passes over all of them once a scan.
static std::string progressivecost(int scans, int components, ImageFacts &facts)
{
    long pixels = long(facts.w) * facts.h;
    facts.extrabytes = 2L * components * pixels;
    if (pixels * scans > jpegscanpixels)
        return "is a progressive JPEG image of " + number(scans) + " scans over " + number(pixels) +
               " pixels; the game decodes at most " + number(jpegscanpixels) +
               " pixels in all scans together (save it as a baseline JPEG, or smaller)";
    return "";
}

static std::string jpegproblem(ImageBytes &b, ImageFacts &facts)
{
    facts.type = "JPG";
    facts.bytesperpixel = 3;
    long width = -1, height = -1;
    int scans = 0, components = 3;
    bool progressive = false;
    size_t at = 2;
    while (at < b.size()) {
        if (b[at] != 0xFF)
            return "is a JPEG image whose markers are broken";
        while (at < b.size() && b[at] == 0xFF)
            at++;
        if (at >= b.size())
            break;
        unsigned char marker = b[at++];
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
            if (length < 8 || at + 8 > b.size())
                return "is a JPEG image cut short in its frame header";
            height = long(be16(b, at + 3));
            width = long(be16(b, at + 5));
            components = b[at + 7];
            progressive = marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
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
    if (components < 1 || components > 4)
        return "is a JPEG image of " + number(components) + " colour components, which no JPEG has";
    if (components == 4)
        facts.bytesperpixel = 4;
    std::string why = sized(width, height, facts);
    if (why.empty() && progressive)
        why = progressivecost(scans, components, facts);
    return why;
}

// GIF: the logical screen, then blocks up to the first image, skipped as
// the decoder skips them; the decoder makes its picture the first image's
// size.
static std::string gifblocks(ImageBytes &b, size_t &at)
{
    while (at < b.size()) {
        unsigned char c = b[at++];
        if (c == ';')
            return "is a GIF image that holds no picture";
        if (c == ',')
            return "";
        if (c != '!')
            continue;
        // An extension: its label, then sub-blocks up to an empty one.
        at++;
        while (at < b.size() && b[at] != 0)
            at += size_t(b[at]) + 1;
        at++;
    }
    return "is a GIF image cut short before its first picture";
}

static std::string gifproblem(ImageBytes &b, ImageFacts &facts)
{
    facts.type = "GIF";
    facts.bytesperpixel = 1;
    if (!matches(b, 3, "87a", 3) && !matches(b, 3, "89a", 3))
        return "is a GIF image of a version other than 87a or 89a";
    if (b.size() < 13)
        return "is a GIF image cut short in its header";
    long screenw = le16(b, 6), screenh = le16(b, 8);
    if (screenw > largestimage || screenh > largestimage)
        return "has a GIF screen of " + number(screenw) + "x" + number(screenh) +
               " pixels; the game decodes images of at most " + number(largestimage) + "x" + number(largestimage);
    size_t at = 13;
    if (b[10] & 0x80)
        at += 3 * (size_t(2) << (b[10] & 7));
    std::string why = gifblocks(b, at);
    if (!why.empty())
        return why;
    if (at + 10 > b.size())
        return "is a GIF image cut short in its first picture's header";
    long w = le16(b, at + 4), h = le16(b, at + 6);
    unsigned char flags = b[at + 8];
    at += 9;
    if (flags & 0x80)
        at += 3 * (size_t(2) << (flags & 7));
    if (at >= b.size())
        return "is a GIF image cut short in its first picture's colours";
    // The decoder's tables hold codes of up to 12 bits; GIF starts them at
    // 2 to 8 bits.
    unsigned int codesize = b[at];
    if (codesize < 2 || codesize > 8)
        return "is a GIF image whose picture starts with codes of " + number(codesize) +
               " bits; a GIF starts them at 2 to 8";
    return sized(w, h, facts);
}

static std::string pcxproblem(ImageBytes &b, ImageFacts &facts)
{
    facts.type = "PCX";
    if (b.size() < 128)
        return "is a PCX image cut short in its header";
    unsigned int encoding = b[2], bits = b[3], planes = b[65];
    long xmin = le16(b, 4), ymin = le16(b, 6), xmax = le16(b, 8), ymax = le16(b, 10);
    long perline = le16(b, 66);
    if (encoding > 1)
        return "is a PCX image of encoding " + number(encoding) + ", which no PCX has";
    if (xmax < xmin || ymax < ymin)
        return "is a PCX image whose window ends before it starts";
    long w = xmax - xmin + 1, h = ymax - ymin + 1;
    std::string why = sized(w, h, facts);
    if (!why.empty())
        return why;
    bool eight = bits == 8 && (planes == 1 || planes == 3);
    if (!eight && !(bits == 1 && planes >= 1 && planes <= 4))
        return "is a PCX image of " + number(bits) + " bits in " + number(planes) +
               " planes, which the game does not decode";
    // Each plane's line holds the row's pixels, padded to an even count.
    long least = (w * long(bits) + 7) / 8;
    if (perline < least || perline > least + 1)
        return "is a PCX image of " + number(w) + " pixels a row that claims " + number(perline) +
               " bytes a line; it needs " + number(least) + " or " + number(least + 1);
    // SDL_image 1.2.12 takes a 24-bit line's planes as lying side by side,
    // without the padding: it would shift the colours of every padded row.
    if (planes == 3 && perline != w)
        return "is a 24-bit PCX image of " + number(w) + " pixels a row padded to " + number(perline) +
               " bytes a line, which its decoder reads with the colours shifted; give it an even width";
    facts.bytesperpixel = planes == 3 ? 3 : 1;
    if (why.empty() && encoding == 0 && b.size() < 128 + size_t(perline) * planes * h)
        why = "is a PCX image cut short in its pixels";
    return why;
}

// TGA has no magic number: a file whose header holds one of the image types
// and depths the decoder reads is taken for one.
static bool looksliketga(ImageBytes &b)
{
    if (b.size() < 18)
        return false;
    unsigned int cmap = b[1], type = b[2], depth = b[16], descriptor = b[17];
    bool types = type == 1 || type == 2 || type == 3 || type == 9 || type == 10 || type == 11;
    bool depths = depth == 8 || depth == 15 || depth == 16 || depth == 24 || depth == 32;
    // Without a colour map, its fields are zero; this also tells a TGA from a
    // cursor file, which starts the same way.
    bool nomap = cmap == 1 || (b[3] == 0 && b[4] == 0 && b[5] == 0 && b[6] == 0 && b[7] == 0);
    return cmap <= 1 && types && depths && (descriptor & 0xC0) == 0 && nomap;
}

// Walks a run-length encoded TGA's packets: whether the file holds them all.
static bool tgapacketsfit(ImageBytes &b, size_t at, long pixels, size_t bytes)
{
    while (pixels > 0) {
        if (at >= b.size())
            return false;
        unsigned char c = b[at++];
        long n = (c & 0x7F) + 1;
        at += c & 0x80 ? bytes : bytes * size_t(n);
        pixels -= n;
    }
    return at <= b.size();
}

static std::string tgaproblem(ImageBytes &b, ImageFacts &facts)
{
    facts.type = "TGA";
    unsigned int idlength = b[0], cmap = b[1], type = b[2], mapbits = b[7], depth = b[16];
    long colours = le16(b, 5);
    bool indexed = type == 1 || type == 9, grey = type == 3 || type == 11;
    if (indexed && (!cmap || depth != 8 || colours > 256))
        return "is a TGA image of colour map type " + number(cmap) + " with " + number(colours) +
               " colours at " + number(depth) + " bits a pixel, which the game does not decode";
    if (grey && depth != 8)
        return "is a grey TGA image of " + number(depth) + " bits a pixel, which the game does not decode";
    if (!indexed && !grey && depth == 8)
        return "is a colour TGA image of 8 bits a pixel, which the game does not decode";
    if (cmap && mapbits != 15 && mapbits != 16 && mapbits != 24 && mapbits != 32)
        return "is a TGA image whose colour map has " + number(mapbits) + " bits an entry, which no TGA has";
    if (b[17] & 0x10)
        return "is a TGA image stored right to left, which the game does not decode";
    facts.bytesperpixel = (depth + 7) / 8;
    std::string why = sized(le16(b, 12), le16(b, 14), facts);
    if (!why.empty())
        return why;
    size_t pixelsat = 18 + idlength + (cmap ? size_t(colours) * ((mapbits + 7) / 8) : 0);
    long pixels = long(facts.w) * facts.h;
    bool fits = type >= 9 ? tgapacketsfit(b, pixelsat, pixels, facts.bytesperpixel)
                          : pixelsat + size_t(pixels) * facts.bytesperpixel <= b.size();
    return fits ? "" : "is a TGA image cut short in its pixels";
}

// PNM numbers as its decoder reads them: whitespace and '#' comments to the
// end of a line skipped, then decimal digits, then one byte that ends them.
static long pnmnumber(ImageBytes &b, size_t &at)
{
    for (;;) {
        if (at >= b.size())
            return -1;
        unsigned char c = b[at];
        if (c == '#') {
            while (at < b.size() && b[at] != '\r' && b[at] != '\n')
                at++;
        } else if (c == ' ' || (c >= '\t' && c <= '\r')) {
            at++;
        } else {
            break;
        }
    }
    if (b[at] < '0' || b[at] > '9')
        return -1;
    long n = 0;
    while (at < b.size() && b[at] >= '0' && b[at] <= '9') {
        if (n > 99999999)
            return 0x7FFFFFFFL;
        n = 10 * n + (b[at++] - '0');
    }
    at++;
    return n;
}

static std::string pnmproblem(ImageBytes &b, ImageFacts &facts)
{
    facts.type = "PNM";
    char kind = char(b[1]);
    size_t at = 2;
    long w = pnmnumber(b, at), h = pnmnumber(b, at);
    if (w < 0 || h < 0)
        return "is a PNM image cut short in its header";
    bool bitmap = kind == '1' || kind == '4', colour = kind == '3' || kind == '6';
    if (!bitmap) {
        long most = pnmnumber(b, at);
        if (most < 0)
            return "is a PNM image cut short in its header";
        if (most < 1 || most > 255)
            return "is a PNM image whose largest value is " + number(most) + "; the game decodes 1 to 255";
    }
    facts.bytesperpixel = colour ? 3 : 1;
    std::string why = sized(w, h, facts);
    if (!why.empty())
        return why;
    // A binary file's pixels follow the header at once.
    size_t row = kind == '4' ? size_t(w + 7) / 8 : size_t(w) * facts.bytesperpixel;
    if (kind >= '4' && at + row * size_t(h) > b.size())
        return "is a PNM image cut short in its pixels";
    return "";
}

// XPM: the decoder takes the text between the file's first two '"' for its
// values ("w h colours chars-a-pixel"), then one string a colour and one a
// row, each from the next '"' on.  With one character a pixel, it takes any
// character of a row for a colour's without looking: each must be one.
static bool xpmstring(ImageBytes &b, size_t &at, size_t &from, size_t &to)
{
    while (at < b.size() && b[at] != '"')
        at++;
    from = ++at;
    while (at < b.size() && b[at] != '"')
        at++;
    to = at++;
    return to < b.size();
}

static bool xpmrowsknown(ImageBytes &b, size_t at, long w, long h, const bool *known)
{
    for (long y = 0; y < h; y++) {
        while (at < b.size() && b[at] != '"')
            at++;
        at++;
        // The decoder takes w bytes and the three that close the row.
        if (at + size_t(w) + 3 > b.size())
            return false;
        for (long x = 0; x < w; x++)
            if (!known[b[at + x]])
                return false;
        at += size_t(w) + 3;
    }
    return true;
}

// The first value of a colour string that the decoder cannot read, or "".
static std::string xpmcolour(ImageBytes &b, size_t from, size_t to, int chars)
{
    std::string text;
    for (size_t i = from; i < to && i < from + 200; i++)
        text += char(b[i]);
    return xpmunreadablecolour(text, chars);
}

static std::string xpmproblem(ImageBytes &b, ImageFacts &facts)
{
    facts.type = "XPM";
    size_t at = 0, from, to;
    if (!xpmstring(b, at, from, to))
        return "is an XPM image cut short before its values";
    std::string values;
    for (size_t i = from; i < to && i < from + 100; i++)
        values += char(b[i]);
    long w, h, colours, chars;
    if (sscanf(values.c_str(), "%ld %ld %ld %ld", &w, &h, &colours, &chars) != 4)
        return "is an XPM image whose values are not width, height, colours and characters a pixel";
    if (chars < 1 || chars > mostxpmchars)
        return "is an XPM image of " + number(chars) + " characters a pixel; the game decodes 1 to " +
               number(mostxpmchars);
    std::string why = sized(w, h, facts);
    if (!why.empty())
        return why;
    if (colours < 1 || colours > w * h || colours > mostxpmcolours)
        return "is an XPM image of " + number(w * h) + " pixels that claims " + number(colours) +
               " colours; it can have at most " + number(w * h < mostxpmcolours ? w * h : mostxpmcolours);
    facts.bytesperpixel = colours <= 256 ? 1 : 4;
    facts.extrabytes = 40 * colours;
    bool known[256];
    for (int i = 0; i < 256; i++)
        known[i] = false;
    size_t counted = 0;
    long line = 1;
    for (long i = 0; i < colours; i++) {
        if (!xpmstring(b, at, from, to))
            return "is an XPM image cut short in its colours";
        if (to - from < size_t(chars) + 1)
            return "is an XPM image whose colour line " + number(i + 1) + " is too short";
        known[b[from]] = true;
        for (; counted < from; counted++)
            line += b[counted] == '\n';
        std::string unreadable = xpmcolour(b, from, to, int(chars));
        if (unreadable == "(none)")
            return "is an XPM image whose colour string in line " + number(line) + " gives no colour";
        if (!unreadable.empty())
            return "has the colour '" + unreadable + "' in line " + number(line) +
                   ", which is not a colour name the game knows; write it as #RRGGBB";
    }
    // The values and colours are read apart from the rows, and held twice
    // (as read, with the names as numbers) while the image decodes.
    facts.headbytes = long(at);
    facts.extrabytes += 2 * facts.headbytes + 8 * colours;
    if (chars == 1 && !xpmrowsknown(b, at, w, h, known))
        return "is an XPM image cut short in its rows, or with a pixel of no colour";
    return "";
}

// Formats SDL_image knows that the game does not read, and why.
static const char *refusedformat(ImageBytes &b, std::string &why)
{
    if (matches(b, 0, "II*\0", 4) || matches(b, 0, "MM\0*", 4)) {
        why = "a TIFF file can keep its pixels anywhere in it, in dozens of encodings, which cannot be "
              "checked before they are decoded";
        return "TIFF";
    }
    if (matches(b, 0, "RIFF", 4) && matches(b, 8, "WEBP", 4)) {
        why = "not every handheld the game runs on has a WebP decoder";
        return "WebP";
    }
    if (matches(b, 0, "FORM", 4)) {
        why = "its decoder trusts the sizes in the file's chunks";
        return "IFF (LBM)";
    }
    if (matches(b, 0, "gimp xcf", 8)) {
        why = "they are GIMP's working files, layers and all";
        return "XCF";
    }
    if (matches(b, 0, "P7 332", 6)) {
        why = "they are thumbnails, not pictures";
        return "XV thumbnail";
    }
    return NULL;
}

static const char *iconformat(ImageBytes &b, std::string &why)
{
    if (!matches(b, 0, "\0\0\1\0", 4) && !matches(b, 0, "\0\0\2\0", 4))
        return NULL;
    why = "an icon file holds several pictures, and which one would show is not the author's choice";
    return b[2] == 1 ? "ICO" : "CUR";
}

static std::string notread(const char *format, const std::string &why)
{
    return "is a " + std::string(format) + " image: the game does not read " + format + " images (" + why +
           "); save it as PNG";
}

static const char *const admitted = "PNG, BMP, JPEG, GIF, PCX, TGA, PNM or XPM";

static std::string headerproblem(ImageBytes &bytes, ImageFacts &facts)
{
    facts.type = "";
    facts.w = facts.h = 0;
    facts.bytesperpixel = 4;
    facts.extrabytes = 0;
    facts.headbytes = 0;
    if (bytes.size() == 0)
        return "is empty";
    if (matches(bytes, 0, "\x89PNG\r\n\x1A\n", 8))
        return pngproblem(bytes, facts);
    if (matches(bytes, 0, "BM", 2))
        return bmpproblem(bytes, facts);
    if (matches(bytes, 0, "\xFF\xD8\xFF", 3))
        return jpegproblem(bytes, facts);
    if (matches(bytes, 0, "GIF8", 4))
        return gifproblem(bytes, facts);
    if (matches(bytes, 0, "/* XPM */", 9))
        return xpmproblem(bytes, facts);
    std::string why;
    if (const char *other = refusedformat(bytes, why))
        return notread(other, why);
    if (bytes.size() >= 3 && bytes[0] == 'P' && bytes[1] >= '1' && bytes[1] <= '6')
        return pnmproblem(bytes, facts);
    if (bytes.size() >= 3 && bytes[0] == 0x0A && bytes[1] <= 5 && bytes[2] <= 1)
        return pcxproblem(bytes, facts);
    // A TGA without a colour map starts as a cursor file does.
    if (looksliketga(bytes))
        return tgaproblem(bytes, facts);
    if (const char *icon = iconformat(bytes, why))
        return notread(icon, why);
    return "is not an image the game reads (" + std::string(admitted) + ")";
}

long imagepeakbytes(const ImageFacts &facts)
{
    // The decoded picture, its copy in the screen's 16 bits and what the
    // decoder holds beside them.
    return long(facts.w) * facts.h * (facts.bytesperpixel + 2) + facts.extrabytes;
}

std::string imageheaderproblem(const std::string &bytes, ImageFacts &facts)
{
    try {
        ImageBytes b(bytes.data(), bytes.size());
        return headerproblem(b, facts);
    } catch (const std::bad_alloc &) {
        return "cannot be checked: out of memory";
    }
}

// Opens the image file at path for its check and decoding, or says why not.
static std::string openimage(const char *path, FILE *&file, size_t &size)
{
    file = NULL;
    if (!safetoopen(path)) {
        errno = EINVAL;
        return std::string("cannot be read: ") + strerror(errno);
    }
    file = fopen(path, "rb");
    struct stat st;
    if (!file || fstat(fileno(file), &st) != 0 || !S_ISREG(st.st_mode)) {
        int saved = file ? EISDIR : errno;
        if (file)
            fclose(file);
        file = NULL;
        return std::string("cannot be read: ") + strerror(saved);
    }
    if (st.st_size > off_t(largestimagefile)) {
        fclose(file);
        file = NULL;
        return "is longer than " + number(long(largestimagefile >> 20)) +
               " MB, more than any image the game decodes needs";
    }
    size = size_t(st.st_size);
    return "";
}

static std::string checkopen(FILE *file, size_t size, ImageFacts &facts)
{
    try {
        ImageBytes b(file, size);
        return headerproblem(b, facts);
    } catch (const std::bad_alloc &) {
        return "cannot be checked: out of memory";
    }
}

std::string imagefileproblem(const char *path, ImageFacts &facts)
{
    FILE *file;
    size_t size;
    std::string why = openimage(path, file, size);
    if (!why.empty())
        return why;
    why = checkopen(file, size, facts);
    fclose(file);
    return why;
}

std::string imagefileproblem(const char *path)
{
    ImageFacts facts;
    return imagefileproblem(path, facts);
}

typedef SDL_Surface *(*Decoder)(SDL_RWops *);

// The decoder of the format a header check named.
static Decoder decoderof(const std::string &type)
{
    static const struct {
        const char *type;
        Decoder decode;
    } decoders[] = {
        {"PNG", IMG_LoadPNG_RW}, {"BMP", IMG_LoadBMP_RW}, {"JPG", IMG_LoadJPG_RW}, {"GIF", IMG_LoadGIF_RW},
        {"PCX", IMG_LoadPCX_RW}, {"TGA", IMG_LoadTGA_RW}, {"PNM", IMG_LoadPNM_RW}, {"XPM", IMG_LoadXPM_RW},
    };
    for (size_t i = 0; i < sizeof decoders / sizeof decoders[0]; i++)
        if (type == decoders[i].type)
            return decoders[i].decode;
    return IMG_LoadPNG_RW;
}

// What a decoder allocates beside the picture that imagepeakbytes counts:
// its working rows and tables, the file's read buffer, the library's own.
static const long decodermargin = 64L * 1024;

std::string imagememoryproblem(const ImageFacts &facts)
{
    // Not every decoder checks that its allocations succeed (SDL_image's GIF
    // reader writes through the null of a failed one): the memory is asked
    // for here first, as the decoder's large allocations will ask for it,
    // and given back.  Mapped, not malloc'ed, so that no compiler can leave
    // the request out.
    long need = imagepeakbytes(facts) + decodermargin;
    void *room = mmap(NULL, size_t(need), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (room != MAP_FAILED) {
        munmap(room, size_t(need));
        return "";
    }
    return "cannot be decoded: it needs " + number((need + 1023) / 1024) +
           " kB of memory, more than the game has left";
}

// An XPM file as its decoder reads it: the values and colour strings from
// memory, with the colour names written as numbers, then the rows from the
// file as they come, so that the file is never held whole.
struct SplicedXpm {
    std::string head;  // the values and colours, rewritten
    FILE *file;
    long rowsat;       // where the rows start in the file
    long size;         // of the whole, as the decoder sees it
    long at;
};

static int splicedseek(SDL_RWops *rw, int offset, int whence)
{
    SplicedXpm *x = static_cast<SplicedXpm *>(rw->hidden.unknown.data1);
    long to = whence == RW_SEEK_SET ? offset : whence == RW_SEEK_CUR ? x->at + offset : x->size + offset;
    if (to < 0 || to > x->size)
        return -1;
    x->at = to;
    return int(to);
}

static int splicedread(SDL_RWops *rw, void *ptr, int size, int maxnum)
{
    SplicedXpm *x = static_cast<SplicedXpm *>(rw->hidden.unknown.data1);
    if (size <= 0 || maxnum <= 0)
        return 0;
    long want = long(size) * maxnum, got = 0;
    char *out = static_cast<char *>(ptr);
    long headsize = long(x->head.size());
    if (x->at < headsize) {
        long n = want < headsize - x->at ? want : headsize - x->at;
        memcpy(out, x->head.data() + x->at, size_t(n));
        got = n;
        x->at += n;
    }
    if (got < want && fseeko(x->file, off_t(x->rowsat + x->at - headsize), SEEK_SET) == 0) {
        long n = long(fread(out + got, 1, size_t(want - got), x->file));
        got += n;
        x->at += n;
    }
    return int(got / size);
}

static int splicedwrite(SDL_RWops *, const void *, int, int)
{
    return -1;
}

static int splicedclose(SDL_RWops *rw)
{
    SDL_FreeRW(rw);
    return 0;
}

static SDL_RWops *splicedxpm(SplicedXpm &x, FILE *file, const ImageFacts &facts, size_t filesize)
{
    try {
        std::string head(size_t(facts.headbytes), '\0');
        if (fread(&head[0], 1, head.size(), file) != head.size())
            return NULL;
        x.head = xpmwithhexcolours(head);
    } catch (const std::bad_alloc &) {
        return NULL;
    }
    x.file = file;
    x.rowsat = facts.headbytes;
    x.size = long(x.head.size()) + long(filesize) - facts.headbytes;
    x.at = 0;
    SDL_RWops *rw = SDL_AllocRW();
    if (!rw)
        return NULL;
    rw->seek = splicedseek;
    rw->read = splicedread;
    rw->write = splicedwrite;
    rw->close = splicedclose;
    rw->hidden.unknown.data1 = &x;
    return rw;
}

// Decodes the open file by the decoder its header check chose (SDL_image's
// own guess takes a TGA for a cursor), reading from the file as it goes.
static SDL_Surface *decodeopen(FILE *file, size_t size, const ImageFacts &facts)
{
    if (fseeko(file, 0, SEEK_SET) != 0)
        return NULL;
    SplicedXpm xpm;
    SDL_RWops *source;
    // The XPM decoder knows few colour names: it is given them as numbers.
    if (std::string(facts.type) == "XPM")
        source = splicedxpm(xpm, file, facts, size);
    else
        source = SDL_RWFromFP(file, 0);
    if (!source)
        return NULL;
    SDL_Surface *image = decoderof(facts.type)(source);
    SDL_RWclose(source);
    if (image && (image->w != facts.w || image->h != facts.h)) {
        SDL_FreeSurface(image);
        image = NULL;
    }
    return image;
}

SDL_Surface *decodeimage(const char *path, long mostpixels, std::string *why)
{
    FILE *file;
    size_t size;
    ImageFacts facts;
    if (!openimage(path, file, size).empty())
        return NULL;
    SDL_Surface *image = NULL;
    if (checkopen(file, size, facts).empty() && long(facts.w) * facts.h <= mostpixels) {
        std::string memory = imagememoryproblem(facts);
        if (why)
            *why = memory;
        if (memory.empty())
            image = decodeopen(file, size, facts);
    }
    fclose(file);
    return image;
}
