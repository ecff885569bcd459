#!/usr/bin/env python3
"""Draws the window picker's pictures and cursor (run once; the outputs are committed).

FINDWINDOWOFF: a raised box with a crosshair target; FINDWINDOWON: the empty box (the target is
on the mouse pointer while dragging); FINDWINDOWDISABLED: the target in grey. 32 x 32 pixels,
16 colours; the four corner pixels carry the transparent colour (the bottom-left pixel's).
FINDWINDOWCURSOR: the target as a 32 x 32 monochrome cursor with a white halo, hot spot at its
centre.
"""
import struct

SIZE = 32
CENTRE = 15
PALETTE = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
           (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
           (255, 0, 255), (0, 255, 255), (255, 255, 255)]
BLACK, TEAL, SILVER, GREY, RED, WHITE = 0, 6, 7, 8, 9, 15


def target_pixels(radius=8, arm=11):
    points = set()
    for x in range(SIZE):
        for y in range(SIZE):
            d = ((x - CENTRE) ** 2 + (y - CENTRE) ** 2) ** 0.5
            if abs(d - radius) < 0.5:
                points.add((x, y))
    for k in range(-arm, arm + 1):
        if abs(k) > 1:
            points.add((CENTRE + k, CENTRE))
            points.add((CENTRE, CENTRE + k))
    return points


def box(with_target, target_colour):
    pixels = [[SILVER] * SIZE for _ in range(SIZE)]
    for i in range(SIZE):
        pixels[0][i] = pixels[i][0] = WHITE
        pixels[SIZE - 1][i] = pixels[i][SIZE - 1] = GREY
    for x, y in ((0, 0), (SIZE - 1, 0), (0, SIZE - 1), (SIZE - 1, SIZE - 1)):
        pixels[y][x] = TEAL
    if with_target:
        for x, y in target_pixels():
            pixels[y][x] = target_colour
        pixels[CENTRE][CENTRE] = RED if target_colour == BLACK else GREY
    return pixels


def write_bmp(name, pixels):
    rows = b''
    for y in reversed(range(SIZE)):
        row = pixels[y]
        rows += bytes((row[x] << 4) | row[x + 1] for x in range(0, SIZE, 2))
    palette = b''.join(struct.pack('<BBBB', b, g, r, 0) for r, g, b in PALETTE)
    header = struct.pack('<IiiHHIIiiII', 40, SIZE, SIZE, 1, 4, 0, len(rows), 2835, 2835, 16, 0)
    offset = 14 + len(header) + len(palette)
    with open(name, 'wb') as f:
        f.write(b'BM' + struct.pack('<IHHI', offset + len(rows), 0, 0, offset) + header + palette + rows)


def write_cursor(name):
    black = target_pixels()
    halo = {(x + dx, y + dy) for x, y in black for dx in (-1, 0, 1) for dy in (-1, 0, 1)} - black
    xor_rows = b''
    and_rows = b''
    for y in reversed(range(SIZE)):
        xor_bits = and_bits = 0
        for x in range(SIZE):
            bit = 1 << (31 - x)
            if (x, y) in halo:
                xor_bits |= bit
            elif (x, y) not in black:
                and_bits |= bit
        xor_rows += struct.pack('>I', xor_bits)
        and_rows += struct.pack('>I', and_bits)
    header = struct.pack('<IiiHHIIiiII', 40, SIZE, SIZE * 2, 1, 1, 0, len(xor_rows) + len(and_rows), 0, 0, 2, 0)
    image = header + struct.pack('<BBBBBBBB', 0, 0, 0, 0, 255, 255, 255, 0) + xor_rows + and_rows
    directory = struct.pack('<HHH', 0, 2, 1) + struct.pack('<BBBBHHII', SIZE, SIZE, 2, 0, CENTRE, CENTRE, len(image), 22)
    with open(name, 'wb') as f:
        f.write(directory + image)


write_bmp('find_window_off.bmp', box(True, BLACK))
write_bmp('find_window_on.bmp', box(False, BLACK))
write_bmp('find_window_disabled.bmp', box(True, GREY))
write_cursor('find_window.cur')
