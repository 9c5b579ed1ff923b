#!/usr/bin/python3
"""Draws the skin picture (an orange fuel pump calculator with its attendant).

Usage: skin.py OUTDIR  -- writes OUTDIR/skin.bmp (414 x 499, 24-bit BI_RGB)
and OUTDIR/skin@2x.png (828 x 998, the same drawing at scale 2).

The drawing is rendered anti-aliased onto transparency.  The silhouette is
then cut hard: a 1x pixel covered more than half becomes drawing, composited
over the dark outline colour; every other pixel becomes exactly the key
colour, so the shaped window shows no grey halo.  The 2x rendering keeps the
1x silhouette (see render).  A drawn pixel that happens to equal the
key colour is nudged off it.  Fonts come from fonts-dejavu-core; hinting is
off so both scales place glyphs the same way.
"""

import math
import struct
import sys

import cairo

WIDTH, HEIGHT = 414, 499
KEY = (172, 172, 172)
OUTLINE = (38, 30, 28)

ORANGE = (254, 146, 19)
ORANGE_LIGHT = (255, 184, 84)
ORANGE_DARK = (214, 108, 6)
ORANGE_DEEP = (176, 82, 4)
SCREEN = (44, 47, 54)
SCREEN_EDGE = (24, 26, 30)
SILVER = (192, 192, 192)
KEY_FACE = (58, 61, 68)
WHITE = (255, 255, 255)
SKIN = (246, 198, 158)
SKIN_SHADE = (222, 164, 124)
SHIRT = (126, 182, 226)
SHIRT_SHADE = (92, 146, 196)
DENIM = (40, 74, 146)
DENIM_LIGHT = (66, 106, 180)
DENIM_DARK = (26, 50, 104)
BOOT = (72, 46, 30)
HOSE = (40, 40, 44)
STONE = (128, 120, 110)
STONE_TOP = (168, 160, 148)
STONE_DARK = (96, 88, 80)

# Keys: five rows of four, each drawn 21 x 24 exactly over the window's click
# area for it, rows on a 30-pixel pitch from y 256.  The columns are not
# evenly spaced, and the top row's second key sits 2 pixels left of the one
# below it, as the click areas do.
KEY_SIZE = (21, 24)
KEY_TOP = 256
KEY_LEFTS = [
    [86, 116, 146, 178],
    [86, 118, 146, 178],
    [86, 118, 146, 178],
    [86, 118, 146, 178],
    [86, 118, 146, 178],
]
KEY_LABELS = [
    ["C", "\u2190", "%", "/"],
    ["7", "8", "9", "\u00d7"],
    ["4", "5", "6", "\u2212"],
    ["1", "2", "3", "+"],
    ["0", ".", "EUR/SKK", "="],
]
# Silver display slots, inclusive pixel ranges (x0, y0, x1, y1).
SLOTS = [(89, 146, 199, 164), (89, 192, 199, 210)]
# Window buttons: 27 x 27 squares at these top-left corners.
BUTTONS = [((346, 5), "minimise"), ((377, 5), "close")]
STRIP_OUTER = (5, 444, 408, 494)
STRIP_INNER = (9, 448, 404, 490)
PLINTH_TEXT = "Marvolt  www.marvolt.sk"
FONT = "DejaVu Sans"


def rgb(cr, c, a=1.0):
    cr.set_source_rgba(c[0] / 255, c[1] / 255, c[2] / 255, a)


def box(cr, x0, y0, x1, y1):
    """Adds the inclusive pixel range x0..x1, y0..y1 as a rectangle."""
    cr.rectangle(x0, y0, x1 - x0 + 1, y1 - y0 + 1)


def rounded(cr, x, y, w, h, r):
    cr.new_sub_path()
    cr.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    cr.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    cr.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    cr.arc(x + r, y + r, r, math.pi, 3 * math.pi / 2)
    cr.close_path()


def ellipse(cr, cx, cy, rx, ry):
    cr.save()
    cr.translate(cx, cy)
    cr.scale(rx, ry)
    cr.new_sub_path()
    cr.arc(0, 0, 1, 0, 2 * math.pi)
    cr.restore()


def poly(cr, pts):
    cr.move_to(*pts[0])
    for p in pts[1:]:
        cr.line_to(*p)
    cr.close_path()


def smooth(cr, pts, closed=True):
    """A Catmull-Rom curve through pts."""
    n = len(pts)
    cr.move_to(*pts[0])
    last = n if closed else n - 1
    for i in range(last):
        p0 = pts[(i - 1) % n] if closed or i > 0 else pts[0]
        p1 = pts[i]
        p2 = pts[(i + 1) % n]
        p3 = pts[(i + 2) % n] if closed or i + 2 < n else pts[-1]
        cr.curve_to(p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6,
                    p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6,
                    p2[0], p2[1])
    if closed:
        cr.close_path()


def fill_outline(cr, fill, width=2.0, outline=OUTLINE):
    """Fills the current path (a colour or a pattern) and strokes it dark."""
    if isinstance(fill, cairo.Pattern):
        cr.set_source(fill)
    else:
        rgb(cr, fill)
    cr.fill_preserve()
    rgb(cr, outline)
    cr.set_line_width(width)
    cr.stroke()


def vgrad(y0, y1, stops):
    g = cairo.LinearGradient(0, y0, 0, y1)
    for t, c in stops:
        g.add_color_stop_rgb(t, c[0] / 255, c[1] / 255, c[2] / 255)
    return g


def hgrad(x0, x1, stops):
    g = cairo.LinearGradient(x0, 0, x1, 0)
    for t, c in stops:
        g.add_color_stop_rgb(t, c[0] / 255, c[1] / 255, c[2] / 255)
    return g


def text(cr, s, x, y, size, colour, bold=True, anchor="left"):
    cr.select_font_face(FONT, cairo.FONT_SLANT_NORMAL,
                        cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL)
    cr.set_font_size(size)
    ext = cr.text_extents(s)
    if anchor == "centre":
        x -= ext.x_bearing + ext.width / 2
        y -= ext.y_bearing + ext.height / 2
    rgb(cr, colour)
    cr.move_to(x, y)
    cr.show_text(s)
    cr.new_path()


# ---------------------------------------------------------------- scenery

def draw_strip(cr):
    x0, y0, x1, y1 = STRIP_OUTER
    rounded(cr, x0, y0, x1 - x0 + 1, y1 - y0 + 1, 7)
    rgb(cr, ORANGE)
    cr.fill()
    box(cr, *STRIP_INNER)
    rgb(cr, WHITE)
    cr.fill()


def draw_plinth(cr):
    # Top face in perspective, then the front face with the lettering.
    poly(cr, [(30, 395), (262, 395), (268, 405), (23, 405)])
    fill_outline(cr, vgrad(395, 405, [(0, STONE_TOP), (1, (150, 142, 130))]))
    box(cr, 23, 405, 268, 442)
    fill_outline(cr, vgrad(405, 443, [(0, STONE), (1, STONE_DARK)]))
    # Joints between the blocks and a few weathered speckles.
    rgb(cr, STONE_DARK)
    cr.set_line_width(1)
    for x in (88, 160, 220):
        cr.move_to(x + 0.5, 406)
        cr.line_to(x + 0.5, 414)
        cr.stroke()
    rgb(cr, (150, 142, 131))
    for x in (89, 161, 221):
        cr.move_to(x + 0.5, 406)
        cr.line_to(x + 0.5, 414)
        cr.stroke()
    cr.move_to(24, 406.5)
    cr.line_to(267, 406.5)
    rgb(cr, (176, 168, 156))
    cr.stroke()
    for i in range(40):
        x = 28 + (i * 53) % 236
        y = 409 + (i * 31) % 31
        rgb(cr, (112, 104, 96) if i % 2 else (146, 138, 127))
        cr.rectangle(x, y, 1, 1)
        cr.fill()
    # Engraved lettering: a dark cut under the white.
    text(cr, PLINTH_TEXT, 146, 428, 12, (60, 54, 48), anchor="centre")
    text(cr, PLINTH_TEXT, 145, 427, 12, WHITE, anchor="centre")


def draw_hose(cr):
    # The hose leaves the pump low on its left side, loops out and up to the
    # nozzle, which hangs in its holster higher up on the pump.
    path = [(64, 388), (48, 386), (40, 360), (38, 320), (40, 285), (46, 262), (54, 250)]

    def trace():
        smooth(cr, path, closed=False)

    cr.set_line_cap(cairo.LINE_CAP_ROUND)
    cr.set_line_join(cairo.LINE_JOIN_ROUND)
    trace()
    rgb(cr, OUTLINE)
    cr.set_line_width(10)
    cr.stroke()
    trace()
    rgb(cr, HOSE)
    cr.set_line_width(6)
    cr.stroke()
    cr.save()
    cr.translate(-1.5, -1)
    trace()
    rgb(cr, (104, 104, 112))
    cr.set_line_width(1.5)
    cr.stroke()
    cr.restore()
    # Ferrule where the hose enters the pump.
    rounded(cr, 56, 381, 10, 14, 2)
    fill_outline(cr, hgrad(56, 66, [(0, (210, 210, 216)), (1, (120, 120, 128))]), 1.5)


def draw_nozzle(cr):
    # The nozzle hangs in its holster on the pump's side: the chrome spout
    # in the holster, the lever and the red grip below, the hose at its foot.
    rounded(cr, 51, 190, 16, 24, 3)
    fill_outline(cr, hgrad(51, 67, [(0, (96, 98, 106)), (1, (50, 52, 58))]), 1.5)
    poly(cr, [(53, 196), (59, 196), (60, 214), (52, 214)])
    fill_outline(cr, hgrad(52, 60, [(0, (232, 232, 238)), (1, (130, 130, 140))]), 1.5)
    smooth(cr, [(49, 222), (41, 230), (41, 244), (48, 249), (47, 236)])
    fill_outline(cr, (62, 62, 68), 1.5)
    poly(cr, [(50, 212), (62, 212), (64, 244), (58, 254), (48, 252), (46, 236)])
    fill_outline(cr, hgrad(46, 64, [(0, (240, 72, 44)), (0.6, (206, 44, 28)), (1, (150, 26, 18))]), 1.5)
    cr.move_to(51, 216)
    cr.line_to(49, 240)
    rgb(cr, (255, 150, 126))
    cr.set_line_width(1.5)
    cr.stroke()
    rgb(cr, (120, 20, 14))
    cr.set_line_width(1)
    for y in (222, 227, 232):
        cr.move_to(56, y)
        cr.line_to(62, y - 1)
        cr.stroke()


# ---------------------------------------------------------------- the pump

def draw_pump(cr):
    # Body with a rounded crown; a lit left edge and a shaded right side.
    cr.new_path()
    cr.move_to(60, 404)
    cr.line_to(60, 112)
    cr.curve_to(60, 100, 66, 96, 78, 96)
    cr.line_to(208, 96)
    cr.curve_to(220, 96, 226, 100, 226, 112)
    cr.line_to(226, 404)
    cr.close_path()
    body = hgrad(60, 226, [(0, ORANGE_LIGHT), (0.06, ORANGE), (0.88, ORANGE),
                           (0.9, ORANGE_DARK), (1, ORANGE_DEEP)])
    fill_outline(cr, body, 2)
    # Crown highlight.
    cr.move_to(70, 101)
    cr.curve_to(72, 99, 74, 99, 80, 99)
    cr.line_to(206, 99)
    rgb(cr, (255, 214, 150))
    cr.set_line_width(2)
    cr.stroke()
    # Foot of the pump.
    box(cr, 56, 398, 230, 408)
    fill_outline(cr, vgrad(398, 408, [(0, (90, 92, 100)), (1, (44, 46, 52))]), 1.5)

    # Screen bezel and the dark screen.
    rounded(cr, 63, 104, 156, 130, 6)
    fill_outline(cr, vgrad(104, 234, [(0, (208, 210, 216)), (1, (118, 120, 128))]), 1.5)
    rounded(cr, 67, 108, 148, 122, 4)
    rgb(cr, SCREEN)
    cr.fill()
    # A soft sheen in the screen's top-right corner, away from the labels.
    poly(cr, [(160, 109), (213, 109), (213, 128)])
    rgb(cr, (58, 62, 71))
    cr.fill()
    for x0, y0, x1, y1 in SLOTS:
        box(cr, x0 - 2, y0 - 2, x1 + 2, y1 + 2)
        rgb(cr, SCREEN_EDGE)
        cr.fill()
        box(cr, x0 - 1, y1 + 1, x1 + 1, y1 + 1)
        box(cr, x1 + 1, y0 - 1, x1 + 1, y1 + 1)
        rgb(cr, (96, 100, 110))
        cr.fill()
        box(cr, x0, y0, x1, y1)
        rgb(cr, SILVER)
        cr.fill()
    # Status lamps at the screen's right edge.
    for y, c in ((150, (120, 236, 96)), (196, (255, 206, 60))):
        cr.arc(207.5, y + 5.5, 3.5, 0, 2 * math.pi)
        fill_outline(cr, c, 1, SCREEN_EDGE)

    # Keypad panel, pressed into the body: shadow above and left, light below.
    rounded(cr, 78.5, 247.5, 129, 157, 6)
    rgb(cr, ORANGE_DEEP)
    cr.set_line_width(3)
    cr.stroke()
    rounded(cr, 79.5, 248.5, 129, 157, 6)
    rgb(cr, ORANGE_LIGHT)
    cr.set_line_width(1)
    cr.stroke()
    rounded(cr, 80, 249, 127, 155, 5)
    rgb(cr, ORANGE)
    cr.fill()
    for row, labels in enumerate(KEY_LABELS):
        for col, label in enumerate(labels):
            draw_key(cr, KEY_LEFTS[row][col], KEY_TOP + 30 * row, label)

    # Rivets and a trim line between screen and keypad.
    rgb(cr, ORANGE_DEEP)
    cr.move_to(64, 240.5)
    cr.line_to(222, 240.5)
    cr.set_line_width(1)
    cr.stroke()
    for x, y in ((68, 392), (214, 392), (214, 240), (68, 240)):
        cr.arc(x, y, 2.2, 0, 2 * math.pi)
        fill_outline(cr, (255, 220, 170), 0.8, ORANGE_DEEP)


def draw_key(cr, x, y, label):
    # The key fills its 21 x 24 box from (x, y): a dark rim, inside it a
    # bevel, light above and left, dark below and right, then the face,
    # 17 x 20 from (x + 2, y + 2).  Nothing is drawn outside the box, so
    # every visible pixel of the key lies on its click area.
    w, h = KEY_SIZE
    box(cr, x, y, x + w - 1, y + h - 1)
    rgb(cr, (30, 30, 34))
    cr.fill()
    box(cr, x + 1, y + 1, x + w - 2, y + h - 2)
    rgb(cr, (112, 116, 126))
    cr.fill()
    box(cr, x + 2, y + 2, x + w - 2, y + h - 2)
    rgb(cr, (26, 27, 31))
    cr.fill()
    fx, fy = x + 2, y + 2
    box(cr, fx, fy, x + w - 3, y + h - 3)
    rgb(cr, KEY_FACE)
    cr.fill()
    # The face's centre: the middle of pixel column fx + 8, between rows
    # fy + 9 and fy + 10.
    cx, cy = fx + 8.5, fy + 10
    if label == "EUR/SKK":
        text(cr, "EUR", cx, cy - 4.5, 6.5, WHITE, anchor="centre")
        text(cr, "SKK", cx, cy + 4.5, 6.5, WHITE, anchor="centre")
    elif label == ".":
        box(cr, fx + 7, fy + 13, fx + 9, fy + 15)
        rgb(cr, WHITE)
        cr.fill()
    elif label == "\u2212":
        box(cr, fx + 4, fy + 9, fx + 12, fy + 10)
        rgb(cr, WHITE)
        cr.fill()
    elif label == "\u2190":
        box(cr, fx + 6, fy + 9, fx + 14, fy + 10)
        poly(cr, [(fx + 2, fy + 10), (fx + 8, fy + 4), (fx + 8, fy + 16)])
        rgb(cr, WHITE)
        cr.fill()
    else:
        text(cr, label, cx, cy, 13, WHITE, anchor="centre")


# ---------------------------------------------------------------- the attendant

def draw_attendant(cr):
    cr.set_line_join(cairo.LINE_JOIN_ROUND)
    # Boots first, the trouser legs come down over them.
    for inner, toe in ((298, -1), (310, 1)):
        cr.move_to(inner, 424)
        cr.line_to(inner, 443)
        cr.line_to(inner + toe * 56, 443)
        cr.curve_to(inner + toe * 58, 434, inner + toe * 50, 428, inner + toe * 40, 426)
        cr.close_path()
        fill_outline(cr, vgrad(424, 443, [(0, (118, 80, 54)), (1, BOOT)]))
        box(cr, min(inner, inner + toe * 56), 440, max(inner, inner + toe * 56), 443)
        rgb(cr, (34, 24, 20))
        cr.fill()
    # Trouser legs of the overalls, apart from the crotch down.
    legs = vgrad(300, 430, [(0, DENIM), (1, DENIM_DARK)])
    poly(cr, [(258, 296), (300, 296), (299, 430), (261, 430)])
    fill_outline(cr, legs)
    poly(cr, [(308, 296), (350, 296), (347, 430), (309, 430)])
    fill_outline(cr, legs)
    # Creases at the knees and a light seam down each leg.
    rgb(cr, DENIM_DARK)
    cr.set_line_width(1.2)
    for x, d in ((272, 1), (290, -1), (320, 1), (336, -1)):
        cr.move_to(x, 360)
        cr.curve_to(x + 4 * d, 364, x + 8 * d, 366, x + 12 * d, 366)
        cr.stroke()
    rgb(cr, DENIM_LIGHT)
    cr.set_line_width(1)
    for x0, x1 in ((264, 263), (344, 343)):
        cr.move_to(x0, 304)
        cr.line_to(x1, 418)
        cr.stroke()
    # Rolled-up cuffs.
    for x0, x1 in ((260, 299), (309, 348)):
        box(cr, x0, 421, x1, 429)
        fill_outline(cr, DENIM_LIGHT, 1.5)
    # Shirt body.
    smooth(cr, [(262, 122), (300, 112), (340, 122), (352, 160), (350, 250),
                (304, 258), (258, 250), (254, 160)])
    fill_outline(cr, hgrad(254, 352, [(0, SHIRT), (0.7, SHIRT), (1, SHIRT_SHADE)]))
    # Overalls: hips and the bib, with the straps over the shoulders.
    poly(cr, [(257, 244), (351, 244), (352, 300), (310, 336), (298, 336), (256, 300)])
    fill_outline(cr, hgrad(256, 352, [(0, DENIM_LIGHT), (0.2, DENIM), (1, DENIM_DARK)]))
    rounded(cr, 276, 168, 56, 84, 5)
    fill_outline(cr, hgrad(276, 332, [(0, DENIM_LIGHT), (0.3, DENIM), (1, DENIM_DARK)]))
    for pts in ([(277, 172), (288, 172), (276, 122), (266, 124)],
                [(320, 172), (331, 172), (342, 124), (332, 122)]):
        poly(cr, pts)
        fill_outline(cr, DENIM, 1.5)
    for x in (282, 326):
        cr.arc(x, 176, 3.2, 0, 2 * math.pi)
        fill_outline(cr, (255, 214, 64), 1)
    # Stitching along the bib and the hip pockets.
    cr.set_dash([2, 2])
    rgb(cr, (150, 176, 226))
    cr.set_line_width(0.8)
    rounded(cr, 279.5, 171.5, 50, 78, 4)
    cr.stroke()
    for pts in ([(262, 262), (280, 262), (280, 284)], [(346, 262), (328, 262), (328, 284)]):
        cr.move_to(*pts[0])
        cr.line_to(*pts[1])
        cr.line_to(*pts[2])
        cr.stroke()
    cr.move_to(304, 262)
    cr.line_to(304, 330)
    cr.stroke()
    cr.set_dash([])
    # Logo on the bib: an orange disc with the euro sign.
    cr.arc(304, 210, 14, 0, 2 * math.pi)
    fill_outline(cr, vgrad(196, 224, [(0, ORANGE_LIGHT), (0.5, ORANGE), (1, ORANGE_DARK)]), 1.5)
    text(cr, "\u20ac", 304, 210, 17, WHITE, anchor="centre")

    # A red cleaning rag tucked into the hip pocket.
    poly(cr, [(264, 264), (280, 266), (280, 298), (276, 294), (272, 302), (268, 295), (263, 300)])
    fill_outline(cr, vgrad(264, 302, [(0, (226, 52, 40)), (1, (164, 28, 22))]), 1.5)
    cr.move_to(272, 268)
    cr.line_to(271, 296)
    rgb(cr, (140, 24, 18))
    cr.set_line_width(1)
    cr.stroke()
    draw_leaning_arm(cr)
    draw_akimbo_arm(cr)
    draw_head(cr)


def draw_leaning_arm(cr):
    # The arm nearer the pump: the elbow rests on the pump's crown, the
    # forearm lies along it and the hand hangs over its front edge.
    smooth(cr, [(168, 88), (200, 84), (228, 88), (262, 112), (276, 132),
                (262, 142), (236, 116), (214, 104), (168, 104)])
    fill_outline(cr, hgrad(160, 280, [(0, SKIN), (0.8, SKIN), (1, SKIN_SHADE)]))
    # Short shirt sleeve.
    smooth(cr, [(240, 94), (266, 108), (282, 130), (266, 150), (252, 132), (236, 116)])
    fill_outline(cr, SHIRT)
    # Hand: a relaxed palm over the crown's front edge.
    smooth(cr, [(150, 90), (170, 84), (178, 92), (176, 106), (162, 110), (148, 104)])
    fill_outline(cr, SKIN)
    rgb(cr, SKIN_SHADE)
    cr.set_line_width(1)
    for x in (156, 162, 168):
        cr.move_to(x, 101)
        cr.line_to(x + 1, 108)
        cr.stroke()
    # The thumb, lying along the crown.
    smooth(cr, [(170, 90), (184, 92), (188, 97), (182, 100), (172, 98)])
    fill_outline(cr, SKIN, 1.5)


def draw_akimbo_arm(cr):
    # The other arm bent, the fist on the hip: the space under it stays open.
    smooth(cr, [(336, 120), (362, 128), (380, 160), (392, 196), (384, 212),
                (360, 238), (348, 256), (336, 252), (346, 228), (370, 200),
                (362, 170), (344, 150)])
    fill_outline(cr, hgrad(336, 394, [(0, SKIN), (0.7, SKIN), (1, SKIN_SHADE)]))
    smooth(cr, [(334, 118), (362, 124), (382, 160), (368, 172), (346, 152)])
    fill_outline(cr, SHIRT)
    smooth(cr, [(334, 242), (348, 238), (356, 250), (348, 262), (336, 258)])
    fill_outline(cr, SKIN)
    rgb(cr, SKIN_SHADE)
    cr.set_line_width(1)
    for y in (246, 251, 256):
        cr.move_to(337, y)
        cr.line_to(345, y - 1)
        cr.stroke()


def draw_head(cr):
    # Neck.
    box(cr, 292, 94, 314, 118)
    fill_outline(cr, SKIN_SHADE, 1.5)
    # Collar.
    for pts in ([(286, 112), (303, 120), (294, 132)], [(320, 112), (303, 120), (312, 132)]):
        poly(cr, pts)
        fill_outline(cr, (236, 244, 252), 1.5)
    # Ears and face.
    for x in (273, 331):
        ellipse(cr, x, 66, 6, 9)
        fill_outline(cr, SKIN_SHADE, 1.5)
    ellipse(cr, 302, 64, 29, 34)
    fill_outline(cr, SKIN)
    # Hair at the temples.
    for pts in ([(275, 44), (284, 42), (282, 62), (276, 60)],
                [(329, 44), (320, 42), (322, 62), (328, 60)]):
        poly(cr, pts)
        rgb(cr, (110, 70, 40))
        cr.fill()
    # Shadow of the cap's peak across the forehead.
    cr.save()
    ellipse(cr, 302, 64, 29, 34)
    cr.clip()
    cr.rectangle(270, 40, 64, 10)
    rgb(cr, SKIN_SHADE, 0.7)
    cr.fill()
    cr.restore()
    # Cheeks.
    for x in (284, 318):
        cr.arc(x, 78, 5, 0, 2 * math.pi)
        rgb(cr, (240, 150, 130), 0.55)
        cr.fill()
    # Eyes glancing towards the pump, brows, nose, moustache and a smile.
    for x in (290, 312):
        ellipse(cr, x, 62, 4, 5)
        rgb(cr, WHITE)
        cr.fill()
        cr.arc(x - 1.5, 63, 2.4, 0, 2 * math.pi)
        rgb(cr, (50, 36, 28))
        cr.fill()
        cr.arc(x - 2.3, 62, 0.8, 0, 2 * math.pi)
        rgb(cr, WHITE)
        cr.fill()
        cr.move_to(x - 5, 54)
        cr.curve_to(x - 2, 51, x + 2, 51, x + 5, 54)
        rgb(cr, (100, 62, 36))
        cr.set_line_width(2)
        cr.stroke()
    cr.move_to(300, 66)
    cr.curve_to(296, 74, 298, 77, 302, 77)
    rgb(cr, SKIN_SHADE)
    cr.set_line_width(1.6)
    cr.stroke()
    smooth(cr, [(288, 84), (301, 79), (314, 84), (308, 87), (301, 84), (294, 87)])
    rgb(cr, (110, 70, 40))
    cr.fill()
    cr.move_to(290, 88)
    cr.curve_to(295, 96, 307, 96, 312, 88)
    rgb(cr, (150, 60, 50))
    cr.set_line_width(2)
    cr.stroke()
    # Cap: crown, band, badge and the peak pointing towards the pump.
    cr.move_to(272, 46)
    cr.curve_to(270, 18, 290, 10, 306, 10)
    cr.curve_to(326, 10, 336, 24, 334, 46)
    cr.close_path()
    fill_outline(cr, vgrad(10, 46, [(0, DENIM_LIGHT), (1, DENIM)]))
    smooth(cr, [(246, 48), (262, 40), (290, 40), (296, 47), (280, 52), (254, 54)])
    fill_outline(cr, vgrad(40, 54, [(0, DENIM), (1, DENIM_DARK)]))
    box(cr, 272, 40, 334, 46)
    fill_outline(cr, ORANGE, 1.5)
    cr.arc(306, 27, 7, 0, 2 * math.pi)
    fill_outline(cr, ORANGE, 1.2)
    text(cr, "M", 306, 27, 9, WHITE, anchor="centre")
    cr.arc(304, 11, 2.5, 0, 2 * math.pi)
    fill_outline(cr, ORANGE, 1)


# ---------------------------------------------------------------- window buttons

def draw_buttons(cr):
    for (x, y), kind in BUTTONS:
        box(cr, x, y, x + 26, y + 26)
        rgb(cr, ORANGE)
        cr.fill()
        box(cr, x + 3, y + 3, x + 23, y + 23)
        rgb(cr, WHITE)
        cr.fill()
        rgb(cr, ORANGE)
        if kind == "minimise":
            box(cr, x + 7, y + 18, x + 19, y + 20)
            cr.fill()
        else:
            cr.set_line_width(3)
            cr.set_line_cap(cairo.LINE_CAP_BUTT)
            for a, b in (((x + 8, y + 8), (x + 19, y + 19)), ((x + 19, y + 8), (x + 8, y + 19))):
                cr.move_to(a[0] + 0.5, a[1] + 0.5)
                cr.line_to(b[0] + 0.5, b[1] + 0.5)
            cr.stroke()


def draw(cr):
    box(cr, 5, 5, 409, 494)
    cr.clip()
    draw_plinth(cr)
    draw_hose(cr)
    draw_pump(cr)
    draw_nozzle(cr)
    draw_attendant(cr)
    draw_strip(cr)  # after the attendant, who stands on its top edge
    draw_buttons(cr)


# ---------------------------------------------------------------- output

def render(scale, drawn=None):
    """Returns the picture at the given scale as RGB bytes, and which pixels
    are drawing.  Given the 1x picture's drawn pixels, the silhouette follows
    them exactly, so both renderings make the same area see-through: the
    window's shape is cut in 1x (logical) pixels at every scale."""
    w, h = WIDTH * scale, HEIGHT * scale
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
    cr = cairo.Context(surface)
    options = cairo.FontOptions()
    options.set_hint_style(cairo.HINT_STYLE_NONE)
    options.set_hint_metrics(cairo.HINT_METRICS_OFF)
    options.set_antialias(cairo.ANTIALIAS_GRAY)
    cr.set_font_options(options)
    cr.scale(scale, scale)
    draw(cr)
    surface.flush()
    data = surface.get_data()
    stride = surface.get_stride()
    out = bytearray(w * h * 3)
    mask = []
    o = 0
    for y in range(h):
        row = y * stride
        for x in range(w):
            i = row + 4 * x
            b, g, r, a = data[i], data[i + 1], data[i + 2], data[i + 3]
            inside = a >= 128 if drawn is None else drawn[y // scale * WIDTH + x // scale]
            mask.append(inside)
            if not inside:
                px = KEY
            else:
                k = 255 - a
                px = (r + (OUTLINE[0] * k + 127) // 255,
                      g + (OUTLINE[1] * k + 127) // 255,
                      b + (OUTLINE[2] * k + 127) // 255)
                if px == KEY:
                    px = (173, 173, 173)
            out[o:o + 3] = bytes(px)
            o += 3
    return w, h, out, mask


def write_bmp(path, w, h, rgb_bytes):
    pad = (4 - w * 3 % 4) % 4
    rows = []
    for y in range(h - 1, -1, -1):
        row = bytearray()
        src = rgb_bytes[y * w * 3:(y + 1) * w * 3]
        for x in range(w):
            row += bytes((src[3 * x + 2], src[3 * x + 1], src[3 * x]))
        rows.append(bytes(row) + b"\0" * pad)
    pixels = b"".join(rows)
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(pixels), 3780, 3780, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + pixels)


def write_png(path, w, h, rgb_bytes):
    surface = cairo.ImageSurface(cairo.FORMAT_RGB24, w, h)
    stride = surface.get_stride()
    data = surface.get_data()
    for y in range(h):
        for x in range(w):
            s = 3 * (y * w + x)
            d = y * stride + 4 * x
            data[d:d + 4] = bytes((rgb_bytes[s + 2], rgb_bytes[s + 1], rgb_bytes[s], 255))
    surface.mark_dirty()
    surface.write_to_png(path)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: skin.py OUTDIR")
    outdir = sys.argv[1]
    w, h, picture, drawn = render(1)
    write_bmp(f"{outdir}/skin.bmp", w, h, picture)
    w, h, picture, _ = render(2, drawn)
    write_png(f"{outdir}/skin@2x.png", w, h, picture)


if __name__ == "__main__":
    main()
