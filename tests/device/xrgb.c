/* Loaded before everything else (LD_PRELOAD) into a program on the emulated
 * handheld: framebuffers that SDL2 2.0.14 makes in ARGB8888 are labelled
 * XRGB8888 instead.  The emulator's screen (virtio-gpu) takes XRGB8888 only
 * on its primary plane, where a handheld's display takes both; the pixels
 * are the same, only the unused alpha byte is read differently. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdint.h>

#define FOURCC(a, b, c, d) ((uint32_t)(a) | (uint32_t)(b) << 8 | (uint32_t)(c) << 16 | (uint32_t)(d) << 24)

static uint32_t opaque(uint32_t format)
{
    return format == FOURCC('A', 'R', '2', '4') ? FOURCC('X', 'R', '2', '4') : format;
}

typedef int addfb2(int, uint32_t, uint32_t, uint32_t, const uint32_t *, const uint32_t *, const uint32_t *,
                   uint32_t *, uint32_t);
typedef int addfb2mod(int, uint32_t, uint32_t, uint32_t, const uint32_t *, const uint32_t *, const uint32_t *,
                      const uint64_t *, uint32_t *, uint32_t);

int drmModeAddFB2(int fd, uint32_t width, uint32_t height, uint32_t format, const uint32_t *handles,
                  const uint32_t *pitches, const uint32_t *offsets, uint32_t *id, uint32_t flags)
{
    addfb2 *next = (addfb2 *)dlsym(RTLD_NEXT, "drmModeAddFB2");
    return next(fd, width, height, opaque(format), handles, pitches, offsets, id, flags);
}

int drmModeAddFB2WithModifiers(int fd, uint32_t width, uint32_t height, uint32_t format, const uint32_t *handles,
                               const uint32_t *pitches, const uint32_t *offsets, const uint64_t *modifiers,
                               uint32_t *id, uint32_t flags)
{
    addfb2mod *next = (addfb2mod *)dlsym(RTLD_NEXT, "drmModeAddFB2WithModifiers");
    return next(fd, width, height, opaque(format), handles, pitches, offsets, modifiers, id, flags);
}
