#!/usr/bin/env python3
"""Draws the sea close-up off the puzzle hall, where dolphins and sharks
rise in ten lanes, and writes its part of the quest:
    data/puzzles/make_sharks.py
The close-up is opened by the porthole sign on the puzzle hall's floor. A
scoreboard with strings of red, green and yellow bulbs hangs over the sea;
its start button begins a minute of waves, and twenty points light the
hall's lamp beside the sign. The lanes stand in two rows, each animal
behind its own wave (the lane's mask), which hides it until it rises.
Pictures are drawn by ImageMagick without time stamps, so the same bytes
come out again; the quest's objects are written between the two marker
comments of data/properties/quest.xml.
"""
import math
import sys

# The shared module beside this script is imported without leaving compiled
# files in the data folder, which the build packs whole.
sys.dont_write_bytecode = True
from demo_quest import FONT, image, jpeg, png, won, write_quest_part

# --- layout --------------------------------------------------------------

HORIZON = 230
SEA_TOP, SEA_BOTTOM = (42, 122, 176), (12, 48, 80)
# Lanes 1-5 in the back row, 6-10 in front: (x, resting y, width, height
# of the animal, the wave's size). The animals and the start button stand
# inside columns 171-1194, which a 4:3 screen shows.
BACK = [(283 + 200 * i, 300, 110, 127) for i in range(5)]
FRONT = [(266 + 208 * i, 480, 130, 150) for i in range(5)]
LANES = BACK + FRONT
# Each wave's top edge lies this far below its animal's resting middle.
WAVE_TOP = {110: 25, 130: 18}
WAVE_SIZE = {110: (240, 150), 130: (260, 170)}
# The scoreboard.
BOARD = (433, 24, 933, 134)
SCORE_X = (520, 570)
CLOCK_X = {"2": 760, "tochki": 795, "3": 830, "4": 880}
DIGIT_Y = 100
START = (1078, 90)
RED = [(453 + 33 * i, 14) for i in range(15)]
GREEN = [(470 + 35.5 * i, 144) for i in range(13)]
YELLOW = [(420, 34 + 23 * i) for i in range(5)] + [(946, 34 + 23 * i) for i in range(5)]
LIGHTS = [("krusnie", "red", RED, "#ff3020"), ("zelenie", "green", GREEN, "#30ff50"),
          ("zheltye", "yellow", YELLOW, "#ffe030")]


def sea_colour(y):
    t = max(0.0, min(1.0, (y - HORIZON) / (768 - HORIZON)))
    return "#%02x%02x%02x" % tuple(round(a + (b - a) * t) for a, b in zip(SEA_TOP, SEA_BOTTOM))


def wave_box(lane):
    x, y, w, _ = LANES[lane]
    ww, wh = WAVE_SIZE[w]
    top = y + WAVE_TOP[w]
    return x, top + wh // 2, ww, wh


# --- pictures ------------------------------------------------------------

def crest(width, phase):
    """The foam line along a wave's top, left to right."""
    return [(i, 12 + 7 * math.sin(i / width * 4 * math.pi + phase)) for i in range(0, width + 1, 10)]


def polygon(points):
    return "polygon " + " ".join(f"{x:g},{y:.1f}" for x, y in points)


def draw_wave(name, width, height, top_y, phase):
    """The water's edge in front of a lane: the sea's own gradient below a
    foam crest, transparent above it."""
    line = crest(width, phase)
    body = line + [(width, height), (0, height)]
    foam = line + [(x, y + 7) for x, y in reversed(line)]
    png(name, "-size", f"{width}x{height}", f"gradient:{sea_colour(top_y)}-{sea_colour(top_y + height)}", "-alpha", "set",
        "(", "-size", f"{width}x{height}", "xc:none", "-fill", "white", "-draw", polygon(body), ")",
        "-compose", "DstIn", "-composite", "-compose", "Over",
        "-fill", "#e8f4ff", "-draw", polygon(foam),
        "-fill", "#ffffff30", "-draw", f"rectangle 0,{height // 3} {width},{height // 3 + 3}")


def draw_pictures():
    # The sea under a bright sky, islands on the horizon, the scoreboard's
    # frame with its dark bulb sockets, and the start button's plinth.
    args = ["-size", f"1366x{HORIZON}", "gradient:#8ec8f0-#e0f0fa",
            "(", "-size", f"1366x{768 - HORIZON}", f"gradient:{sea_colour(HORIZON)}-{sea_colour(768)}", ")",
            "-append", "-fill", "#fff4c0", "-draw", "circle 180,90 180,50",
            "-fill", "#5a7a6a", "-draw", f"ellipse 1040,{HORIZON} 160,26 180,360",
            "-fill", "#6a8a78", "-draw", f"ellipse 1240,{HORIZON} 90,16 180,360"]
    for i in range(18):
        y = HORIZON + 20 + i * i * 1.6
        args += ["-fill", "#ffffff22", "-draw", f"rectangle {40 + 97 * i % 900},{y:.0f} {260 + 97 * i % 900},{y + 2:.0f}"]
    x0, y0, x1, y1 = BOARD
    args += ["-fill", "#3a2414", "-draw", f"rectangle {x0 - 10},0 {x0 + 6},{HORIZON - 20}",
             "-draw", f"rectangle {x1 - 6},0 {x1 + 10},{HORIZON - 20}",
             "-fill", "#5a3a20", "-draw", f"roundrectangle {x0 - 30},{y0 - 22} {x1 + 30},{y1 + 24} 12,12",
             "-fill", "#101418", "-draw", f"roundrectangle {x0},{y0} {x1},{y1} 8,8"]
    for _, _, places, _ in LIGHTS:
        for x, y in places:
            args += ["-fill", "#201810", "-draw", f"circle {x},{y} {x + 7},{y}"]
    args += ["-fill", "#2a1a0c", "-draw", f"roundrectangle {START[0] - 115},{START[1] - 46} "
                                          f"{START[0] + 115},{START[1] + 46} 14,14"]
    jpeg("sd_sea.jpg", *args)

    for d in range(10):
        png(f"sd_digit_{d}.png", "-size", "44x64", "xc:none", "-font", FONT, "-pointsize", "56",
            "-fill", "#ffb020", "-gravity", "center", "-annotate", "+0+0", str(d))
    png("sd_colon.png", "-size", "16x64", "xc:none", "-fill", "#ffb020",
        "-draw", "circle 8,22 8,17", "-draw", "circle 8,44 8,39")
    png("sd_minus.png", "-size", "30x64", "xc:none", "-fill", "#ffb020", "-draw", "rectangle 3,29 27,36")
    png("sd_label.png", "-size", "460x30", "xc:none", "-font", FONT, "-pointsize", "20", "-fill", "#80d0ff",
        "-annotate", "+62+22", "SCORE", "-annotate", "+318+22", "TIME")
    for _, colour, _, fill in LIGHTS:
        png(f"sd_bulb_{colour}.png", "-size", "22x22", "xc:none", "-fill", fill + "60", "-draw", "circle 11,11 11,1",
            "-fill", fill, "-draw", "circle 11,11 11,4", "-fill", "#ffffffd0", "-draw", "circle 10,10 10,7")

    png("sd_start.png", "-size", "200x72", "xc:none", "-fill", "#0c3a14", "-draw", "roundrectangle 2,4 198,70 14,14",
        "-fill", "#30b050", "-draw", "roundrectangle 4,2 194,64 12,12", "-fill", "#ffffff40",
        "-draw", "roundrectangle 10,6 188,24 8,8", "-font", FONT, "-pointsize", "32", "-fill", "white",
        "-annotate", "+52+46", "START")
    png("sd_playing.png", "-size", "200x72", "xc:none", "-fill", "#3a1a0a", "-draw", "roundrectangle 2,6 198,70 14,14",
        "-fill", "#c06020", "-draw", "roundrectangle 6,10 194,68 12,12", "-font", FONT, "-pointsize", "26",
        "-fill", "#ffe0c0", "-annotate", "+40+50", "PLAYING")

    # A dolphin leaping up: a curved grey-blue body, pale belly, beak, eye
    # and fins; a shark: a dark body with a tall fin and a toothed mouth.
    png("sd_dolphin.png", "-size", "130x150", "xc:none",
        "-fill", "#4a6a8a", "-draw", "polygon 96,150 108,96 100,50 80,20 56,10 34,14 28,22 46,28 62,40 70,70 64,110 56,150",
        "-fill", "#4a6a8a", "-draw", "polygon 92,62 122,52 104,80",
        "-fill", "#c8d8e4", "-draw", "polygon 64,150 70,110 76,72 68,44 54,32 46,30 58,44 62,76 56,112 50,150",
        "-fill", "#3a5a78", "-draw", "polygon 70,96 40,104 66,112",
        "-fill", "#101820", "-draw", "circle 60,24 60,20", "-fill", "#ffffff", "-draw", "circle 61,23 61,22")
    png("sd_shark.png", "-size", "130x150", "xc:none",
        "-fill", "#505a64", "-draw", "polygon 104,150 112,90 100,44 76,18 48,12 26,20 18,34 40,44 62,52 74,86 70,150",
        "-fill", "#3a444e", "-draw", "polygon 104,70 128,30 112,96",
        "-fill", "#d8dcdc", "-draw", "polygon 70,150 74,96 66,62 44,50 36,54 52,64 58,96 54,150",
        "-fill", "#2a0a0a", "-draw", "polygon 20,36 42,46 58,54 38,56 24,46",
        "-fill", "#ffffff", "-draw", "polygon 26,40 30,46 34,41 38,48 42,44 46,51 50,47 54,53 56,50",
        "-fill", "#000000", "-draw", "circle 58,26 58,22")
    draw_wave("sd_wave_back.png", *WAVE_SIZE[110], BACK[0][1] + WAVE_TOP[110], 0.0)
    draw_wave("sd_wave_front.png", *WAVE_SIZE[130], FRONT[0][1] + WAVE_TOP[130], 1.3)

    # The porthole sign on the puzzle hall's floor: a brass-rimmed window
    # on the sea with a fin and a leaping dolphin.
    png("sd_to_sharks.png", "-size", "220x100", "xc:none", "-fill", "#00000060",
        "-draw", "roundrectangle 6,10 218,98 18,18", "-fill", "#a07830", "-draw", "roundrectangle 2,4 212,92 18,18",
        "-fill", "#2a7ab0", "-draw", "roundrectangle 10,12 204,84 12,12",
        "-fill", "#8ec8f0", "-draw", "rectangle 14,14 200,40",
        "-fill", "#e8f4ff", "-draw", "polygon 14,44 40,38 70,46 100,38 130,46 160,38 200,44 200,50 14,50",
        "-fill", "#404a54", "-draw", "polygon 140,62 160,30 168,62",
        "-fill", "#4a6a8a", "-draw", "polygon 40,70 56,36 80,24 92,28 76,36 64,52 58,72",
        "-font", FONT, "-pointsize", "14", "-fill", "#ffe8b0", "-annotate", "+74+80", "SEA GAME")


# --- the quest ---------------------------------------------------------

def quest_text():
    out = ['  <scene_content guid="SD">\n    <objects>']
    groups = [("Cifra1", SCORE_X[0]), ("Cifra2", SCORE_X[1]), ("3", CLOCK_X["3"]), ("4", CLOCK_X["4"])]
    for g, (name, x) in enumerate(groups):
        digits = "".join(image(str(d), f"SDd{g}{d}", f"sd_digit_{d}", x, DIGIT_Y, 44, 64, flags=2) for d in range(10))
        out.append(f'      <group id="{name}" guid="SDg{g}">{digits}</group>')
    out.append("      " + image("tochki", "SDo1", "sd_colon", CLOCK_X["tochki"], DIGIT_Y, 16, 64, flags=2))
    out.append("      " + image("1", "SDo2", "sd_label", 683, 44, 460, 30, flags=2))
    out.append('      <group id="2" guid="SDg4">' +
               image("0", "SDo3", "sd_digit_0", CLOCK_X["2"], DIGIT_Y, 44, 64, flags=2) +
               image("1", "SDo4", "sd_digit_1", CLOCK_X["2"], DIGIT_Y, 44, 64, flags=2) + "</group>")
    out.append("      " + image("minus", "SDo5", "sd_minus", SCORE_X[0] - 40, DIGIT_Y, 30, 64, flags=2))
    out.append('      <group id="buttons" guid="SDg5">' +
               image("button_ready", "SDo6", "sd_start", *START, 200, 72) +
               image("button_ingame", "SDo7", "sd_playing", *START, 200, 72, flags=2) + "</group>")
    for g, (name, colour, places, _) in enumerate(LIGHTS):
        bulbs = "".join(image(str(i + 1), f"SDl{g}_{i + 1}", f"sd_bulb_{colour}", x, y, 22, 22)
                        for i, (x, y) in enumerate(places))
        out.append(f'      <group id="{name}" guid="SDg{6 + g}">{bulbs}</group>')
    # The front row's waves and animals first (drawn over the back row's),
    # each row's waves before its animals (drawn over them).
    animals = ""
    for row in (range(5, 10), range(0, 5)):
        for k in row:
            x, _, w, _ = LANES[k]
            wx, wy, ww, wh = wave_box(k)
            texture = "sd_wave_front" if w == 130 else "sd_wave_back"
            animals += image(f"m{k + 1}", f"SDm{k + 1}", texture, wx, wy, ww, wh)
        for k in row:
            x, y, w, h = LANES[k]
            animals += image(f"delfin{k + 1}", f"SDf{k + 1}", "sd_dolphin", x, y, w, h, flags=2)
            animals += image(f"akula{k + 1}", f"SDa{k + 1}", "sd_shark", x, y, w, h, flags=2)
    out.append(f'      <group id="zveri" guid="SDg9">{animals}</group>')
    out.append("      " + image("background", "SDo8", "sd_sea", 683, 384, 1366, 768, flags=1))
    out.append("    </objects>\n    <scripts>")
    out.append('      <minigame_block guid="SDm" id="sharks_and_dolphins" minigame="back_58_mg"><arguments>'
               '<argument key="sound_out" value="sd_wave"/><argument key="sound_ok" value="sd_ok"/>'
               '<argument key="sound_fail" value="sd_fail"/></arguments></minigame_block>')
    out.append("      " + won("SDm", "sharks_and_dolphins", "Puzzle_Hall", "sharks_done", "Closeup_Sharks"))
    out.append("    </scripts>\n  </scene_content>")
    return "\n".join(out) + "\n"


def main():
    draw_pictures()
    write_quest_part("sharks", "make_sharks.py", quest_text())


if __name__ == "__main__":
    main()
