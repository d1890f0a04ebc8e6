#!/usr/bin/env python3
"""The layer check: fails when a source file includes a layer above its own,
when code outside platform/ includes an outside library's headers, or when
game-state code includes a drawing header of the engine (anything of tw3dlib
or twlib but their device-free parts), calls what lock-step forbids (the
maths library's transcendental functions, the C number readers, rand and the
visual 15-bit generator, the wall clock) or iterates an unordered container.

Usage: check_layers.py [--root <source root>]   (exit 0 clean, 1 findings)

The layers are listed here once (docs/ARCHITECTURE.md draws them); a file
belongs to the layer with the longest matching path prefix. A file may
include its own layer and any layer of a lower rank; layers of equal rank
are peers and may not include each other.
"""
import argparse
import os
import re
import sys

# (layer, rank, path prefixes). Lowest first.
LAYERS = [
    ("platform/win", 0, ["platform/win/"]),
    ("platform/twlog", 1, ["platform/twlog/"]),
    ("platform devices", 2, ["platform/audio/", "platform/ddraw/", "platform/video/", "platform/net/",
                             "platform/http/", "platform/dbus/", "platform/gui/"]),
    ("platform drawing and input", 3, ["platform/d3d/", "platform/input/", "platform/gdi/"]),
    ("twlib core", 10, ["twlib/memory/", "twlib/util/", "twlib/simd/", "twlib/plugin/", "twlib/script/",
                        "twlib/twlinkedlist.h"]),
    ("twfile", 10, ["twfile/"]),
    # The dial-up library the game links against (its header names nothing of ours).
    ("dial-up library", 10, ["plugins/dialup/"]),
    ("twlib", 11, ["twlib/"]),
    ("tw3dlib maths", 12, ["tw3dlib/maths/"]),
    ("tw3dlib physics", 13, ["tw3dlib/physics/"]),
    ("tw3dlib ground", 12, ["tw3dlib/landscape/landscape_file.", "tw3dlib/landscape/landscape_ground."]),
    ("tw3dlib file images", 12, ["tw3dlib/mesh/mesh_image.", "tw3dlib/anim/anim_image."]),
    ("tw3dlib", 13, ["tw3dlib/"]),
    ("twaudio", 13, ["twaudio/"]),
    ("scriptmachine", 13, ["scriptmachine/"]),
    ("game local services", 20, ["game/core/local/"]),
    ("game kernel", 21, ["game/core/kernel/"]),
    ("game balance", 22, ["game/core/balance/"]),
    # The engine's ground routes: game state over the game kernel's fixed
    # trigonometry, below the world whose stores and walkers use them.
    ("tw3dlib track", 22, ["tw3dlib/path/track_", "tw3dlib/path/route_follower."]),
    # The world's things share the world layer: the map and its things name each
    # other, and so do the people (an abode's town, a living's graveyard).
    ("game world", 23, ["game/world/", "game/world/things/", "game/world/people/", "game/world/temple/"]),
    ("game commands", 24, ["game/core/command/"]),
    # The synchronised particle effects: game state, below the game state's
    # own layer (which installs their steps); their drawing is local.
    ("game particles", 24, ["game/particles/"]),
    ("game player", 25, ["game/player/"]),
    ("game set-up files", 25, ["game/core/setup/"]),
    # The script host's natives read and set the players' standing.
    ("game script host", 26, ["game/script/"]),
    # The temple's records a saved game keeps: below the game state that saves them.
    ("game temple data", 26, ["game/temple/templedata."]),
    ("game state", 27, ["game/core/state/"]),
    ("game world display", 28, ["game/world/display/"]),
    ("game particles display", 28, ["game/particles/display/"]),
    # The game's sound manager, its sound tags and its sound provider (local).
    ("game sound and help", 28, ["game/help/"]),
    ("game camera", 29, ["game/camera/"]),
    # The temple's folders, save slots and rooms, over the game state.
    ("game temple", 29, ["game/temple/"]),
    # The lobbies and the online service's client, over the network layer.
    ("game lobby", 29, ["game/lobby/"]),
    # The local hand and the local controller that drives it: the hand reads
    # the controller's pick and states, the controller drives the hand
    # through its InterfaceHand.
    ("game hand and local control", 30, ["game/hand/", "game/control/"]),
    ("game front end toolkit", 30, ["game/frontend/"]),
    ("game boot", 31, ["game/boot/"]),
    ("tools", 35, ["tools/"]),
    ("tests", 40, ["tests/"]),
    ("benchmarks", 41, ["bench/"]),  # benchmarks reuse the tests' fixtures
    ("fuzz targets", 40, ["fuzz/"]),
]
# Folders this list does not know yet (programs and plug-ins added later) are
# programs: they may include every library layer.
UNKNOWN = ("program", 35)

# Game-state code: what every machine computes alike.
GAME_STATE = ["tw3dlib/physics/", "tw3dlib/path/track_", "tw3dlib/path/route_follower.", "tw3dlib/creature/body_",
              "tw3dlib/anim/skeleton.", "tw3dlib/anim/joint_anim.", "tw3dlib/anim/joint_pose.",
              "tw3dlib/anim/joint_blend.", "tw3dlib/maths/matrix.", "tw3dlib/maths/fixed_trig.", "game/core/kernel/", "game/core/balance/", "game/core/command/", "game/core/setup/",
              "game/core/state/", "game/world/", "game/player/", "game/particles/",
              "game/script/"]
NOT_GAME_STATE = ["game/world/display/", "game/particles/display/"]

# The engine's device-free parts, all that game-state code may include of
# tw3dlib and twlib (the headless game links nothing else of them).
ENGINE_HEADERS = re.compile(r"^(?:tw3dlib|twlib)/")
DEVICE_FREE = ["tw3dlib/maths/", "tw3dlib/physics/", "tw3dlib/path/track_", "tw3dlib/path/route_follower.", "tw3dlib/landscape/landscape_file.",
               "tw3dlib/landscape/landscape_ground.", "tw3dlib/mesh/mesh_image.", "tw3dlib/sky/time_of_day.", "tw3dlib/anim/anim_image.",
               "tw3dlib/anim/skeleton.", "tw3dlib/anim/joint_anim.", "tw3dlib/anim/morph_spec.", "tw3dlib/creature/body_",
               "twlib/memory/", "twlib/util/", "twlib/simd/", "twlib/plugin/", "twlib/script/",
               "twlib/twlinkedlist.h"]

# Outside libraries' headers, which only platform/ includes (tests, benchmarks
# and fuzz targets may use them as oracles and helpers).
OUTSIDE_HEADERS = re.compile(
    r"^(SDL2?/|SDL[_.]|GL/|EGL/|GLES|X11/|libav\w*/|libsw\w*/|ft2build\.h|freetype/|jpeglib\.h|fluidsynth|"
    r"sys/socket\.h|netinet/|arpa/|netdb\.h|pthread\.h|dlfcn\.h|unistd\.h|fcntl\.h|dirent\.h|sys/stat\.h)")
OUTSIDE_EXEMPT = ["platform/", "tests/", "bench/", "fuzz/"]

TRANSCENDENTAL = r"(?:sin|cos|tan|asin|acos|atan|atan2|sinh|cosh|tanh|pow|exp|exp2|expm1|log|log2|log10|log1p|cbrt|hypot)f?"
FORBIDDEN = [
    ("the maths library's transcendental functions",
     re.compile(r"(?:\bstd::|(?<![\w.>:]))" + TRANSCENDENTAL + r"\s*\(")),
    ("a C number reader (use the locale-free reader)",
     re.compile(r"(?:\bstd::|(?<![\w.>:]))(?:strtod|strtof|strtold|atof|stod|stof|stold)\s*\(")),
    ("the C library's rand", re.compile(r"(?:\bstd::|(?<![\w.>:]))(?:rand|srand|random|drand48)\s*\(")),
    ("the visual 15-bit generator", re.compile(r"\b(?:CRand|CSRand)\s*\(|\brandom_device\b")),
    ("the wall clock",
     re.compile(r"(?:\bstd::|(?<![\w.>:]))(?:time|clock|gettimeofday|clock_gettime)\s*\(|"
                r"\b(?:system_clock|steady_clock|high_resolution_clock)\b|"
                r"\b(?:GetTickCount|TimeGetTime|timeGetTime|QueryPerformanceCounter|GameTickNow)\s*\(")),
]
# Headers whose only use is what game state may not read.
FORBIDDEN_INCLUDES = {"platform/win/crand.h": "the visual 15-bit generator", "platform/win/clock.h": "the wall clock"}
UNORDERED_DECL = re.compile(r"\bunordered_(?:map|set|multimap|multiset)\s*<")

# Existing game-state call sites that are known and on their way out: each
# entry is (file, function, what) and must match a finding exactly; the fix
# of these calls empties the list.
ALLOWED = [
]

SOURCE_SUFFIXES = (".cpp", ".h", ".c", ".inc", ".hpp")
SKIP_DIRS = {".git", "build", "__pycache__"}


def layer_of(path):
    best = None
    for name, rank, prefixes in LAYERS:
        for prefix in prefixes:
            if path.startswith(prefix) and (best is None or len(prefix) > best[2]):
                best = (name, rank, len(prefix))
    return (best[0], best[1]) if best else UNKNOWN


def in_any(path, prefixes):
    return any(path.startswith(p) for p in prefixes)


def strip_code(text):
    """Comments and string/char literals blanked out (newlines kept)."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("".join("\n" if ch == "\n" else " " for ch in text[i:j]))
            i = j
        elif c == "R" and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            k = text.find("(", i + 2)
            delim = ")" + text[i + 2:k] + '"'
            j = text.find(delim, k)
            j = n if j < 0 else j + len(delim)
            out.append("".join("\n" if ch == "\n" else " " for ch in text[i:j]))
            i = j
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            j = min(j + 1, n)
            out.append(c + " " * max(0, j - i - 2) + (c if j - i >= 2 else ""))
            i = j
        else:
            out.append(c)
            i += 1
    return "".join(out)


CONTROL = re.compile(r"^\s*(?:if|for|while|switch|catch|do|else)\b")


def function_at(code):
    """For each line, the name of the function whose body holds it ("" outside any)."""
    names = []
    stack = []  # (kind, name) per open brace
    head = []
    line_name = ""
    for ch in code:
        if ch == "\n":
            names.append(line_name)
            line_name = next((nm for k, nm in stack if k == "function"), "")
            head.append(" ")
            continue
        if ch == "{":
            text = "".join(head).strip()
            kind, name = "block", ""
            if re.search(r"\bnamespace\b|extern\s*\"C\"", text) or text.startswith("namespace"):
                kind = "namespace"
            elif "(" in text and not CONTROL.match(text):
                before = text[:text.find("(")]
                m = re.search(r"([\w:~]+)\s*$", before)
                if m and not re.search(r"[=\[]", before):
                    kind, name = "function", m.group(1)
            stack.append((kind, name))
            head = []
        elif ch == "}":
            if stack:
                stack.pop()
            head = []
        elif ch == ";":
            head = []
        else:
            head.append(ch)
        # A line belongs to the first function seen open on it (one-line
        # functions open and close on the same line).
        if not line_name:
            line_name = next((nm for k, nm in stack if k == "function"), "")
    names.append(line_name)
    return names


def name_matches(found, wanted):
    return found == wanted or found.endswith("::" + wanted)


def check_file(root, path, findings, used_allowances):
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
        text = f.read()
    own_name, own_rank = layer_of(path)
    lines = text.split("\n")
    for number, line in enumerate(lines, 1):
        m = re.match(r'\s*#\s*include\s*([<"])([^>"]+)[>"]', line)
        if not m:
            continue
        target = m.group(2)
        if m.group(1) == '"' and "/" in target:
            t_name, t_rank = layer_of(target)
            if (t_name, t_rank) != (own_name, own_rank) and t_rank >= own_rank:
                findings.append(f"{path}:{number}: {own_name} (rank {own_rank}) includes {target} of "
                                f"{t_name} (rank {t_rank}), a layer {'above' if t_rank > own_rank else 'beside'} it")
        game_state = in_any(path, GAME_STATE) and not in_any(path, NOT_GAME_STATE)
        if target in FORBIDDEN_INCLUDES and game_state:
            findings.append(f"{path}:{number}: game-state code includes {target}: {FORBIDDEN_INCLUDES[target]}")
        if game_state and ENGINE_HEADERS.match(target) and not in_any(target, DEVICE_FREE):
            findings.append(f"{path}:{number}: game-state code includes {target}, a drawing header of the engine "
                            f"(only its device-free parts: the headless game links nothing else)")
        if OUTSIDE_HEADERS.match(target) and not in_any(path, OUTSIDE_EXEMPT):
            findings.append(f"{path}:{number}: includes the outside library header <{target}>: only platform/ may")
    if not in_any(path, GAME_STATE) or in_any(path, NOT_GAME_STATE):
        return
    code = strip_code(text)
    code_lines = code.split("\n")
    functions = function_at(code)
    for number, line in enumerate(code_lines, 1):
        function = functions[number - 1] if number - 1 < len(functions) else ""
        for what, pattern in FORBIDDEN:
            if not pattern.search(line):
                continue
            allowance = next((a for a in ALLOWED if a[0] == path and a[2] == what and name_matches(function, a[1])),
                             None)
            if allowance is not None:
                used_allowances.add(allowance)
                continue
            findings.append(f"{path}:{number}: game-state code ({function or 'file scope'}) uses {what}: "
                            f"{lines[number - 1].strip()}")
    # Unordered containers: iterating one gives an address or hash order.
    names = set()
    for line in code_lines:
        if UNORDERED_DECL.search(line):
            m = re.search(r">\s*&?\s*(\w+)\s*(?:[;=({]|$)", line[UNORDERED_DECL.search(line).start():])
            if m:
                names.add(m.group(1))
    for number, line in enumerate(code_lines, 1):
        for name in names:
            if re.search(r"for\s*\([^;]*:\s*\*?\s*(?:this->)?" + re.escape(name) + r"\s*\)", line) or \
               re.search(r"\b" + re.escape(name) + r"\s*(?:\.|->)\s*c?begin\s*\(", line) or \
               re.search(r"std::c?begin\s*\(\s*" + re.escape(name) + r"\s*\)", line):
                findings.append(f"{path}:{number}: game-state code iterates the unordered container {name}")


def walk(root):
    for dirpath, dirnames, filenames in os.walk(root):
        dirnames[:] = sorted(d for d in dirnames if d not in SKIP_DIRS and not d.startswith("build"))
        for name in sorted(filenames):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.relpath(os.path.join(dirpath, name), root).replace(os.sep, "/")


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
    args = parser.parse_args(argv)
    root = os.path.abspath(args.root)
    findings, used = [], set()
    count = 0
    for path in walk(root):
        count += 1
        check_file(root, path, findings, used)
    # An allowance whose call site is gone must leave the list.
    for allowance in ALLOWED:
        if allowance not in used and os.path.exists(os.path.join(root, allowance[0])):
            findings.append(f"{allowance[0]}: the allowance for {allowance[1]} ({allowance[2]}) matches nothing: "
                            "remove it from the list")
    for f in findings:
        print(f)
    print(f"layer check: {count} files, {len(findings)} findings")
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
