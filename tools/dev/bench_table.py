#!/usr/bin/env python3
"""One table of every benchmark's figures from the JSON files bench.sh writes:
each benchmark's time, its peer's and the ratio where it has one (the script
machine or host against Lua; a suite shape against a Lua call and, for those that run a
script, against a Lua task too; a SIMD path against its scalar twin, the frame
with the music streaming against the silent frame, the flip against the copy
through the surfaces it replaced, the default turn with the leak tracker on, as
the game plays it, against the turn without), then the
figures the README states goals for, each beside its goal.

Usage: bench_table.py <folder of JSON results>
"""
import json
import pathlib
import sys

# (figure, benchmark name prefix, counter or "time", goal text, goal test)
GOALS = [
    ("start-up: first frame shown (s)", "BM_StartupAndMemory/", "first frame s", "<= 2", lambda v: v <= 2),
    ("start-up: land loaded (s)", "BM_StartupAndMemory/", "land loaded s", "<= 3", lambda v: v <= 3),
    ("start-up: first world frame (s)", "BM_StartupAndMemory/", "first world frame s", "<= 3", lambda v: v <= 3),
    ("start-up, cold page cache: land loaded (s)", "BM_StartupAndMemoryColdCache", "land loaded s", "<= 3",
     lambda v: v <= 3),
    ("peak memory of play (MB)", "BM_StartupAndMemory/", "peak MB", "< 300", lambda v: v < 300),
    ("growth while playing (MB)", "BM_StartupAndMemory/", "growth", "0", lambda v: v <= 1),
    ("  of it at the end: GL driver code (MB)", "BM_StartupAndMemory/", "end: GL driver code MB", "-", None),
    ("  other mapped files (MB)", "BM_StartupAndMemory/", "end: other files MB", "-", None),
    ("  brk heap (MB)", "BM_StartupAndMemory/", "end: brk heap MB", "-", None),
    ("  anonymous mappings (MB)", "BM_StartupAndMemory/", "end: anonymous MB", "-", None),
    ("  malloc in use, both heaps (MB)", "BM_StartupAndMemory/", "end: malloc in use MB", "-", None),
    ("  texture pixels in system memory (MB)", "BM_StartupAndMemory/", "end: texture pixels MB", "-", None),
    ("  textures handed GL (MB)", "BM_StartupAndMemory/", "end: textures in GL MB", "-", None),
    ("growth after the first minute (MB, long run)", "BM_StartupAndMemory/", "growth after 1 min", "0",
     lambda v: v <= 1),
    ("half hour headless: resident growth (MB)", "BM_DefaultLandHalfHourMemory",
     "resident MB growth after 1 min", "0", lambda v: v <= 1),
    ("half hour headless: malloc in use growth (MB)", "BM_DefaultLandHalfHourMemory",
     "malloc in use MB growth after 1 min", "0", lambda v: v <= 1),
    ("half hour headless: game heap growth (MB)", "BM_DefaultLandHalfHourMemory",
     "game heap MB growth after 1 min", "0", lambda v: v <= 1),
    ("half hour headless: things listed, growth", "BM_DefaultLandHalfHourMemory", "things growth after 1 min",
     "-", None),
    ("default turn, median (us, wall)", "BM_DefaultLandTurnWithStory/tracked:1/", "median_us", "-", None),
    ("default turn, 90th percentile (us, wall)", "BM_DefaultLandTurnWithStory/tracked:1/", "p90_us", "-", None),
    ("default turn, worst (us, processor)", "BM_DefaultLandTurnWithStory/tracked:1/", "cpu_worst_us", "< 5000", lambda v: v < 5000),
    ("default turn, worst (us, wall)", "BM_DefaultLandTurnWithStory/tracked:1/", "worst_us", "< 5000", lambda v: v < 5000),
    ("default turn, turns over 5 ms not preempted", "BM_DefaultLandTurnWithStory/tracked:1/", "turns_over_5ms_unpreempted", "0",
     lambda v: v == 0),
    ("default turn, turns that waited", "BM_DefaultLandTurnWithStory/tracked:1/", "turns_waiting", "0", lambda v: v == 0),
    ("default turn, worst of the first turns (us, wall)", "BM_DefaultLandTurnWithStory/tracked:1/",
     "first_turns_worst_us", "< 5000", lambda v: v < 5000),
    ("default turn, first turns' worst (us, cpu)", "BM_DefaultLandTurnWithStory/tracked:1/",
     "first_turns_cpu_worst_us", "< 5000", lambda v: v < 5000),
    ("default turn, first turns interrupted", "BM_DefaultLandTurnWithStory/tracked:1/",
     "first_turns_preempted", "-", None),
    ("villages frame, engine fps", "BM_VillagesOverDirect", "engine fps", ">= 60", lambda v: v >= 60),
    ("villages, the whole game's frame (fps)", "BM_VillagesOverDirect", "whole frame fps", ">= 60",
     lambda v: v >= 60),
    # The same frame in processor time, which the machine's other load does
    # not change: 60 frames a second leaves the game thread 16.7 ms a frame
    # and the process (the rasteriser's workers too) eight cores' worth.
    ("villages, the whole frame's game thread ms", "BM_VillagesOverDirect", "whole frame game thread ms", "< 16.7",
     lambda v: v < 16.7),
    ("villages, the whole frame's process ms", "BM_VillagesOverDirect", "whole frame process ms", "< 133",
     lambda v: v < 133),
    ("villages frame, engine / direct loop", "BM_VillagesOverDirect", "engine/direct median round", "<= 1.05",
     lambda v: v <= 1.05),
    ("villages frame, draws handed the device", "BM_VillagesOverDirect", "draws/frame", "-", None),
    ("villages frame, draws handed GL (merged)", "BM_VillagesOverDirect", "GL draws/frame", "-", None),
    ("villages frame, game thread ms (merged)", "BM_VillagesOverDirect", "engine thread ms/frame", "-", None),
    ("villages frame, direct loop's game thread ms", "BM_VillagesOverDirect", "direct thread ms/frame", "-", None),
    ("villages frame, engine / direct processor time", "BM_VillagesOverDirect", "engine/direct process time",
     "<= 1.05", lambda v: v <= 1.05),
    ("villages frame, game thread ms (unmerged)", "BM_VillagesOverDirect", "unmerged thread ms/frame", "-", None),
    ("villages frame, fps (unmerged)", "BM_VillagesOverDirect", "unmerged fps", "-", None),
    ("island frame, SIMD paths on, engine / direct loop", "BM_IslandOverDirect/1/", "engine/direct median round",
     "<= 1.05", lambda v: v <= 1.05),
    ("island frame, engine / direct processor time", "BM_IslandOverDirect/1/", "engine/direct process time",
     "<= 1.05", lambda v: v <= 1.05),
    ("island frame alone (fps)", "BM_IslandStartCamera", "fps", "-", None),
    ("villages frame, music streaming / silent", "BM_VillageFrameMusic", "music/silent median pair", "<= 1.05",
     lambda v: v <= 1.05),
    ("main menu frame at 1024 x 768 (fps)", "BM_FrontEndBoxes", "main menu fps", ">= 60", lambda v: v >= 60),
    ("options dialog frame at 1024 x 768 (fps)", "BM_FrontEndBoxes", "options fps", ">= 60", lambda v: v >= 60),
    ("20 spells' effects, update and drawing (ms/frame)", "BM_TwentySpellsInFlightDrawn",
     "spells ms/frame median round", "<= 4", lambda v: v <= 4),
    ("particle update, 10,000 atoms (ms)", "BM_ParticlesUpdated/10000", "time", "< 2", lambda v: v < 2),
]

def unit_us(row):
    scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}[row.get("time_unit", "ns")]
    return row["real_time"] * scale

def peers_of(name):
    """The peers a benchmark is compared with: (what the ratio says, peer's name)."""
    # A suite shape against the same program in Lua with a script run as a
    # plain function call, and, for the shapes that run a script, against
    # the Lua program that runs it as a task of its own, as the machine does.
    if name.startswith("BM_Suite_Machine_"):
        shape = name[len("BM_Suite_Machine_"):]
        return [("against a Lua call", "BM_Suite_Lua_" + shape), ("against a Lua task", "BM_Suite_LuaTask_" + shape)]
    for mine, theirs in (("BM_Machine_", "BM_Lua_"), ("BM_Host_", "BM_Lua_"),
                         ("BM_VillageFrameMusic", "BM_VillageFrameSilent"),
                         ("BM_PresentFrame/1/", "BM_PresentFrame/0/"),
                         ("BM_DefaultLandTurnWithStory/tracked:1/", "BM_DefaultLandTurnWithStory/tracked:0/")):
        if name.startswith(mine):
            return [("", theirs + name[len(mine):])]
    return []

def main():
    folder = pathlib.Path(sys.argv[1])
    rows = {}
    for f in sorted(folder.glob("*.json")):
        try:
            data = json.loads(f.read_text())
        except (OSError, ValueError) as e:
            print(f"{f.name}: unreadable ({e})")
            continue
        for row in data.get("benchmarks", []):
            if row.get("run_type") == "aggregate":
                continue
            rows[row["name"]] = row
    print(f"{'benchmark':60} {'time us':>12} {'peer us':>12} {'ratio':>7}")
    for name, row in rows.items():
        if row.get("error_occurred"):
            print(f"{name:60} skipped: {row.get('error_message', '')}")
            continue
        mine = unit_us(row)
        shown = [(what, unit_us(rows[peer])) for what, peer in peers_of(name)
                 if peer in rows and not rows[peer].get("error_occurred")]
        if not shown:
            print(f"{name:60} {mine:12.3f}")
        for k, (what, theirs) in enumerate(shown):
            # A second peer goes on a line of its own under the first.
            label, time = (name, f"{mine:12.3f}") if k == 0 else ("", "")
            print(f"{label:60} {time:>12} {theirs:12.3f} {theirs / mine:7.2f}  {what}".rstrip())
    print()
    print(f"{'figure':45} {'value':>12} {'goal':>9}  met")
    for figure, prefix, counter, goal, test in GOALS:
        row = next((r for n, r in rows.items() if n.startswith(prefix) and not r.get("error_occurred")), None)
        if row is None:
            print(f"{figure:45} {'not run':>12} {goal:>9}")
            continue
        if counter == "growth":
            value = row.get("resident MB at end", 0) - row.get("resident MB at 100 frames", 0)
        elif counter == "growth after 1 min":
            if row.get("minutes sampled", 0) < 2:
                print(f"{figure:45} {'no long run':>12} {goal:>9}")
                continue
            value = row["resident MB most after 1 min"] - row["resident MB least after 1 min"]
        elif counter == "time":
            value = unit_us(row) / 1000.0  # in milliseconds
        else:
            value = row.get(counter)
        if value is None:
            print(f"{figure:45} {'none':>12} {goal:>9}")
            continue
        met = "" if test is None else ("yes" if test(value) else "no")
        print(f"{figure:45} {value:12.2f} {goal:>9}  {met}")
    return 0

if __name__ == "__main__":
    sys.exit(main())
