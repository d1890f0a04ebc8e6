#!/usr/bin/env python3
"""The map's ledger against a small planted tree: the tables it writes from
the code pass its check and show what the code calls; a table that differs
from the code, a backticked name of code that is gone and a stand-in without
its comment each make the check fail, naming the row or the name.

Usage: ledger_test.py <path of ledger.py>
"""
import os
import subprocess
import sys
import tempfile
import unittest

LEDGER = None

TREE = {
    "game/core/kernel/gamecontext.h": (
        "class GameContext {\n public:\n"
        '  TownSystem& Towns() const { return Need(towns_, "towns (TownSystem)"); }\n'
        '  ScriptHost& Scripts() const { return Need(scripts_, "script host (ScriptHost)"); }\n'
        '  GameSound& Sound() const { return Need(sound_, "sound (GameSound)"); }\n'
        "};\n"),
    "game/core/kernel/systems/towns.h": "class TownSystem {\n public:\n  virtual void Step() = 0;\n};\n",
    "game/core/kernel/systems/scripts.h": "class ScriptHost {\n public:\n  virtual void ProcessTurn() = 0;\n};\n",
    "game/core/kernel/systems/sound.h": "class GameSound {\n public:\n  virtual void Play() = 0;\n};\n",
    "game/core/state/standins/townsstandin.h": (
        "// Stand-in: no town, villager or field. Replaced by: the towns.\n"
        "class TownsStandIn : public TownSystem {\n public:\n  void Step() override {}\n};\n"),
    "game/core/state/standins/noscripts.h": (
        "// None: no script runs.\n"
        "class NoScripts : public ScriptHost {\n public:\n  void ProcessTurn() override {}\n};\n"),
    "game/core/state/standins/nosound.h": (
        "// None: nothing plays. Replaced by: the game's sound.\n"
        "class NoSound : public GameSound {\n public:\n  void Play() override {}\n};\n"),
    "game/core/state/standins/standins.h": (
        "struct GameStandIns {\n  TownsStandIn townsStandIn;\n  NoScripts noScripts;\n  NoSound noSound;\n"
        "  void InstallGameState(GameContext& context) {\n    context.Install(&townsStandIn);\n"
        "    context.Install(&noScripts);\n  }\n"
        "  void InstallLocal(GameContext& context) {\n    context.Install(&noSound);\n  }\n};\n"),
    "game/script/gscript.h": (
        "class GScript final : public ScriptHost {\n public:\n  void ProcessTurn() override;\n  void ClearFade();\n};\n"),
    "game/core/state/gamestate.h": "class GameState {\n  GScript script;\n};\n",
    "game/core/state/gamestate.cpp": (
        "GameState::GameState() {\n  context_.Install(static_cast<ScriptHost*>(&script));\n}\n"
        "const GameState::WorldStep kWorldSteps[] = {\n"
        '    {1, "towns", &GameState::ProcessTowns},\n'
        '    {2, "scripts", &GameState::ProcessScript},\n'
        "};\n"
        "void GameState::ProcessTowns() { turnstandin::TownProcessAll(); }\n"
        "void GameState::ProcessScript() {\n  script.ClearFade();\n  if (ready) Context().Scripts().ProcessTurn();\n}\n"),
    "game/core/state/turnstandins.h": (
        "namespace turnstandin {\n"
        "int32_t Calls();\n"
        "void TownProcessAll();  // Stand-in (game state): the towns' turn. Replaced by: the towns.\n"
        "// Stand-in (local): the sound map.\n// Replaced by: game sound.\n"
        "void SoundStep();\n"
        "}  // namespace turnstandin\n"),
    "game/boot/localturn.cpp": (
        "void Sounds(GGame& game) {\n  turnstandin::SoundStep();\n  game.ApplyVolume();\n}\n"
        "const LocalTurnStep kLocalSteps[] = {\n"
        '    {"sounds", &Sounds, true},\n'
        "};\n"),
    "game/boot/game.h": "class GGame {\n  void ApplyVolume();\n};\n",
    "docs/ARCHITECTURE.md": (
        "# Architecture\n\n## Stand-ins\n\n"
        "`TownsStandIn` in `game/core/state/standins/townsstandin.h`, `GScript::ProcessTurn`.\n\n"
        "<!-- generated: providers -->\n<!-- end generated -->\n\n"
        "<!-- generated: steps -->\n<!-- end generated -->\n\n"
        "<!-- generated: local-steps -->\n<!-- end generated -->\n\n"
        "<!-- generated: turn-standins -->\n<!-- end generated -->\n\n"
        "| stand-in | in place of |\n|---|---|\n"
        "| `GameState::ProcessTowns` calls `turnstandin::TownProcessAll` | `Town` (to come) |\n\n"
        "## Elsewhere\n\n`NotCheckedOutsideTheStandIns`\n"),
}


def write(root, files):
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as f:
            f.write(text)


def ledger(root, *args):
    done = subprocess.run([sys.executable, LEDGER, "--root", root, *args], capture_output=True, text=True)
    return done.returncode, done.stdout + done.stderr


def read_map(root):
    with open(os.path.join(root, "docs/ARCHITECTURE.md")) as f:
        return f.read()


class Ledger(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.root = self.dir.name
        write(self.root, TREE)

    def tearDown(self):
        self.dir.cleanup()

    def generate(self):
        code, out = ledger(self.root)
        self.assertEqual(code, 0, out)

    def check_fails(self, *expected):
        code, out = ledger(self.root, "--check")
        self.assertEqual(code, 1, out)
        for text in expected:
            self.assertIn(text, out)

    def test_generated_tables_show_the_code_and_pass(self):
        code, out = ledger(self.root, "--check")
        self.assertEqual(code, 1, out)  # the tables are empty before the first run
        self.generate()
        code, out = ledger(self.root, "--check")
        self.assertEqual(code, 0, out)
        self.assertIn("0 findings", out)
        text = read_map(self.root)
        for row in [
            "| 1 | `ProcessTowns` | stand-in `turnstandin::TownProcessAll` | the towns |",
            "| 2 | `ProcessScript` | real: `GScript::ClearFade`; provider `ScriptHost::ProcessTurn` (real: `GScript`) | — |",
            "| 1 | sounds (`Sounds`) | yes | real: `GGame::ApplyVolume`; stand-in `turnstandin::SoundStep` "
            "| game sound |",
            "| `turnstandin::SoundStep` | local | the sound map | game sound | `Sounds` (localturn.cpp) |",
            "| towns (`TownSystem`) | `towns.h` | game state | stand-in: `TownsStandIn` "
            "(`game/core/state/standins/townsstandin.h`) | — | no town, villager or field | the towns |",
            "| script host (`ScriptHost`) | `scripts.h` | game state | real: `GScript` (`game/script/gscript.h`) "
            "(over `NoScripts`, kept for tests of one module) |",
            "| sound (`GameSound`) | `sound.h` | local | none: `NoSound`",
        ]:
            self.assertIn(row, text)
        # The counter of the stand-ins is called by nobody: no row.
        self.assertNotIn("turnstandin::Calls", text)
        # A second run changes nothing.
        self.generate()
        self.assertEqual(read_map(self.root), text)

    def test_tables_that_differ_from_the_code_fail_naming_the_rows(self):
        self.generate()
        generated = read_map(self.root)
        gone = "| 16 | `ProcessSpotVisuals` | stand-in `turnstandin::SpotVisualProcessAll` | — |"
        cases = [
            ("a row of a step the code does not have",
             {"docs/ARCHITECTURE.md": generated.replace("<!-- end generated -->\n\n<!-- generated: local-steps",
                                                        gone + "\n<!-- end generated -->\n\n"
                                                        "<!-- generated: local-steps")},
             ["table `steps`: the map has a row the code does not: " + gone]),
            ("a step the code gained",
             {"game/core/state/gamestate.cpp": TREE["game/core/state/gamestate.cpp"].replace(
                 "};\n", '    {3, "balls", &GameState::ProcessBalls},\n};\n', 1) +
              "void GameState::ProcessBalls() { BallsTurn(); }\n"},
             ["table `steps`: the code has a row the map does not: | 3 | `ProcessBalls` | real: `BallsTurn` | — |"]),
            ("a stand-in whose answers changed",
             {"game/core/state/standins/townsstandin.h": TREE["game/core/state/standins/townsstandin.h"].replace(
                 "no town, villager or field", "no town")},
             ["table `providers`: the map has a row the code does not: | towns (`TownSystem`)",
              "table `providers`: the code has a row the map does not: | towns (`TownSystem`)"]),
            ("the game state installing its own provider",
             {"game/core/state/gamestate.cpp": TREE["game/core/state/gamestate.cpp"].replace(
                 "  context_.Install(static_cast<ScriptHost*>(&script));\n",
                 "  context_.Install(static_cast<ScriptHost*>(&script));\n"
                 "  context_.Install(static_cast<TownSystem*>(&towns_));\n"),
              "game/core/state/gamestate.h": "class GameState {\n  GScript script;\n  StateTowns towns_;\n};\n",
              "game/core/state/statetowns.h": "class StateTowns final : public TownSystem {};\n"},
             ["the code has a row the map does not: | towns (`TownSystem`) | `towns.h` | game state | real: "
              "`StateTowns`"]),
            ("a table whose end marker is gone",
             {"docs/ARCHITECTURE.md": generated.replace("<!-- end generated -->", "", 1)},
             ["no `<!-- end generated -->`"]),
        ]
        for name, files, expected in cases:
            with self.subTest(name):
                write(self.root, files)
                self.check_fails(*expected)
                write(self.root, TREE)
                write(self.root, {"docs/ARCHITECTURE.md": generated})

    def test_names_of_code_that_is_gone_fail(self):
        self.generate()
        generated = read_map(self.root)
        cases = [
            ("a turn stand-in", "`turnstandin::SpotVisualProcessAll`", "`turnstandin::SpotVisualProcessAll`: not in"),
            ("a class", "`ScriptHostStandIn`", "`ScriptHostStandIn`: not in the code"),
            ("a member", "`GScript::ProcessTurns`", "`GScript::ProcessTurns`: not in the code"),
            ("a file", "`game/boot/physicslink.*`", "`game/boot/physicslink.*`: no such file or folder"),
        ]
        for name, token, expected in cases:
            with self.subTest(name):
                write(self.root, {"docs/ARCHITECTURE.md": generated.replace(
                    "| `GameState::ProcessTowns` calls", f"| {token} and `GameState::ProcessTowns` calls")})
                self.check_fails(expected)
        # A name only in a comment is not code.
        write(self.root, {"docs/ARCHITECTURE.md": generated.replace("`GScript::ProcessTurn`", "`OnlyInAComment`"),
                          "game/script/gscript.h": TREE["game/script/gscript.h"] + "// OnlyInAComment\n"})
        self.check_fails("`OnlyInAComment`: not in the code")

    def test_stand_ins_without_their_comment_fail(self):
        cases = [
            ("a stand-in class", "game/core/state/standins/townsstandin.h",
             TREE["game/core/state/standins/townsstandin.h"].split("\n", 1)[1],
             "TownsStandIn has no `// Stand-in: ... Replaced by: ...`"),
            ("a stand-in class that does not say what replaces it", "game/core/state/standins/townsstandin.h",
             TREE["game/core/state/standins/townsstandin.h"].replace(" Replaced by: the towns.", ""),
             "the stand-in TownsStandIn does not say what replaces it"),
            ("a turn stand-in", "game/core/state/turnstandins.h",
             TREE["game/core/state/turnstandins.h"].replace(
                 "  // Stand-in (game state): the towns' turn. Replaced by: the towns.", ""),
             "turnstandin::TownProcessAll has no `// Stand-in (game state|local): ... Replaced by: ...`"),
            ("a turn stand-in without its side", "game/core/state/turnstandins.h",
             TREE["game/core/state/turnstandins.h"].replace("Stand-in (game state):", "Stand-in:"),
             "turnstandin::TownProcessAll has no"),
            ("a call of a turn stand-in that is not declared", "game/core/state/gamestate.cpp",
             TREE["game/core/state/gamestate.cpp"].replace("TownProcessAll", "TownsProcessAll"),
             "turnstandin::TownsProcessAll is not declared"),
        ]
        for name, path, text, expected in cases:
            with self.subTest(name):
                write(self.root, {path: text})
                code, out = ledger(self.root)
                self.assertEqual(code, 1, out)
                self.assertIn(expected, out)
                write(self.root, TREE)


if __name__ == "__main__":
    LEDGER = sys.argv.pop(1)
    unittest.main()
