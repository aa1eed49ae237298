#!/usr/bin/env python3
"""Writes the board's Windows icon (JobBoard.ico): a small grid as the board
shows it, a blue title row over rows in the band colours, with dark grid
lines, in 16, 32 and 48 pixels as 32-bit bitmaps and in 256 pixels as a PNG
(the form Windows keeps its large icons in).

    make_board_icon.py OUTPUT.ico [--png-dir DIR]

--png-dir also writes each size as a PNG, to look at. Only the standard
library is used, and the output depends on nothing but this file, so a build
makes the same bytes each time (cmake/WindowsResources.cmake runs it)."""
import argparse, pathlib, struct, zlib

TRANSPARENT = (0, 0, 0, 0)
LINE = (0x40, 0x40, 0x40, 0xFF)
TITLE = (0x00, 0x00, 0xA0, 0xFF)
TITLE_TEXT = (0xFF, 0xFF, 0xFF, 0xFF)
# The bands from the most urgent down: overdue, days, a week, two, later.
BANDS = [(0xE0, 0x20, 0x20, 0xFF), (0xFF, 0x98, 0x20, 0xFF), (0xFF, 0xE8, 0x30, 0xFF),
         (0x30, 0xB0, 0x40, 0xFF), (0xFF, 0xFF, 0xFF, 0xFF)]


def cuts(start, length, weights):
    """The edges of parts of [start, start + length) in proportion to weights,
    rounded to whole pixels."""
    total, edges, run = sum(weights), [start], 0
    for w in weights:
        run += w
        edges.append(start + round(length * run / total))
    return edges


# Per size, in pixels: the grid lines' width, the title row's and each band
# row's height, and how many band rows fit. The 16-pixel icon shows three
# bands (overdue, a week, later) to keep its rows two pixels high.
LAYOUTS = {16: (1, 3, 2, [0, 2, 3]), 32: (1, 5, 4, [0, 1, 2, 3, 4]), 48: (2, 7, 5, [0, 1, 2, 3, 4]),
           256: (8, 40, 30, [0, 1, 2, 3, 4])}


def draw(size):
    """The icon at size x size as rows of (r, g, b, a)."""
    px = [[TRANSPARENT] * size for _ in range(size)]
    line, title, band, shown = LAYOUTS[size]
    bands = [BANDS[i] for i in shown]
    height = line + title + line + len(bands) * (band + line)
    top = (size - height) // 2
    left, right = top, size - top
    # Each row's top edge, then the bottom line's.
    rows = [top + line]
    for h in [title] + [band] * len(bands):
        rows.append(rows[-1] + h + line)
    columns = cuts(left, right - left, [1, 3, 1.4])

    def fill(x0, y0, x1, y1, colour):
        for y in range(max(0, y0), min(size, y1)):
            for x in range(max(0, x0), min(size, x1)):
                px[y][x] = colour

    # The frame and grid lines first, the rows' colours over them.
    fill(left, top, right, top + height, LINE)
    for i, colour in enumerate([TITLE] + bands):
        y0, y1 = rows[i], rows[i + 1] - line
        if i == 0:
            # The title row spans the board.
            fill(left + line, y0, right - line, y1, colour)
            continue
        for c in range(len(columns) - 1):
            x0 = columns[c] + (line if c == 0 else (line + 1) // 2)
            x1 = columns[c + 1] - (line if c == len(columns) - 2 else line // 2)
            fill(x0, y0, x1, y1, colour)
    # A title's worth of white strokes on the blue row, where it is large
    # enough to tell them from a blur.
    if size >= 32:
        y0, y1 = rows[0], rows[1] - line
        h = max(1, (y1 - y0) // 4)
        mid = (y0 + y1 - h) // 2
        for c in range(len(columns) - 1):
            x0, x1 = columns[c], columns[c + 1]
            pad = max(line + 1, (x1 - x0) // 6)
            fill(x0 + pad, mid, x1 - pad, mid + h, TITLE_TEXT)
    return px


def png(px):
    size = len(px)
    raw = b"".join(b"\0" + bytes(c for p in row for c in p) for row in px)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def dib(px):
    """An icon image as Windows keeps it in a bitmap: the header (twice the
    height: colours, then mask), the BGRA rows bottom up, the AND mask."""
    size = len(px)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colours = b"".join(bytes((b, g, r, a)) for row in reversed(px) for (r, g, b, a) in row)
    stride = (size + 31) // 32 * 4
    mask = bytearray()
    for row in reversed(px):
        bits = bytearray(stride)
        for x, p in enumerate(row):
            if p[3] == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + colours + bytes(mask)


def ico(images):
    """An ICO file from (size, image bytes) pairs."""
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in images:
        dim = 0 if size >= 256 else size
        out += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return out + b"".join(data for _, data in images)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("output", type=pathlib.Path)
    parser.add_argument("--png-dir", type=pathlib.Path)
    args = parser.parse_args()
    pictures = {size: draw(size) for size in sorted(LAYOUTS)}
    images = [(size, png(px) if size >= 256 else dib(px)) for size, px in pictures.items()]
    args.output.parent.mkdir(parents=True, exist_ok=True)
    args.output.write_bytes(ico(images))
    if args.png_dir:
        args.png_dir.mkdir(parents=True, exist_ok=True)
        for size, px in pictures.items():
            (args.png_dir / f"JobBoard-{size}.png").write_bytes(png(px))


if __name__ == "__main__":
    main()
