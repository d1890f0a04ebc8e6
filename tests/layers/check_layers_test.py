#!/usr/bin/env python3
"""The layer check against small planted trees: a clean tree passes, and
each kind of violation (an include of a higher or peer layer, an outside
library's header outside platform/, and the calls and iteration lock-step
forbids in game-state code) makes it fail with its finding; the allow-list
lets its listed call sites pass and fails when one of them is gone.

Usage: check_layers_test.py <path of check_layers.py>
"""
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = None

CLEAN = {
    "platform/win/file.h": "#pragma once\n",
    "twlib/memory/heap.h": '#pragma once\n#include "platform/win/file.h"\n',
    "game/core/kernel/base.h": '#pragma once\n#include "twlib/memory/heap.h"\n',
    "game/core/kernel/base.cpp": (
        '#include "game/core/kernel/base.h"\n'
        "#include <cmath>\n"
        "// sin(x) in a comment and \"rand()\" in a string are not calls.\n"
        'const char* kText = "std::cos(a) time(nullptr)";\n'
        "float Root(float x) { return std::sqrt(x); }\n"
        "float Member(const Wave& w) { return w.sin(1.0f) + w.GetTimeOfDay(); }\n"),
    "game/boot/game.h": '#pragma once\n#include "game/core/kernel/base.h"\n',
    "tests/game/base_test.cpp": '#include "game/boot/game.h"\n#include <unistd.h>\n',
}

# Four angle functions that an allowance list names (the real list is empty
# once every call site has its deterministic replacement; the test plants
# the list in a copy of the check).
ALLOWANCES = "".join(
    f'    ("game/core/kernel/mapgeometry.cpp", "{name}", "the maths library\'s transcendental functions"),\n'
    for name in ("MapOffsetByAngle", "MapMoveByAngle", "VectorFromAngle", "IsInAngleSector"))
GEOMETRY = "".join(
    f"void {name}(float a, float* out) {{ *out = std::cos(a) + std::sin(a); }}\n"
    for name in ("MapOffsetByAngle", "MapMoveByAngle", "VectorFromAngle", "IsInAngleSector"))


def run(files, allowances=False):
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w") as f:
                f.write(text)
        check = CHECK
        if allowances:
            with open(CHECK) as f:
                source = f.read()
            assert "\nALLOWED = [\n" in source
            check = os.path.join(root, "check_with_allowances.py")
            with open(check, "w") as f:
                f.write(source.replace("\nALLOWED = [\n", "\nALLOWED = [\n" + ALLOWANCES, 1))
        done = subprocess.run([sys.executable, check, "--root", root], capture_output=True, text=True)
        return done.returncode, done.stdout


class LayerCheck(unittest.TestCase):
    def test_a_clean_tree_passes(self):
        code, out = run(CLEAN)
        self.assertEqual(code, 0, out)
        self.assertIn("0 findings", out)

    def test_planted_violations_fail(self):
        state = "game/core/state/turn.cpp"
        cases = [
            ("an include of a higher layer", {"game/core/kernel/thing.cpp": '#include "game/boot/game.h"\n'},
             "includes game/boot/game.h of game boot"),
            ("an include of a peer layer", {"game/player/x.cpp": '#include "game/core/setup/mapsetup.h"\n'},
             "a layer beside it"),
            ("an engine layer including the game", {"tw3dlib/maths/v.cpp": '#include "game/core/kernel/base.h"\n'},
             "includes game/core/kernel/base.h"),
            ("SDL outside platform/", {"twlib/window/w.cpp": "#include <SDL2/SDL.h>\n"},
             "outside library header <SDL2/SDL.h>"),
            ("OpenGL outside platform/", {"tw3dlib/render/r.cpp": "#include <GL/gl.h>\n"},
             "outside library header <GL/gl.h>"),
            ("std::sin", {state: "float F(float a) { return std::sin(a); }\n"}, "transcendental"),
            ("unqualified powf", {state: "float F(float a) { return powf(a, 2.0f); }\n"}, "transcendental"),
            ("std::atan2", {state: "float F(float a) { return std::atan2(a, 1.0f); }\n"}, "transcendental"),
            ("exp", {state: "double F(double a) { return exp(a); }\n"}, "transcendental"),
            ("strtod", {state: "double F(const char* t) { return std::strtod(t, nullptr); }\n"},
             "C number reader"),
            ("atof", {state: "double F(const char* t) { return atof(t); }\n"}, "C number reader"),
            ("rand", {state: "int F() { return rand() % 6; }\n"}, "the C library's rand"),
            ("the visual generator", {state: "int F() { return platform::CRand(); }\n"}, "15-bit generator"),
            ("the wall clock", {state: "long F() { return std::time(nullptr); }\n"}, "wall clock"),
            ("a chrono clock", {state: "auto F() { return std::chrono::steady_clock::now(); }\n"}, "wall clock"),
            ("the platform clock", {state: '#include "platform/win/clock.h"\n'}, "wall clock"),
            ("the renderer's camera in game state",
             {"game/particles/rules/r.cpp": '#include "tw3dlib/camera/camera.h"\n'}, "a drawing header"),
            ("the window library in game state",
             {"game/particles/e.cpp": '#include "twlib/window/debug_printf.h"\n'}, "a drawing header"),
            ("an unordered map iterated",
             {state: "std::unordered_map<int, int> counts;\n"
                     "int Sum() { int s = 0; for (const auto& [k, v] : counts) s += v; return s; }\n"},
             "iterates the unordered container counts"),
            ("an unordered set's begin",
             {"game/world/w.cpp": "std::unordered_set<int> seen;\nint First() { return *seen.begin(); }\n"},
             "iterates the unordered container seen"),
            ("a game-state call outside the allowed functions",
             {"game/core/kernel/mapgeometry.cpp": GEOMETRY + "float Other(float a) { return std::sin(a); }\n"},
             "(Other) uses the maths library"),
            ("an allowance whose call site is gone",
             {"game/core/kernel/mapgeometry.cpp": GEOMETRY.replace("std::cos(a) + std::sin(a)", "a")},
             "matches nothing"),
        ]
        for name, planted, finding in cases:
            with self.subTest(name):
                files = dict(CLEAN)
                files.update(planted)
                code, out = run(files, allowances=True)
                self.assertEqual(code, 1, out)
                self.assertIn(finding, out)

    def test_local_code_and_the_allowed_call_sites_pass(self):
        files = dict(CLEAN)
        # Local-only code may read the clock and the visual generator.
        files["game/boot/loop.cpp"] = "long F() { return std::time(nullptr) + platform::CRand(); }\n"
        files["game/world/display/d.cpp"] = "float F(float a) { return std::sin(a); }\n"
        # The drawing may include the renderer; game state its device-free parts.
        files["game/particles/display/d.cpp"] = '#include "tw3dlib/camera/camera.h"\n'
        files["game/particles/shapes.cpp"] = '#include "tw3dlib/mesh/mesh_image.h"\n#include "twlib/simd/f.h"\n'

        files["game/core/kernel/mapgeometry.cpp"] = GEOMETRY
        code, out = run(files, allowances=True)
        self.assertEqual(code, 0, out)


if __name__ == "__main__":
    CHECK = sys.argv.pop(1)
    unittest.main()
