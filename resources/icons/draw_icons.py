#!/usr/bin/env python3
"""Draws the menu icons of the center (HelpHelp, ActionsStop, ActionsStart, ActionsUnload,
ActionsOptions) and the icons the configuration program's documents name (EmptyIcon, the rule
kinds RulesWindow, RulesAllWindows, RulesSpecific and RulesExcluded, ExclusionAdd, the check
states StateUnChecked, StateChecked and StateGrayed, and the "_Disabled" looks ActionsStart_Disabled and
ExclusionAdd_Disabled) and the update check's UpdateIcon as .ico files of 16, 24, 32 and 48
pixels, 32-bit with alpha.

Shapes are described as coverage functions on a unit square (0..1) and sampled 4 x 4 times a
pixel, so edges are smooth at every size. The About box's logo MakerLogo.bmp is drawn the same
way. Run it from anywhere; the files land beside it.
"""
import math
import os
import struct

SIZES = (16, 24, 32, 48)
SAMPLES = 4


def disc(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r_out, r_in):
    return lambda x, y: r_in * r_in <= (x - cx) ** 2 + (y - cy) ** 2 <= r_out * r_out


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def triangle(a, b, c):
    def side(p, q, x, y):
        return (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0])

    def inside(x, y):
        d1, d2, d3 = side(a, b, x, y), side(b, c, x, y), side(c, a, x, y)
        return (d1 >= 0 and d2 >= 0 and d3 >= 0) or (d1 <= 0 and d2 <= 0 and d3 <= 0)

    return inside


def arc(cx, cy, r_out, r_in, start, end):
    """A ring between two angles (degrees, counter-clockwise from 3 o'clock, y down)."""
    def inside(x, y):
        d2 = (x - cx) ** 2 + (y - cy) ** 2
        if not r_in * r_in <= d2 <= r_out * r_out:
            return False
        angle = math.degrees(math.atan2(cy - y, x - cx)) % 360
        return start <= angle <= end if start <= end else angle >= start or angle <= end

    return inside


def gear(cx, cy, r_teeth, r_body, r_hole, teeth):
    def inside(x, y):
        d = math.hypot(x - cx, y - cy)
        if d < r_hole:
            return False
        if d <= r_body:
            return True
        if d > r_teeth:
            return False
        angle = math.atan2(y - cy, x - cx) * teeth / (2 * math.pi)
        return (angle - math.floor(angle)) < 0.5

    return inside


def frame(x0, y0, x1, y1, width):
    """The border of a rectangle, `width` thick inside it."""
    return lambda x, y: (x0 <= x <= x1 and y0 <= y <= y1) and not (
        x0 + width < x < x1 - width and y0 + width < y < y1 - width)


def segment(a, b, width):
    """A thick line from a to b with round ends."""
    def inside(x, y):
        dx, dy = b[0] - a[0], b[1] - a[1]
        t = max(0.0, min(1.0, ((x - a[0]) * dx + (y - a[1]) * dy) / (dx * dx + dy * dy)))
        return math.hypot(x - a[0] - t * dx, y - a[1] - t * dy) <= width / 2

    return inside


def window(x0, y0, x1, y1):
    """A window: grey frame, blue caption, white client area."""
    return [
        (rect(x0, y0, x1, y1), (96, 104, 120)),
        (rect(x0 + 0.04, y0 + 0.04, x1 - 0.04, y0 + 0.2), (48, 112, 208)),
        (rect(x0 + 0.04, y0 + 0.2, x1 - 0.04, y1 - 0.04), (255, 255, 255)),
    ]


def no_sign(cx, cy, r):
    """A red circle with a bar across it."""
    return [
        (disc(cx, cy, r), (255, 255, 255)),
        (ring(cx, cy, r, r * 0.66), (208, 32, 32)),
        (segment((cx - r * 0.6, cy - r * 0.6), (cx + r * 0.6, cy + r * 0.6), r * 0.34), (208, 32, 32)),
    ]


def disabled(layers):
    """The same shapes in light grey: the look of a command that cannot run."""
    def grey(colour):
        level = round(0.2126 * colour[0] + 0.7152 * colour[1] + 0.0722 * colour[2])
        level = round(128 + level * 0.45)
        return (level, level, level)

    return [(shape, grey(colour)) for shape, colour in layers]


# Each icon: layers drawn in order, each (shape, (r, g, b)).
ICONS = {
    # A blue disc with a white question mark.
    "HelpHelp": [
        (disc(0.5, 0.5, 0.47), (32, 96, 200)),
        (arc(0.5, 0.36, 0.2, 0.1, 300, 200), (255, 255, 255)),
        (rect(0.44, 0.48, 0.56, 0.64), (255, 255, 255)),
        (disc(0.5, 0.77, 0.07), (255, 255, 255)),
    ],
    # An orange disc with the two bars of a pause.
    "ActionsStop": [
        (disc(0.5, 0.5, 0.47), (226, 132, 24)),
        (rect(0.32, 0.28, 0.44, 0.72), (255, 255, 255)),
        (rect(0.56, 0.28, 0.68, 0.72), (255, 255, 255)),
    ],
    # A green disc with the triangle of a start.
    "ActionsStart": [
        (disc(0.5, 0.5, 0.47), (40, 160, 64)),
        (triangle((0.37, 0.26), (0.37, 0.74), (0.74, 0.5)), (255, 255, 255)),
    ],
    # A red disc with a power sign: a broken ring and a bar through its gap.
    "ActionsUnload": [
        (disc(0.5, 0.5, 0.47), (200, 40, 40)),
        (arc(0.5, 0.52, 0.28, 0.18, 120, 60), (255, 255, 255)),
        (rect(0.445, 0.18, 0.555, 0.5), (255, 255, 255)),
    ],
    # A green disc with a white arrow pointing down: a download.
    "UpdateIcon": [
        (disc(0.5, 0.5, 0.47), (40, 150, 90)),
        (rect(0.42, 0.2, 0.58, 0.52), (255, 255, 255)),
        (triangle((0.24, 0.5), (0.76, 0.5), (0.5, 0.8)), (255, 255, 255)),
    ],
    # A grey gear.
    "ActionsOptions": [
        (gear(0.5, 0.5, 0.48, 0.36, 0.14, 8), (110, 116, 128)),
        (ring(0.5, 0.5, 0.26, 0.14), (150, 156, 168)),
    ],
}


ICONS.update({
    # A window drawn in dashes of light grey: a rule that has no icon of its own.
    "EmptyIcon": [
        (lambda x, y: frame(0.1, 0.14, 0.9, 0.86, 0.06)(x, y) and (int((x + y) * 10) % 2 == 0),
         (150, 156, 168)),
    ],
    "RulesWindow": window(0.08, 0.12, 0.92, 0.88),
    # Two windows, one behind the other: every window.
    "RulesAllWindows": window(0.04, 0.06, 0.7, 0.62) + window(0.3, 0.38, 0.96, 0.94),
    # A window with a red target on it: one program's windows.
    "RulesSpecific": window(0.04, 0.06, 0.84, 0.8) + [
        (disc(0.72, 0.72, 0.26), (255, 255, 255)),
        (ring(0.72, 0.72, 0.26, 0.18), (208, 32, 32)),
        (disc(0.72, 0.72, 0.08), (208, 32, 32)),
    ],
    # A window with a red "no" sign: the excluded windows.
    "RulesExcluded": window(0.04, 0.06, 0.84, 0.8) + no_sign(0.72, 0.72, 0.26),
    # A "no" sign with a green plus: a new exclusion.
    "ExclusionAdd": no_sign(0.42, 0.42, 0.38) + [
        (rect(0.58, 0.7, 0.98, 0.86), (40, 160, 64)),
        (rect(0.7, 0.58, 0.86, 0.98), (40, 160, 64)),
    ],
    # An empty check box.
    "StateUnChecked": [
        (rect(0.1, 0.1, 0.9, 0.9), (255, 255, 255)),
        (frame(0.1, 0.1, 0.9, 0.9, 0.07), (96, 104, 120)),
    ],
    # A check box with a green tick.
    "StateChecked": [
        (rect(0.1, 0.1, 0.9, 0.9), (255, 255, 255)),
        (frame(0.1, 0.1, 0.9, 0.9, 0.07), (96, 104, 120)),
        (segment((0.26, 0.52), (0.44, 0.7), 0.14), (40, 150, 56)),
        (segment((0.44, 0.7), (0.76, 0.3), 0.14), (40, 150, 56)),
    ],
    # A check box filled grey: some of the items are checked.
    "StateGrayed": [
        (rect(0.1, 0.1, 0.9, 0.9), (255, 255, 255)),
        (frame(0.1, 0.1, 0.9, 0.9, 0.07), (96, 104, 120)),
        (rect(0.28, 0.28, 0.72, 0.72), (150, 156, 168)),
    ],
})
ICONS["ActionsStart_Disabled"] = disabled(ICONS["ActionsStart"])
ICONS["ExclusionAdd_Disabled"] = disabled(ICONS["ExclusionAdd"])


def render(layers, size):
    """Rows bottom-up of BGRA pixels."""
    pixels = []
    for py in range(size):
        row = []
        for px in range(size):
            r = g = b = 0.0
            a = 0.0
            for shape, colour in layers:
                hits = 0
                for sy in range(SAMPLES):
                    for sx in range(SAMPLES):
                        x = (px + (sx + 0.5) / SAMPLES) / size
                        y = (py + (sy + 0.5) / SAMPLES) / size
                        hits += shape(x, y)
                cover = hits / (SAMPLES * SAMPLES)
                if cover == 0:
                    continue
                # "over" compositing, premultiplied.
                r = colour[0] * cover + r * (1 - cover)
                g = colour[1] * cover + g * (1 - cover)
                b = colour[2] * cover + b * (1 - cover)
                a = cover + a * (1 - cover)
            if a > 0:
                row.append((round(b / a), round(g / a), round(r / a), round(a * 255)))
            else:
                row.append((0, 0, 0, 0))
        pixels.append(row)
    return pixels


def icon_image(pixels, size):
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = b"".join(bytes(p) for row in reversed(pixels) for p in row)
    mask_row = ((size + 31) // 32) * 4
    mask = b""
    for row in reversed(pixels):
        bits = 0
        data = bytearray(mask_row)
        for x, p in enumerate(row):
            if p[3] == 0:
                data[x // 8] |= 0x80 >> (x % 8)
        mask += bytes(data)
        del bits
    return header + colour + mask


def write_icon(path, layers):
    images = [icon_image(render(layers, size), size) for size in SIZES]
    offset = 6 + 16 * len(images)
    directory = b""
    for size, image in zip(SIZES, images):
        directory += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    with open(path, "wb") as f:
        f.write(struct.pack("<HHH", 0, 1, len(images)) + directory + b"".join(images))


# The maker's logo of the About box: a bitmap on the button face (no alpha in a dialog bitmap).
LOGO_SIZE = 60
LOGO = [
    (disc(0.5, 0.5, 0.48), (32, 64, 128)),
    (ring(0.5, 0.5, 0.36, 0.24), (240, 200, 64)),
    (rect(0.46, 0.1, 0.54, 0.9), (240, 200, 64)),
]


def write_bitmap(path, layers, size, background=(240, 240, 240)):
    pixels = render(layers, size)
    row_size = (size * 3 + 3) // 4 * 4
    data = b""
    for row in reversed(pixels):
        line = b""
        for b, g, r, a in row:
            k = a / 255
            line += bytes((round(b * k + background[2] * (1 - k)), round(g * k + background[1] * (1 - k)),
                           round(r * k + background[0] * (1 - k))))
        data += line + b"\0" * (row_size - len(line))
    header = struct.pack("<IiiHHIIiiII", 40, size, size, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(struct.pack("<2sIHHI", b"BM", 14 + len(header) + len(data), 0, 0, 14 + len(header)) + header + data)


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    for name, layers in ICONS.items():
        write_icon(os.path.join(here, name + ".ico"), layers)
    write_bitmap(os.path.join(here, "MakerLogo.bmp"), LOGO, LOGO_SIZE)
