#!/usr/bin/env python3
"""Render the Jotvale application icons and write them as Windows ICO files.

The artwork is a teal notebook (darker spine on the left) holding a white page
with a few ruled lines and a check mark, a nod to the journal plus task-list
nature of the app.  A second variant adds a red "attention" badge in the
top-right corner.

Only the Python standard library is used, so the icons can be regenerated on
any machine without image libraries: shapes are described as point-in-shape
tests and rasterised with a fixed 4x4 supersampling grid, which gives smooth
anti-aliased edges and byte-identical output on every run.

The same artwork is also written as an SVG drawing of the master layout and as
PNG files of the sizes a freedesktop icon theme (hicolor) holds, which the
install step puts into the desktop's icon theme.

Usage:  python3 make_icons.py [output_dir]   (defaults to this script's folder)
"""

from __future__ import annotations

import math
import struct
import sys
import zlib
from dataclasses import dataclass
from pathlib import Path
from typing import Callable

# Sizes stored in every ICO file. Windows picks 16/24/32/48 for lists, title
# bars and the taskbar, 64 for high-DPI small icons and 256 for large views.
SIZES = (16, 24, 32, 48, 64, 256)

# Sizes written as PNG for the desktop's icon theme; the scalable SVG covers the rest.
PNG_SIZES = (16, 24, 32, 48, 64, 128, 256, 512)

# Samples per pixel along each axis; 4x4 = 16 samples is plenty for icons.
SUPERSAMPLE = 4

# Palette (sRGB hex).
TEAL = "#009688"
TEAL_DARK = "#00796B"
PAGE_WHITE = "#FFFFFF"
LINE_TINT = "#B2DFDB"  # light teal: ruled lines read as "text" without shouting
LINE_TINT_SMALL = "#80CBC4"  # a shade stronger, so 1-pixel lines do not vanish
ALERT_RED = "#E53935"
RING_WHITE = "#FFFFFF"

Color = tuple[float, float, float]
Inside = Callable[[float, float], bool]


def hex_color(text: str) -> Color:
    """Convert '#RRGGBB' into a tuple of floats in 0..1."""
    text = text.lstrip("#")
    return tuple(int(text[i:i + 2], 16) / 255.0 for i in (0, 2, 4))  # type: ignore[return-value]


# --------------------------------------------------------------------------
# Shapes: a bounding box (to limit work) plus a point-in-shape predicate.
# --------------------------------------------------------------------------

@dataclass(frozen=True)
class Shape:
    x0: float
    y0: float
    x1: float
    y1: float
    inside: Inside


def rounded_rect(x0: float, y0: float, x1: float, y1: float, radius: float) -> Shape:
    """Axis-aligned rectangle whose corners are rounded with `radius`."""
    radius = min(radius, (x1 - x0) / 2, (y1 - y0) / 2)

    def inside(x: float, y: float) -> bool:
        if x < x0 or x > x1 or y < y0 or y > y1:
            return False
        # Distance into the corner zone; zero when the point is in the
        # straight part of an edge, so only real corners get tested.
        dx = max(x0 + radius - x, 0.0, x - (x1 - radius))
        dy = max(y0 + radius - y, 0.0, y - (y1 - radius))
        return dx * dx + dy * dy <= radius * radius

    return Shape(x0, y0, x1, y1, inside)


def circle(cx: float, cy: float, r: float) -> Shape:
    def inside(x: float, y: float) -> bool:
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r

    return Shape(cx - r, cy - r, cx + r, cy + r, inside)


def stroke(points: list[tuple[float, float]], half_width: float) -> Shape:
    """Polyline with round caps and joins (a union of capsules)."""
    segments = list(zip(points, points[1:]))

    def near_segment(x: float, y: float, a, b) -> bool:
        (ax, ay), (bx, by) = a, b
        vx, vy = bx - ax, by - ay
        length2 = vx * vx + vy * vy
        t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((x - ax) * vx + (y - ay) * vy) / length2))
        px, py = ax + t * vx - x, ay + t * vy - y
        return px * px + py * py <= half_width * half_width

    def inside(x: float, y: float) -> bool:
        return any(near_segment(x, y, a, b) for a, b in segments)

    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return Shape(min(xs) - half_width, min(ys) - half_width,
                 max(xs) + half_width, max(ys) + half_width, inside)


def clip_left_of(shape: Shape, x_limit: float) -> Shape:
    """The part of `shape` lying left of x_limit (used for the spine)."""
    return Shape(shape.x0, shape.y0, min(shape.x1, x_limit), shape.y1,
                 lambda x, y: x <= x_limit and shape.inside(x, y))


# --------------------------------------------------------------------------
# Canvas: premultiplied RGBA floats, composited with the "over" operator.
# --------------------------------------------------------------------------

class Canvas:
    def __init__(self, size: int) -> None:
        self.size = size
        # One [r, g, b, a] list per pixel, premultiplied, row-major, top row first.
        self.pixels = [[0.0, 0.0, 0.0, 0.0] for _ in range(size * size)]
        step = 1.0 / SUPERSAMPLE
        self._offsets = [(i + 0.5) * step for i in range(SUPERSAMPLE)]

    def coverage(self, shape: Shape, px: int, py: int) -> float:
        """Fraction of the pixel's sample grid that falls inside the shape."""
        hits = 0
        for oy in self._offsets:
            y = py + oy
            for ox in self._offsets:
                if shape.inside(px + ox, y):
                    hits += 1
        return hits / (SUPERSAMPLE * SUPERSAMPLE)

    def fill(self, shape: Shape, color: Color) -> None:
        """Paint an opaque colour through the shape's anti-aliased coverage."""
        first_x = max(0, math.floor(shape.x0))
        last_x = min(self.size - 1, math.ceil(shape.x1))
        first_y = max(0, math.floor(shape.y0))
        last_y = min(self.size - 1, math.ceil(shape.y1))
        r, g, b = color
        for py in range(first_y, last_y + 1):
            row = py * self.size
            for px in range(first_x, last_x + 1):
                alpha = self.coverage(shape, px, py)
                if alpha == 0.0:
                    continue
                dst = self.pixels[row + px]
                keep = 1.0 - alpha
                dst[0] = r * alpha + dst[0] * keep
                dst[1] = g * alpha + dst[1] * keep
                dst[2] = b * alpha + dst[2] * keep
                dst[3] = alpha + dst[3] * keep

    def to_bgra_rows(self) -> list[bytes]:
        """Straight-alpha 8-bit BGRA rows, top row first (ICO wants unpremultiplied)."""
        rows = []
        for py in range(self.size):
            out = bytearray()
            for px in range(self.size):
                r, g, b, a = self.pixels[py * self.size + px]
                if a <= 0.0:
                    out += b"\0\0\0\0"
                    continue
                out += bytes((to_byte(b / a), to_byte(g / a), to_byte(r / a), to_byte(a)))
            rows.append(bytes(out))
        return rows


def to_byte(value: float) -> int:
    return max(0, min(255, int(round(value * 255.0))))


# --------------------------------------------------------------------------
# Artwork
# --------------------------------------------------------------------------

@dataclass(frozen=True)
class Layout:
    """Geometry of one icon size, in that size's pixel units."""
    cover: tuple[float, float, float, float, float]   # x0, y0, x1, y1, radius
    spine_right: float                                # x where the dark spine ends
    page: tuple[float, float, float, float, float]    # x0, y0, x1, y1, radius
    lines: tuple[tuple[float, float, float], ...]     # (x0, x1, y_centre) per ruled line
    line_half: float                                  # half thickness of a ruled line
    check: tuple[tuple[float, float], ...]            # check-mark polyline
    check_half: float                                 # half thickness of the check stroke
    badge: tuple[float, float, float, float]          # cx, cy, outer (ring) r, inner (red) r
    line_color: str = LINE_TINT


# Master drawing on a 256-unit grid, used as-is for the large sizes.
MASTER = Layout(
    cover=(24, 12, 232, 244, 30),
    spine_right=66,
    page=(84, 36, 210, 220, 12),
    lines=((106, 188, 78), (106, 188, 110), (106, 160, 142)),
    line_half=7,
    check=((110, 184), (132, 204), (178, 158)),
    check_half=11,
    badge=(204, 52, 50, 38),
)

# Hand-tuned small sizes: edges sit on whole pixels so they stay crisp, there
# are fewer ruled lines, and strokes and the badge are relatively bigger so
# they remain readable on a 16x16 taskbar or tree view.
SMALL = {
    16: Layout(
        cover=(1, 0, 15, 16, 2.5),
        spine_right=4,
        page=(5, 2, 13, 14, 0.75),
        lines=((6.5, 11.5, 4.5),),
        line_half=0.5,
        check=((6.3, 9.3), (8.4, 11.4), (12.2, 7.6)),
        check_half=0.85,
        badge=(12.5, 3.5, 3.5, 2.6),
        line_color=LINE_TINT_SMALL,
    ),
    24: Layout(
        cover=(2, 1, 22, 23, 3.5),
        spine_right=6,
        page=(8, 3, 20, 21, 1.5),
        lines=((10, 18, 6.5), (10, 15, 9.5)),
        line_half=0.65,
        check=((10.3, 15.2), (12.4, 17.3), (17.4, 12.3)),
        check_half=1.2,
        badge=(19, 5, 4.8, 3.5),
        line_color=LINE_TINT_SMALL,
    ),
    32: Layout(
        cover=(3, 1, 29, 31, 4),
        spine_right=8,
        page=(10, 4, 26, 28, 1.5),
        lines=((12.5, 23.5, 8), (12.5, 23.5, 12), (12.5, 19.5, 16)),
        line_half=1.0,
        check=((13.3, 22.6), (16, 25.3), (22, 19.3)),
        check_half=1.45,
        badge=(25.5, 6.5, 6, 4.6),
    ),
}


def scaled(layout: Layout, factor: float) -> Layout:
    """Scale every coordinate of a layout (used to derive 48/64/256 from the master)."""
    def s(values):
        return tuple(v * factor for v in values)

    return Layout(
        cover=s(layout.cover),
        spine_right=layout.spine_right * factor,
        page=s(layout.page),
        lines=tuple(s(line) for line in layout.lines),
        line_half=layout.line_half * factor,
        check=tuple(s(p) for p in layout.check),
        check_half=layout.check_half * factor,
        badge=s(layout.badge),
        line_color=layout.line_color,
    )


def layout_for(size: int) -> Layout:
    return SMALL.get(size) or scaled(MASTER, size / 256.0)


def render(size: int, with_alert: bool) -> Canvas:
    layout = layout_for(size)
    canvas = Canvas(size)

    cover = rounded_rect(*layout.cover)
    canvas.fill(cover, hex_color(TEAL))
    # The spine is the cover's own outline clipped on the left, so it keeps the
    # rounded corners without any seams.
    canvas.fill(clip_left_of(cover, layout.spine_right), hex_color(TEAL_DARK))

    canvas.fill(rounded_rect(*layout.page), hex_color(PAGE_WHITE))
    for x0, x1, y in layout.lines:
        h = layout.line_half
        canvas.fill(rounded_rect(x0, y - h, x1, y + h, h), hex_color(layout.line_color))
    canvas.fill(stroke(list(layout.check), layout.check_half), hex_color(TEAL_DARK))

    if with_alert:
        cx, cy, ring_r, dot_r = layout.badge
        # The white ring separates the red dot from the teal underneath, so it
        # reads as a badge rather than a stain even at 16x16.
        canvas.fill(circle(cx, cy, ring_r), hex_color(RING_WHITE))
        canvas.fill(circle(cx, cy, dot_r), hex_color(ALERT_RED))
    return canvas


# --------------------------------------------------------------------------
# ICO encoding (classic 32-bit BMP entries, no PNG compression)
# --------------------------------------------------------------------------

def bmp_entry(canvas: Canvas) -> bytes:
    """One ICO image: BITMAPINFOHEADER, bottom-up BGRA pixels, 1-bit AND mask."""
    size = canvas.size
    rows = canvas.to_bgra_rows()
    xor_bitmap = b"".join(reversed(rows))  # BMP stores the bottom row first

    # AND mask: bit set = transparent. Only old 1-bit-alpha renderers use it,
    # but it must be present; rows are padded to a multiple of 32 bits.
    mask_stride = ((size + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(rows):
        bits = bytearray(mask_stride)
        for x in range(size):
            if row[4 * x + 3] == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits

    header = struct.pack(
        "<IiiHHIIiiII",
        40,            # biSize
        size,          # biWidth
        size * 2,      # biHeight counts the XOR bitmap and the AND mask
        1,             # biPlanes
        32,            # biBitCount
        0,             # biCompression = BI_RGB
        len(xor_bitmap) + len(mask),
        0, 0,          # resolution (unused for icons)
        0, 0,          # palette counts (none)
    )
    return header + xor_bitmap + bytes(mask)


def ico_bytes(images: list[tuple[int, bytes]]) -> bytes:
    """Assemble ICONDIR + ICONDIRENTRY table + image data."""
    header = struct.pack("<HHH", 0, 1, len(images))  # reserved, type 1 = icon, count
    offset = len(header) + 16 * len(images)
    directory = b""
    for size, data in images:
        dim = 0 if size >= 256 else size  # a 0 byte means 256 pixels
        directory += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return header + directory + b"".join(data for _, data in images)


# --------------------------------------------------------------------------
# PNG encoding (8-bit RGBA, straight alpha) and the SVG drawing
# --------------------------------------------------------------------------

def png_bytes(canvas: Canvas) -> bytes:
    def chunk(kind: bytes, data: bytes) -> bytes:
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    raw = bytearray()
    for row in canvas.to_bgra_rows():
        raw.append(0)  # filter type: none
        for x in range(0, len(row), 4):
            b, g, r, a = row[x:x + 4]
            raw += bytes((r, g, b, a))
    header = struct.pack(">IIBBBBB", canvas.size, canvas.size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def svg_text(layout: Layout = MASTER) -> str:
    """The master layout as an SVG drawing on the same 256-unit grid."""
    def rect(x0, y0, x1, y1, r, color, extra=""):
        return (f'  <rect x="{x0:g}" y="{y0:g}" width="{x1 - x0:g}" height="{y1 - y0:g}" '
                f'rx="{r:g}" fill="{color}"{extra}/>\n')

    cx0, cy0, cx1, cy1, cr = layout.cover
    parts = ['<?xml version="1.0" encoding="UTF-8"?>\n',
             '<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" '
             'viewBox="0 0 256 256">\n',
             f'  <clipPath id="spine"><rect x="0" y="0" width="{layout.spine_right:g}" '
             'height="256"/></clipPath>\n',
             rect(cx0, cy0, cx1, cy1, cr, TEAL),
             rect(cx0, cy0, cx1, cy1, cr, TEAL_DARK, ' clip-path="url(#spine)"'),
             rect(*layout.page, PAGE_WHITE)]
    h = layout.line_half
    for x0, x1, y in layout.lines:
        parts.append(rect(x0, y - h, x1, y + h, h, layout.line_color))
    points = " ".join(f"{x:g},{y:g}" for x, y in layout.check)
    parts.append(f'  <polyline points="{points}" fill="none" stroke="{TEAL_DARK}" '
                 f'stroke-width="{2 * layout.check_half:g}" stroke-linecap="round" '
                 'stroke-linejoin="round"/>\n')
    parts.append("</svg>\n")
    return "".join(parts)


def write_theme_icons(out_dir: Path) -> None:
    (out_dir / "app_icon.svg").write_text(svg_text(), encoding="utf-8")
    for size in PNG_SIZES:
        (out_dir / f"app_icon_{size}.png").write_bytes(png_bytes(render(size, with_alert=False)))
    print(f"wrote {out_dir / 'app_icon.svg'} and PNG files of {', '.join(map(str, PNG_SIZES))} px")


def write_icon(path: Path, with_alert: bool) -> None:
    images = [(size, bmp_entry(render(size, with_alert))) for size in SIZES]
    path.write_bytes(ico_bytes(images))
    print(f"wrote {path} ({', '.join(str(s) for s in SIZES)} px)")


def main() -> None:
    out_dir = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent
    out_dir.mkdir(parents=True, exist_ok=True)
    write_icon(out_dir / "app_icon.ico", with_alert=False)
    write_icon(out_dir / "alert_icon.ico", with_alert=True)
    write_theme_icons(out_dir)


if __name__ == "__main__":
    main()
