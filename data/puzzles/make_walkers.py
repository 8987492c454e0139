#!/usr/bin/env python3
"""Draws the walkers' room and its three full-screen close-ups, and writes
their part of the quest:
    data/puzzles/make_walkers.py
The room "Walker_Hall" lies under a hatch in the puzzle hall's floor; its
plaques open the path board (a disc walked over 31 studs), the mirror board
(a line drawn over a lattice of dots, the mirror of the pattern beside it)
and the tray of leaves over a hidden mosaic. Pictures are drawn by
ImageMagick without time stamps, so the same bytes come out again; the
quest's objects are written between the two marker comments of
data/properties/quest.xml.
"""
import math
import os
import random
import sys

# The shared module beside this script is imported without leaving compiled
# files in the data folder, which the build packs whole.
sys.dont_write_bytecode = True
from demo_quest import FONT, HERE, area, image, jpeg, png, won, write_quest_part

ROOM = "Walker_Hall"

# --- the path graph ----------------------------------------------------

CROSS = [(3, 19), (6, 10), (8, 10), (9, 14), (11, 18), (11, 16), (13, 16), (20, 23), (23, 28), (24, 27)]
SEGMENTS = [(1, 2), (4, 5), (5, 6), (3, 4), (6, 7), (7, 8), (8, 9), (2, 3), (24, 25), (6, 10), (8, 10),
            (9, 10), (9, 14), (3, 19), (21, 22), (20, 21), (23, 24), (25, 26), (24, 27), (26, 27), (27, 28),
            (22, 23), (23, 28), (28, 29), (30, 31), (29, 30), (20, 23), (19, 20), (18, 19), (10, 11), (11, 18),
            (17, 18), (16, 17), (11, 16), (11, 12), (12, 13), (13, 16), (14, 15), (13, 14), (15, 16), (26, 31)]
LINKS = [(k, k + 1) for k in range(1, 31)] + CROSS
# Where the 31 studs stand: a plane drawing of the graph (no two links
# cross), found once by a spring layout and kept here.
STUDS = {1: (751, 110), 2: (798, 187), 3: (824, 273), 4: (885, 208), 5: (961, 159), 6: (1031, 215),
         7: (1110, 168), 8: (1110, 258), 9: (1110, 348), 10: (1031, 305), 11: (945, 368), 12: (1031, 395),
         13: (1033, 485), 14: (1110, 438), 15: (1107, 540), 16: (962, 540), 17: (914, 464), 18: (859, 393),
         19: (774, 362), 20: (685, 346), 21: (642, 425), 22: (555, 451), 23: (573, 354), 24: (499, 297),
         25: (458, 217), 26: (375, 253), 27: (417, 332), 28: (490, 388), 29: (407, 422), 30: (325, 460),
         31: (260, 398)}


def check(pos):
    """Studs far enough apart for a click to pick one, and no segment over a stud."""
    for a in pos:
        for b in pos:
            if a < b and math.dist(pos[a], pos[b]) < 75:
                return False
    for a, b in LINKS:
        (x1, y1), (x2, y2) = pos[a], pos[b]
        for k, (x, y) in pos.items():
            if k in (a, b):
                continue
            t = ((x - x1) * (x2 - x1) + (y - y1) * (y2 - y1)) / max((x2 - x1) ** 2 + (y2 - y1) ** 2, 1)
            if 0 < t < 1 and math.dist((x, y), (x1 + t * (x2 - x1), y1 + t * (y2 - y1))) < 30:
                return False
    return True


# --- the symmetry lattice ----------------------------------------------

ROUTE = [(0, 5), (1, 4), (2, 4), (1, 3), (0, 3), (1, 2), (2, 3), (3, 2), (2, 2), (1, 1), (2, 1), (3, 0),
         (4, 0), (5, 0), (6, 1), (5, 1), (6, 2), (7, 2), (6, 3), (8, 3), (8, 2), (8, 1), (10, 1), (9, 1),
         (10, 2), (11, 2), (12, 3), (10, 3), (9, 3), (8, 4), (9, 4), (10, 4), (11, 4), (12, 5)]


def cell(row, column):
    if row % 2 == 0:
        return 242 + 89 * column, 51 + 88 * (row // 2)
    return 287 + 89 * column, 94 + 88 * ((row - 1) // 2)


# The pattern to copy is the route mirrored left to right, drawn at three
# quarters of its size from x 760 down to y 447, so that it stays inside
# columns 171-1194 and above the reset button; a rule at x 724 parts it
# from the lattice.
PATTERN_LEFT, PATTERN_SCALE = 760, 0.75
MIRROR_RULE = 724


def pattern_point(x, y):
    # The lattice spans x 242-687: its mirror image runs from 687 down to 242.
    return (round(PATTERN_LEFT + PATTERN_SCALE * (687 - x)), round(51 + PATTERN_SCALE * (y - 51)))


# --- pictures ----------------------------------------------------------

def draw_pictures(studs):
    # The room: a cellar wall with four plaques and the ladder back up, all
    # inside columns 171-1194, which a 4:3 screen shows.
    plaques = []
    for i, (x, sign) in enumerate([(330, "o-o"), (545, "/\\/"), (760, "***"), (975, "[#]")]):
        plaques += ["-fill", "#2a1a0a", "-draw", f"roundrectangle {x},190 {x + 150},390 12,12",
                    "-fill", "#8ab0c0", "-draw", f"roundrectangle {x + 8},198 {x + 142},382 8,8",
                    "-fill", "#1a2a34", "-draw", f"roundrectangle {x + 16},206 {x + 134},374 6,6",
                    "-font", FONT, "-pointsize", "34", "-fill", "#d0f0ff", "-draw", f"text {x + 30},300 '{sign}'"]
    jpeg("wk_hall.jpg", "-size", "1366x520", "gradient:#2a3a4a-#141c26", "(", "-size", "1366x248",
         "gradient:#3a3a34-#14140e", ")", "-append", "-fill", "#0e141a", "-draw", "rectangle 0,512 1366,526",
         *plaques, "-fill", "#5a4a30", "-draw", "rectangle 190,60 206,560", "-draw", "rectangle 274,60 290,560",
         *sum((["-draw", f"rectangle 206,{y} 274,{y + 10}"] for y in range(90, 560, 60)), []),
         "(", "-size", "1366x768", "radial-gradient:white-gray30", ")", "-compose", "Multiply", "-composite")
    # The hatch in the puzzle hall's floor.
    png("wk_hatch.png", "-size", "200x64", "xc:none", "-fill", "#00000060", "-draw", "roundrectangle 6,8 198,62 10,10",
        "-fill", "#5a3a1a", "-draw", "roundrectangle 2,2 192,56 10,10", "-fill", "none", "-stroke", "#c8a050",
        "-strokewidth", "4", "-draw", "roundrectangle 6,6 188,52 8,8", "-stroke", "none", "-fill", "#f0d890",
        "-font", FONT, "-pointsize", "26", "-gravity", "center", "-annotate", "+0-2", "v  down  v")

    # The path board: grooves for every link, studs, and the reset button.
    grooves = []
    for a, b in LINKS:
        (x1, y1), (x2, y2) = studs[a], studs[b]
        grooves += ["-stroke", "#1a120a", "-strokewidth", "12", "-draw", f"line {x1},{y1} {x2},{y2}",
                    "-stroke", "#4a3a2a", "-strokewidth", "6", "-draw", f"line {x1},{y1} {x2},{y2}"]
    sockets = []
    for k, (x, y) in studs.items():
        sockets += ["-stroke", "none", "-fill", "#1a120a", "-draw", f"circle {x},{y} {x + 16},{y}",
                    "-fill", "#8a7050", "-draw", f"circle {x},{y} {x + 11},{y}"]
    sockets += ["-fill", "#f0e0a0", "-draw", f"circle {studs[1][0]},{studs[1][1]} {studs[1][0] + 6},{studs[1][1]}",
                "-fill", "#60c0ff", "-draw", f"circle {studs[31][0]},{studs[31][1]} {studs[31][0] + 6},{studs[31][1]}"]
    # The reset button below the studs' left end, clear of the panel at the
    # bottom of the screen and inside the columns a 4:3 screen shows.
    jpeg("wk_path_board.jpg", "-size", "1366x768", "gradient:#4a3422-#1e140a", *grooves, *sockets,
         "-stroke", "none", "-fill", "#2a1a0a", "-draw", "roundrectangle 210,530 370,590 10,10",
         "-fill", "#a08050", "-draw", "roundrectangle 216,536 364,584 8,8", "-fill", "#2a1a0a",
         "-font", FONT, "-pointsize", "24", "-draw", "text 248,570 'reset'")
    png("wk_seg_green.png", "-size", "64x12", "xc:none", "-fill", "#40ff70", "-draw", "roundrectangle 0,3 63,8 3,3")
    png("wk_seg_blue.png", "-size", "64x12", "xc:none", "-fill", "#50b0ff", "-draw", "roundrectangle 0,2 63,9 4,4")
    png("wk_disc.png", "-size", "40x40", "xc:none", "-fill", "#303848", "-draw", "circle 20,20 20,1",
        "-fill", "#d0d8e8", "-draw", "circle 20,20 20,6", "-fill", "#ffffff", "-draw", "circle 16,16 16,12")
    png("wk_shadow.png", "-size", "60x40", "xc:none", "-fill", "#00000070", "-draw", "ellipse 30,20 26,12 0,360")
    png("wk_hand.png", "-size", "56x80", "xc:none", "-fill", "#e8c8a0", "-stroke", "#6a4a2a", "-strokewidth", "2",
        "-draw", "roundrectangle 14,20 42,70 10,10", "-draw", "roundrectangle 6,28 18,56 6,6",
        "-draw", "roundrectangle 22,2 34,30 6,6")
    png("wk_point_green.png", "-size", "26x26", "xc:none", "-fill", "#20c050", "-draw", "circle 13,13 13,2")
    png("wk_point_blue.png", "-size", "26x26", "xc:none", "-fill", "#2080e0", "-draw", "circle 13,13 13,2")
    png("wk_light_green.png", "-size", "64x64", "radial-gradient:#80ff90-none")
    png("wk_light_blue.png", "-size", "64x64", "radial-gradient:#80c0ff-none")
    png("wk_reset_sel.png", "-size", "160x60", "xc:none", "-fill", "none", "-stroke", "#fff0a0", "-strokewidth", "4",
        "-draw", "roundrectangle 2,2 157,57 10,10")
    png("wk_reset_down.png", "-size", "160x60", "xc:none", "-fill", "#2a1a0a", "-draw", "roundrectangle 0,0 159,59 10,10",
        "-fill", "#705030", "-draw", "roundrectangle 6,8 153,55 8,8", "-fill", "#f0d890", "-font", FONT,
        "-pointsize", "24", "-draw", "text 38,42 'reset'")

    # The mirror board: the lattice, the pattern to mirror on the right, and
    # the reset button.
    dots = []
    for row in range(13):
        for column in range(5 if row % 2 else 6):
            x, y = cell(row, column)
            dots += ["-fill", "#8a7a5a", "-draw", f"circle {x},{y} {x + 5},{y}"]
    pattern = []
    for (r1, c1), (r2, c2) in zip(ROUTE, ROUTE[1:]):
        (x1, y1), (x2, y2) = cell(r1, c1), cell(r2, c2)
        (px1, py1), (px2, py2) = pattern_point(x1, y1), pattern_point(x2, y2)
        pattern += ["-draw", f"line {px1},{py1} {px2},{py2}"]
    jpeg("wk_sym_board.jpg", "-size", "1366x768", "gradient:#22303a-#0e161c", *dots,
         "-fill", "none", "-stroke", "#c0a060", "-strokewidth", "6", *pattern, "-stroke", "#3a4a50",
         "-strokewidth", "2", "-draw", f"line {MIRROR_RULE},30 {MIRROR_RULE},600", "-stroke", "none",
         "-fill", "#2a1a0a", "-draw", "roundrectangle 1030,515 1190,575 10,10", "-fill", "#a08050",
         "-draw", "roundrectangle 1036,521 1184,569 8,8", "-fill", "#2a1a0a", "-font", FONT, "-pointsize", "24",
         "-draw", "text 1068,555 'reset'")
    png("wk_key.png", "-size", "34x34", "xc:none", "-fill", "#f0f0f0", "-draw", "circle 17,17 17,3",
        "-fill", "#404858", "-draw", "circle 17,17 17,10")
    png("wk_key_red.png", "-size", "44x44", "xc:none", "-fill", "none", "-stroke", "#ff3030", "-strokewidth", "5",
        "-draw", "circle 22,22 22,4")
    png("wk_key_yellow.png", "-size", "44x44", "xc:none", "-fill", "none", "-stroke", "#ffe040", "-strokewidth", "3",
        "-draw", "circle 22,22 22,6")
    png("wk_dot.png", "-size", "16x16", "xc:none", "-fill", "#f0d070", "-draw", "circle 8,8 8,1")
    png("wk_line_h.png", "-size", "89x8", "xc:none", "-fill", "#f0d070", "-draw", "rectangle 0,2 88,5")
    png("wk_line_v.png", "-size", "8x88", "xc:none", "-fill", "#f0d070", "-draw", "rectangle 2,0 5,87")
    png("wk_line_d1.png", "-size", "45x44", "xc:none", "-stroke", "#f0d070", "-strokewidth", "4", "-draw", "line 0,43 44,0")
    png("wk_line_d2.png", "-size", "45x44", "xc:none", "-stroke", "#f0d070", "-strokewidth", "4", "-draw", "line 0,0 44,43")

    # The tile picture, 500 x 300: a lake under hills at sunset, cut into
    # fifteen tiles of 100 x 100; the loose look has a raised rim, the
    # placed look none, so a finished picture shows no seams.
    jpeg("wk_tiles_whole.jpg", "-size", "500x150", "gradient:#f0a060-#60407a", "(", "-size", "500x150",
         "gradient:#305a7a-#102030", ")", "-append", "-fill", "#ffe0a0", "-draw", "circle 350,120 350,90",
         "-fill", "#2a3a2a", "-draw", "polygon 0,150 80,70 170,150", "-draw", "polygon 120,150 250,40 380,150",
         "-fill", "#1a2a1a", "-draw", "polygon 300,150 420,80 500,130 500,150",
         "-fill", "#ffd090", "-draw", "rectangle 330,160 370,164", "-draw", "rectangle 320,180 380,183",
         "-fill", "#c0d0e0", "-font", FONT, "-pointsize", "18", "-draw", "text 20,290 'evening at the lake'")
    whole = os.path.join(HERE, "wk_tiles_whole.jpg")
    for k in range(15):
        x, y = (k % 5) * 100, (k // 5) * 100
        png(f"wk_tile_{k + 1}.png", whole, "-crop", f"100x100+{x}+{y}", "+repage")
        png(f"wk_tile_{k + 1}_loose.png", whole, "-crop", f"100x100+{x}+{y}", "+repage", "-fill", "none",
            "-stroke", "#fff0c0a0", "-strokewidth", "3", "-draw", "rectangle 1,1 98,98", "-stroke", "#00000090",
            "-draw", "line 2,97 97,97", "-draw", "line 97,2 97,97")
    os.remove(whole)
    png("wk_tile_shadow.png", "-size", "100x100", "xc:none", "-fill", "#00000080", "-draw", "roundrectangle 4,8 99,99 6,6")
    jpeg("wk_tiles_panel.jpg", "-size", "600x400", "gradient:#3a4a5a-#1a222a", "-fill", "#0a1016",
         "-draw", "rectangle 46,46 554,354", "-fill", "none", "-stroke", "#c8a050", "-strokewidth", "6",
         "-draw", "roundrectangle 8,8 591,391 18,18")

    # The tray: sand in a wooden frame, the mosaic under the leaves.
    jpeg("wk_tray.jpg", "-size", "1366x768", "gradient:#3a2a1a-#1a1208", "-fill", "#5a3a1a",
         "-draw", "roundrectangle 170,70 1196,590 20,20", "-fill", "#c8b080",
         "-draw", "roundrectangle 190,90 1176,570 14,14", "(", "-size", "986x480", "xc:#c8b080", "-seed", "5",
         "-attenuate", "0.5", "+noise", "Gaussian", "-blur", "0x1", ")", "-geometry", "+190+90", "-composite")
    tiles = []
    rng = random.Random(3)
    colours = ["#2a6aa0", "#e0c040", "#a03030", "#2a8a5a", "#f0f0e0"]
    for ty in range(0, 240, 24):
        for tx in range(0, 380, 24):
            tiles += ["-fill", colours[rng.randrange(len(colours))], "-draw", f"rectangle {tx + 1},{ty + 1} {tx + 22},{ty + 22}"]
    png("wk_mosaic.png", "-size", "380x240", "xc:#3a3020", *tiles, "-fill", "none", "-stroke", "#f0e0a0",
        "-strokewidth", "6", "-draw", "circle 190,120 190,30")
    for n, (fill, vein) in enumerate([("#5a8a2a", "#2a4a10"), ("#a06a20", "#5a3a10"), ("#8a3a1a", "#4a1a0a")], 1):
        png(f"wk_leaf_{n}.png", "-size", "120x80", "xc:none", "-fill", "#00000040", "-draw", "ellipse 64,44 54,30 0,360",
            "-fill", fill, "-draw", "ellipse 58,38 54,30 0,360", "-stroke", vein, "-strokewidth", "3",
            "-draw", "line 8,38 110,38", "-draw", "line 40,38 60,18", "-draw", "line 60,38 80,58")


# --- the quest ---------------------------------------------------------

def quest_text(studs):
    out = []
    out.append('  <scene_content guid="WH">\n    <objects>')
    for i, x in enumerate([405, 620, 835], 1):
        out.append("      " + image(f"done_{i}", f"WHo{i}", "pz_lamp_on", x, 431, 72, 72, flags=2))
        out.append("      " + area(f"plaque_{i}", f"WHo{i + 3}", x, 290, 150, 200))
    out.append("      " + image("done_4", "WHo9", "pz_lamp_on", 1050, 431, 72, 72, flags=2))
    out.append("      " + area("plaque_4", "WHo10", 1050, 290, 150, 200))
    out.append("      " + area("to_puzzles", "WHo7", 240, 310, 120, 500))
    out.append("      " + image("background", "WHo8", "wk_hall", 683, 384, 1366, 768, flags=1))
    out.append("    </objects>\n    <scripts>")
    for i, scene in enumerate(["Closeup_Path", "Closeup_Symmetry", "Closeup_Leaves", "Closeup_Tiles"], 1):
        out.append(f'      <scene_block guid="WHs{i}" id="open_{scene.lower()}" object="plaque_{i}" scene="{scene}"/>')
    out.append('      <scene_block guid="WHh" id="walkers_to_puzzles" object="to_puzzles" scene="Puzzle_Hall"/>')
    out.append("    </scripts>\n  </scene_content>")

    # The path board.
    points = "".join(area(f"Object{k}", f"WPp{k}", *studs[k], 24, 24) for k in range(1, 32))
    greens, blues = [], []
    for j, (a, b) in enumerate(SEGMENTS, 1):
        (x1, y1), (x2, y2) = studs[a], studs[b]
        length = max(int(math.dist(studs[a], studs[b])) - 20, 4)
        angle = math.atan2(y2 - y1, x2 - x1)
        mx, my = (x1 + x2) // 2, (y1 + y2) // 2
        greens.append(image(str(j), f"WPg{j}", "wk_seg_green", mx, my, length, 12, flags=2, angle=angle))
        blues.append(image(str(j), f"WPb{j}", "wk_seg_blue", mx, my, length, 12, flags=2, angle=angle))
    sx, sy = studs[1]
    mover = [image("hand1", "WPa1", "wk_hand", sx + 22, sy - 44, 56, 80), image("shadow1", "WPa2", "wk_shadow", sx + 6, sy + 10, 60, 40),
             image("disc", "WPa3", "wk_disc", sx, sy, 40, 40), image("point_green", "WPa4", "wk_point_green", sx, sy, 26, 26),
             image("point_blue", "WPa5", "wk_point_blue", sx, sy, 26, 26), image("light_green", "WPa6", "wk_light_green", sx, sy, 64, 64),
             image("light_blue", "WPa7", "wk_light_blue", sx, sy, 64, 64)]
    out.append('  <scene_content guid="WP">\n    <objects>')
    out.append(f'      <group id="all" guid="WPga" object_flags="2">{"".join(mover)}</group>')
    out.append(f'      <group id="reset" guid="WPgr">{image("sel", "WPr1", "wk_reset_sel", 290, 560, 160, 60, flags=2)}'
               f'{image("down", "WPr2", "wk_reset_down", 290, 560, 160, 60, flags=2)}</group>')
    out.append(f'      <group id="blue_light" guid="WPgb">{"".join(blues)}</group>')
    out.append(f'      <group id="green_light" guid="WPgg">{"".join(greens)}</group>')
    out.append(f'      <group id="points" guid="WPgp">{points}</group>')
    out.append("      " + image("background", "WPo1", "wk_path_board", 683, 384, 1366, 768, flags=1))
    out.append("    </objects>\n    <scripts>")
    out.append('      <minigame_block guid="WPm" id="path_board" minigame="path_minigame"><arguments/></minigame_block>')
    out.append("      " + won("WPm", "path_board", ROOM, "done_1", "Closeup_Path"))
    out.append("    </scripts>\n  </scene_content>")

    # The mirror board.
    sx, sy = cell(0, 5)
    key = (image("key", "WSk1", "wk_key", sx, sy, 34, 34) + image("red", "WSk2", "wk_key_red", sx, sy, 44, 44)
           + image("yellow", "WSk3", "wk_key_yellow", sx, sy, 44, 44))
    line = "".join(image(n, f"WSl{i}", f"wk_{n}", 20, 700, *s) for i, (n, s) in enumerate(
        [("dot", (16, 16)), ("line_h", (89, 8)), ("line_v", (8, 88)), ("line_d1", (45, 44)), ("line_d2", (45, 44))], 1))
    out.append('  <scene_content guid="WS">\n    <objects>')
    out.append(f'      <group id="key" guid="WSgk" object_flags="2">{key}</group>')
    out.append(f'      <group id="line" guid="WSgl" object_flags="2">{line}</group>')
    out.append(f'      <group id="buttons" guid="WSgb">{image("reset", "WSb1", "wk_reset_down", 1110, 545, 160, 60, flags=2)}</group>')
    out.append("      " + image("background", "WSo1", "wk_sym_board", 683, 384, 1366, 768, flags=1))
    out.append("    </objects>\n    <scripts>")
    out.append('      <minigame_block guid="WSm" id="mirror_board" minigame="symmetry_mg"><arguments>'
               '<argument key="bt_sound" value="click"/></arguments></minigame_block>')
    out.append("      " + won("WSm", "mirror_board", ROOM, "done_2", "Closeup_Symmetry"))
    out.append("    </scripts>\n  </scene_content>")

    # The tray of leaves: 24 leaves heaped over the mosaic.
    rng = random.Random(11)
    leaves = []
    for k in range(1, 25):
        x, y = rng.randint(520, 846), rng.randint(220, 440)
        leaves.append("      " + image(str(k), f"WLl{k}", f"wk_leaf_{k % 3 + 1}", x, y, 120, 80,
                                       angle=rng.uniform(-3.1, 3.1)))
    out.append('  <scene_content guid="WL">\n    <objects>')
    out += leaves
    out.append("      " + area("border", "WLo1", 683, 330, 950, 440))
    out.append("      " + image("mozayka1", "WLo2", "wk_mosaic", 683, 330, 380, 240))
    out.append("      " + image("background", "WLo3", "wk_tray", 683, 384, 1366, 768, flags=1))
    out.append("    </objects>\n    <scripts>")
    out.append('      <minigame_block guid="WLm" id="leaf_tray" minigame="razgrebalka"><arguments>'
               '<argument key="count" value="24"/></arguments></minigame_block>')
    out.append("      " + won("WLm", "leaf_tray", ROOM, "done_3", "Closeup_Leaves"))
    out.append("    </scripts>\n  </scene_content>")
    # The tile picture in a framed close-up: loose tiles at their homes
    # (the minigame scrambles them), placed looks, the glide's shadow.
    loose = "".join(image(str(k + 1), f"WTl{k + 1}", f"wk_tile_{k + 1}_loose", 100 + (k % 5) * 100,
                          100 + (k // 5) * 100, 100, 100) for k in range(15))
    placed = "".join(image(str(k + 1), f"WTp{k + 1}", f"wk_tile_{k + 1}", 100 + (k % 5) * 100,
                           100 + (k // 5) * 100, 100, 100) for k in range(15))
    out.append('  <scene_content guid="WT">\n    <objects>')
    out.append(f'      <group id="plitki" guid="WTgl">{loose}</group>')
    out.append(f'      <group id="plitki2" guid="WTgp">{placed}</group>')
    out.append("      " + image("shadow", "WTs", "wk_tile_shadow", 300, 200, 100, 100, flags=2))
    out.append("      " + image("background", "WTo1", "wk_tiles_panel", 300, 200, 600, 400, flags=1))
    out.append("    </objects>\n    <scripts>")
    out.append('      <minigame_block guid="WTm" id="tile_picture" minigame="bull_puzzle_minigame"><arguments>'
               '<argument key="bt_sound" value="click"/></arguments></minigame_block>')
    out.append("      " + won("WTm", "tile_picture", ROOM, "done_4", "Closeup_Tiles"))
    out.append("    </scripts>\n  </scene_content>")
    return "\n".join(out) + "\n"


def main():
    studs = STUDS
    if not check(studs):
        raise SystemExit("make_walkers: the path layout puts studs too close or a link over a stud")
    draw_pictures(studs)
    write_quest_part("walkers", "make_walkers.py", quest_text(studs))


if __name__ == "__main__":
    main()
