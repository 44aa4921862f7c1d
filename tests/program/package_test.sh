#!/usr/bin/env bash
# The desktop package: built with CPack from the build tree, its control
# data and its files, the .desktop entry linted, and the game started
# through its launcher from an unrelated working directory (dummy video).
# The flat layout of a plain install stays as it was beside it.
source "$(dirname "$0")/lib.sh"

export SDL_VIDEODRIVER=dummy
build=$(dirname "$NOUGHTS_BIN")
[ -f "$build/CPackConfig.cmake" ] || { echo "FAIL: $build has no CPack configuration (NOUGHTS_DESKTOP=OFF?)" >&2; exit 1; }

# --- building ---------------------------------------------------------------------------
# PACKAGE_DEB=FILE checks that package, as tools/release.sh made it from
# this build tree, instead of one built here.
if [ -n "${PACKAGE_DEB:-}" ]; then
    mkdir -p "$WORK/pkg" && cp "$PACKAGE_DEB" "$WORK/pkg/" || { echo "FAIL: cannot read $PACKAGE_DEB" >&2; exit 1; }
elif ! (cd "$WORK" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$WORK/pkg") >"$WORK/cpack.log" 2>&1; then
    echo "FAIL: cpack could not build the package" >&2
    cat "$WORK/cpack.log" >&2
    exit 1
fi
debs=("$WORK"/pkg/noughts_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "FAIL: wanted one noughts_*.deb, got: ${debs[*]}" >&2; exit 1; }
deb=${debs[0]}

# --- control data -----------------------------------------------------------------------
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = noughts ] || fail "package name is '$(field Package)'"
[ "$(field Section)" = games ] || fail "section is '$(field Section)'"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "architecture is '$(field Architecture)'"
dpkg-deb -I "$deb" >"$WORK/info" || fail "dpkg-deb -I cannot read the package"
# Each dependency, as a whole entry of the comma-separated list, whatever
# the least version dpkg-shlibdeps asks of it.
depends=$(field Depends | sed 's/ *([^)]*)//g; s/ *, */\n/g')
for want in "libsdl1.2-compat | libsdl1.2debian" libsdl-image1.2 libsdl-ttf2.0-0 libc6 libstdc++6; do
    grep -q -x -F -- "$want" <<<"$depends" || fail "Depends lacks '$want': $(field Depends)"
done
# Never the development packages, never classic SDL alone.
grep -q -x -E 'libsdl1\.2debian( .*)?' <<<"$depends" && fail "Depends asks for classic SDL without sdl12-compat as the alternative"
grep -q -e '-dev' <<<"$depends" && fail "Depends names a development package"

# --- files ----------------------------------------------------------------------------------
root="$WORK/root"
dpkg-deb -x "$deb" "$root" || { echo "FAIL: dpkg-deb -x failed" >&2; exit 1; }
for f in usr/games/noughts usr/games/noughts-skin usr/lib/games/noughts/noughts; do
    [ -f "$root/$f" ] && [ -x "$root/$f" ] || fail "no program $f"
done
for f in usr/share/games/noughts/quib.ttf usr/share/games/noughts/skins/default/config.txt \
    usr/share/applications/noughts.desktop usr/share/icons/hicolor/128x128/apps/noughts.png; do
    [ -f "$root/$f" ] || fail "no file $f"
done
# Nothing of the flat layout, and nothing outside /usr.
[ "$(ls "$root")" = usr ] || fail "files outside /usr: $(ls "$root")"
[ ! -e "$root/usr/noughts" ] && [ ! -e "$root/usr/skins" ] || fail "the flat layout leaked into the package"

# --- desktop entry and icon -----------------------------------------------------------
entry="$root/usr/share/applications/noughts.desktop"
desktop-file-validate "$entry" >"$WORK/validate" 2>&1 || { fail "desktop-file-validate rejects the entry"; cat "$WORK/validate" >&2; }
[ ! -s "$WORK/validate" ] || { fail "desktop-file-validate has remarks"; cat "$WORK/validate" >&2; }
exec_cmd=$(sed -n 's/^Exec=//p' "$entry")
[ -x "$root/usr/games/${exec_cmd%% *}" ] || fail "Exec=$exec_cmd is not the launcher in /usr/games"
icon=$(sed -n 's/^Icon=//p' "$entry")
[ -f "$root/usr/share/icons/hicolor/128x128/apps/$icon.png" ] || fail "Icon=$icon names no icon of the package"
[ "$(identify -format '%m %wx%h' "$root/usr/share/icons/hicolor/128x128/apps/noughts.png" 2>/dev/null)" = "PNG 128x128" ] ||
    fail "the icon is not a 128x128 PNG"

# --- software centres ------------------------------------------------------------------
# The AppStream metadata, installed where software centres read it, valid
# with its desktop entry beside it; with no network, so the home page and
# the screenshots' addresses are not fetched.
[ -f "$root/usr/share/metainfo/org.noughts_and_crosses.noughts.metainfo.xml" ] ||
    fail "no AppStream metadata in /usr/share/metainfo"
command -v appstreamcli >/dev/null || { echo "FAIL: appstreamcli is missing (bash tools/deps.sh --test installs it)" >&2; exit 1; }
if ! appstreamcli validate-tree --no-net --explain "$root" >"$WORK/appstream" 2>&1; then
    fail "appstreamcli finds errors or warnings in the installed metadata"
    cat "$WORK/appstream" >&2
fi
[ "$(field Homepage)" = "$(sed -n 's|.*<url type="homepage">\([^<]*\)<.*|\1|p' \
    "$root/usr/share/metainfo/org.noughts_and_crosses.noughts.metainfo.xml")" ] ||
    fail "the package's Homepage is not the metadata's home page"

# --- Debian's standard -------------------------------------------------------------------
# lintian reports no error and no warning; where a rule does not fit the
# game, the package's own override file says why.
command -v lintian >/dev/null || { echo "FAIL: lintian is missing (bash tools/deps.sh installs it)" >&2; exit 1; }
if ! lintian --fail-on error,warning --no-tag-display-limit "$deb" >"$WORK/lintian" 2>&1; then
    fail "lintian reports errors or warnings on the package, or could not read it"
    grep -v 'root privileges' "$WORK/lintian" >&2
fi
overrides="$root/usr/share/lintian/overrides/noughts"
[ -f "$overrides" ] || fail "no lintian override file"
# Every override carries its reason: the remark above it, or above the
# overrides grouped with it.
awk '/^#/ { why = 1 } /^$/ { why = 0 } /^noughts:/ && !why { print; bad = 1 } END { exit bad }' \
    "$overrides" >"$WORK/bare" || { fail "overrides without a reason:"; cat "$WORK/bare" >&2; }
doc="$root/usr/share/doc/noughts"
head -n 1 "$doc/copyright" | grep -q -x 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "the copyright file is not machine-readable"
for licence in Expat bitstream-vera; do
    grep -q -x "License: $licence" "$doc/copyright" || fail "the copyright file gives no $licence licence text"
done
# The changelog's latest entry is this version.
[ "$(zcat "$doc/changelog.gz" | head -n 1 | sed -n 's/^noughts (\([^)]*\)).*/\1/p')" = "$(field Version)" ] ||
    fail "the changelog's latest entry is not version $(field Version)"
for page in noughts noughts-skin; do
    gz="$root/usr/share/man/man6/$page.6.gz"
    [ -f "$gz" ] || { fail "no manual page $page(6)"; continue; }
    zcat "$gz" | grep -q "^\.TH .* \"noughts $(field Version)\"" || fail "$page(6) is not of version $(field Version)"
done

# The skin guide and the example it points to, and the notes a player of
# the package needs: root's PATH, the user's files, what removal leaves.
zcat "$doc/skins.md.gz" 2>/dev/null | cmp -s - "$NOUGHTS_SOURCE_DIR/docs/skins.md" || fail "no skin guide skins.md.gz, or not docs/skins.md"
for text in "/usr/games/noughts in full" "~/.config/noughts/skin.txt" "~/.local/share/noughts/skins/" \
    "~/.cache/noughts/run/" "Removing or purging the" "examples/mkskin.py"; do
    grep -q -F -- "$text" "$doc/README.Debian" 2>/dev/null || fail "README.Debian does not say '$text'"
done
for f in mkskin.py skinart.py skinconfig.py skinformat.py skindesc/default.py skindesc/chalk.py skindesc/contrast.py; do
    [ -f "$doc/examples/$f" ] || fail "no example $f"
done
if command -v python3 >/dev/null; then
    python3 "$doc/examples/mkskin.py" --help >"$WORK/mkskin.out" 2>&1 || { fail "the example skin maker does not run"; cat "$WORK/mkskin.out" >&2; }
    [ ! -e "$doc/examples/__pycache__" ] || fail "the example skin maker left __pycache__ in the package's folder"
fi

# --- the game through its launcher ------------------------------------------------------
# The launcher chooses the runtime itself (sdl12-compat where installed),
# whichever pass of the suite this is.
unset NOUGHTS_EXPECT_SDL
elsewhere="$WORK/elsewhere"
mkdir -p "$elsewhere"
out="$WORK/launch.out"
what="started through /usr/games/noughts"
start "$root/usr/games/noughts" "$elsewhere" "$out"
if waitline "$out" "Well I tried loadskin"; then
    signalgame TERM
else
    fail "$what: the game never got past loading a skin"
fi
finished "$GAME"
expect_status "$what" 0 "$STATUS" "$out"
expect_order "$what" "$out" "Starting up VEP." "Skin name:default" "Counts matched" "Well I tried loadskin"
expect_no_line "$what" "$out" "Failed to Load skin"
expect_goodbye_last "$what" "$out"
[ -z "$(ls -A "$elsewhere")" ] || fail "$what: files left in the working directory: $(ls -A "$elsewhere")"

# --help and --version through the launcher: answered at once, with the
# launcher's own part after the game's, and nothing laid out for them.
rm -rf "$XDG_CACHE_HOME"
for c in "--help|0|usage: noughts [SKIN]" "-h|0|The launcher: NOUGHTS_SCALE=N makes the window N times 320x240 (unset, the" \
    "--version|0|noughts $(field Version)" "--bogus|2|"; do
    IFS='|' read -r arg status line <<<"$c"
    (cd "$elsewhere" && timeout 10 "$root/usr/games/noughts" "$arg" >"$WORK/opt.out" 2>"$WORK/opt.err")
    expect_status "launcher $arg" "$status" "$?" "$WORK/opt.out"
    [ -z "$line" ] || expect_line "launcher $arg" "$WORK/opt.out" "$line"
done
grep -q -x "noughts: unknown option '--bogus'" "$WORK/opt.err" || fail "launcher --bogus: $(cat "$WORK/opt.err")"
[ ! -e "$XDG_CACHE_HOME/noughts" ] || fail "the launcher laid out its run folder for --help, --version or a bad option"
# The installed launcher is a finished script: no placeholder of the build
# and no test of two constants left in it.
grep -n -E '@[A-Z_]+@|\[ "[A-Z]*" = [A-Z]* \]' "$root/usr/games/noughts" >"$WORK/leftovers" &&
    { fail "the installed launcher holds build leftovers:"; cat "$WORK/leftovers" >&2; }

# --- the flat layout ----------------------------------------------------------------------
flat="$WORK/flat"
cmake --install "$build" --prefix "$flat" >"$WORK/install.log" 2>&1 || { fail "cmake --install failed"; cat "$WORK/install.log" >&2; }
for f in noughts quib.ttf skins/default/config.txt; do
    [ -e "$flat/$f" ] || fail "flat layout: no $f"
done
for f in games lib share; do
    [ ! -e "$flat/$f" ] || fail "flat layout: the package's $f/ came along"
done

finish
