#!/usr/bin/env python3
"""Asserts from a build folder's own link commands that the headless game
test links the game library alone: no renderer (libtw3dlib.a), window or
screen library (libtwlib.a, libplatform_win.a, the display layers), SDL,
OpenGL/EGL, FFmpeg, FreeType, libjpeg or FluidSynth, and that the game library
holds the synchronised particle system (libgame_particles.a) but not its
drawing. As a control, the game object's test (which draws) must show them.
In a build of shared libraries the libraries a program loads are read from
the program itself (each library's needed libraries, in turn), since a
shared library's own dependencies are not on the program's link line.

Usage: link_line_check.py <build folder>
"""
import os
import re
import subprocess
import sys

LIB = r"\.(?:a|so)"
DRAWING = re.compile(r"(?:^|/)(?:(?:libtw3dlib|libtwlib|libplatform_win|libplatform_ddraw|libplatform_d3d|"
                     r"libgame_particles_display|libgame_world_display|"
                     r"libplatform_video|libplatform_gdi|libplatform_input)" + LIB + r"|libTWaudiodllR)|"
                     r"SDL2|libGL|libEGL|libOpenGL|-lGL|libav(?:codec|format|util)|libswscale|freetype|libjpeg|fluidsynth")


def link_line(build, target):
    ninja = os.path.join(build, "build.ninja")
    if os.path.exists(ninja):
        text = open(ninja, encoding="utf-8").read()
        m = re.search(r"^build tests/" + re.escape(target) + r": .*?\n((?:  .*\n)+)", text, re.M)
        if m:
            libs = re.search(r"^  LINK_LIBRARIES = (.*)$", m.group(1), re.M)
            return libs.group(1) if libs else ""
    for dirpath, _, files in os.walk(build):
        if dirpath.endswith(target + ".dir") and "link.txt" in files:
            return open(os.path.join(dirpath, "link.txt"), encoding="utf-8").read()
    return None


def needed(path):
    """The libraries a program or shared library names as needed."""
    try:
        out = subprocess.run(["readelf", "-d", path], capture_output=True, text=True, check=True).stdout
    except (OSError, subprocess.CalledProcessError):
        return []
    return re.findall(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]", out)


def loaded_libraries(build, target):
    """The build's own shared libraries the program loads, followed through
    each library's needs; empty for a statically linked program."""
    libdir = os.path.join(build, "lib")
    seen, todo = [], needed(os.path.join(build, "tests", target))
    while todo:
        name = todo.pop()
        path = os.path.join(libdir, name)
        if name in seen or not os.path.exists(path):
            continue
        seen.append(name)
        todo.extend(needed(path))
    return " ".join(os.path.join(libdir, n) for n in sorted(seen))


def main(build):
    headless = link_line(build, "test_game_headless_headless_turns_test")
    drawing = link_line(build, "test_game_boot_game_test")
    if headless is not None:
        headless += " " + loaded_libraries(build, "test_game_headless_headless_turns_test")
    if drawing is not None:
        drawing += " " + loaded_libraries(build, "test_game_boot_game_test")
    if headless is None or drawing is None:
        print("link line not found for", "the headless test" if headless is None else "the game object's test")
        return 1
    found = sorted(set(DRAWING.findall(headless)))
    if found:
        print("the headless game test links", ", ".join(found))
        return 1
    if not re.search(r"(?:^|/)libgame_particles" + LIB + r"(?:\s|$)", headless):
        print("the headless game test does not link the particle system (libgame_particles)")
        return 1
    if not DRAWING.search(drawing):
        print("control failed: the game object's test shows no drawing library; the check sees nothing")
        return 1
    print("the headless game test links:", " ".join(os.path.basename(p) for p in headless.split() if p.endswith((".a", ".so"))))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
