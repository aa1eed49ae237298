#!/usr/bin/env python3
"""The rows of the web view's page, read from chromium's DOM, against `jobdb board`.

    page_rows.py PAGE.html EXPECTED.tsv --as-of HH:MM:SS [--failure WORD]

Each row of tbody#rows must be the job of the same line of EXPECTED.tsv: its eight
cells (the lamps as lit and unlit dots), its colour, and struck through exactly when
jobdb says "struck". The page must say "as of HH:MM:SS"; with --failure, its failure
line must show and name WORD, else it must be hidden. Any difference fails the run,
named by row.
"""
import argparse
import re
import sys
from html.parser import HTMLParser


class PageRows(HTMLParser):
    def __init__(self):
        super().__init__()
        self.rows = []
        self.in_body = False
        self.cell = None
        self.as_of = ""
        self.failure = None  # (hidden, text)
        self.capture = None

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if tag == "tbody" and a.get("id") == "rows":
            self.in_body = True
        elif self.in_body and tag == "tr":
            style = a.get("style") or ""
            m = re.search(r"color:\s*rgb\((\d+),\s*(\d+),\s*(\d+)\)", style)
            colour = "#%02x%02x%02x" % tuple(int(x) for x in m.groups()) if m else None
            self.rows.append({"cells": [], "struck": "overdue" in (a.get("class") or "").split(),
                              "colour": colour})
        elif self.in_body and tag == "td":
            self.cell = ""
            self.rows[-1]["cells"].append(None)
        elif self.in_body and tag == "span" and "lamp" in (a.get("class") or ""):
            classes = a["class"].split()
            self.cell = "lit" if "lit" in classes else "unlit" if "unlit" in classes else "?"
        elif a.get("id") == "as-of":
            self.capture = "as_of"
        elif a.get("id") == "failure":
            self.failure = ["hidden" in a, ""]
            self.capture = "failure"

    def handle_endtag(self, tag):
        if tag == "tbody":
            self.in_body = False
        elif tag == "td" and self.cell is not None:
            self.rows[-1]["cells"][-1] = self.cell
            self.cell = None
        elif tag in ("span", "p"):
            self.capture = None

    def handle_data(self, data):
        if self.cell is not None and self.cell not in ("lit", "unlit"):
            self.cell += data
        if self.capture == "as_of":
            self.as_of += data
        elif self.capture == "failure":
            self.failure[1] += data


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("page")
    parser.add_argument("expected")
    parser.add_argument("--as-of", required=True)
    parser.add_argument("--failure")
    args = parser.parse_args()
    page = PageRows()
    with open(args.page, encoding="utf-8") as f:
        page.feed(f.read())
    with open(args.expected, encoding="utf-8") as f:
        expected = [line.rstrip("\n").split("\t") for line in f if line.strip()]
    faults = []
    if len(page.rows) != len(expected):
        faults.append("the page has %d rows, jobdb board %d" % (len(page.rows), len(expected)))
    for n, (row, want) in enumerate(zip(page.rows, expected), 1):
        if row["cells"] != want[:8]:
            faults.append("row %d: cells %r, jobdb board %r" % (n, row["cells"], want[:8]))
        if row["struck"] != (want[9] == "struck"):
            faults.append("row %d (%s): struck %s, jobdb board %r" % (n, want[1], row["struck"], want[9]))
        if row["colour"] != want[10].lower():
            faults.append("row %d (%s): colour %s, jobdb board %s" % (n, want[1], row["colour"], want[10]))
    if page.as_of.strip() != "as of " + args.as_of:
        faults.append("the page says %r, not 'as of %s'" % (page.as_of.strip(), args.as_of))
    if page.failure is None:
        faults.append("the page has no failure line")
    elif args.failure:
        if page.failure[0] or args.failure not in page.failure[1]:
            faults.append("the failure line (hidden: %s) says %r, not naming %s"
                          % (page.failure[0], page.failure[1], args.failure))
    elif not page.failure[0]:
        faults.append("the failure line shows %r with no failure" % page.failure[1])
    kinds = {(w[9], w[10], w[6], w[7]) for w in expected}
    if len(kinds) < 4:
        faults.append("the demo rows hold too few kinds of row to tell anything: %r" % kinds)
    if faults:
        print("page_rows: %d differences:\n  %s" % (len(faults), "\n  ".join(faults)))
        return 1
    print("page_rows: %d rows as jobdb board prints them" % len(page.rows))
    return 0


if __name__ == "__main__":
    sys.exit(main())
