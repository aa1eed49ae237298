#!/usr/bin/env python3
"""Every relative link of README.md and docs/*.md leads somewhere.

    check_links.py ROOT

ROOT holds README.md and docs/. A link [text](target) outside code (fenced
blocks and `inline code` are not read) whose target has no scheme must name a
file or folder that exists, relative to the document that holds it; when it
has an anchor (#name, or file.md#name) the heading must be in that document,
its anchor made as GitHub makes it (lower case, punctuation other than - and _
dropped, spaces as -, a repeated heading numbered -1, -2, ...). Every document
in docs/ must be linked from README.md, so none is left where nobody looks.
Every fault is named by file and line; any fault fails the run.
"""
import os
import re
import sys

LINK = re.compile(r"\[((?:[^\[\]]|\[[^\[\]]*\])*)\]\(([^()\s]+)(?:\s+\"[^\"]*\")?\)")
FENCE = re.compile(r"^\s*(```|~~~)")
HEADING = re.compile(r"^(#{1,6})\s+(.*?)\s*#*\s*$")
SCHEME = re.compile(r"^[A-Za-z][A-Za-z0-9+.-]*:")


def prose_lines(path):
    """(line number, text) of each line outside fenced code, inline code blanked."""
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    fenced = False
    for number, line in enumerate(lines, 1):
        if FENCE.match(line):
            fenced = not fenced
            continue
        if fenced:
            continue
        yield number, re.sub(r"`[^`]*`", lambda m: "`" + "x" * (len(m.group(0)) - 2) + "`", line)


def slug(text):
    text = re.sub(r"\[([^\]]*)\]\([^)]*\)", r"\1", text)  # a link in a heading: its text
    text = text.strip().lower()
    text = "".join(c for c in text if c.isalnum() or c in " -_")
    return text.replace(" ", "-")


anchor_cache = {}


def anchors(path):
    if path not in anchor_cache:
        found, seen = set(), {}
        fenced = False
        with open(path, encoding="utf-8") as f:
            for line in f.read().split("\n"):
                if FENCE.match(line):
                    fenced = not fenced
                    continue
                m = None if fenced else HEADING.match(line)
                if m:
                    base = slug(m.group(2))
                    n = seen.get(base, 0)
                    seen[base] = n + 1
                    found.add(base if n == 0 else "%s-%d" % (base, n))
        anchor_cache[path] = found
    return anchor_cache[path]


def main():
    if len(sys.argv) != 2 or not os.path.isfile(os.path.join(sys.argv[1], "README.md")):
        sys.exit("check_links: give the folder that holds README.md and docs/")
    root = os.path.abspath(sys.argv[1])
    top = os.path.basename(root)
    docs_dir = os.path.join(root, "docs")
    documents = [os.path.join(root, "README.md")]
    if os.path.isdir(docs_dir):
        documents += sorted(os.path.join(docs_dir, n) for n in os.listdir(docs_dir) if n.endswith(".md"))

    faults = []
    linked_from_readme = set()
    links = 0
    for document in documents:
        name = top + "/" + os.path.relpath(document, root)
        for number, line in prose_lines(document):
            for m in LINK.finditer(line):
                target = m.group(2)
                if SCHEME.match(target) or target.startswith("<"):
                    continue
                links += 1
                where = "%s:%d" % (name, number)
                path, _, anchor = target.partition("#")
                resolved = os.path.normpath(os.path.join(os.path.dirname(document), path)) if path else document
                if document == documents[0]:
                    linked_from_readme.add(resolved)
                if not os.path.exists(resolved):
                    faults.append("%s: links to %s, which does not exist" % (where, target))
                    continue
                if anchor:
                    if not resolved.endswith(".md") or not os.path.isfile(resolved):
                        faults.append("%s: links to %s, an anchor in something that is no document" % (where, target))
                    elif anchor not in anchors(resolved):
                        faults.append("%s: links to %s, and %s has no heading with that anchor"
                                      % (where, target, os.path.relpath(resolved, root)))
    for document in documents[1:]:
        if document not in linked_from_readme:
            faults.append("%s/%s: no link to it from README.md" % (top, os.path.relpath(document, root)))

    if faults:
        print("check_links: %d faults in the links of %s:" % (len(faults), top))
        for fault in faults:
            print("  " + fault)
        return 1
    print("check_links: all %d links of %d documents in %s lead somewhere" % (links, len(documents), top))
    return 0


if __name__ == "__main__":
    sys.exit(main())
