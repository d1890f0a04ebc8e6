#!/usr/bin/env python3
"""Asserts from a build folder's own link commands that the headless game
test links the game library alone: no renderer (libtw3dlib.a), window or
screen library (libtwlib.a, libplatform_win.a, the display layers), SDL,
OpenGL/EGL, FFmpeg, FreeType, libjpeg or FluidSynth, and that the game library
holds the synchronised particle system (libgame_particles.a) but not its
drawing. As a control, the game object's test (which draws) must show them.

Usage: link_line_check.py <build folder>
"""
import os
import re
import sys

DRAWING = re.compile(r"(?:^|/)(?:libtw3dlib\.a|libtwlib\.a|libplatform_win\.a|libplatform_ddraw\.a|libplatform_d3d\.a|"
                     r"libgame_particles_display\.a|libgame_world_display\.a|"
                     r"libplatform_video\.a|libplatform_gdi\.a|libplatform_input\.a|libTWaudiodllR)|"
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


def main(build):
    headless = link_line(build, "test_game_headless_headless_turns_test")
    drawing = link_line(build, "test_game_boot_game_test")
    if headless is None or drawing is None:
        print("link line not found for", "the headless test" if headless is None else "the game object's test")
        return 1
    found = sorted(set(DRAWING.findall(headless)))
    if found:
        print("the headless game test links", ", ".join(found))
        return 1
    if not re.search(r"(?:^|/)libgame_particles\.a(?:\s|$)", headless):
        print("the headless game test does not link the particle system (libgame_particles.a)")
        return 1
    if not DRAWING.search(drawing):
        print("control failed: the game object's test shows no drawing library; the check sees nothing")
        return 1
    print("the headless game test links:", " ".join(os.path.basename(p) for p in headless.split() if p.endswith(".a")))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
