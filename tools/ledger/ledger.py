#!/usr/bin/env python3
"""The architecture map's ledger: writes the tables of docs/ARCHITECTURE.md
that the code already knows (the world turn's steps, the local steps run
after it, the game context's providers and the turn's stand-ins) between
their marker comments, and checks the map against the code.

Usage: ledger.py [--root <source root>] [--check]

Without --check the tables are rewritten in place. With --check nothing is
written: it fails (exit 1), naming the rows, when a generated table differs
from the code, and also when a backticked code name in the stand-in sections
of the map (a class, `Class::Member`, `turnstandin::Step`, a file path) no
longer exists in the code tree, so hand-written rows naming code that is gone
fail too.

What it reads:
  game/core/kernel/gamecontext.h      the providers (accessor, interface, name)
  game/core/state/standins/standins.h GameStandIns: its members and the two
                                      install lists (game state, local)
  game/core/state/**.cpp              the game state's own providers
  game/boot/**.cpp                    the drawn game's providers
  game/core/state/gamestate.cpp       kWorldSteps and the steps' members
  game/boot/localturn.cpp             kLocalSteps and their functions
  game/core/state/turnstandins.h      the turn's stand-ins
A stand-in or "none" says what it answers in one comment form, right above
its class or function (several comment lines may carry it):
  // Stand-in: <what it answers>. Replaced by: <subsystem>.
  // None: <what it answers>. Replaced by: <subsystem>.
and a turn stand-in says which side it will feed:
  // Stand-in (game state): ... / // Stand-in (local): ...
"Replaced by" may be left out of a none only.
"""
import argparse
import glob
import os
import re
import sys

MAP = "docs/ARCHITECTURE.md"
CONTEXT = "game/core/kernel/gamecontext.h"
STANDINS = "game/core/state/standins/standins.h"
STANDIN_DIRS = ("game/core/state/standins/", "game/boot/standin/")
GAMESTATE = "game/core/state/gamestate.cpp"
STATE_DIR = "game/core/state/"
BOOT_DIR = "game/boot/"
LOCALTURN = "game/boot/localturn.cpp"
TURNSTANDINS = "game/core/state/turnstandins.h"
TURNSTANDINS_CPP = "game/core/state/turnstandins.cpp"

# Where the code names of the map are looked for (tests are not the code
# the map describes).
CODE_DIRS = ("beastpost", "cmake", "data", "game", "helprun", "platform", "plugins", "scriptmachine", "setup",
             "tools", "tw3dlib", "twaudio", "twfile", "twlib", "bench", "fuzz")
SOURCE_EXT = (".h", ".hpp", ".cpp", ".c", ".inc")

BEGIN = re.compile(r"^<!-- generated: ([a-z-]+) -->$")
END = "<!-- end generated -->"
SECTION = "## Stand-ins"

IDENT = r"[A-Za-z_]\w*"
KEYWORDS = {"if", "for", "while", "switch", "return", "sizeof", "static_cast", "reinterpret_cast", "const_cast",
            "dynamic_cast", "alignof", "decltype", "new", "delete", "catch"}


class LedgerError(Exception):
    pass


# ---------------------------------------------------------------- reading

_TEXTS = {}


def read(root, rel):
    key = (root, rel)
    if key not in _TEXTS:
        _TEXTS[key] = _read(root, rel)
    return _TEXTS[key]


_STRIPPED = {}


def code_of(root, rel):
    """The file's text with its comments blanked (cached)."""
    key = (root, rel)
    if key not in _STRIPPED:
        _STRIPPED[key] = strip_comments(read(root, rel))
    return _STRIPPED[key]


def _read(root, rel):
    path = os.path.join(root, rel)
    if not os.path.isfile(path):
        raise LedgerError(f"{rel}: missing")
    with open(path, encoding="utf-8", errors="replace") as f:
        return f.read()


def source_files(root, prefix):
    out = []
    for dirpath, dirnames, filenames in os.walk(os.path.join(root, prefix)):
        dirnames.sort()
        for name in sorted(filenames):
            if name.endswith(SOURCE_EXT):
                out.append(os.path.relpath(os.path.join(dirpath, name), root).replace(os.sep, "/"))
    return out


def strip_comments(text):
    """The text with comments blanked (strings kept); lines and offsets stay."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if c == "/" and i + 1 < n and text[i + 1] == "/":
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif c == "/" and i + 1 < n and text[i + 1] == "*":
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(text[i:j + 1])
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def line_of(text, offset):
    return text.count("\n", 0, offset) + 1


def matching_brace(text, open_at):
    depth = 0
    for i in range(open_at, len(text)):
        if text[i] == "{":
            depth += 1
        elif text[i] == "}":
            depth -= 1
            if depth == 0:
                return i
    raise LedgerError("unbalanced braces")


def comment_above(lines, index):
    """The comment lines right above line `index` (0-based), joined."""
    block = []
    i = index - 1
    while i >= 0 and lines[i].strip().startswith("//"):
        text = lines[i].strip()[2:].strip()
        if text.startswith("----"):
            break
        block.insert(0, text)
        i -= 1
    return " ".join(block)


NOTE = re.compile(r"(?:^|(?<=[.;:] ))(Stand-in|None)(?: \((game state|local)\))?: ")


def parse_note(comment):
    """(kind, side, what, replaced by) of a structured comment, or None."""
    m = NOTE.search(comment)
    if not m:
        return None
    rest = comment[m.end():].strip()
    what, _, replaced = rest.partition("Replaced by:")
    return {"kind": "stand-in" if m.group(1) == "Stand-in" else "none", "side": m.group(2),
            "what": what.strip().rstrip("."), "replaced": replaced.strip().rstrip(".")}


# ---------------------------------------------------------------- the code

class Classes:
    """Every class of game/ with its bases, file and structured note."""

    DECL = re.compile(r"^[ \t]*(?:class|struct)\s+(" + IDENT + r")(?:\s+final)?\s*(?::\s*([^{;]*))?\{", re.M)

    def __init__(self, root):
        self.byname = {}
        for rel in source_files(root, "game"):
            text = read(root, rel)
            code = strip_comments(text)
            lines = text.split("\n")
            for m in self.DECL.finditer(code):
                name = m.group(1)
                bases = []
                for base in (m.group(2) or "").split(","):
                    words = re.findall(IDENT, base.replace("public", "").replace("virtual", ""))
                    if words:
                        bases.append(words[-1])
                line = line_of(code, m.start())
                note = parse_note(comment_above(lines, line - 1))
                entry = {"name": name, "bases": bases, "file": rel, "note": note}
                # A definition in a header is the one to name.
                if name not in self.byname or (rel.endswith(".h") and not self.byname[name]["file"].endswith(".h")):
                    self.byname[name] = entry

    def derives(self, name, base):
        seen = set()
        todo = [name]
        while todo:
            n = todo.pop()
            if n == base:
                return True
            if n in seen or n not in self.byname:
                continue
            seen.add(n)
            todo.extend(self.byname[n]["bases"])
        return False

    def implementers(self, iface):
        return sorted(n for n in self.byname if n != iface and self.derives(n, iface))


def parse_context(root):
    text = read(root, CONTEXT)
    found = re.findall(r"^\s*(" + IDENT + r")& (" + IDENT + r")\(\) const \{ return Need\(\w+, \"([^\"]*)\"\)",
                       text, re.M)
    if not found:
        raise LedgerError(f"{CONTEXT}: no providers found")
    providers = []
    for iface, accessor, label in found:
        name = re.sub(r"\s*\(" + iface + r"\)$", "", label)
        providers.append({"iface": iface, "accessor": accessor, "name": name})
    return providers


def function_body(code, pattern):
    m = re.search(pattern, code, re.M)
    if not m:
        return None
    open_at = code.index("{", m.end() - 1)
    return code[open_at + 1:matching_brace(code, open_at)]


FUNCTION = re.compile(r"^([ \t]*)[A-Za-z_~][^;{}\n()]*?\b((?:" + IDENT + r"::)*~?" + IDENT + r")\s*\([^;{}]*\)[^;{}]*\{",
                      re.M)
TYPE = re.compile(r"^[ \t]*(?:class|struct)\s+(" + IDENT + r")\b[^;{}]*\{", re.M)


_SPANS = {}


def _spans(code):
    """(start, end, name) of every function definition and every class body of `code`."""
    key = hash(code)
    if key not in _SPANS:
        functions, types = [], []
        for m in FUNCTION.finditer(code):
            name = m.group(2)
            if name.split("::")[-1] in KEYWORDS or name in ("else", "do", "try"):
                continue
            functions.append((m.start(), matching_brace(code, m.end() - 1), name, bool(m.group(1))))
        for t in TYPE.finditer(code):
            types.append((t.start(), matching_brace(code, t.end() - 1), t.group(1)))
        _SPANS[key] = (functions, types)
    return _SPANS[key]


def enclosing_function(code, offset):
    """The qualified name of the function whose definition holds `offset`
    (a member defined in its class's body is named with its class)."""
    functions, types = _spans(code)
    inside = [f for f in functions if f[0] <= offset <= f[1]]
    if not inside:
        return None
    start, _, name, indented = max(inside)
    if indented and "::" not in name:
        owners = [t for t in types if t[0] <= start <= t[1]]
        if owners:
            name = f"{max(owners)[2]}::{name}"
    return name


def parse_standins(root, classes):
    text = strip_comments(read(root, STANDINS))
    body = function_body(text, r"^struct GameStandIns\s*\{")
    if body is None:
        raise LedgerError(f"{STANDINS}: no GameStandIns")
    members = dict((name, kind) for kind, name in re.findall(r"^\s*(" + IDENT + r")\s+(" + IDENT + r");", body, re.M))
    sides = {}
    for side, fn in (("game state", "InstallGameState"), ("local", "InstallLocal")):
        install = function_body(body, r"void " + fn + r"\(GameContext& \w+\)\s*\{")
        if install is None:
            raise LedgerError(f"{STANDINS}: GameStandIns has no {fn}")
        for member in re.findall(r"Install\(&(" + IDENT + r")\)", install):
            if member not in members:
                raise LedgerError(f"{STANDINS}: {fn} installs {member}, which GameStandIns does not hold")
            sides[members[member]] = side
    return members, sides


def all_game_code(root):
    return "\n".join(code_of(root, rel) for rel in source_files(root, "game"))


INSTALL = re.compile(r"Install\(\s*static_cast<(" + IDENT + r")\*>\(\s*([^;]*?)\)\s*\)\s*;")


def resolve_install(root, classes, iface, expr, code, offset, rel, ifaces=()):
    candidates = classes.implementers(iface) if iface else sorted(
        set(c for i in ifaces for c in classes.implementers(i)))
    if expr.strip() == "this":
        owner = (enclosing_function(code, offset) or "").split("::")
        if len(owner) >= 2 and owner[-2] in candidates:
            return owner[-2]
    else:
        last = re.findall(IDENT, expr)
        if last and candidates:
            name = last[-1]
            decl = re.compile(r"\b(" + "|".join(map(re.escape, candidates)) + r")\s*[&*]?\s+" + re.escape(name) +
                              r"\s*[;{(=\[]")
            hits = set(m.group(1) for m in decl.finditer(all_game_code(root)))
            if len(hits) == 1:
                return hits.pop()
    if iface is None:
        return None  # some other Install: not a provider of the context
    raise LedgerError(f"{rel}:{line_of(code, offset)}: cannot tell which {iface} `{expr.strip()}` is")


PLAIN_INSTALL = re.compile(r"\bInstall\(\s*(&[\w.>()-]+|this)\s*\)\s*;")


def parse_installs(root, classes, prefix, ifaces):
    """(interface, class, function) for each install under `prefix`, in file order."""
    out = []
    for rel in source_files(root, prefix):
        if not rel.endswith(".cpp"):
            continue
        code = code_of(root, rel)
        found = [(m.start(), m.group(1), m.group(2)) for m in INSTALL.finditer(code)]
        found += [(m.start(), None, m.group(1)) for m in PLAIN_INSTALL.finditer(code)]
        for start, iface, expr in sorted(found, key=lambda f: f[0]):
            cls = resolve_install(root, classes, iface, expr, code, start, rel, ifaces)
            if cls is None:
                continue
            if iface is None:
                matching = [i for i in ifaces if classes.derives(cls, i)]
                if len(matching) != 1:
                    continue
                iface = matching[0]
            out.append((iface, cls, enclosing_function(code, start) or ""))
    return out


def parse_turn_standins(root):
    text = read(root, TURNSTANDINS)
    lines = text.split("\n")
    code = strip_comments(text)
    ns = re.search(r"namespace turnstandin\s*\{", code)
    if not ns:
        raise LedgerError(f"{TURNSTANDINS}: no namespace turnstandin")
    body_end = matching_brace(code, ns.end() - 1)
    out = {}
    for m in re.finditer(r"^[ \t]*[\w:<>*& ]+?\b(" + IDENT + r")\s*\(([^;{]*)\)\s*;", code[:body_end], re.M):
        if m.start() < ns.end():
            continue
        index = line_of(code, m.start()) - 1
        trailing = lines[index].split("//", 1)[1].strip() if "//" in lines[index] else ""
        note = parse_note(trailing) if trailing else None
        if note is None:
            note = parse_note(comment_above(lines, index))
        out[m.group(1)] = {"name": m.group(1), "note": note, "line": index + 1}
    return out


CHAIN = re.compile(r"(?<![\w.>:])(::)?(" + IDENT + r"(?:::" + IDENT + r")*)")


def calls_in(body):
    """The call chains of a function body, in order: `a::b()`, `x.y().z()`."""
    out = []
    i = 0
    while True:
        m = CHAIN.search(body, i)
        if not m:
            break
        j = m.end()
        text = (m.group(1) or "") + m.group(2)
        called = False
        inner = []
        while True:
            if j < len(body) and body[j] == "(":
                depth, k = 0, j
                while k < len(body):
                    depth += {"(": 1, ")": -1}.get(body[k], 0)
                    if depth == 0:
                        break
                    k += 1
                out_args = body[j + 1:k]
                text += "()"
                called = True
                j = k + 1
                # Calls inside the arguments count too.
                inner.extend(calls_in(out_args))
            nxt = re.match(r"\s*(\.|->)\s*(" + IDENT + r")", body[j:])
            if nxt:
                text += "." + nxt.group(2)
                j += nxt.end()
                continue
            break
        head = m.group(2).split("::")[0]
        if called and head not in KEYWORDS and text.endswith("()"):
            out.append(text)
        out.extend(inner)
        i = max(j, m.end())
    seen = []
    for c in out:
        if c not in seen:
            seen.append(c)
    return seen


# ---------------------------------------------------------------- the model

class Ledger:
    def __init__(self, root):
        self.root = root
        self.classes = Classes(root)
        self.providers = parse_context(root)
        self.by_accessor = {p["accessor"]: p for p in self.providers}
        self.by_iface = {p["iface"]: p for p in self.providers}
        self.members, self.sides = parse_standins(root, self.classes)
        self.turn = parse_turn_standins(root)
        self.errors = []
        self._providers()
        self._turn_callers()

    def iface_of(self, cls):
        ifaces = [p["iface"] for p in self.providers if self.classes.derives(cls, p["iface"])]
        if len(ifaces) != 1:
            raise LedgerError(f"{cls}: stands in for {len(ifaces)} providers ({', '.join(ifaces) or 'none'})")
        return ifaces[0]

    def standin_bases(self, cls):
        out = []
        todo = list(self.classes.byname.get(cls, {}).get("bases", []))
        while todo:
            base = todo.pop(0)
            entry = self.classes.byname.get(base)
            if entry is None or base in self.by_iface:
                continue
            if entry["note"] or entry["file"].startswith(STANDIN_DIRS):
                out.append(base)
            todo.extend(entry["bases"])
        return out

    def kind(self, cls):
        entry = self.classes.byname.get(cls)
        if entry and entry["note"]:
            if entry["note"]["kind"] == "stand-in" and not entry["note"]["replaced"]:
                self.errors.append(f"{entry['file']}: the stand-in {cls} does not say what replaces it "
                                   f"(`Replaced by: <subsystem>.`)")
            return entry["note"]["kind"]
        if entry and entry["file"].startswith(STANDIN_DIRS):
            self.errors.append(f"{entry['file']}: {cls} has no `// Stand-in: ... Replaced by: ...` "
                               f"or `// None: ...` comment above its class")
            return "stand-in"
        return "real"

    def _providers(self):
        for p in self.providers:
            p.update({"side": None, "state": None, "state_via": None, "drawn": [], "header": None})
        for cls, side in self.sides.items():
            iface = self.iface_of(cls)
            self.by_iface[iface].update({"side": side, "state": cls})
        for iface, cls, fn in parse_installs(self.root, self.classes, STATE_DIR, list(self.by_iface)):
            if iface in self.by_iface:
                self.by_iface[iface].update({"state": cls})
                # A provider with no stand-in left feeds what the game state's own feeds.
                self.by_iface[iface]["side"] = self.by_iface[iface]["side"] or "game state"
        standin_types = set(self.members.values())
        for iface, cls, fn in parse_installs(self.root, self.classes, BOOT_DIR, list(self.by_iface)):
            p = self.by_iface.get(iface)
            if p is None or cls in standin_types:
                continue  # a none put back when its owner goes
            if all(c != cls for c, _ in p["drawn"]):
                p["drawn"].append((cls, fn))
            p["side"] = p["side"] or "local"
        for p in self.providers:
            entry = self.classes.byname.get(p["iface"])
            if entry is None:
                raise LedgerError(f"{CONTEXT}: the provider {p['iface']} has no class")
            p["header"] = entry["file"]
            if p["state"] is None:
                self.errors.append(f"{CONTEXT}: nothing installs {p['iface']} (GameStandIns has no stand-in of it)")
            else:
                self.kind(p["state"])
            for cls, _ in p["drawn"]:
                self.kind(cls)

    def _turn_callers(self):
        for s in self.turn.values():
            s["callers"] = []
        pattern = re.compile(r"turnstandin::(" + IDENT + r")\s*\(")
        for rel in source_files(self.root, "game"):
            if rel in (TURNSTANDINS, TURNSTANDINS_CPP):
                continue
            code = code_of(self.root, rel)
            for m in pattern.finditer(code):
                name = m.group(1)
                if name not in self.turn:
                    self.errors.append(f"{rel}:{line_of(code, m.start())}: turnstandin::{name} is not declared "
                                       f"in {TURNSTANDINS}")
                    continue
                fn = enclosing_function(code, m.start()) or os.path.basename(rel)
                where = f"`{fn}` ({os.path.basename(rel)})"
                if where not in self.turn[name]["callers"]:
                    self.turn[name]["callers"].append(where)
        for s in self.turn.values():
            if s["callers"]:
                note = s["note"]
                if note is None or note["kind"] != "stand-in" or not note["side"] or not note["replaced"]:
                    self.errors.append(f"{TURNSTANDINS}:{s['line']}: turnstandin::{s['name']} has no "
                                       f"`// Stand-in (game state|local): ... Replaced by: ...` comment")

    # ---- a call, as a row shows it: what it is and which subsystem fills it
    def describe(self, call, owner=None):
        bare = call[:-2] if call.endswith("()") else call
        if bare.startswith("turnstandin::"):
            s = self.turn.get(bare.split("::", 1)[1])
            return f"stand-in `{bare}`", (s["note"]["replaced"] if s and s["note"] else "")
        m = re.search(r"Context\(\)\.(" + IDENT + r")\(\)\.(" + IDENT + r")", call)
        if m and m.group(1) in self.by_accessor:
            p = self.by_accessor[m.group(1)]
            # The drawn game's own, where it installs one, is what runs there.
            cls = p["drawn"][0][0] if p["drawn"] else p["state"]
            kind = self.kind(cls) if cls else "real"
            filled = ""
            if kind != "real":
                note = self.classes.byname[cls]["note"]
                filled = note["replaced"] if note else ""
            return f"provider `{p['iface']}::{m.group(2)}` ({kind if kind != 'real' else 'real'}: `{cls}`)", filled
        if owner and re.match(owner[0] + r"\.", bare) and "(" not in bare:
            bare = owner[1] + "::" + bare.split(".", 1)[1]
        return f"`{bare.lstrip(':')}`", ""


# ---------------------------------------------------------------- the tables

def cell(text):
    return text.replace("|", "\\|") if text else "—"


def table(head, rows):
    out = ["| " + " | ".join(head) + " |", "|" + "---|" * len(head)]
    out.extend("| " + " | ".join(cell(c) for c in r) + " |" for r in rows)
    return out


def row_calls(ledger, body, owner=None, members=None):
    parts, filled = [], []
    for call in calls_in(body):
        # The local steps reach the game state through S(game): its plain
        # questions (paused, networked) are conditions, not calls of a step.
        if call.startswith("S(") and "Context()" not in call:
            continue
        head = re.match(IDENT + r"(?=\.)", call)
        if members and head and head.group(0) in members:
            # A member of the game state: named by its class.
            call = members[head.group(0)] + "::" + call[head.end() + 1:]
        text, by = ledger.describe(call, owner)
        if text in parts:
            continue
        parts.append(text)
        if by and by not in filled:
            filled.append(by)
    real = [p for p in parts if p.startswith("`")]
    rest = [p for p in parts if not p.startswith("`")]
    now = []
    if real:
        now.append("real: " + ", ".join(real))
    now.extend(rest)
    return "; ".join(now) or "nothing", "; ".join(filled)


def state_members(ledger):
    """The game state's members by name: their class (from gamestate.h)."""
    header = GAMESTATE[:-len(".cpp")] + ".h"
    if not os.path.isfile(os.path.join(ledger.root, header)):
        return {}
    found = re.findall(r"^\s*(" + IDENT + r")\s+(" + IDENT + r")\s*(?:;|\{[^;]*\};|=[^;]*;)", code_of(ledger.root, header),
                       re.M)
    return {name: kind for kind, name in found if kind not in ("return", "using", "class", "struct", "friend")}


def steps_table(ledger):
    members = state_members(ledger)
    code = strip_comments(read(ledger.root, GAMESTATE))
    steps = re.findall(r"\{\s*(\d+)\s*,\s*\"([^\"]*)\"\s*,\s*&GameState::(" + IDENT + r")\s*\}", code)
    if not steps:
        raise LedgerError(f"{GAMESTATE}: no kWorldSteps")
    state_code = "".join(code_of(ledger.root, rel) + "\n"
                         for rel in source_files(ledger.root, STATE_DIR) if rel.endswith(".cpp"))
    rows = []
    for number, _, member in steps:
        body = function_body(state_code, r"^void GameState::" + member + r"\(\)\s*(?:const\s*)?\{")
        if body is None:
            raise LedgerError(f"{GAMESTATE}: step {number}'s GameState::{member} has no definition")
        now, filled = row_calls(ledger, body, members=members)
        rows.append([number, f"`{member}`", now, filled])
    return table(["#", "step (member of `GameState`)", "calls now", "filled by"], rows)


def local_steps_table(ledger):
    code = strip_comments(read(ledger.root, LOCALTURN))
    steps = re.findall(r"\{\s*\"([^\"]*)\"\s*,\s*&(" + IDENT + r")\s*,\s*(true|false)\s*\}", code)
    if not steps:
        raise LedgerError(f"{LOCALTURN}: no kLocalSteps")
    rows = []
    for i, (name, fn, paused) in enumerate(steps, 1):
        m = re.search(r"^void " + fn + r"\(GGame&\s*(" + IDENT + r")?\)\s*\{", code, re.M)
        if not m:
            raise LedgerError(f"{LOCALTURN}: the local step {name} has no function {fn}")
        body = code[m.end():matching_brace(code, m.end() - 1)]
        now, filled = row_calls(ledger, body, (m.group(1), "GGame") if m.group(1) else None)
        rows.append([str(i), f"{name} (`{fn}`)", "yes" if paused == "true" else "no", now, filled])
    return table(["#", "step", "while paused", "calls now", "filled by"], rows)


def where(ledger, cls):
    entry = ledger.classes.byname.get(cls)
    return f"`{cls}` (`{entry['file']}`)" if entry else f"`{cls}`"


def note_text(ledger, cls):
    entry = ledger.classes.byname.get(cls)
    note = entry["note"] if entry else None
    return (note["what"], note["replaced"]) if note else ("", "")


def providers_table(ledger):
    rows = []
    order = sorted(ledger.providers, key=lambda p: (p["side"] != "game state", ledger.providers.index(p)))
    for p in order:
        cls = p["state"]
        kind = ledger.kind(cls) if cls else ""
        state = f"{kind}: {where(ledger, cls)}" if cls else ""
        answers, replaced = note_text(ledger, cls) if kind != "real" else ("", "")
        if kind == "real":
            # A real provider may leave the rest of its answers to a stand-in it derives from.
            for base in ledger.standin_bases(cls):
                state += f", the rest from `{base}`"
                answers, replaced = note_text(ledger, base)
            covered = [t for t, side in ledger.sides.items() if side and ledger.iface_of(t) == p["iface"]]
            for none in covered:
                if none != cls and none not in ledger.standin_bases(cls):
                    state += f" (over `{none}`, kept for tests of one module)"
        drawn = []
        for dcls, fn in p["drawn"]:
            dkind = ledger.kind(dcls)
            text = f"{dkind}: {where(ledger, dcls)}"
            if fn and fn.split("::")[-1] != fn.split("::")[0] and "::" in fn:
                text += f" in `{fn}`"
            drawn.append(text)
            if dkind != "real":
                what, by = note_text(ledger, dcls)
                answers = "; ".join(x for x in (answers, f"`{dcls}`: {what}" if what else "") if x)
                replaced = by or replaced
        rows.append([f"{p['name']} (`{p['iface']}`)", f"`{os.path.basename(p['header'])}`", p["side"] or "",
                     state, "; ".join(drawn), answers, replaced])
    return table(["provider", "interface", "feeds", "installed by the game state", "the drawn game installs",
                  "the stand-in answers", "replaced by"], rows)


def turn_standins_table(ledger):
    rows = []
    for s in ledger.turn.values():
        if not s["callers"] or s["note"] is None:
            continue
        n = s["note"]
        rows.append([f"`turnstandin::{s['name']}`", n["side"] or "", n["what"], n["replaced"],
                     ", ".join(s["callers"])])
    return table(["stand-in", "feeds", "does", "replaced by", "called by"], rows)


TABLES = {"steps": steps_table, "local-steps": local_steps_table, "providers": providers_table,
          "turn-standins": turn_standins_table}


def generate(ledger, text):
    """The map with every generated table rewritten; and per table (old, new) rows."""
    lines = text.split("\n")
    out, diffs, seen = [], {}, set()
    i = 0
    while i < len(lines):
        m = BEGIN.match(lines[i])
        out.append(lines[i])
        i += 1
        if not m:
            continue
        name = m.group(1)
        if name not in TABLES:
            raise LedgerError(f"{MAP}: unknown generated table `{name}`")
        old = []
        while i < len(lines) and lines[i] != END and not BEGIN.match(lines[i]):
            old.append(lines[i])
            i += 1
        if i == len(lines) or lines[i] != END:
            raise LedgerError(f"{MAP}: the generated table `{name}` has no `{END}`")
        new = TABLES[name](ledger)
        diffs[name] = (old, new)
        seen.add(name)
        out.extend(new)
        out.append(END)
        i += 1
    for name in TABLES:
        if name not in seen:
            raise LedgerError(f"{MAP}: no `<!-- generated: {name} -->` table")
    return "\n".join(out), diffs


# ---------------------------------------------------------------- the names

class CodeNames:
    def __init__(self, root):
        self.root = root
        self.words = set()
        self.file_words = {}
        self.owners = {}  # class, struct, namespace or enum name -> files
        for top in CODE_DIRS:
            for dirpath, dirnames, filenames in os.walk(os.path.join(root, top)):
                dirnames.sort()
                for name in filenames:
                    rel = os.path.relpath(os.path.join(dirpath, name), root).replace(os.sep, "/")
                    if rel.startswith("tools/ledger/"):
                        continue  # its own words are not the code's
                    if name.endswith(SOURCE_EXT):
                        text = code_of(root, rel)
                    elif top == "data" or name.endswith((".txt", ".cmake", ".py")):
                        text = read(root, rel)
                    else:
                        continue
                    words = set(re.findall(IDENT, text))
                    self.words |= words
                    self.file_words[rel] = (words, text)
                    for owner in re.findall(r"\b(?:class|struct|namespace|enum(?:\s+class)?)\s+(" + IDENT + r")",
                                            text):
                        self.owners.setdefault(owner, set()).add(rel)
        self.pairs = set()
        for _, text in self.file_words.values():
            self.pairs.update(re.findall(r"\b(" + IDENT + r")::(~?" + IDENT + r")", text))
        self.turn = set()
        if os.path.isfile(os.path.join(root, TURNSTANDINS)):
            self.turn = set(parse_turn_standins(root))

    def path_exists(self, name):
        name = name.rstrip("/")
        if "/" in name:
            return bool(glob.glob(os.path.join(self.root, name)))
        return any(glob.fnmatch.fnmatch(os.path.basename(rel), name) for rel in self.file_words) or any(
            glob.glob(os.path.join(self.root, top, "**", name), recursive=True) for top in CODE_DIRS)

    def name_exists(self, name):
        # `a::b().c->d()`: every name is in the code, and each `Owner::member`
        # pair is written so in the code or is a member of the class, struct,
        # namespace or enum of that name.
        segments = [s for s in re.split(r"\.|->", name.replace("()", "")) if s]
        for segment in segments:
            parts = [p for p in segment.split("::") if p]
            if not parts:
                continue
            if parts[0] == "turnstandin" and len(parts) == 2:
                if parts[1] not in self.turn:
                    return False
                continue
            if any(p.lstrip("~") not in self.words for p in parts):
                return False
            for owner, member in zip(parts, parts[1:]):
                if (owner, member) in self.pairs:
                    continue
                if not any(member.lstrip("~") in self.file_words[f][0] for f in self.owners.get(owner, ())):
                    return False
        return True


# Columns that name what replaces a stand-in (checked for nothing: it is to come).
FUTURE_COLUMNS = ("in place of", "replaced by", "filled by")
PATH = re.compile(r"^[\w.*-]+(/[\w.*-]+)*/?$")
NAME = re.compile(r"^(::)?" + IDENT + r"(\(\))?((::|\.|->)~?" + IDENT + r"(\(\))?)*$")


def stale_names(root, text):
    """The backticked code names of the stand-in sections that the code does not have."""
    names = CodeNames(root)
    lines = text.split("\n")
    inside = False
    header = None
    out = []
    for number, line in enumerate(lines, 1):
        if line.startswith("## "):
            inside = line.startswith(SECTION)
        if not inside:
            continue
        if line.startswith("|") and not line.startswith("|---"):
            cells = re.split(r"(?<!\\)\|", line.strip())[1:-1]
            if cells and cells[0].strip() in ("stand-in", "provider", "#"):
                header = [c.strip() for c in cells]
            elif header and header[-1] in FUTURE_COLUMNS and len(cells) == len(header):
                # The last column names what will replace the stand-in: code that does not exist yet.
                line = "|".join(cells[:-1])
        else:
            header = header if line.startswith("|") else None
        for token in re.findall(r"`([^`\n]+)`", line):
            token = token.strip()
            looks_path = "/" in token or re.search(r"\.(h|cpp|\*|txt|py|cmake)$", token)
            if looks_path and PATH.match(token):
                if not names.path_exists(token):
                    out.append(f"{MAP}:{number}: `{token}`: no such file or folder")
            elif NAME.match(token) and not re.match(r"^\d", token):
                if not names.name_exists(token):
                    out.append(f"{MAP}:{number}: `{token}`: not in the code")
    return out


# ---------------------------------------------------------------- main

def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
    parser.add_argument("--check", action="store_true", help="write nothing; fail when the map differs")
    args = parser.parse_args(argv)
    root = os.path.abspath(args.root)
    try:
        ledger = Ledger(root)
        text = read(root, MAP)
        new_text, diffs = generate(ledger, text)
    except LedgerError as e:
        print(f"ledger: {e}")
        return 1
    findings = list(ledger.errors)
    if args.check:
        for name, (old, new) in diffs.items():
            for row in old:
                if row not in new:
                    findings.append(f"{MAP}: table `{name}`: the map has a row the code does not: {row}")
            for row in new:
                if row not in old:
                    findings.append(f"{MAP}: table `{name}`: the code has a row the map does not: {row}")
            if not any(f"table `{name}`" in f for f in findings) and old != new:
                findings.append(f"{MAP}: table `{name}`: the rows are in another order than the code's")
        findings.extend(stale_names(root, text))
    else:
        if new_text != text:
            with open(os.path.join(root, MAP), "w", encoding="utf-8") as f:
                f.write(new_text)
        findings.extend(stale_names(root, new_text))
    for f in findings:
        print(f)
    print(f"ledger: {len(findings)} findings" + ("" if args.check else f"; {MAP} written"))
    if findings and not args.check:
        print("ledger: regenerate with: python3 tools/ledger/ledger.py")
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
