#!/usr/bin/env python3
"""The board's rows and colour bands from an order table written by pxlib.

The demo database is written by our own writer, dumped, and written again
row for row by pxlib (an unrelated Paradox implementation). `jobdb board
--at` must give the same output on both, and that output must agree with the
colour rule worked out here independently: by whole calendar days from today
at 14:00, overdue (0 or less, or no due date) is band 5 and struck through,
1-3 days the grid's own colour (0), 4-7 band 1, 8-14 band 2, 15-21 band 3,
22 or more band 4; and the rows must be exactly the active, uninvoiced jobs
in due-date order (no due date first, then by order number).
"""
import argparse
import datetime
import os
import shutil
import subprocess
import sys
import tempfile


def run(args, env=None):
    r = subprocess.run(args, capture_output=True, env=env)
    if r.returncode != 0:
        raise SystemExit("%s failed (%d):\n%s" % (" ".join(args), r.returncode, r.stderr.decode("utf-8", "replace")))
    return r.stdout.decode("utf-8"), r.stderr.decode("utf-8")


def alias_env(tmp, folder, name):
    config = os.path.join(tmp, "config-" + name)
    os.makedirs(os.path.join(config, "jobboard"))
    with open(os.path.join(config, "jobboard", "aliases.ini"), "w") as f:
        f.write("[TarrowData]\nDriver=PARADOX\nPath=%s\n" % folder)
    env = dict(os.environ)
    env["XDG_CONFIG_HOME"] = config
    return env


def expected_band(due_text, today):
    if not due_text:
        return 5
    d = (datetime.date.fromisoformat(due_text) - today).days
    if d <= 0:
        return 5
    if d <= 3:
        return 0
    if d <= 7:
        return 1
    if d <= 14:
        return 2
    if d <= 21:
        return 3
    return 4


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--pxwrite")
    parser.add_argument("--jobdb", required=True)
    parser.add_argument("--skip")
    args = parser.parse_args()
    if args.skip:
        print("SKIP: " + args.skip)
        return 77

    with tempfile.TemporaryDirectory() as tmp:
        ours = os.path.join(tmp, "ours")
        theirs = os.path.join(tmp, "theirs")
        os.makedirs(theirs)
        # The demo's due dates count from the day it was written on: the day
        # read before and after the write must agree (a run across midnight
        # writes again).
        while True:
            today = datetime.date.today()
            run([args.jobdb, "demo", "--force", ours])
            if datetime.date.today() == today:
                break
        at = today.isoformat() + " 14:00:00.000"

        # The order table again, written by pxlib from our dump.
        schema, _ = run([args.jobdb, "schema", os.path.join(ours, "OrderHead.DB")])
        fields = [line.split("\t")[2:5] for line in schema.splitlines() if line.startswith("field\t")]
        dump, _ = run([args.jobdb, "dump", os.path.join(ours, "OrderHead.DB")])
        dump_lines = dump.splitlines()
        layout = ["table\tOrderHead.DB", "codepage\t1252", "keyfields\t1"]
        for name, letter, size in fields:
            layout.append("\t".join(["field", name, letter] + ([size] if letter in "AYMBFOG#" else [])))
        layout.append("rows")
        layout += dump_lines[1:]
        layout_path = os.path.join(tmp, "layout.txt")
        with open(layout_path, "w", encoding="utf-8", newline="\n") as f:
            f.write("\n".join(layout) + "\n")
        run([args.pxwrite, layout_path, theirs])
        again, _ = run([args.jobdb, "dump", os.path.join(theirs, "OrderHead.DB")])
        if again != dump:
            raise SystemExit("pxlib's order table does not dump like ours")
        # The index files and the options table come from the demo; the index
        # says the order is by due date, the rows come from pxlib's table.
        for name in os.listdir(ours):
            if not name.upper().startswith("ORDERHEAD.DB") and not name.upper().startswith("ORDERHEAD.MB"):
                shutil.copy(os.path.join(ours, name), theirs)

        board_ours = run([args.jobdb, "board", "--at", at], alias_env(tmp, ours, "ours"))
        board_theirs = run([args.jobdb, "board", "--at", at], alias_env(tmp, theirs, "theirs"))
        if board_ours != board_theirs:
            raise SystemExit("jobdb board differs between our table and pxlib's:\n--- ours\n%s\n--- pxlib's\n%s"
                             % (board_ours[0], board_theirs[0]))

        # Which rows, in which order, independently of the engine.
        names = dump_lines[0].split("\t")
        col = {n: i for i, n in enumerate(names)}
        jobs = [line.split("\t") for line in dump_lines[1:]]
        wanted = [j for j in jobs if j[col["Active"]] == "True" and j[col["Invoiced"]] != "True"]
        wanted.sort(key=lambda j: (j[col["DueDate"]] != "", j[col["DueDate"]], j[col["OrderNo"]]))
        rows = [line.split("\t") for line in board_theirs[0].splitlines()]
        if len(rows) != len(wanted):
            raise SystemExit("jobdb board lists %d jobs; %d are active and uninvoiced" % (len(rows), len(wanted)))
        bands_seen = set()
        for row, job in zip(rows, wanted):
            # A lamp is lit for a true field, unlit for a false or blank one.
            expect = [job[col[n]] for n in ("Task", "Name", "DueDate", "LocationABV", "GraveNo", "Section")]
            expect += ["lit" if job[col[n]] == "True" else "unlit" for n in ("TcReceived", "Incy")]
            if row[:8] != expect:
                raise SystemExit("row %r, expected %r" % (row[:8], expect))
            band = expected_band(row[2], today)
            if row[8] != str(band) or row[9] != ("struck" if band == 5 else ""):
                raise SystemExit("due %r at %s: band %s %r, expected %d" % (row[2], at, row[8], row[9], band))
            bands_seen.add(band)
        if bands_seen != {0, 1, 2, 3, 4, 5}:
            raise SystemExit("the demo rows should reach every band, saw %s" % sorted(bands_seen))
        if board_theirs[1] != "":
            raise SystemExit("unexpected warning: %r" % board_theirs[1])
    print("jobdb board on pxlib's table: %d rows, every band, same as ours" % len(rows))
    return 0


if __name__ == "__main__":
    sys.exit(main())
