#!/usr/bin/env python3
"""news.py -- reads NEWS.md, the one changelog, and writes what agrees with it.

  python3 tools/news.py notes VERSION   the release notes of VERSION, in Markdown
  python3 tools/news.py version         the version in CMakeLists.txt
  python3 tools/news.py date [VERSION]  the date NEWS.md gives VERSION (YYYY-MM-DD)
  python3 tools/news.py debian          the Debian changelog written from NEWS.md
  python3 tools/news.py releases        the AppStream <releases> written from NEWS.md
  python3 tools/news.py sync            rewrite desktop/changelog and the metainfo's releases
  python3 tools/news.py check           fail when they, or CMakeLists.txt, disagree with NEWS.md

VERSION defaults to the version in CMakeLists.txt where it is optional.
Exit status: 0 done; 1 NEWS.md has no such version, is malformed, or a file
disagrees with it (the message says which and what to do); 2 a wrong command
line.

An entry of NEWS.md is a heading "## VERSION (YYYY-MM-DD)", newest first,
then a paragraph that sums the version up and sections "### For ..." of
"- " items; an item goes on over lines indented by two spaces.  Only
`code` is marked up inside a line.
"""

import argparse
import datetime
import html
import os
import re
import sys
import textwrap

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
NEWS = os.path.join(ROOT, "NEWS.md")
CMAKELISTS = os.path.join(ROOT, "CMakeLists.txt")
COPYRIGHT = os.path.join(ROOT, "desktop", "copyright")
CHANGELOG = os.path.join(ROOT, "desktop", "changelog")
METAINFO = os.path.join(ROOT, "desktop", "org.noughts_and_crosses.noughts.metainfo.xml")
PACKAGE = "noughts"
TITLE = "Noughts and Crosses"

HEADING = re.compile(r"^## (\S+) \((\d{4}-\d{2}-\d{2})\)$")
VERSION = re.compile(r"^\d+(\.\d+)*$")


class Failure(Exception):
    """A problem the user can fix; the message says what to do."""


def rel(path):
    return os.path.relpath(path, ROOT)


def read(path):
    try:
        with open(path, encoding="utf-8") as f:
            return f.read()
    except OSError as e:
        raise Failure("cannot read %s: %s" % (rel(path), e.strerror))


def project_version():
    m = re.search(r"^project\(\s*noughts\s+VERSION\s+(\S+)", read(CMAKELISTS), re.M)
    if not m:
        raise Failure("CMakeLists.txt has no 'project(noughts VERSION X.Y.Z ...)' line")
    return m.group(1)


class Entry:
    def __init__(self, version, date, line):
        self.version = version
        self.date = date
        self.line = line
        self.summary = []      # paragraphs, each a list of lines
        self.sections = []     # (title, [item text])

    def paragraphs(self):
        return [" ".join(p) for p in self.summary]


def parse(text):
    """The entries of NEWS.md, newest first, checked for order and form."""
    entries = []
    paragraph = None
    item = None
    for number, line in enumerate(text.splitlines(), 1):
        where = "NEWS.md:%d" % number
        if line.startswith("## "):
            m = HEADING.match(line)
            if not m or not VERSION.match(m.group(1)):
                raise Failure("%s: an entry's heading is '## VERSION (YYYY-MM-DD)', not '%s'" % (where, line))
            try:
                date = datetime.date.fromisoformat(m.group(2))
            except ValueError:
                raise Failure("%s: %s is no date" % (where, m.group(2)))
            entries.append(Entry(m.group(1), date, number))
            paragraph = item = None
        elif not entries:
            continue    # the title and the note above the first entry
        elif line.startswith("### "):
            entries[-1].sections.append((line[4:].strip(), []))
            paragraph = item = None
        elif line.startswith("- "):
            if not entries[-1].sections:
                raise Failure("%s: an item before any '### ' section" % where)
            entries[-1].sections[-1][1].append(line[2:].strip())
            item = entries[-1].sections[-1][1]
        elif line.startswith("  ") and line.strip() and item is not None:
            item[-1] += " " + line.strip()
        elif not line.strip():
            paragraph = item = None
        elif line.startswith("#"):
            raise Failure("%s: only '## VERSION (DATE)' and '### ' headings belong in an entry" % where)
        elif entries[-1].sections:
            raise Failure("%s: text in a section that is no '- ' item" % where)
        else:
            if paragraph is None:
                paragraph = []
                entries[-1].summary.append(paragraph)
            paragraph.append(line.strip())
    if not entries:
        raise Failure("NEWS.md has no entry ('## VERSION (YYYY-MM-DD)')")
    for newer, older in zip(entries, entries[1:]):
        key = lambda e: tuple(int(n) for n in e.version.split("."))
        if key(newer) <= key(older):
            raise Failure("NEWS.md:%d: %s is listed above %s; the newest entry comes first"
                          % (newer.line, newer.version, older.version))
        if newer.date < older.date:
            raise Failure("NEWS.md:%d: %s is dated before %s, which comes below it"
                          % (newer.line, newer.version, older.version))
    for e in entries:
        if not e.summary or any(not items for _, items in e.sections):
            raise Failure("NEWS.md:%d: %s needs a summary paragraph and at least one item in each section"
                          % (e.line, e.version))
    return entries


def entries():
    return parse(read(NEWS))


def find(version):
    for e in entries():
        if e.version == version:
            return e
    raise Failure("NEWS.md has no entry for %s: add '## %s (YYYY-MM-DD)' at its top (docs/releasing.md)"
                  % (version, version))


# --- Markdown ---------------------------------------------------------------

def notes(e):
    out = ["# %s %s" % (TITLE, e.version), "", "Released %s." % e.date.isoformat(), ""]
    for p in e.summary:
        out += p + [""]
    for title, items in e.sections:
        out += ["## " + title, ""]
        for text in items:
            out += textwrap.wrap(text, 76, initial_indent="- ", subsequent_indent="  ",
                                 break_on_hyphens=False, break_long_words=False)
        out.append("")
    return "\n".join(out)


# --- the Debian changelog ---------------------------------------------------

def plain(text):
    return text.replace("`", "")


def maintainer():
    m = re.search(r"^Upstream-Contact: (.+)$", read(COPYRIGHT), re.M)
    if not m:
        raise Failure("desktop/copyright has no Upstream-Contact line, the package's maintainer")
    return m.group(1).strip()


def rfc2822(date):
    # Named here, not by strftime, so that the locale cannot change them.
    days = ["Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"]
    months = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"]
    return "%s, %02d %s %d 00:00:00 +0000" % (days[date.weekday()], date.day, months[date.month - 1], date.year)


def bullet(text, first, rest):
    return textwrap.wrap(plain(text), 78, initial_indent=first, subsequent_indent=rest,
                         break_on_hyphens=False, break_long_words=False)


def debian():
    who = maintainer()
    out = []
    for e in entries():
        out += ["%s (%s) unstable; urgency=medium" % (PACKAGE, e.version), ""]
        for p in e.paragraphs():
            out += bullet(p, "  * ", "    ")
        for title, items in e.sections:
            out += bullet(title + ":", "  * ", "    ")
            for text in items:
                out += bullet(text, "    - ", "      ")
        out += ["", " -- %s  %s" % (who, rfc2822(e.date)), ""]
    return "\n".join(out[:-1]) + "\n"


# --- AppStream --------------------------------------------------------------

def inline(text):
    parts = text.split("`")
    if len(parts) % 2 == 0:
        raise Failure("NEWS.md: an unmatched ` in '%s'" % text)
    return "".join(html.escape(p, quote=False) if i % 2 == 0 else "<code>%s</code>" % html.escape(p, quote=False)
                   for i, p in enumerate(parts))


def releases():
    out = ["  <releases>"]
    for e in entries():
        out.append('    <release version="%s" date="%s">' % (e.version, e.date.isoformat()))
        out.append("      <description>")
        for p in e.paragraphs():
            out.append("        <p>%s</p>" % inline(p))
        for title, items in e.sections:
            out.append("        <p>%s:</p>" % inline(title))
            out.append("        <ul>")
            out += ["          <li>%s</li>" % inline(text) for text in items]
            out.append("        </ul>")
        out.append("      </description>")
        out.append("    </release>")
    out.append("  </releases>")
    return "\n".join(out) + "\n"


RELEASES = re.compile(r"^  <releases>\n.*?^  </releases>\n", re.M | re.S)


def metainfo_with_releases():
    text = read(METAINFO)
    if len(RELEASES.findall(text)) != 1:
        raise Failure("%s holds no '  <releases>' ... '  </releases>' block, indented by two spaces, "
                      "for news.py to fill" % rel(METAINFO))
    return text, RELEASES.sub(lambda _: releases(), text)


# --- sync and check ---------------------------------------------------------

def sync():
    _, metainfo = metainfo_with_releases()
    for path, text in ((CHANGELOG, debian()), (METAINFO, metainfo)):
        if read(path) != text:
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
            print("wrote %s" % rel(path))


def check():
    problems = []
    version = project_version()
    top = entries()[0]
    if top.version != version:
        problems.append("NEWS.md's newest entry is %s, CMakeLists.txt says %s: add an entry for %s at "
                        "NEWS.md's top (docs/releasing.md)" % (top.version, version, version))
    current, wanted = metainfo_with_releases()
    for path, text, want in ((CHANGELOG, read(CHANGELOG), debian()), (METAINFO, current, wanted)):
        if text != want:
            problems.append("%s disagrees with NEWS.md: run python3 tools/news.py sync" % rel(path))
    if problems:
        raise Failure("\n".join(problems))


def main():
    parser = argparse.ArgumentParser(
        prog="news.py", description=__doc__.split("\n\n")[0].split(" -- ", 1)[1],
        epilog="See docs/releasing.md.")
    commands = parser.add_subparsers(dest="command", metavar="COMMAND")
    commands.required = True
    p = commands.add_parser("notes", help="the release notes of VERSION, in Markdown")
    p.add_argument("version", metavar="VERSION")
    commands.add_parser("version", help="the version in CMakeLists.txt")
    p = commands.add_parser("date", help="the date of VERSION in NEWS.md (default: CMakeLists.txt's)")
    p.add_argument("version", metavar="VERSION", nargs="?")
    commands.add_parser("debian", help="the Debian changelog written from NEWS.md")
    commands.add_parser("releases", help="the AppStream releases written from NEWS.md")
    commands.add_parser("sync", help="rewrite desktop/changelog and the metainfo's releases from NEWS.md")
    commands.add_parser("check", help="fail when CMakeLists.txt, desktop/changelog or the metainfo "
                        "disagree with NEWS.md")
    args = parser.parse_args()
    try:
        if args.command == "notes":
            sys.stdout.write(notes(find(args.version)))
        elif args.command == "version":
            print(project_version())
        elif args.command == "date":
            print(find(args.version or project_version()).date.isoformat())
        elif args.command == "debian":
            sys.stdout.write(debian())
        elif args.command == "releases":
            sys.stdout.write(releases())
        elif args.command == "sync":
            sync()
        elif args.command == "check":
            check()
    except Failure as e:
        print("news.py: %s" % e, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
