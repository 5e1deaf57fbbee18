#!/usr/bin/env python3
"""Builds demo_project_expected.json, the expected autosave text of the demo
project, straight from the published tables, independent of the C++ writer.
Python's json.dumps with indent=2 has the same pretty layout (two-space indent,
one member per line, "[]"/"{}" for empty containers); every float of the demo
project is a short decimal whose float32 shortest form is the same digits.
Run: python3 demo_project_expected.py > demo_project_expected.json"""
import json
import sys


def note(i, pitch, start, dur, vel):
    return {"id": i, "pitch": pitch, "start_tick": start, "duration_tick": dur,
            "velocity": vel, "selected": False}


def clip(name, rows):
    return {"name": name,
            "notes": [note(i + 1, *r) for i, r in enumerate(rows)],
            "next_id": len(rows) + 1}


def dreamer():
    rows = []
    chords = [(34, 46, 53, 58, 61), (30, 42, 49, 54, 58), (37, 49, 56, 61, 65), (32, 44, 51, 56, 60)]
    vels = (100, 85, 85, 88, 90)
    for k in range(4):
        for c, chord in enumerate(chords):
            for p, v in zip(chord, vels):
                rows.append((p, 7680 * k + 1920 * c, 1880, v))
    melody = [
        "(70,95) (65,85) (61,80) (65,85) (70,100) (65,85) (61,80) (65,85) (73,105) (65,85) (61,80) (65,85) (70,100) (65,85) (61,80) (65,85)",
        "(70,95) (66,85) (61,80) (66,85) (70,100) (66,85) (61,80) (66,85) (73,105) (66,85) (61,80) (66,85) (70,100) (66,85) (61,80) (66,85)",
        "(73,100) (68,85) (65,80) (68,85) (73,105) (68,85) (65,80) (68,85) (77,110) (68,85) (65,80) (68,85) (73,100) (68,85) (65,80) (68,85)",
        "(68,95) (63,85) (60,80) (63,85) (68,100) (63,85) (60,80) (63,85) (72,105) (63,85) (60,80) (63,85) (68,95) (63,85) (70,90) (63,85)",
    ]
    for ph, text in enumerate(melody):
        pairs = [tuple(int(x) for x in t.strip("()").split(",")) for t in text.split()]
        assert len(pairs) == 16
        for i, (p, v) in enumerate(pairs):
            rows.append((p, 1920 * ph + 120 * i, 90, v))
    assert len(rows) == 144
    return clip("Brenvik - Dreamer", rows)


def track(i, name, kind, rgb):
    return {"id": i, "name": name, "track_type": kind, "volume": 1.0, "pan": 0.0,
            "muted": False, "solo": False, "locked": False, "color_rgb": list(rgb),
            "play_style": "PlayOnce", "start_sync": "FollowToolbar", "height_scale": 1.0,
            "active_fx": None, "studio_params": {}, "studio_preset": None}


def pclip(i, track_id, pattern):
    return {"id": i, "track_id": track_id, "start_tick": 0, "duration_tick": 15360,
            "pattern_id": pattern, "is_muted": False}


def hit(i, tick, stroke, vel):
    return {"id": i, "stroke": stroke, "tick": tick, "velocity": vel}


def sample(i, name, path, rate, bits, secs, size, rgb, peaks):
    return {"id": "audio_sample_%d" % (i + 1), "name": name, "file_path": path,
            "sample_rate": rate, "channels": 2, "bit_depth": bits, "duration_secs": secs,
            "file_size_bytes": size, "color_rgb": list(rgb), "order_idx": i,
            "waveform_peaks": [float(x) for x in peaks.split(", ")]}


def env(a, d, s, r):
    return {"attack_ms": a, "decay_ms": d, "sustain_level": s, "release_ms": r}


maqsum_hits = [(0, "Doum", 115), (240, "Tek", 100), (360, "Ka", 85), (600, "Tek", 100),
               (960, "Doum", 110), (1200, "Tek", 105), (1320, "Ka", 85), (1680, "Tek", 95)]

project = {
    "name": "Untitled Project",
    "bpm": 122.0,
    "tracks": [track(1, "Grand Piano", "Piano", (80, 160, 220)),
               track(2, "Egyptian Darbuka", "Darbuka", (230, 140, 60))],
    "clips": [pclip(1, 1, "pat_piano_1"), pclip(2, 2, "pat_darbuka_1")],
    "piano_patterns": {"pat_piano_1": dreamer()},
    "darbuka_patterns": {"pat_darbuka_1": {
        "id": "pat_maqsum", "name": "Maqsum Rhythm (4/4)",
        "darbuka_type": "EgyptianCastAluminum", "length_ticks": 1920,
        "hits": [hit(i + 1, *h) for i, h in enumerate(maqsum_hits)], "next_id": 9}},
    "solar42_patterns": {"pat_solar42_1": clip("Solar 42 Drone", [
        (57, 0, 960, 100), (60, 480, 960, 95), (64, 960, 960, 105), (67, 1440, 960, 90),
        (69, 1920, 960, 110)])},
    "clarinet_patterns": {"pat_clarinet_1": clip("B\u266d Clarinet Solo", [
        (62, 0, 480, 95), (65, 480, 480, 100), (69, 960, 480, 105), (74, 1440, 960, 110)])},
    "flute_patterns": {"pat_flute_1": clip("Mirevaux Syrinx Opening", [
        (70, 0, 480, 95), (69, 480, 240, 90), (68, 720, 240, 85), (67, 960, 480, 100),
        (66, 1440, 240, 95), (65, 1680, 720, 105)])},
    "studio_patterns": {},
    "audio_pool": [
        sample(0, "Vocal Chop - Dreamer Hook", "assets/samples/vocal_chop.wav", 44100, 24, 4.8,
               846720, (120, 200, 140),
               "0.15, 0.42, 0.78, 0.95, 0.82, 0.65, 0.48, 0.88, 0.92, 0.74, 0.55, 0.35, 0.62, 0.85, 0.98, 0.76, 0.52, 0.3, 0.45, 0.72, 0.89, 0.64, 0.41, 0.22, 0.38, 0.59, 0.77, 0.83, 0.68, 0.44, 0.25, 0.1"),
        sample(1, "Acoustic Kick & Snare Beat", "assets/samples/acoustic_beat.wav", 48000, 24, 8.0,
               1536000, (240, 140, 60),
               "0.98, 0.65, 0.32, 0.15, 0.45, 0.89, 0.55, 0.25, 0.92, 0.68, 0.35, 0.18, 0.5, 0.94, 0.6, 0.28, 0.99, 0.7, 0.34, 0.16, 0.48, 0.91, 0.58, 0.26, 0.93, 0.66, 0.33, 0.15, 0.52, 0.95, 0.62, 0.2"),
        sample(2, "Ambient Vinyl Texture Loop", "assets/samples/vinyl_texture.wav", 44100, 16, 16.0,
               2822400, (130, 210, 220),
               "0.22, 0.25, 0.28, 0.24, 0.26, 0.3, 0.27, 0.25, 0.23, 0.29, 0.31, 0.26, 0.24, 0.28, 0.3, 0.27, 0.25, 0.29, 0.32, 0.28, 0.24, 0.27, 0.31, 0.26, 0.23, 0.28, 0.3, 0.25, 0.24, 0.28, 0.29, 0.22"),
    ],
    "default_midi_import_instrument": "Piano",
    "active_pattern_id": "pat_piano_1",
    "darbuka_settings": {
        "doum_env": env(0.0, 320.0, 0.15, 220.0),
        "tek_env": env(0.0, 75.0, 0.0, 45.0),
        "ka_env": env(0.0, 70.0, 0.0, 40.0),
        "slap_env": env(0.0, 55.0, 0.0, 35.0),
        "roll_env": env(0.0, 80.0, 0.0, 50.0),
        "anti_machine_gun": {"enabled": True, "velocity_variance_pct": 5.0,
                             "micro_timing_ms": 2.0, "round_robin_pitch_cents": 12.0},
        "master_gain": 1.0,
        "punch_comp": 0.25,
    },
    "fx_patterns": {},
    "global_fx": None,
    "ai_chats": [],
    "active_ai_chat_id": None,
    "next_clip_id": 20,
    "next_track_id": 3,
}

assert len(project) == 20
sys.stdout.write(json.dumps(project, indent=2, ensure_ascii=False))
