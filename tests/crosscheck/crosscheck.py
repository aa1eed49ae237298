#!/usr/bin/env python3
"""Cross-check of our Paradox reader against tables written by pxlib.

For every case below, pxwrite (pxlib as the writer) creates a table in a
temporary folder from a text description, `jobdb dump` reads it back, and the
output must equal the description's rows exactly. Rows are written in the
dump's own text form, so a case's rows are also its expected output (unless
the case says otherwise).

What pxlib 0.6.8 gets wrong as a writer, and how the cases deal with it:

* PX_put_data_bcd reads an integer without a decimal point as only its first
  `places` characters ("12345" with 2 places becomes 12, any integer in a
  0-place field 0): pxwrite always hands it a point.
* PX_put_data_double stores -0 as +0 (it tests `value >= 0`): -0 is left out
  of the number cases.
* The .MB ends right after the last value written, so a blob of over 2 KiB
  written last leaves its block shorter than the block's length field says;
  our reader refuses a blob whose (single) block runs past the end of the
  file. pxwrite pads the file to whole 4 KiB blocks.
* Graphic and OLE values are stored as given, without the engine's 8-byte
  head; prefixed_pictures supplies the head itself.
* Alpha text too wide for its field is cut without a word, and a value with
  any character the code page lacks is stored as a blank: pxwrite refuses
  both rather than write something the rows do not say.
* Not visible in a dump, so not checked here: the header's last auto-increment
  value (0x49) stays 0 whatever `+` values are stored; the .MB modification
  counter stays 1; a keyed table is written in the order given, with no .PX;
  records of 80..139 bytes get 3 KiB blocks; a block emptied by deletions stays
  in the chain instead of going to the free list; the header's table name is
  the path pxlib was given.

Usage: crosscheck.py --pxwrite PATH --jobdb PATH [--case NAME ...]
       crosscheck.py --skip REASON      (exits 77 so CTest reports a skip)
"""

import argparse
import datetime
import math
import os
import random
import struct
import subprocess
import sys
import tempfile
from decimal import Decimal

SKIP = 77


# ---- the dump's text forms ---------------------------------------------------

def esc(text):
    return (text.replace("\\", "\\\\").replace("\t", "\\t")
            .replace("\n", "\\n").replace("\r", "\\r"))


def shortest(x):
    """A double as C++ std::to_chars prints it without a format: the shortest
    digits that read back to the same value, in fixed or scientific notation,
    whichever is shorter (fixed on a tie). In fixed notation a whole number
    is written out exactly (9129747506817972224, not ...972000)."""
    if x == 0:
        return "-0" if math.copysign(1.0, x) < 0 else "0"
    sign = "-" if x < 0 else ""
    t = Decimal(repr(abs(x))).normalize().as_tuple()
    digits = "".join(map(str, t.digits))
    exp = t.exponent
    n = len(digits)
    e10 = exp + n - 1
    sci = digits[0] + ("." + digits[1:] if n > 1 else "") + "e" + ("-" if e10 < 0 else "+") + "%02d" % abs(e10)
    if exp >= 0:
        fixed = str(int(abs(x)))  # a whole number prints all its digits
    elif n + exp > 0:
        fixed = digits[:n + exp] + "." + digits[n + exp:]
    else:
        fixed = "0." + "0" * (-(n + exp)) + digits
    return sign + (fixed if len(fixed) <= len(sci) else sci)


def date_text(day):
    """Day 1 is 0001-01-01, as Python's ordinal."""
    return datetime.date.fromordinal(day).isoformat()


def time_text(ms):
    return "%02d:%02d:%02d.%03d" % (ms // 3600000, ms // 60000 % 60, ms // 1000 % 60, ms % 1000)


def stamp_text(day, ms):
    return date_text(day) + "T" + time_text(ms)


def bcd_text(negative, int_digits, frac_digits):
    """Canonical BCD text: no leading integer zeros, no trailing fraction zeros."""
    whole = int_digits.lstrip("0") or "0"
    frac = frac_digits.rstrip("0")
    text = whole + ("." + frac if frac else "")
    return "-" + text if negative and text != "0" else text


def cp_text(cp, text):
    """Check that text fits the code page (one byte per character here)."""
    assert len(text.encode("cp%d" % cp)) == len(text)
    return text


# ---- cases ---------------------------------------------------------------------

class Case:
    def __init__(self, name, table, fields, rows, codepage=None, keyfields=None,
                 password=None, deletions=(), expected_rows=None, expect_error=None):
        self.name = name
        self.table = table
        self.fields = fields            # (name, letter, size or None)
        self.rows = rows                # lists of values in dump form
        self.codepage = codepage
        self.keyfields = keyfields
        self.password = password
        self.deletions = list(deletions)
        self.expected_rows = expected_rows
        self.expect_error = expect_error

    def layout(self):
        lines = ["table\t" + self.table]
        if self.codepage:
            lines.append("codepage\t%d" % self.codepage)
        if self.keyfields:
            lines.append("keyfields\t%d" % self.keyfields)
        if self.password:
            lines.append("password\t" + self.password)
        for position in self.deletions:
            lines.append("delete\t%d" % position)
        for name, letter, size in self.fields:
            lines.append("\t".join(["field", name, letter] + ([str(size)] if size is not None else [])))
        lines.append("rows")
        for row in self.rows:
            assert len(row) == len(self.fields), (self.name, row)
            lines.append("\t".join(row))
        return "\n".join(lines) + "\n"

    def expected(self):
        rows = self.expected_rows
        if rows is None:
            rows = list(self.rows)
            for position in self.deletions:
                del rows[position]
        lines = ["\t".join(esc(name) for name, _, _ in self.fields)]
        lines += ["\t".join(row) for row in rows]
        return "\n".join(lines) + "\n"


def all_types():
    fields = [("Name", "A", 12), ("Day", "D", None), ("Small", "S", None), ("Count", "I", None),
              ("Price", "$", None), ("Ratio", "N", None), ("Done", "L", None), ("Note", "M", 15),
              ("Data", "B", 14), ("Styled", "F", 10), ("Object", "O", 12), ("Picture", "G", 10),
              ("Clock", "T", None), ("Stamp", "@", None), ("Id", "+", None), ("Amount", "#", 2),
              ("Raw", "Y", 4)]
    rows = [
        # ordinary values; short blobs stay in their leader
        ["Müller & Co", "2024-01-15", "12", "100000", "1234.5", "8.5", "True", "Short",
         "0a0b", "01", "0203", "04", "10:30:00.000", "2020-02-01T01:00:01.000", "1", "1.23", "0a0b0c0d"],
        # stored zeros and false, which are not blanks
        ["0", "0001-01-01", "0", "0", "0", "0", "False", "0", "00", "00", "00", "00",
         "00:00:00.000", "0001-01-01T00:00:00.000", "0", "0", "00000001"],
        # every field blank
        [""] * 17,
        # negatives, fractions, and blobs too long for their leader
        ["Ärger-Ölß", "1999-12-31", "-12", "-100000", "-0.01", "-1234.5678", "False",
         "A memo longer than its leader", "000102030405060708", "ff" * 20, "ee" * 3, "dd" * 40,
         "23:59:59.999", "1969-07-20T20:17:40.123", "2147483647", "-1.23", "ff000000"],
    ]
    return Case("all_types", "TYPES.DB", fields, rows)


def numbers():
    fields = [("N", "N", None), ("M", "$", None), ("S", "S", None), ("I", "I", None),
              ("P", "+", None), ("D", "D", None), ("T", "T", None), ("TS", "@", None)]
    rows = [
        ["0.1", "-2.5", "32767", "2147483647", "2147483647", "9999-12-31", "00:00:00.001",
         "9999-12-31T23:59:59.999"],
        ["-0.1", "0.01", "-32767", "-2147483647", "1", "0001-01-02", "12:00:00.000",
         "1600-02-29T00:00:00.001"],
        ["1.7976931348623157e+308", "5e-324", "-1", "-1", "7", "1600-02-29", "23:59:59.999",
         "1900-03-01T12:34:56.789"],
        ["-1.7976931348623157e+308", "-5e-324", "256", "65536", "8", "1900-03-01", "01:02:03.004",
         "2000-02-29T00:00:00.000"],
        ["1e+20", "1e-05", "-256", "-65536", "9", "2000-02-29", "13:00:00.000",
         "1970-01-01T00:00:00.000"],
        ["0.3333333333333333", "123456789.125", "1", "100000", "10", "1970-01-01", "06:07:08.009",
         "0001-01-01T00:00:00.000"],
        ["2.2250738585072014e-308", "-1e+100", "-2", "-5", "11", "2024-02-29", "18:00:00.500",
         "2024-02-29T23:59:59.999"],
    ]
    # Doubles from random bit patterns reach every exponent and both signs.
    # -0 is left out: pxlib tests `value >= 0`, which holds for -0, so it
    # stores -0 as +0 (80 00 ... instead of every bit of 80 00 ... inverted).
    rnd = random.Random(20240115)
    while len(rows) < 400:
        n = struct.unpack("<d", struct.pack("<Q", rnd.getrandbits(64)))[0]
        m = struct.unpack("<d", struct.pack("<Q", rnd.getrandbits(64)))[0]
        if not (math.isfinite(n) and math.isfinite(m)) or (n == 0 and math.copysign(1, n) < 0) \
                or (m == 0 and math.copysign(1, m) < 0):
            continue
        day = rnd.randint(1, 3652059)
        ms = rnd.randint(0, 86399999)
        rows.append([shortest(n), shortest(m), str(rnd.randint(-32767, 32767)),
                     str(rnd.randint(-2**31 + 1, 2**31 - 1)), str(rnd.randint(1, 2**31 - 1)),
                     date_text(day), time_text(ms), stamp_text(rnd.randint(1, 3652059), ms)])
    return Case("numbers", "NUMBERS.DB", fields, rows)


def bcd():
    places = [0, 2, 5, 31, 32]
    fields = [("D%d" % p, "#", p) for p in places]
    rows = [
        ["1", "1", "1", "1", "0.1"],
        ["-1", "-1", "-1", "-1", "0.5"],
        ["0", "0", "0", "0", "0"],
        ["12345", "-12345.67", "0.00001", "-0.0000000000000000000000000000001",
         "0.00000000000000000000000000000001"],
        ["99999999999999999999999999999999", "-999999999999999999999999999999.99",
         "123456789012345678901234567.12345", "9.9999999999999999999999999999999",
         "-0.99999999999999999999999999999999"],
    ]
    rnd = random.Random(7)
    for _ in range(100):
        row = []
        for p in places:
            whole = "".join(rnd.choice("0123456789") for _ in range(rnd.randint(0, 32 - p)))
            frac = "".join(rnd.choice("0123456789") for _ in range(rnd.randint(0, p)))
            row.append(bcd_text(rnd.random() < 0.5, whole, frac))
        rows.append(row)
    return Case("bcd", "BCD.DB", fields, rows)


def text():
    fields = [("Id", "S", None), ("Text", "A", 10)]
    values = ["abcdefghij",          # fills the field: no terminator
              "  lead", "trail  ", "x",
              esc("a\tb\nc\rd"), esc("back\\slash"),
              "äöüÄÖÜßéè€",          # ten non-ASCII letters, ten bytes in 1252
              "~!@#$%^&*("]
    return Case("text", "TEXT.DB", fields, [[str(i), v] for i, v in enumerate(values)])


# A field name with non-ASCII letters per code page, and words in it.
CODE_PAGES = {
    437: ("Größe", ["Ça va, Ñandú!", "£5 ¥3 ½ ¼ ±2 °C", "αßΓπΣσµτΦΘΩδ∞φε∩≡≥≤÷≈√ⁿ²", "░▒▓│┤╡╢╖╕╣║╗╝"]),
    850: ("Ærø", ["Ærøskøbing", "Ñoño ¿qué? ¡sí!", "Façade Ø ß É Ê Ë Ì Í Î Ï", "© ® ¤ ¦ § ¨ ª « ¬ ¯ ° ±"]),
    852: ("Łódź", ["Łódź Świętokrzyskie", "Český Krumlov ŽŠČŘ", "Győr ő ű Ő Ű", "ĄĘąę ŃńŚś ŹźŻż"]),
    1250: ("Český", ["Łódź Świętokrzyskie", "Příliš žluťoučký kůň", "Győr ő ű Ő Ű", "„uvozovky“ – ‰ ˇ ˘ ˛"]),
    1252: ("Façade", ["Ærøskøbing", "€uro œuvre Šárka Ÿ", "“quoted” ‘single’ – — …", "™ ‰ • † ‡ ˆ ƒ ž Ž"]),
}


def code_page(cp):
    name, words = CODE_PAGES[cp]
    # every character the code page defines above 0x7F
    chars = ""
    for b in range(0x80, 0x100):
        try:
            chars += bytes([b]).decode("cp%d" % cp)
        except UnicodeDecodeError:
            pass
    fields = [("Id", "S", None), (cp_text(cp, name), "A", 200), ("Note", "M", 40)]
    rows = [["1", esc(chars), esc(chars)]]
    for i, w in enumerate(words, start=2):
        rows.append([str(i), esc(cp_text(cp, w)), esc(cp_text(cp, w + "\n" + w[::-1]))])
    return Case("codepage_%d" % cp, "CP%d.DB" % cp, fields, rows, codepage=cp)


def memo_text(length, seed):
    base = "Zeile mit Umlauten: äöü ÄÖÜ ß, und\tTab.\r\n"
    start = seed % len(base)
    s = (base * (length // len(base) + 2))[start:start + length]
    assert len(s.encode("cp1252")) == length
    return esc(s)


def memo_lengths():
    # Leader 10: up to 10 bytes stay in the record; 11..2048 go into a shared
    # (sub-allocated) .MB block of 235 usable 16-byte chunks; longer values
    # get blocks of their own, 4 KiB each including a 9-byte head (4087 fits
    # one block, 4088 needs two). 2048 then 1712 bytes (128 + 107 chunks) fill
    # a shared block to its last byte.
    fields = [("Len", "I", None), ("Note", "M", 20), ("Tiny", "M", 11), ("Wide", "M", 250)]
    lengths = [1, 9, 10, 11, 12, 100, 2047, 2048, 1712, 2049, 3000, 4087, 4088, 4096, 8183, 8184,
               10000]
    rows = [["0", "", "", ""]]
    for i, n in enumerate(lengths):
        rows.append([str(n), memo_text(n, i), memo_text(min(n, 3), i), memo_text(n + 230, i)])
    return Case("memo_lengths", "MEMOS.DB", fields, rows)


def small_memos():
    # 150 values of 2..4 chunks: three shared blocks, slots 0x3F down to 0x00.
    rnd = random.Random(3)
    rows = [[str(i), memo_text(rnd.randint(17, 60), i)] for i in range(150)]
    # A lower-case table name: its memo file is written as notes.MB.
    return Case("small_memos", "notes.db", [("N", "I", None), ("Note", "M", 11)], rows)


def blobs():
    fields = [("B0", "B", 10), ("B5", "B", 15), ("F", "F", 10), ("O", "O", 12), ("G", "G", 10),
              ("Y", "Y", 4), ("Y1", "Y", 1)]
    rnd = random.Random(5)

    def hexbytes(n):
        return bytes(rnd.getrandbits(8) for _ in range(n)).hex()

    rows = [[""] * 7]
    for n in [1, 5, 6, 16, 17, 100, 2048, 2049, 5000]:
        rows.append([hexbytes(n) for _ in range(5)] + [hexbytes(4), hexbytes(1)])
    # zero bytes are values, not blanks (Y: only all zeros is blank)
    rows.append(["00", "00" * 5, "00" * 20, "00", "00" * 3000, "00000001", "01"])
    return Case("blobs", "BLOBS.DB", fields, rows)


def prefixed_pictures():
    # pxlib writes graphic and OLE values as given, with none of the 8-byte
    # head (01 00 00 01 / 01 00 00 02, then the payload length) that the
    # engine puts before them in the .MB. Here the values carry that head, as
    # the engine writes them; the reader must hand back only the payload.
    rnd = random.Random(11)
    rows, expected = [], []
    for n in [100, 3000]:
        pic = bytes(rnd.getrandbits(8) for _ in range(n))
        ole = bytes(rnd.getrandbits(8) for _ in range(n))
        rows.append([(b"\x01\x00\x00\x01" + struct.pack("<I", n) + pic).hex(),
                     (b"\x01\x00\x00\x02" + struct.pack("<I", n) + ole).hex()])
        expected.append([pic.hex(), ole.hex()])
    return Case("prefixed_pictures", "PICS.DB", [("G", "G", 10), ("O", "O", 10)], rows,
                expected_rows=expected)


def job_rows(count, pad, seed):
    rnd = random.Random(seed)
    rows = []
    for i in range(1, count + 1):
        row = [str(i), "Job %d" % i, date_text(rnd.randint(730000, 740000)),
               str(rnd.randint(-10**6, 10**6)), rnd.choice(["True", "False", ""]),
               shortest(rnd.randint(-10**7, 10**7) / 100)]
        if pad:
            row.append(("pad %d " % i) * (i % 5))
        rows.append(row)
    return rows


JOB_FIELDS = [("Id", "+", None), ("Name", "A", 20), ("Due", "D", None), ("Qty", "I", None),
              ("Active", "L", None), ("Price", "N", None)]


def many_blocks():
    # pxlib picks the block size from the record size: 41 bytes -> 2 KiB
    # (49 records, 33 bytes left over per block), 100 -> 3 KiB (30 records,
    # 66 left), 200 -> 16 KiB (81 records, 178 left).
    return [
        Case("blocks_2k", "BLOCKS2.DB", JOB_FIELDS, job_rows(5000, False, 1)),
        Case("blocks_3k", "BLOCKS3.DB", JOB_FIELDS + [("Pad", "A", 59)], job_rows(3000, True, 2)),
        Case("blocks_16k", "BLOCKS16.DB", JOB_FIELDS + [("Pad", "A", 159)], job_rows(3000, True, 3)),
    ]


def full_blocks():
    # 2-byte records fill a 2 KiB block exactly: 1021 per block, no slack.
    rows = [[str((i * 7919) % 65535 - 32767)] for i in range(3 * 1021)]
    return Case("full_blocks", "FULL.DB", [("S", "S", None)], rows)


def deletions():
    # 150 records in blocks of 49, 49, 49, 3. Deleting moves the later
    # records of a block down and leaves stale copies after the last live
    # one; 49 deletions at position 47 empty the second block, which pxlib
    # leaves in the chain with no records.
    rows = job_rows(150, False, 4)
    deleted = [0, 10] + [47] * 49 + [98]
    return Case("deletions", "DELETED.DB", JOB_FIELDS, rows, deletions=deleted)


def keyed():
    # A keyed table without .PX, records not in key order: the reader keeps
    # block-chain order.
    rows = job_rows(300, False, 5)
    random.Random(6).shuffle(rows)
    return Case("keyed", "KEYED.DB", JOB_FIELDS, rows, keyfields=1)


def wide():
    # 255 fields with long names: the header grows to 10 KiB.
    kinds = [("A", 5, "ab"), ("S", None, "-7"), ("I", None, "123456"), ("N", None, "2.5"),
             ("D", None, "2021-03-04"), ("L", None, "True"), ("T", None, "08:00:00.000")]
    fields, proto = [], []
    for i in range(255):
        letter, size, value = kinds[i % len(kinds)]
        fields.append(("Field number %03d, long" % i, letter, size))
        proto.append(value)
    rows = [[v if (i + r) % 3 else "" for i, v in enumerate(proto)] for r in range(3)]
    return Case("wide", "WIDE.DB", fields, rows)


def empty():
    return Case("empty", "EMPTY.DB", JOB_FIELDS + [("Note", "M", 20)], [])


def encrypted():
    # This reader does not decrypt; it must refuse the table, not show noise.
    return Case("encrypted", "SECRET.DB", [("Name", "A", 10), ("N", "I", None)],
                [["abc", "1"], ["def", "2"]], password="geheim", expect_error="password-protected")


def all_cases():
    return ([all_types(), numbers(), bcd(), text()]
            + [code_page(cp) for cp in sorted(CODE_PAGES)]
            + [memo_lengths(), small_memos(), blobs(), prefixed_pictures()]
            + many_blocks()
            + [full_blocks(), deletions(), keyed(), wide(), empty(), encrypted()])


# ---- running -----------------------------------------------------------------

def first_difference(expected, actual):
    exp_lines, act_lines = expected.split("\n"), actual.split("\n")
    for i, (e, a) in enumerate(zip(exp_lines, act_lines)):
        if e != a:
            return ("line %d differs\n  expected: %s\n  actual:   %s"
                    % (i + 1, e[:300], a[:300]))
    return "expected %d lines, got %d" % (len(exp_lines) - 1, len(act_lines) - 1)


def run_case(case, pxwrite, jobdb, tmp):
    folder = os.path.join(tmp, case.name)
    os.mkdir(folder)
    layout_path = os.path.join(folder, "layout.txt")
    with open(layout_path, "w", encoding="utf-8", newline="\n") as f:
        f.write(case.layout())
    w = subprocess.run([pxwrite, layout_path, folder], capture_output=True)
    if w.returncode != 0:
        return "pxwrite failed:\n" + w.stderr.decode("utf-8", "replace")
    d = subprocess.run([jobdb, "dump", os.path.join(folder, case.table)], capture_output=True)
    out = d.stdout.decode("utf-8", "replace")
    err = d.stderr.decode("utf-8", "replace")
    if case.expect_error:
        if d.returncode != 1 or out or case.expect_error not in err:
            return ("expected exit 1, no output and '%s' on standard error; got exit %d, %d bytes"
                    " of output, error: %s" % (case.expect_error, d.returncode, len(out), err.strip()))
        return None
    if d.returncode != 0:
        return "jobdb dump failed (exit %d): %s" % (d.returncode, err.strip())
    if err:
        return "jobdb dump wrote to standard error: " + err.strip()
    expected = case.expected()
    if out != expected:
        return first_difference(expected, out)
    return None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--pxwrite")
    parser.add_argument("--jobdb")
    parser.add_argument("--case", action="append", help="run only these cases")
    parser.add_argument("--skip", help="report a skip with this reason")
    args = parser.parse_args()
    if args.skip:
        print("SKIPPED: " + args.skip)
        return SKIP
    if not args.pxwrite or not args.jobdb:
        parser.error("--pxwrite and --jobdb are required")

    cases = all_cases()
    if args.case:
        known = {c.name for c in cases}
        unknown = set(args.case) - known
        if unknown:
            parser.error("unknown case(s): " + ", ".join(sorted(unknown)))
        cases = [c for c in cases if c.name in args.case]
    failures = 0
    with tempfile.TemporaryDirectory(prefix="crosscheck-") as tmp:
        for case in cases:
            problem = run_case(case, args.pxwrite, args.jobdb, tmp)
            if problem:
                failures += 1
                print("FAIL %s: %s" % (case.name, problem))
            else:
                print("ok   %s (%d rows)" % (case.name, len(case.rows)))
    print("%d of %d cases failed" % (failures, len(cases)) if failures else "all %d cases passed" % len(cases))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
