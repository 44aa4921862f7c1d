// xpm.cpp -- X11 colour names in XPM images, for a decoder that knows few
#include "render/xpm.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

static const ColourName *findname(const std::string &key)
{
    size_t low = 0, high = colournamecount;
    while (low < high) {
        size_t mid = (low + high) / 2;
        int order = strcmp(colournames[mid].name, key.c_str());
        if (order == 0)
            return &colournames[mid];
        if (order < 0)
            low = mid + 1;
        else
            high = mid;
    }
    return NULL;
}

static bool hexcolour(const std::string &value)
{
    size_t n = value.size();
    if (value[0] != '#' || (n != 4 && n != 7 && n != 13))
        return false;
    for (size_t i = 1; i < n; i++)
        if (!isxdigit((unsigned char)value[i]))
            return false;
    return true;
}

std::string xpmcolourvalue(const std::string &value)
{
    if (value.empty())
        return "";
    if (hexcolour(value))
        return value;
    std::string key;
    for (size_t i = 0; i < value.size(); i++)
        if (value[i] != ' ')
            key += char(tolower((unsigned char)value[i]));
    if (key == "none")
        return value;
    const ColourName *known = findname(key);
    if (!known)
        return "";
    char hex[8];
    sprintf(hex, "#%06lX", known->rgb & 0xFFFFFFUL);
    return hex;
}

// The words of a colour string after its key: context letters ("c", "m",
// "g", "g4", "s") each followed by its value.
static void words(const std::string &text, int chars, std::string *out, size_t *at, size_t &n, size_t most)
{
    n = 0;
    size_t i = size_t(chars) < text.size() ? size_t(chars) : text.size();
    while (n < most) {
        while (i < text.size() && isspace((unsigned char)text[i]))
            i++;
        if (i >= text.size())
            return;
        size_t from = i;
        while (i < text.size() && !isspace((unsigned char)text[i]))
            i++;
        at[n] = from;
        out[n++] = text.substr(from, i - from);
    }
}

static const size_t mostwords = 16;

std::string xpmunreadablecolour(const std::string &text, int chars)
{
    std::string w[mostwords];
    size_t at[mostwords], n;
    words(text, chars, w, at, n, mostwords);
    std::string first;
    for (size_t i = 0; i + 1 < n; i += 2) {
        // Symbolic names are no colours; the decoder passes them by.
        if (w[i] == "s")
            continue;
        if (!xpmcolourvalue(w[i + 1]).empty())
            return "";
        if (first.empty())
            first = w[i + 1];
    }
    return first.empty() ? "(none)" : first;
}

// One colour string with its names written as #RRGGBB.
static std::string hexstring(const std::string &text, int chars)
{
    std::string w[mostwords];
    size_t at[mostwords], n;
    words(text, chars, w, at, n, mostwords);
    std::string out = text;
    // From the end, so that the earlier positions hold.
    for (size_t i = n - n % 2; i >= 2; i -= 2) {
        if (w[i - 2] == "s")
            continue;
        std::string value = xpmcolourvalue(w[i - 1]);
        if (!value.empty())
            out.replace(at[i - 1], w[i - 1].size(), value);
    }
    return out;
}

std::string xpmwithhexcolours(const std::string &file)
{
    // The decoder's reading: the first string holds the values, the next
    // ones the colours.
    size_t open = file.find('"');
    size_t close = open == std::string::npos ? open : file.find('"', open + 1);
    if (close == std::string::npos)
        return file;
    long w, h, colours, chars;
    if (sscanf(file.substr(open + 1, close - open - 1).c_str(), "%ld %ld %ld %ld", &w, &h, &colours, &chars) != 4 ||
        chars < 1)
        return file;
    std::string out(file, 0, close + 1);
    size_t at = close + 1;
    for (long i = 0; i < colours; i++) {
        open = file.find('"', at);
        close = open == std::string::npos ? open : file.find('"', open + 1);
        if (close == std::string::npos)
            break;
        out.append(file, at, open + 1 - at);
        out += hexstring(file.substr(open + 1, close - open - 1), int(chars));
        out += '"';
        at = close + 1;
    }
    out.append(file, at, std::string::npos);
    return out;
}
