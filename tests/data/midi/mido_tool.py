#!/usr/bin/python3
# Standard MIDI Files from an independent writer (mido), and a reader for
# the files the program exports.
#   mido_tool.py write FOLDER   writes the fixtures below into FOLDER
#   mido_tool.py dump FILE      prints header, then one line per message:
#                               track absolute-tick type fields...
import sys

import mido
from mido import Message, MetaMessage, MidiFile, MidiTrack


def notes(track, ppq, channel, keys, start_gap=0):
    """Quarter notes of the keys, one after another, with note-offs as
    velocity 0 note-ons (running status throughout)."""
    gap = start_gap
    for k in keys:
        track.append(Message('note_on', channel=channel, note=k, velocity=100, time=gap))
        track.append(Message('note_on', channel=channel, note=k, velocity=0, time=ppq))
        gap = 0


def write(folder):
    # Format 0 at 96 ppq: tempo, meter, notes and a controller on channel 2.
    f = MidiFile(type=0, ticks_per_beat=96)
    t = MidiTrack()
    f.tracks.append(t)
    t.append(MetaMessage('set_tempo', tempo=500000, time=0))
    t.append(MetaMessage('time_signature', numerator=3, denominator=4, time=0))
    t.append(Message('control_change', channel=2, control=7, value=90, time=0))
    notes(t, 96, 2, [60, 62, 64])
    t.append(MetaMessage('set_tempo', tempo=400000, time=96))
    notes(t, 96, 2, [65])
    f.save(folder + '/format0_96.mid')

    # Format 1 at 480 ppq: a conductor track with names, tempos and meters,
    # then two note tracks on channels 0 and 9.
    f = MidiFile(type=1, ticks_per_beat=480)
    c = MidiTrack()
    c.append(MetaMessage('track_name', name='Conductor', time=0))
    c.append(MetaMessage('set_tempo', tempo=483870, time=0))
    c.append(MetaMessage('time_signature', numerator=6, denominator=8, time=0))
    c.append(MetaMessage('set_tempo', tempo=600000, time=1920))
    c.append(MetaMessage('time_signature', numerator=4, denominator=4, time=480))
    a = MidiTrack()
    a.append(MetaMessage('track_name', name='Piano', time=0))
    notes(a, 480, 0, [48, 52, 55, 60])
    b = MidiTrack()
    b.append(MetaMessage('track_name', name='Drums', time=0))
    notes(b, 240, 9, [36, 38, 36, 38], start_gap=240)
    f.tracks.extend([c, a, b])
    f.save(folder + '/format1_480.mid')

    # Format 1 at 960 ppq: one track, overlapping notes and a pitch bend.
    f = MidiFile(type=1, ticks_per_beat=960)
    t = MidiTrack()
    t.append(MetaMessage('track_name', name='Lead', time=0))
    t.append(Message('note_on', channel=0, note=60, velocity=90, time=0))
    t.append(Message('note_on', channel=0, note=64, velocity=80, time=480))
    t.append(Message('pitchwheel', channel=0, pitch=4096, time=240))
    t.append(Message('note_off', channel=0, note=60, velocity=0, time=240))
    t.append(Message('note_off', channel=0, note=64, velocity=0, time=960))
    f.tracks.append(t)
    f.save(folder + '/format1_960.mid')


def dump(path):
    f = MidiFile(path)
    print('header', f.type, f.ticks_per_beat, len(f.tracks))
    for i, track in enumerate(f.tracks):
        now = 0
        for m in track:
            now += m.time
            if m.type == 'set_tempo':
                print(i, now, 'tempo', m.tempo)
            elif m.type == 'time_signature':
                print(i, now, 'meter', m.numerator, m.denominator)
            elif m.type == 'track_name':
                print(i, now, 'name', m.name)
            elif m.type == 'channel_prefix':
                print(i, now, 'prefix', m.channel)
            elif m.type in ('note_on', 'note_off'):
                v = m.velocity if m.type == 'note_on' else 0
                print(i, now, 'note', m.channel, m.note, v)
            elif m.type == 'control_change':
                print(i, now, 'cc', m.channel, m.control, m.value)
            elif m.type == 'end_of_track':
                print(i, now, 'end')
            else:
                print(i, now, m.type)


if __name__ == '__main__':
    if sys.argv[1] == 'write':
        write(sys.argv[2])
    else:
        dump(sys.argv[2])
