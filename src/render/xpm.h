// xpm.h -- the colours of an XPM image: the X11 colour names image editors
// write, turned into the #RRGGBB its decoder reads
#ifndef NOUGHTS_XPM_H
#define NOUGHTS_XPM_H

#include <cstddef>
#include <string>

struct ColourName {
    const char *name;    // lower case, without spaces
    unsigned long rgb;   // 0xRRGGBB
};

// Sorted by name (colournames.cpp, written by tools/colournames.py).
extern const ColourName colournames[];
extern const size_t colournamecount;

// The colour a value of an XPM colour string stands for, as the decoder
// reads it: "#RRGGBB" for an X11 colour name (any case, spaces left out),
// the value itself for "None" or a hexadecimal colour; "" for anything else.
std::string xpmcolourvalue(const std::string &value);

// The first value of one colour string (its text between the quotes, after
// chars characters of the pixel's key) that cannot be read, "(none)" when
// it gives no value, or "" when the decoder finds a colour in it.
std::string xpmunreadablecolour(const std::string &text, int chars);

// The XPM file's bytes with every colour name of its colour strings written
// as #RRGGBB, for a decoder that knows few names.  Leaves the rest alone.
std::string xpmwithhexcolours(const std::string &file);

#endif
