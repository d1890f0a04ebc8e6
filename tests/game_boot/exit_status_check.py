"""The program's exit status: a game that cannot start (no data at all, or a
world whose data is broken) ends with a non-zero status and says why.

Usage: exit_status_check.py <veldmark program> <default world folder>
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

PROGRAM = None
WORLD = None


def run_in(folder):
    env = dict(os.environ)
    env.update(SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy", HOME=folder)
    # The status is the subject here; leak reports (the GL driver's among
    # them) would replace it.
    env["ASAN_OPTIONS"] = (env.get("ASAN_OPTIONS", "") + ":detect_leaks=0").lstrip(":")
    done = subprocess.run([PROGRAM], cwd=folder, env=env, capture_output=True, text=True, timeout=300)
    return done.returncode, done.stderr


class ExitStatus(unittest.TestCase):
    def test_no_data_fails(self):
        with tempfile.TemporaryDirectory() as folder:
            status, err = run_in(folder)
            self.assertEqual(status, 1, err[-2000:])
            self.assertIn("could not be loaded", err)

    def test_broken_data_fails(self):
        with tempfile.TemporaryDirectory() as folder:
            world = os.path.join(folder, "world")
            shutil.copytree(WORLD, world)
            os.remove(os.path.join(world, "Data", "Gestures.kst"))
            status, err = run_in(world)
            self.assertEqual(status, 1, err[-2000:])


if __name__ == "__main__":
    PROGRAM = sys.argv.pop(1)
    WORLD = sys.argv.pop(1)
    unittest.main()
