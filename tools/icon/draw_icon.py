#!/usr/bin/env python3
"""Draws Tessera's icon, a stack of three hexagonal tiles, as SVG or as PNG of any size.

    draw_icon.py --svg OUT.svg
    draw_icon.py --png OUT.png --size 512 [--maskable]

The PNG is drawn here with the standard library alone (scanlines with coverage), so that the build needs no
image tool. --maskable fills the whole square and keeps the tiles inside the round safe zone that phones cut
their icon shapes from.
"""
import argparse
import math
import struct
import sys
import zlib

BACKGROUND = (0x1A, 0x1A, 0x1F)
CORNER_RADIUS = 0.2  # of the side, for the rounded-square icon
# Bottom tile first; the top of each tile, its side is darker.
TILE_COLOURS = [(0x3D, 0x8B, 0xE0), (0xE6, 0x4B, 0x3C), (0xF2, 0xC2, 0x30)]
SIDE_SHADE = 0.62
# In units of the icon's side: the tiles are pointy-topped hexagons seen from above at an angle.
TILE_RADIUS = 0.33
TILE_SQUASH = 0.6
TILE_THICKNESS = 0.09
TILE_STEP = 0.14
BOTTOM_TILE_Y = 0.64
# A maskable icon's shapes stay inside the central circle of 80 % of the side.
MASKABLE_SCALE = 0.78
SUBROWS = 4  # vertical samples per pixel row; horizontal coverage is exact


def hexagon(cx, cy):
    return [(cx + TILE_RADIUS * math.cos(math.radians(a)), cy + TILE_RADIUS * TILE_SQUASH * math.sin(math.radians(a)))
            for a in (-90, -30, 30, 90, 150, 210)]


def tile_shapes():
    """(polygon, colour) pairs, painted in order, in unit coordinates with y down."""
    shapes = []
    for i, colour in enumerate(TILE_COLOURS):
        cy = BOTTOM_TILE_Y - i * TILE_STEP
        top = hexagon(cx=0.5, cy=cy)
        # The prism's outline: the top hexagon swept down by its thickness.
        below = [(x, y + TILE_THICKNESS) for x, y in top]
        outline = [top[0], top[1], below[2], below[3], below[4], top[5]]
        shapes.append((outline, tuple(round(c * SIDE_SHADE) for c in colour)))
        shapes.append((top, colour))
    return shapes


def scaled(shapes, scale):
    return [([(0.5 + (x - 0.5) * scale, 0.5 + (y - 0.5) * scale) for x, y in polygon], colour)
            for polygon, colour in shapes]


def rounded_square(radius, segments=12):
    points = []
    for cx, cy, start in ((1 - radius, radius, -90), (1 - radius, 1 - radius, 0), (radius, 1 - radius, 90),
                          (radius, radius, 180)):
        for k in range(segments + 1):
            a = math.radians(start + 90 * k / segments)
            points.append((cx + radius * math.cos(a), cy + radius * math.sin(a)))
    return points


def icon_shapes(maskable):
    if maskable:
        return [([(0, 0), (1, 0), (1, 1), (0, 1)], BACKGROUND)] + scaled(tile_shapes(), MASKABLE_SCALE)
    return [(rounded_square(CORNER_RADIUS), BACKGROUND)] + tile_shapes()


def hex_colour(colour):
    return '#%02x%02x%02x' % colour


def svg(shapes):
    parts = ['<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100">']
    for polygon, colour in shapes:
        points = ' '.join(f'{x * 100:.2f},{y * 100:.2f}' for x, y in polygon)
        parts.append(f'<polygon points="{points}" fill="{hex_colour(colour)}"/>')
    parts.append('</svg>\n')
    return '\n'.join(parts)


def row_spans(polygon, y):
    """The x intervals inside the polygon on the horizontal line y (even-odd rule)."""
    crossings = []
    for (x0, y0), (x1, y1) in zip(polygon, polygon[1:] + polygon[:1]):
        if (y0 <= y < y1) or (y1 <= y < y0):
            crossings.append(x0 + (y - y0) * (x1 - x0) / (y1 - y0))
    crossings.sort()
    return list(zip(crossings[0::2], crossings[1::2]))


def coverage_row(polygon, y_centres, size):
    """How much of each pixel of one row the polygon covers, 0 to 1."""
    cover = [0.0] * size
    for y in y_centres:
        for left, right in row_spans(polygon, y):
            left, right = max(left, 0.0), min(right, float(size))
            x = int(left)
            while x < right:
                cover[x] += (min(right, x + 1) - max(left, x)) / len(y_centres)
                x += 1
    return cover


def rasterise(shapes, size):
    """RGBA rows; each shape is painted over the earlier ones with its coverage as alpha."""
    pixels = [[[0.0, 0.0, 0.0, 0.0] for _ in range(size)] for _ in range(size)]
    for polygon, colour in shapes:
        points = [(x * size, y * size) for x, y in polygon]
        top = max(int(min(y for _, y in points)), 0)
        bottom = min(int(math.ceil(max(y for _, y in points))), size)
        for row in range(top, bottom):
            centres = [row + (k + 0.5) / SUBROWS for k in range(SUBROWS)]
            for x, a in enumerate(coverage_row(points, centres, size)):
                if a <= 0:
                    continue
                pixel = pixels[row][x]
                for c in range(3):
                    pixel[c] = colour[c] * a + pixel[c] * (1 - a)
                pixel[3] = a + pixel[3] * (1 - a)
    return pixels


def png(pixels):
    size = len(pixels)
    raw = bytearray()
    for row in pixels:
        raw.append(0)  # no filter
        for r, g, b, a in row:
            # Colours were painted premultiplied by coverage over transparent black; PNG wants them straight.
            raw += bytes((round(r / a), round(g / a), round(b / a), round(a * 255)) if a > 0 else (0, 0, 0, 0))

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))

    header = struct.pack('>IIBBBBB', size, size, 8, 6, 0, 0, 0)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + chunk(b'IDAT', zlib.compress(bytes(raw), 9)) +
            chunk(b'IEND', b''))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    output = parser.add_mutually_exclusive_group(required=True)
    output.add_argument('--svg', metavar='FILE')
    output.add_argument('--png', metavar='FILE')
    parser.add_argument('--size', type=int, default=512)
    parser.add_argument('--maskable', action='store_true')
    args = parser.parse_args()
    if not 16 <= args.size <= 2048:
        parser.error('--size must be from 16 to 2048')
    shapes = icon_shapes(args.maskable)
    if args.svg:
        with open(args.svg, 'w', encoding='utf-8') as out:
            out.write(svg(shapes))
    else:
        with open(args.png, 'wb') as out:
            out.write(png(rasterise(shapes, args.size)))
    return 0


if __name__ == '__main__':
    sys.exit(main())
