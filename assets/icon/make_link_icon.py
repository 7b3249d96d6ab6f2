#!/usr/bin/env python3
"""Render the editor's chain-link glyph as PNG files, one per size.

The glyph is two open chain links side by side with a bar joining them, drawn
in black on a transparent background: the program tints it with the palette's
button text colour, so one set of files serves the light and the dark theme.

It reuses the anti-aliased rasteriser of make_icons.py, so the files come out
byte-identical on every run with nothing but the standard library.

Usage:  python3 make_link_icon.py [output_dir]   (defaults to this script's folder)
"""

from __future__ import annotations

import struct
import sys
import zlib
from dataclasses import dataclass
from pathlib import Path

from make_icons import Canvas, Shape, stroke

SIZES = (16, 24, 32, 48)
BLACK = (0.0, 0.0, 0.0)


@dataclass(frozen=True)
class Layout:
    """The glyph's geometry on a grid of `grid` units across."""
    grid: float
    centre_y: float
    outer: float          # outer radius of each link's half ring
    thickness: float      # of the rings, their arms and the bar
    centres: tuple[float, float]  # x of the left and the right link's centre
    arm_length: float     # how far each link's arms reach towards the other
    bar: tuple[float, float]      # x where the joining bar's round ends are centred


# Drawn on a 24-unit grid and scaled for the larger sizes.
MASTER = Layout(grid=24, centre_y=12, outer=5, thickness=2, centres=(7, 17), arm_length=3.6,
                bar=(8.5, 15.5))
# At 16 pixels every edge sits on a whole pixel, so the strokes stay crisp.
SMALL = {
    16: Layout(grid=16, centre_y=8, outer=4, thickness=2, centres=(5, 11), arm_length=2,
               bar=(5.5, 10.5)),
}


def link(layout: Layout, centre_x: float, towards: float, unit: float) -> Shape:
    """One link: a half ring away from the other link, and its two arms towards it."""
    outer = layout.outer * unit
    inner = (layout.outer - layout.thickness) * unit
    cx = centre_x * unit
    cy = layout.centre_y * unit
    arm = layout.arm_length * unit

    def inside(x: float, y: float) -> bool:
        beyond = (x - cx) * towards  # > 0 on the arms' side of the centre
        if beyond <= 0:
            distance2 = (x - cx) ** 2 + (y - cy) ** 2
            return inner * inner <= distance2 <= outer * outer
        return beyond <= arm and inner <= abs(y - cy) <= outer

    x0, x1 = sorted((cx - towards * outer, cx + towards * arm))
    return Shape(x0, cy - outer, x1, cy + outer, inside)


def render(size: int) -> Canvas:
    layout = SMALL.get(size, MASTER)
    unit = size / layout.grid
    canvas = Canvas(size)
    left, right = layout.centres
    canvas.fill(link(layout, left, +1.0, unit), BLACK)
    canvas.fill(link(layout, right, -1.0, unit), BLACK)
    y = layout.centre_y * unit
    bar = [(layout.bar[0] * unit, y), (layout.bar[1] * unit, y)]
    canvas.fill(stroke(bar, layout.thickness / 2 * unit), BLACK)
    return canvas


def png_bytes(canvas: Canvas) -> bytes:
    """An 8-bit RGBA PNG of the canvas (no filtering, fixed compression)."""
    raw = b"".join(
        b"\0" + bytes(row[i + j] for i in range(0, len(row), 4) for j in (2, 1, 0, 3))
        for row in canvas.to_bgra_rows())

    def chunk(kind: bytes, data: bytes) -> bytes:
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    header = struct.pack(">IIBBBBB", canvas.size, canvas.size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main() -> None:
    out_dir = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent
    out_dir.mkdir(parents=True, exist_ok=True)
    for size in SIZES:
        path = out_dir / f"link_{size}.png"
        path.write_bytes(png_bytes(render(size)))
        print(f"wrote {path}")


if __name__ == "__main__":
    main()
