#!/usr/bin/env python3
"""Holds the include rule of the README's Layout section.

Reads the table of libraries (the block of lines `name -> links [private links]`) and the
sentences on ui/'s folders, then checks every #include "..." of each library's folder and of its
test folder: a header includes its own folder and what its library links, and what those link in
turn; a source file also what its library links privately (and what those link). Inside ui/,
tree/ includes views/ and dialogs/, which include neither each other nor tree/, and the files
directly in ui/ include none of the three. A test folder tests/<folder> includes what <folder>'s
sources may, the test folders of those, and tests/support; a header of tests/support is held to
the rule of each test folder that includes it, and tests/support's own sources include nothing but
tests/support. The test folders that cross the rule on purpose are named in CROSSINGS, with why.

Usage: check-includes.py [source root]   (default: the folder above this script)
Exit status 0 when every include keeps the rule, 1 with one line per include that does not, 2 when
the README cannot be read as the rule.
"""

import functools
import os
import re
import sys

ROOT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]+"([^"]+)"', re.M)
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc")

# Test folders that cross the rule on purpose: what each may include besides (a folder, not what
# that folder reaches), and why.
CROSSINGS = {
    # The update is handed from one program to the other: its tests write the downloader's
    # configuration with the console's launcher and run the real console beside the downloader.
    "tests/downloader": ["console"],
}


class RuleError(Exception):
    pass


def read_rule(readme):
    """The libraries in their order, each with its linked (public) and private project libraries,
    and the ui/ folders as (including folder, included folders, lowest files)."""
    text = open(readme, encoding="utf-8").read()
    layout = re.search(r"^## Layout\n(.*?)(?=^## )", text, re.S | re.M)
    if not layout:
        raise RuleError("README.md has no section Layout")
    layout = layout.group(1)
    rows = re.findall(r"^ {4}(\S+)\s+->\s*(.*)$", layout, re.M)
    if not rows:
        raise RuleError("the Layout section has no table of libraries (`name -> ...`)")
    names = [name for name, _ in rows]
    libraries = {}
    for name, links in rows:
        private = re.search(r"\[(.*)\]", links)
        public_part = links[: private.start()] if private else links
        split = lambda part: [item.strip() for item in part.split(",") if item.strip()]
        public = [item for item in split(public_part) if item in names]
        private = [item for item in split(private.group(1)) if item in names] if private else []
        for item in public + private:
            if item not in libraries:
                raise RuleError(f"{name} links {item}, which the table lists below it")
        libraries[name] = (public, private)

    prose = " ".join(layout.split())
    inside = re.search(r"Inside ui/, (\w+)/ includes (\w+)/ and (\w+)/, which include neither each other nor \1/",
                       prose)
    lowest = re.search(r"sit below all three, in (ui/\w+\.h)", prose)
    if "ui" not in libraries or not inside or not lowest:
        raise RuleError("the Layout section does not say how ui/'s folders include each other")
    top, first, second = inside.groups()
    if not os.path.isfile(os.path.join(ROOT, lowest.group(1))):
        raise RuleError(f"the Layout section names {lowest.group(1)}, which is not there")
    return libraries, ("ui", top, [first, second], lowest.group(1))


def closures(libraries, ui_rule):
    """What each unit's headers and what its sources may include: unit names, where a unit is a
    library folder or one of ui/'s folders ("ui" then stands for the files directly in ui/)."""
    ui, top, lower, _ = ui_rule
    # A library that links ui reaches all of it, through its top folder.
    whole = lambda links: [f"{ui}/{top}" if link == ui else link for link in links]
    units = {name: (whole(public), whole(private)) for name, (public, private) in libraries.items()}
    ui_public, ui_private = units[ui]
    units[f"{ui}/{top}"] = ([f"{ui}/{name}" for name in lower] + [ui] + ui_public, ui_private)
    for name in lower:
        units[f"{ui}/{name}"] = ([ui] + ui_public, ui_private)

    public = {}

    def reach(unit):
        if unit not in public:
            public[unit] = {unit}
            for link in units[unit][0]:
                public[unit] |= reach(link)
        return public[unit]

    headers = {unit: reach(unit) for unit in units}
    sources = {}
    for unit, (_, private) in units.items():
        sources[unit] = set(headers[unit])
        for link in private:
            sources[unit] |= reach(link)
    return units, headers, sources


def unit_of(path, units):
    """The unit a path from the source root belongs to (the longest folder that holds it)."""
    folder = os.path.dirname(path)
    while folder and folder not in units:
        folder = os.path.dirname(folder)
    return folder or None


@functools.lru_cache(maxsize=None)
def is_file(path):
    return os.path.isfile(os.path.join(ROOT, path))


@functools.lru_cache(maxsize=None)
def includes(path):
    """(line number, included path from the source root) of a file's quoted includes that name a
    file of the tree, looked up beside the file first, then from the source root."""
    found = []
    with open(os.path.join(ROOT, path), encoding="utf-8", errors="replace") as f:
        text = f.read()
    line, counted = 1, 0
    for match in INCLUDE.finditer(text):
        line += text.count("\n", counted, match.start())
        counted = match.start()
        name = match.group(1)
        for candidate in (os.path.join(os.path.dirname(path), name), name):
            candidate = os.path.normpath(candidate)
            if is_file(candidate):
                found.append((line, candidate))
                break
    return tuple(found)


def files_under(folder):
    for base, dirs, files in os.walk(os.path.join(ROOT, folder)):
        dirs.sort()
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.relpath(os.path.join(base, name), ROOT)


def main():
    try:
        libraries, ui_rule = read_rule(os.path.join(ROOT, "README.md"))
    except (OSError, RuleError) as error:
        print(f"check-includes: {error}", file=sys.stderr)
        return 2
    units, headers, sources = closures(libraries, ui_rule)
    test_units = {"tests/" + unit: unit for unit in units}
    support = "tests/support"
    problems = []

    def say(path, number, included, who):
        line = f"{path}:{number}: includes {included}, which is not below {who}"
        if line not in problems:
            problems.append(line)

    # The libraries' own files.
    for unit in units:
        for path in files_under(unit):
            if unit_of(path, units) != unit:
                continue
            header = path.endswith((".h", ".hpp"))
            allowed = headers[unit] if header else sources[unit]
            who = f"{unit}/'s " + ("headers" if header else "sources")
            for number, included in includes(path):
                target = unit_of(included, units)
                if included.startswith("tests/") or (target is not None and target not in allowed):
                    say(path, number, included, who)

    # The test folders, with the support headers they include.
    def check_test_file(path, unit, rule, seen):
        allowed = sources[unit] | set(CROSSINGS.get("tests/" + unit, []))
        for number, included in includes(path):
            target = unit_of(included, units)
            if target is not None:
                if target not in allowed:
                    say(path, number, included, rule)
                continue
            if included.startswith(support + "/"):
                if included.endswith((".h", ".hpp")) and included not in seen:
                    seen.add(included)
                    check_test_file(included, unit, rule + " (through " + included + ")", seen)
                continue
            test_target = unit_of(included, test_units)
            if included.startswith("tests/") and (test_target is None or test_units[test_target] not in allowed):
                say(path, number, included, rule)

    for test_unit, unit in test_units.items():
        for path in files_under(test_unit):
            if unit_of(path, test_units) == test_unit:
                check_test_file(path, unit, test_unit + "/", set())
    for path in files_under(support):
        if path.endswith((".h", ".hpp")):
            continue
        for number, included in includes(path):
            if not included.startswith(support + "/"):
                say(path, number, included, support + "/'s sources")

    for line in problems:
        print(line)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
