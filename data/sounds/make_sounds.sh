#!/bin/sh
# Makes the demo's sounds with sox and encodes them to Ogg Vorbis:
#   data/sounds/make_sounds.sh
# Music is built from plucked notes over a soft drone; effects (the menus'
# and the play screen's) are short shaped tones and noises. The encoder is
# seeded by nothing, so a rerun may differ in bytes but not in sound.
set -e
here=$(cd "$(dirname "$0")" && pwd)
cd "$here"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
rate=44100

encode() { # <wav> <ogg>
    sox "$1" -b 16 -e signed-integer "$tmp/enc.wav"
    oggenc -Q -q 2 -o "$2" "$tmp/enc.wav"
}
# A plucked note: <out.wav> <note> <seconds>
pluck() {
    sox -n -r $rate -c 2 "$1" synth "$3" pluck "$2" fade 0 "$3" 0.3 gain -8
}
# A tune: notes of one length, one after another, over a drone on the root.
# <out.wav> <seconds per note> <root> <notes...>
tune() {
    out=$1 step=$2 root=$3
    shift 3
    parts=""
    n=0
    for note in "$@"; do
        pluck "$tmp/n$n.wav" "$note" "$step"
        parts="$parts $tmp/n$n.wav"
        n=$((n + 1))
    done
    sox $parts "$tmp/melody.wav"
    length=$(soxi -D "$tmp/melody.wav")
    sox -n -r $rate -c 2 "$tmp/drone.wav" synth "$length" sine "$root" sine "$(echo "$root * 1.5" | bc -l)" \
        tremolo 0.25 30 fade 0.5 "$length" 0.8 gain -24
    sox -m "$tmp/melody.wav" "$tmp/drone.wav" "$out" reverb 40 norm -3
}

# A short wooden click for buttons.
sox -n -r $rate -c 2 "$tmp/click.wav" synth 0.05 sine 1800 synth 0.05 brownnoise mix fade 0 0.05 0.045 gain -6
encode "$tmp/click.wav" click.ogg
# A falling two-tone "not that" for the wrong item.
sox -n -r $rate -c 2 "$tmp/w1.wav" synth 0.14 triangle 330 fade 0.005 0.14 0.05 gain -8
sox -n -r $rate -c 2 "$tmp/w2.wav" synth 0.22 triangle 247 fade 0.005 0.22 0.12 gain -8
sox "$tmp/w1.wav" "$tmp/w2.wav" "$tmp/wrong.wav"
encode "$tmp/wrong.wav" wrong_action_2.ogg
# The intro music under the main menu's video: a rising phrase in A minor.
tune "$tmp/intro.wav" 0.5 110 A3 C4 E4 A4 G4 E4 D4 E4 C4 D4 E4 G4 A4 E4 C4 A3
encode "$tmp/intro.wav" main_menu.ogg
# The menu's loop: a calm phrase that ends where it began.
tune "$tmp/loop.wav" 0.6 110 A3 E4 C4 E4 G3 D4 B3 D4 F3 C4 A3 C4 E3 B3 G3 B3
encode "$tmp/loop.wav" mm_loop.ogg

# Play-screen effects.
# Taking an item: a bright rising pair of bell notes.
sox -n -r $rate -c 2 "$tmp/t1.wav" synth 0.09 pluck E5 fade 0 0.09 0.03 gain -6
sox -n -r $rate -c 2 "$tmp/t2.wav" synth 0.3 pluck B5 fade 0 0.3 0.22 gain -6
sox "$tmp/t1.wav" "$tmp/t2.wav" "$tmp/take.wav" reverb 25 norm -4
encode "$tmp/take.wav" take_item.ogg
# A puzzle piece turning: a soft whirr rising in pitch under a ratchet of ticks.
sox -n -r $rate -c 2 "$tmp/whirr.wav" synth 0.4 sine 220-440 tremolo 30 60 fade 0.02 0.4 0.1 gain -14
sox -n -r $rate -c 2 "$tmp/ticks.wav" synth 0.4 brownnoise tremolo 24 100 highpass 1500 fade 0.01 0.4 0.08 gain -4
sox -m "$tmp/whirr.wav" "$tmp/ticks.wav" "$tmp/rotate.wav" norm -4
encode "$tmp/rotate.wav" 37_rotate_cyrcle.ogg
# A key sliding into place: a short metallic scrape ending in a tick.
sox -n -r $rate -c 2 "$tmp/scrape.wav" synth 0.18 pinknoise bandpass 3200 600 fade 0.02 0.18 0.06 gain -8
sox -n -r $rate -c 2 "$tmp/tick.wav" synth 0.04 sine 2400 synth 0.04 brownnoise mix fade 0 0.04 0.035 gain -6
sox "$tmp/scrape.wav" "$tmp/tick.wav" "$tmp/key.wav" norm -4
encode "$tmp/key.wav" 16_key_move.ogg
# A switch flipped up and down: a click with a rising or a falling tone.
sox -n -r $rate -c 2 "$tmp/up.wav" synth 0.08 sine 900-1500 synth 0.08 brownnoise mix fade 0 0.08 0.06 gain -6
encode "$tmp/up.wav" swich_up.ogg
sox -n -r $rate -c 2 "$tmp/down.wav" synth 0.08 sine 1500-900 synth 0.08 brownnoise mix fade 0 0.08 0.06 gain -6
encode "$tmp/down.wav" swich_down.ogg
# A close-up opening or closing: a soft airy whoosh of a third of a second.
sox -n -r $rate -c 2 "$tmp/zoom.wav" synth 0.34 pinknoise bandpass 1200 1.5o fade q 0.08 0.34 0.2 gain -4
encode "$tmp/zoom.wav" zoom.ogg
# An item lifted into the hand: a short soft swish with a low wooden knock.
sox -n -r $rate -c 2 "$tmp/swish.wav" synth 0.16 pinknoise bandpass 2200 1o fade q 0.03 0.16 0.1 gain -10
sox -n -r $rate -c 2 "$tmp/knock.wav" synth 0.06 sine 420 synth 0.06 brownnoise mix fade 0 0.06 0.05 gain -8
sox "$tmp/swish.wav" "$tmp/knock.wav" "$tmp/hand.wav" norm -5
encode "$tmp/hand.wav" take_to_hand.ogg

# Ambient sounds of the first level (properties/background_sounds.xml).
# The study's air: a soft, slowly breathing low noise that loops without a
# seam (its ends fade into the same quiet).
sox -n -r $rate -c 2 "$tmp/air.wav" synth 6 brownnoise lowpass 500 tremolo 0.33 40 fade h 1 6 1 gain -14
sox -n -r $rate -c 2 "$tmp/hum.wav" synth 6 sine 55 sine 82.5 fade h 1 6 1 gain -26
sox -m "$tmp/air.wav" "$tmp/hum.wav" "$tmp/room.wav" norm -12
encode "$tmp/room.wav" amb_room.ogg
# A clock on the wall: four dry ticks, heard again after a random pause.
sox -n -r $rate -c 2 "$tmp/tick.wav" synth 0.03 sine 2600 synth 0.03 whitenoise mix fade 0 0.03 0.025 gain -10 pad 0 0.47
sox "$tmp/tick.wav" "$tmp/tick.wav" "$tmp/tick.wav" "$tmp/tick.wav" "$tmp/clock.wav" reverb 20 norm -10
encode "$tmp/clock.wav" amb_clock.ogg
# Birds in the garden and, fainter, through the study's window.
sox -n -r $rate -c 2 "$tmp/c1.wav" synth 0.12 sine 3200-4200 fade q 0.01 0.12 0.05 gain -8 pad 0 0.08
sox -n -r $rate -c 2 "$tmp/c2.wav" synth 0.18 sine 4400-3000 fade q 0.01 0.18 0.08 gain -8 pad 0 0.3
sox "$tmp/c1.wav" "$tmp/c1.wav" "$tmp/c2.wav" "$tmp/c1.wav" "$tmp/birds.wav" reverb 30 norm -8
encode "$tmp/birds.wav" amb_birds.ogg
# The stinger when the door opens: a low swell with a bright edge.
sox -n -r $rate -c 2 "$tmp/swell.wav" synth 3 sine 73 sine 110 sine 220 fade q 0.8 3 1.6 gain -10
sox -n -r $rate -c 2 "$tmp/edge.wav" synth 3 pluck A5 fade 0 3 2.5 gain -14
sox -m "$tmp/swell.wav" "$tmp/edge.wav" "$tmp/stinger.wav" reverb 50 norm -4
encode "$tmp/stinger.wav" stinger.ogg
# A small chime that the key's taking plays a moment later.
sox -n -r $rate -c 2 "$tmp/chime1.wav" synth 1.2 pluck E6 fade 0 1.2 1 gain -8
sox -n -r $rate -c 2 "$tmp/chime2.wav" synth 1.2 pluck B6 fade 0 1.2 1 gain -8
sox -m "$tmp/chime1.wav" "$tmp/chime2.wav" "$tmp/chime.wav" reverb 40 norm -6
encode "$tmp/chime.wav" chime.ogg

# The soundtrack of the extras' music window (data/extras/mus/): track 1 is
# the menu's intro music; the other seven are short phrases of their own.
mkdir -p ../extras/mus
cp main_menu.ogg ../extras/mus/track1.ogg
tune "$tmp/m2.wav" 0.4 98 G3 B3 D4 G4 F#4 D4 E4 B3 C4 D4 G3 A3
encode "$tmp/m2.wav" ../extras/mus/track2.ogg
tune "$tmp/m3.wav" 0.45 87 F3 A3 C4 F4 E4 C4 D4 A3 B3 C4 F3 G3
encode "$tmp/m3.wav" ../extras/mus/track3.ogg
tune "$tmp/m4.wav" 0.6 131 C4 E4 G4 C5 B4 G4 A4 E4 F4 G4 C4 D4
encode "$tmp/m4.wav" ../extras/mus/track4.ogg
tune "$tmp/m5.wav" 0.3 147 D4 F#4 A4 D5 C#5 A4 B4 F#4 G4 A4 D4 E4 F#4 A4
encode "$tmp/m5.wav" ../extras/mus/track5.ogg
tune "$tmp/m6.wav" 0.55 73 D3 F3 A3 D4 C4 A3 Bb3 F3 G3 A3 D3 E3
encode "$tmp/m6.wav" ../extras/mus/track6.ogg
tune "$tmp/m7.wav" 0.7 82 E3 G3 B3 E4 D#4 B3 C4 G3 A3 B3
encode "$tmp/m7.wav" ../extras/mus/track7.ogg
tune "$tmp/m8.wav" 0.22 110 A3 C4 E4 A4 E4 C4 A3 C4 E4 A4 B4 C5 B4 A4 E4 C4
encode "$tmp/m8.wav" ../extras/mus/track8.ogg
# A collection's box opening: a rising run of bells.
sox -n -r $rate -c 2 "$tmp/b1.wav" synth 0.12 pluck C5 fade 0 0.12 0.05 gain -6
sox -n -r $rate -c 2 "$tmp/b2.wav" synth 0.12 pluck E5 fade 0 0.12 0.05 gain -6
sox -n -r $rate -c 2 "$tmp/b3.wav" synth 0.5 pluck G5 fade 0 0.5 0.4 gain -6
sox "$tmp/b1.wav" "$tmp/b2.wav" "$tmp/b3.wav" "$tmp/star.wav" reverb 40 norm -4
encode "$tmp/star.wav" bonus_star.ogg
# A chain breaking: a metallic clank, then links rattling down.
sox -n -r $rate -c 2 "$tmp/clank.wav" synth 0.12 square 740 synth 0.12 pinknoise mix bandpass 2600 800 fade 0 0.12 0.1 gain -10
sox -n -r $rate -c 2 "$tmp/rattle.wav" synth 0.5 pinknoise tremolo 18 90 bandpass 3800 1200 fade 0.01 0.5 0.3 gain -8
sox "$tmp/clank.wav" "$tmp/rattle.wav" "$tmp/chain.wav" reverb 20 norm -4
encode "$tmp/chain.wav" 03_chain2.ogg

# The game panel.
# Paper: a short brushed rustle (the map's note, the task form sliding).
sox -n -r $rate -c 2 "$tmp/rustle.wav" synth 0.25 pinknoise bandpass 4200 2400 tremolo 40 60 fade 0.01 0.25 0.15 gain -10
encode "$tmp/rustle.wav" note_open.ogg
sox -n -r $rate -c 2 "$tmp/slide.wav" synth 0.35 brownnoise highpass 900 fade 0.05 0.35 0.2 gain -6
encode "$tmp/slide.wav" take_paper.ogg
# A switch: a dry double tick.
sox -n -r $rate -c 2 "$tmp/s1.wav" synth 0.03 sine 2600 synth 0.03 brownnoise mix fade 0 0.03 0.025 gain -6
sox -n -r $rate -c 2 "$tmp/s0.wav" synth 0.04 sine 0 gain -60
sox "$tmp/s1.wav" "$tmp/s0.wav" "$tmp/s1.wav" "$tmp/switch.wav"
encode "$tmp/switch.wav" switch.ogg
# The diary opening: a cover's thump and a page turned.
sox -n -r $rate -c 2 "$tmp/thump.wav" synth 0.08 sine 140 fade 0 0.08 0.06 gain -4
sox -n -r $rate -c 2 "$tmp/page.wav" synth 0.3 pinknoise bandpass 3000 1800 fade 0.02 0.3 0.2 gain -10
sox "$tmp/thump.wav" "$tmp/page.wav" "$tmp/diary.wav" norm -4
encode "$tmp/diary.wav" open_diary2.ogg
# A task noted: two soft bell notes, falling.
sox -n -r $rate -c 2 "$tmp/k1.wav" synth 0.15 pluck G5 fade 0 0.15 0.06 gain -6
sox -n -r $rate -c 2 "$tmp/k2.wav" synth 0.45 pluck D5 fade 0 0.45 0.35 gain -6
sox "$tmp/k1.wav" "$tmp/k2.wav" "$tmp/task.wav" reverb 30 norm -5
encode "$tmp/task.wav" task_take.ogg
# A collectible found: a quick sparkle of four high notes.
for n in 1 2 3 4; do
    note=$(echo "C6 E6 G6 C7" | cut -d' ' -f$n)
    sox -n -r $rate -c 2 "$tmp/c$n.wav" synth 0.08 pluck "$note" fade 0 0.08 0.03 gain -8
done
sox "$tmp/c1.wav" "$tmp/c2.wav" "$tmp/c3.wav" "$tmp/c4.wav" "$tmp/coll.wav" reverb 45 norm -5
encode "$tmp/coll.wav" take_coll.ogg

# The workshop's turning puzzles.
# A glass piece settling into its frame: a bright clink.
sox -n -r $rate -c 2 "$tmp/clink.wav" synth 0.35 sine 2400 sine 3600 fade 0 0.35 0.32 gain -12
encode "$tmp/clink.wav" 23_put_element.ogg
# A stone ring turning, a second of grinding that loops without a seam.
sox -n -r $rate -c 2 "$tmp/grind.wav" synth 1.0 brownnoise synth 1.0 sine amod 9 60 lowpass 700 gain -14
encode "$tmp/grind.wav" rotate_circle.ogg
# The lock's pin moving on: a low double clack.
sox -n -r $rate -c 2 "$tmp/k1.wav" synth 0.06 square 220 synth 0.06 brownnoise mix fade 0 0.06 0.05 gain -8
sox -n -r $rate -c 2 "$tmp/k2.wav" synth 0.1 square 165 synth 0.1 brownnoise mix fade 0 0.1 0.09 gain -8
sox "$tmp/k1.wav" "$tmp/k2.wav" "$tmp/clack.wav" reverb 25 norm -4
encode "$tmp/clack.wav" right_combination.ogg
# Two rings swapping places: a rumble that swells and settles.
sox -n -r $rate -c 2 "$tmp/swap.wav" synth 0.8 pinknoise lowpass 500 fade q 0.3 0.8 0.4 gain -10
encode "$tmp/swap.wav" codes_turn.ogg
# A used hint: a soft shimmer of high notes rising.
sox -n -r $rate -c 2 "$tmp/h1.wav" synth 0.9 pluck A5 fade 0 0.9 0.7 gain -10
sox -n -r $rate -c 2 "$tmp/h2.wav" synth 0.9 pluck E6 fade 0 0.9 0.7 gain -12 pad 0.08
sox -n -r $rate -c 2 "$tmp/h3.wav" synth 0.9 pluck A6 fade 0 0.9 0.7 gain -14 pad 0.16
sox -m "$tmp/h1.wav" "$tmp/h2.wav" "$tmp/h3.wav" "$tmp/hint.wav" reverb 60 norm -6
encode "$tmp/hint.wav" hint.ogg
# The hint ready again: two bright notes, the second higher.
sox -n -r $rate -c 2 "$tmp/r1.wav" synth 0.25 pluck D6 fade 0 0.25 0.1 gain -8
sox -n -r $rate -c 2 "$tmp/r2.wav" synth 0.6 pluck A6 fade 0 0.6 0.4 gain -8
sox "$tmp/r1.wav" "$tmp/r2.wav" "$tmp/ready.wav" reverb 40 norm -6
encode "$tmp/ready.wav" hint_ready.ogg

# The storyteller's voices: a babble of short syllables, a voice of its own
# pitch and pace for each line. <out.ogg> <base Hz> <syllables> <seed>
voice() {
    parts=""
    n=0
    while [ $n -lt "$3" ]; do
        pitch=$(( $2 + ( ($4 * 37 + n * 53) % 9 ) * $2 / 12 ))
        length=$(echo "0.09 + 0.03 * (($4 + n * 7) % 4)" | bc -l)
        sox -n -r $rate -c 2 "$tmp/s$n.wav" synth "$length" sawtooth "$pitch" sine "$((pitch * 2))" \
            lowpass 1600 tremolo 30 40 fade 0.01 "$length" 0.04 gain -10 pad 0 0.03
        parts="$parts $tmp/s$n.wav"
        n=$((n + 1))
    done
    sox $parts "$tmp/voice.wav" reverb 20 norm -4
    encode "$tmp/voice.wav" "$1"
}
voice dl_voice_1.ogg 180 12 1
voice dl_voice_2.ogg 200 14 2
voice dl_voice_3.ogg 170 10 3

# The photo game's shutter: a sharp click, a short whirr and the clack of
# the curtain closing.
sox -n -r $rate -c 2 "$tmp/open.wav" synth 0.025 whitenoise gain -6 highpass 2500 fade 0 0.025 0.02
sox -n -r $rate -c 2 "$tmp/whirr.wav" synth 0.07 sine 900-1300 tremolo 80 70 fade 0.005 0.07 0.03 gain -18
sox -n -r $rate -c 2 "$tmp/close.wav" synth 0.05 brownnoise synth 0.05 square mix 420 fade 0 0.05 0.045 gain -6
sox "$tmp/open.wav" "$tmp/whirr.wav" "$tmp/close.wav" "$tmp/shutter.wav" reverb 15 norm -3
encode "$tmp/shutter.wav" 29_make_photo.ogg

# The sea game: a wave of animals rising (a splash of filtered noise), a
# dolphin hit (a bright rising pair of plucks), a shark hit (a low buzz).
sox -n -r $rate -c 2 "$tmp/splash.wav" synth 0.45 pinknoise highpass 600 lowpass 4000 fade q 0.02 0.45 0.35 gain -6
encode "$tmp/splash.wav" sd_wave.ogg
sox -n -r $rate -c 2 "$tmp/ok1.wav" synth 0.08 pluck G5 fade 0 0.08 0.03 gain -6
sox -n -r $rate -c 2 "$tmp/ok2.wav" synth 0.3 pluck D6 fade 0 0.3 0.2 gain -6
sox "$tmp/ok1.wav" "$tmp/ok2.wav" "$tmp/ok.wav" reverb 20 norm -4
encode "$tmp/ok.wav" sd_ok.ogg
sox -n -r $rate -c 2 "$tmp/fail.wav" synth 0.35 sawtooth 110 sawtooth 116 tremolo 18 60 lowpass 900 fade 0.01 0.35 0.12 gain -10
encode "$tmp/fail.wav" sd_fail.ogg
