/*
 * Interprets command scripts line by line. A run splits the text into lines, ParseLine cuts each
 * into tokens, Classify turns a token into a command id, a variable or plain text, ReadArguments
 * fills the shared argument record as the command's letters ask, and Execute acts on it or passes
 * it to the caller's handler or the engine hooks. Condition results sit on a small stack in each
 * object, and its top decides whether commands take effect. Resource slots and hooks are global,
 * so the hooks must be installed before a script loads images or opens the screen.
 */
#include "twlib/script/twscript.h"

#include <charconv>
#include <cstdio>
#include <cstring>

#include "platform/win/file.h"

namespace {

// Row order is tied to the command ids: Classify answers row + 1, so LOAD_DATA in row 19 (counted
// from 0) gets id 20, which must equal kTWLoadData. A new keyword needs the same place in the
// enumeration, and kBuiltInCount must grow with it.
const TWScriptCommand kBuiltIn[] = {
    {"OPEN_SCREEN", "NNNN"},
    {"BUILD_ALL_MNT_TEXTURE", "N"},
    {"D3D_SETUP", "N"},
    {"SWAP_TEXTURE_AGP_VS_LOCAL", "N"},
    {"MNT_NAME", "A"},
    {"USE_LOW_TEXTURE", "N"},
    {"SHOW_DEBUG_INFO", "N"},
    {"SET_AGP_MEM", "N"},
    {"SET_VRAM_MEM", "N"},
    {"USE_SMALL_BUMP", "N"},
    {"USE_WIREFRAME", "N"},
    {"SET_VANISH_OBJECT_DIST", "N"},
    {"ALLOC_MOUSE_SURFACE", "N"},
    {"OPEN_KEYBOARD", "A"},
    {"OPEN_MOUSE", "A"},
    {"OPEN_SOUND", "A"},
    {"LOAD_BMP", "AN"},
    {"LOAD_SPRITES_DEPTH", "ANN"},
    {"LOAD_SPRITES", "AN"},
    {"LOAD_DATA", "AN"},
    {"LOAD_FONT_DEPTH", "AN"},
    {"LOAD_FONT", "AN"},
    {"SET_TRANSPARENCY", "NNN"},
    {"SLONG", "A"},
    {"FLOAT", "A"},
    {"CBYTE", "A"},
    {"IF", "AAA"},
    {"ENDIF", ""},
    {"REM", ""},
    {"***VAR", ""},
    {nullptr, nullptr},
};
constexpr int32_t kBuiltInCount = 30;

// EvaluateIf switches on the position in this list, where 0 and 1 both mean equal and 2 and 3 both
// mean unequal, so reordering it changes the comparisons.
const char* const kOperators[] = {"=", "==", "<>", "!=", "<", ">", "<=", ">="};

struct Predefined {
  const char* name;
  int32_t value;
};
// MAX_DEPTH: the largest depth the screen offers (always 32).
constexpr Predefined kPredefined[] = {
    {"MAX_DEPTH", 32}, {"TW_OK", 0}, {"TW_FAIL", 2}, {"TW_ERROR", 3}, {"TW_NO_MEMORY", 4}};

TWScriptEngineHooks g_hooks;
TWScriptResource g_slots[kTWScriptResourceSlots];

template <class Ch>
bool IsWhite(Ch c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}
template <class Ch>
bool IsOperatorChar(Ch c) {
  return c == '=' || c == '!' || c == '<' || c == '>';
}
template <class Ch>
bool IsSeparator(Ch c) {
  return c == ',' || c == '(' || c == ')' || c == ':';
}
template <class Ch>
Ch Upper(Ch c) {
  return c >= 'a' && c <= 'z' ? static_cast<Ch>(c - 'a' + 'A') : c;
}

// Narrow form of a text (characters above 255 become '?').
template <class Ch>
std::string Narrow(const std::basic_string<Ch>& text) {
  std::string out;
  out.reserve(text.size());
  for (Ch c : text) out.push_back(static_cast<uint32_t>(c) < 256 ? static_cast<char>(c) : '?');
  return out;
}
template <class Ch>
std::basic_string<Ch> Widen(const char* text) {
  std::basic_string<Ch> out;
  // Going through unsigned char stops sign extension in the wide build: byte 0xE9 becomes 0x00E9
  // and not 0xFFE9.
  for (const char* c = text; *c != 0; ++c) out.push_back(static_cast<Ch>(static_cast<unsigned char>(*c)));
  return out;
}

// The C library's atoi and atof, without the locale: leading white space,
// a sign, the longest number; 0 when there is none. Integers saturate.
int32_t ReadInt(const std::string& s) {
  std::size_t i = 0;
  while (i < s.size() && IsWhite(s[i])) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  int64_t v = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
    v = v * 10 + (s[i++] - '0');
    // Capping after each digit keeps v * 10 well inside 64 bits however long the number is, and
    // leaves just enough to form INT32_MIN: "-9999999999" gives -2147483648, while without the
    // sign the test below lowers it to 2147483647.
    if (v > 0x80000000LL) v = 0x80000000LL;
  }
  if (negative) v = -v;
  if (v > INT32_MAX) v = INT32_MAX;
  return static_cast<int32_t>(v);
}

float ReadFloat(const std::string& s) {
  std::size_t i = 0;
  while (i < s.size() && IsWhite(s[i])) ++i;
  // from_chars takes a minus sign but no plus sign, so a plus is stepped over here.
  if (i < s.size() && s[i] == '+') ++i;
  float v = 0.0f;
  const auto r = std::from_chars(s.data() + i, s.data() + s.size(), v);
  // A number outside the range of float also reports an error and reads as 0.
  return r.ec == std::errc() ? v : 0.0f;
}

template <class Ch>
void Cut(std::basic_string<Ch>* text) {
  if (text->size() > kTWScriptTextSlot) text->resize(kTWScriptTextSlot);
}

template <class Ch>
TWScriptArgsT<char> NarrowArgs(const TWScriptArgsT<Ch>& args) {
  TWScriptArgsT<char> out;
  for (int i = 0; i < kTWScriptMaxArgs; ++i) {
    out.Text[i] = Narrow(args.Text[i]);
    out.Number[i] = args.Number[i];
    out.Float[i] = args.Float[i];
  }
  return out;
}

}  // namespace

const TWScriptCommand* TWScriptBuiltInTable() { return kBuiltIn; }
// The set is copied whole: a second call replaces every entry, and those it leaves null go back to
// the default behaviour.
void TWScriptSetEngineHooks(const TWScriptEngineHooks& hooks) { g_hooks = hooks; }

TWScriptResource& TWScriptResourceSlot(int32_t slot) {
  // An index out of range answers slot 0, so a caller that writes through the reference must check
  // the index first.
  return g_slots[slot >= 0 && slot < kTWScriptResourceSlots ? slot : 0];
}

// For raw data the stored address points into the slot's own vector, so it holds only until that
// slot is loaded again; bind again after such a load. An empty slot stores null, while a row whose
// slot is outside 0 to 99 leaves its pointer as it was.
void TWScriptResourcesBind(const TWScriptResourceBinding* table) {
  for (const TWScriptResourceBinding* row = table; row != nullptr && row->address != nullptr; ++row) {
    if (row->slot < 0 || row->slot >= kTWScriptResourceSlots) continue;
    TWScriptResource& r = g_slots[row->slot];
    *row->address = r.kind == 1 ? static_cast<void*>(r.data.data()) : r.object;
  }
}

std::string TWScriptFormatSignature(const TWScriptCommand& row) {
  std::string out = row.name != nullptr ? row.name : "";
  out += "(";
  bool any = false;
  for (int i = 0; i < kTWScriptMaxArgs && row.letters != nullptr && row.letters[i] != 0 && row.letters[i] != ' '; ++i) {
    switch (row.letters[i]) {
      case 'N': out += "%d, "; break;
      case 'F': out += "%f, "; break;
      case 'A': out += "%s, "; break;
      case 'L': out += "\"%s\", "; break;
      // An unknown letter adds no text and must not set the flag, because the trim below removes
      // two characters that only a known letter appends. "AN" builds "%s, %d, " and ends as "%s,
      // %d".
      default: continue;
    }
    any = true;
  }
  if (any) out.resize(out.size() - 2);
  out += ")\n";
  return out;
}

std::u16string TWScriptDecodeWide(const std::vector<uint8_t>& bytes) {
  std::size_t i = 0;
  bool bigEndian = false;
  if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
    i = 2;
  } else if (bytes.size() >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) {
    i = 2;
    bigEndian = true;
  }
  std::u16string out;
  out.reserve(bytes.size() / 2);
  // The bound drops an odd last byte. After the mark FE FF the bytes 00 41 give 0x0041; without a
  // mark 41 00 gives the same.
  for (; i + 1 < bytes.size(); i += 2) {
    const uint16_t a = bytes[i], b = bytes[i + 1];
    out.push_back(static_cast<char16_t>(bigEndian ? (a << 8) | b : (b << 8) | a));
  }
  return out;
}

template <class Ch>
TWScriptArgsT<Ch>& TWScriptT<Ch>::Arguments() {
  // One record per character type, reused by every statement. Positions a statement does not fill
  // keep older values, and a script run from inside a handler overwrites it, so a handler must
  // take what it needs before starting one.
  static TWScriptArgsT<Ch> args;
  return args;
}

// Cuts the next token and leaves the cursor behind it. Quoted text keeps its case and may hold
// spaces and separators; a bare word is put in upper case, which lets it match the keywords.
// OPEN_SCREEN(640,480 gives OPEN_SCREEN, 640 and 480. The token can be empty: from "", or from a
// separator with no word directly before it.
template <class Ch>
typename TWScriptT<Ch>::Text TWScriptT<Ch>::ReadToken(Cursor& c, bool* quoted) {
  const Text& s = *c.line;
  Text token;
  *quoted = false;
  // A zero character ends the line just as a line feed does. The size test must come first, since
  // the cursor may stand one past the last character.
  auto atEnd = [&] { return c.pos >= s.size() || s[c.pos] == '\n' || s[c.pos] == 0; };
  while (!atEnd() && IsWhite(s[c.pos])) ++c.pos;
  if (atEnd()) {
    c.endOfLine = true;
    return token;
  }
  if (s[c.pos] == '"') {
    *quoted = true;
    ++c.pos;
    while (!atEnd() && s[c.pos] != '"') token.push_back(s[c.pos++]);
    if (!atEnd() && s[c.pos] == '"') {
      ++c.pos;
      while (!atEnd() && IsWhite(s[c.pos])) ++c.pos;
      if (!atEnd() && IsSeparator(s[c.pos])) ++c.pos;
    }
  } else if (IsOperatorChar(s[c.pos])) {
    token.push_back(s[c.pos++]);
    if (!atEnd() && (s[c.pos] == '=' || s[c.pos] == '>')) token.push_back(s[c.pos++]);
  } else {
    while (!atEnd()) {
      const Ch ch = s[c.pos];
      if (IsWhite(ch) || IsOperatorChar(ch)) break;
      ++c.pos;
      // A separator is consumed but not stored, while white space and operators are left for the
      // next call. So in A=1 the word stops before the sign, which then becomes a token of its
      // own.
      if (IsSeparator(ch)) break;
      token.push_back(Upper(ch));
    }
  }
  // Set as soon as nothing follows, so callers can notice a missing argument before reading it.
  // Trailing white space leaves it false; the next call then answers an empty token and sets it.
  if (atEnd()) c.endOfLine = true;
  Cut(&token);
  return token;
}

// Searches from the newest, so a later declaration hides an earlier one of the same name. The
// pointer reaches into variables_ and goes bad with the next Declare or Discard.
template <class Ch>
const typename TWScriptT<Ch>::Variable* TWScriptT<Ch>::FindVariable(const std::string& name) const {
  // Empty tokens do occur, and they must not match a variable declared with the name "".
  if (name.empty()) return nullptr;
  for (auto it = variables_.rbegin(); it != variables_.rend(); ++it)
    if (it->name == name) return &*it;
  return nullptr;
}

template <class Ch>
typename TWScriptT<Ch>::Variable* TWScriptT<Ch>::FindVariable(const std::string& name) {
  return const_cast<Variable*>(static_cast<const TWScriptT*>(this)->FindVariable(name));
}

// Answers 0 for plain text, the built-in id from 1, or -1 - row for the caller's table, so that
// its row 0 (-1) differs from 0 and row 2 is -3. Variables come last: one named like a command
// cannot be reached by that name. Quoted text is never a keyword or variable.
template <class Ch>
int32_t TWScriptT<Ch>::Classify(const Text& token, bool quoted) const {
  if (quoted) return 0;
  const std::string name = Narrow(token);
  auto caller = [&]() -> int32_t {
    for (int32_t i = 0; commands_ != nullptr && commands_[i].name != nullptr; ++i)
      if (name == commands_[i].name) return -1 - i;
    return 0;
  };
  if (callerFirst_) {
    if (const int32_t id = caller(); id != 0) return id;
  }
  for (int32_t i = 0; i < kBuiltInCount; ++i)
    if (name == kBuiltIn[i].name) return i + 1;
  if (const int32_t id = caller(); id != 0) return id;
  if (FindVariable(name) != nullptr) return kTWVarMarker;
  return 0;
}

// Fills the record from position first on, one token per letter. A variable is replaced by its
// value, but its type must fit the letter. The declaring commands use "A" too, so a second bare
// SLONG X fails, because X is by then a number variable.
template <class Ch>
TW_RETURN TWScriptT<Ch>::ReadArguments(Cursor& c, const char* letters, int first, Args& args) {
  const std::size_t letterCount = letters != nullptr ? std::strlen(letters) : 0;
  auto letterAt = [&](int i) { return static_cast<std::size_t>(i) < letterCount ? letters[i] : ' '; };
  int i = first;
  for (; i < kTWScriptMaxArgs; ++i) {
    const char letter = letterAt(i);
    if (letter == ' ') return TW_OK;
    if (c.endOfLine) break;
    bool quoted = false;
    args.Text[i] = ReadToken(c, &quoted);
    if (Classify(args.Text[i], quoted) == kTWVarMarker) {
      const Variable* v = FindVariable(Narrow(args.Text[i]));
      if (v->type == 0 && letter == 'N') {
        args.Number[i] = v->number;
      } else if (v->type == 2 && letter == 'F') {
        args.Float[i] = v->real;
      } else if (v->type == 1 && (letter == 'A' || letter == 'L')) {
        if (!v->assigned) return TW_ERROR;
        args.Text[i] = v->text;
      } else {
        return TW_ERROR;
      }
      continue;
    }
    if (letter == 'N') args.Number[i] = ReadInt(Narrow(args.Text[i]));
    if (letter == 'F') args.Float[i] = ReadFloat(Narrow(args.Text[i]));
  }
  // Reached with letters left over only when the line ran out early, which is an error if the next
  // letter asks for an argument.
  if (i < kTWScriptMaxArgs) {
    const char letter = letterAt(i);
    if (letter == 'N' || letter == 'F' || letter == 'A' || letter == 'L') return TW_ERROR;
  }
  return TW_OK;
}

// Turns one side of a condition into a number: digits or a minus first, then the predefined names,
// then the caller's constants, so a caller cannot redefine TW_OK. Anything else fails the
// condition.
template <class Ch>
bool TWScriptT<Ch>::OperandValue(const Text& text, int32_t* value) {
  const std::string name = Narrow(text);
  if (!name.empty() && ((name[0] >= '0' && name[0] <= '9') || name[0] == '-')) {
    *value = ReadInt(name);
    return true;
  }
  for (const Predefined& p : kPredefined) {
    if (name == p.name) {
      *value = p.value;
      return true;
    }
  }
  for (int32_t i = 0; constants_ != nullptr && constants_[i] != nullptr; ++i) {
    // The first matching name decides, and the handler must answer 0 for its value to count.
    if (name == constants_[i]) return constantHandler_ != nullptr && constantHandler_(i, value, context_) == 0;
  }
  return false;
}

template <class Ch>
TW_RETURN TWScriptT<Ch>::EvaluateIf(Args& args) {
  const std::string op = Narrow(args.Text[1]);
  int32_t index = -1;
  for (int32_t i = 0; i < 8; ++i)
    if (op == kOperators[i]) index = i;
  if (index < 0) return TW_ERROR;
  int32_t left = 0, right = 0;
  if (!OperandValue(args.Text[0], &left) || !OperandValue(args.Text[2], &right)) return TW_ERROR;
  // Tested before the push: the last usable index is 19, so a twenty-first open block fails and
  // nothing is written past ifResults_.
  if (depth_ + 1 >= kTWScriptMaxDepth) return TW_ERROR;
  bool holds = false;
  switch (index) {
    case 0: case 1: holds = left == right; break;
    case 2: case 3: holds = left != right; break;
    case 4: holds = left < right; break;
    case 5: holds = left > right; break;
    case 6: holds = left <= right; break;
    default: holds = left >= right; break;
  }
  ifResults_[++depth_] = holds ? 1 : 0;
  return TW_OK;
}

template <class Ch>
TW_RETURN TWScriptT<Ch>::Declare(int32_t type, const Text& name) {
  Variable v;
  v.type = type;
  v.name = Narrow(name);
  variables_.push_back(std::move(v));
  return TW_OK;
}

// Runs one command whose arguments are already in the record. Negative ids go to the caller's
// handler as a row from 0 (-3 becomes row 2). ENDIF, REM and the variable marker are refused, as
// ParseLine deals with them itself.
template <class Ch>
TW_RETURN TWScriptT<Ch>::Execute(int32_t id, Args& args) {
  if (id < 0) {
    if (handler_ == nullptr) return TW_ERROR;
    return handler_(-1 - id, args, context_);
  }
  if (id < 1 || id > kTWIf) return TW_ERROR;
  switch (id) {
    case kTWSlong: return Declare(0, args.Text[0]);
    case kTWFloat: return Declare(2, args.Text[0]);
    case kTWCbyte: return Declare(1, args.Text[0]);
    case kTWIf: return EvaluateIf(args);
    case kTWOpenKeyboard: case kTWOpenMouse: case kTWOpenSound: return TW_ERROR;
    case kTWLoadData: {
      const int32_t slot = args.Number[1];
      if (slot < 0 || slot >= kTWScriptResourceSlots) return TW_ERROR;
      std::vector<uint8_t> data;
      const std::string file = Narrow(args.Text[0]);
      // Read into a local first, so a failed load leaves the slot's old content in place.
      if (!platform::FileReadAll(file.c_str(), 256ull * 1024 * 1024, &data)) return TW_ERROR;
      TWScriptResource& r = g_slots[slot];
      r.kind = 1;
      r.object = nullptr;
      r.data = std::move(data);
      r.name = file.substr(0, 255);
      return TW_OK;
    }
    case kTWLoadBmp: case kTWLoadSpritesDepth: case kTWLoadSprites: {
      const int32_t slot = args.Number[1];
      if (slot < 0 || slot >= kTWScriptResourceSlots) return TW_ERROR;
      int32_t mode = 0;
      if (id == kTWLoadSpritesDepth) {
        if (args.Number[2] != 16 && args.Number[2] != 24) return TW_ERROR;
        mode = args.Number[2] == 16 ? 3 : 1;
      } else if (id == kTWLoadSprites) {
        mode = g_hooks.screenDepth != nullptr && g_hooks.screenDepth() == 16 ? 3 : 1;
      }
      if (g_hooks.loadImage == nullptr) return TW_ERROR;
      TW_RETURN code = TW_ERROR;
      const std::string file = Narrow(args.Text[0]);
      void* object = g_hooks.loadImage(id, file.c_str(), mode, &code);
      TWScriptResource& r = g_slots[slot];
      r.data.clear();
      // Unlike raw data, a failed image load empties the slot, whatever it held before.
      if (object == nullptr) {
        r.kind = 0;
        r.object = nullptr;
        r.name.clear();
        return code;
      }
      r.kind = id == kTWLoadBmp ? 2 : 3;
      r.object = object;
      r.name = file.substr(0, 255);
      return TW_OK;
    }
    default: {
      if (g_hooks.command != nullptr) return g_hooks.command(id, NarrowArgs(args));
      // No engine: the options change nothing; the screen and font need one.
      return id == kTWOpenScreen || id == kTWLoadFontDepth || id == kTWLoadFont ? TW_ERROR : TW_OK;
    }
  }
}

// Runs every statement on the line until it ends, a remark or skipped command drops the rest, or
// an error stops it. Block depth and variables carry over to the next line.
template <class Ch>
TW_RETURN TWScriptT<Ch>::ParseLine(const Text& line) {
  Args& args = Arguments();
  Cursor c{&line};
  do {
    bool quoted = false;
    const Text token = ReadToken(c, &quoted);
    const int32_t cls = Classify(token, quoted);
    // Unknown words and stray empty tokens are passed over without an error. In a do-while loop,
    // continue still goes through the end-of-line test, so trailing spaces end the loop here.
    if (cls == 0) continue;
    if (cls == kTWRem) return TW_OK;
    if (cls == kTWEndif) {
      if (depth_ == -1) return TW_ERROR;
      --depth_;
      continue;
    }
    if (cls == kTWVarMarker) {
      // Inside a skipped block the first command or variable drops the rest of the line, so an
      // ENDIF behind it on the same line is not seen.
      if (InSkipped()) return TW_OK;
      Variable* v = FindVariable(Narrow(token));
      if (c.endOfLine) return TW_ERROR;
      const Text eq = ReadToken(c, &quoted);
      if (eq.empty() || eq[0] != '=' || c.endOfLine) return TW_ERROR;
      const Text value = ReadToken(c, &quoted);
      // The value is taken literally and not looked up: with number variables X and Y, X = Y
      // stores ReadInt("Y"), which is 0.
      if (v->type == 0) v->number = ReadInt(Narrow(value));
      else if (v->type == 2) v->real = ReadFloat(Narrow(value));
      else v->text = value;
      v->assigned = true;
      continue;
    }
    if (cls == kTWIf) {
      if (InSkipped()) {
        if (depth_ + 1 >= kTWScriptMaxDepth) return TW_ERROR;
        // A block nested in a skipped one gets a level of its own, so its ENDIF closes the right
        // block. The level is marked as not holding because InSkipped looks only at the top.
        ifResults_[++depth_] = 0;
        return TW_OK;
      }
      if (c.endOfLine) return TW_ERROR;
      const Text commandToken = ReadToken(c, &quoted);
      const int32_t command = Classify(commandToken, quoted);
      // Only commands with a result to compare may follow IF; block commands, REM and variables
      // may not. Caller commands have negative ids and pass.
      if (command == 0 || command >= kTWIf) return TW_ERROR;
      const char* letters = command < 0 ? commands_[-1 - command].letters : kBuiltIn[command - 1].letters;
      if (ReadArguments(c, letters, 0, args) != TW_OK) return TW_ERROR;
      if (c.endOfLine) return TW_ERROR;
      const TW_RETURN result = Execute(command, args);
      // The result becomes the left operand as text, and reading goes on at position 1. For IF
      // LOAD_DATA("a.dat",3) = TW_OK a good load puts "0" here, then "=" and "TW_OK" follow, and 0
      // equals 0 opens a block that runs. It must come after Execute, which still needs the
      // command's own first argument.
      args.Text[0] = Widen<Ch>(std::to_string(result).c_str());
      if (ReadArguments(c, "AAA", 1, args) != TW_OK) return TW_ERROR;
      if (EvaluateIf(args) != TW_OK) return TW_ERROR;
      continue;
    }
    // Any other command.
    if (InSkipped()) return TW_OK;
    const char* letters = cls < 0 ? commands_[-1 - cls].letters : kBuiltIn[cls - 1].letters;
    if (ReadArguments(c, letters, 0, args) != TW_OK) return TW_ERROR;
    // The result is dropped: a command that fails outside an IF does not stop the script.
    Execute(cls, args);
  } while (!c.endOfLine);
  return TW_OK;
}

// Starts fresh for lines fed by hand: variables, open blocks and named constants are all dropped.
// The table is kept by pointer and must stay alive while lines are parsed.
template <class Ch>
void TWScriptT<Ch>::SetCommands(const TWScriptCommand* commands, CommandHandler handler, void* context) {
  Discard();
  commands_ = commands;
  handler_ = handler;
  context_ = context;
  constants_ = nullptr;
  constantHandler_ = nullptr;
  depth_ = -1;
}

template <class Ch>
TW_RETURN TWScriptT<Ch>::RunBytes(const std::vector<uint8_t>& bytes, const TWScriptCommand* commands,
                                  CommandHandler handler, void* context, const char* const* constants,
                                  ConstantHandler constantHandler) {
  // Variables live for one run only, cleared here and again at the end, so a caller can read them
  // from its handler but not after the run. A run started from a handler on the same object also
  // clears the outer script's variables.
  Discard();
  State saved;
  // Tables, handlers and the condition stack are put back at the end, so a handler may run another
  // script on this object and the outer one goes on in its own blocks.
  saved.depth = depth_;
  std::memcpy(saved.ifResults, ifResults_, sizeof ifResults_);
  saved.commands = commands_;
  saved.handler = handler_;
  saved.context = context_;
  saved.constants = constants_;
  saved.constantHandler = constantHandler_;
  commands_ = commands;
  handler_ = handler;
  context_ = context;
  constants_ = constants;
  constantHandler_ = constantHandler;
  depth_ = -1;
  stoppedAt_ = 0;
  Text text;
  if constexpr (sizeof(Ch) == 1) {
    text.assign(bytes.begin(), bytes.end());
  } else {
    text = TWScriptDecodeWide(bytes);
  }
  std::size_t start = 0;
  int32_t number = 0;
  while (start < text.size()) {
    std::size_t end = text.find(static_cast<Ch>('\n'), start);
    if (end == Text::npos) end = text.size();
    // Counted before the test for an empty line, so the reported number matches the line in the
    // file, from 1.
    ++number;
    Text line = text.substr(start, end - start);
    // A line longer than the line buffer is cut to it.
    Cut(&line);
    start = end + 1;
    if (line.empty()) continue;
    if (ParseLine(line) != TW_OK) {
      stoppedAt_ = number;
      break;
    }
  }
  Discard();
  const int32_t stopped = stoppedAt_;
  depth_ = saved.depth;
  std::memcpy(ifResults_, saved.ifResults, sizeof ifResults_);
  commands_ = saved.commands;
  handler_ = saved.handler;
  context_ = saved.context;
  constants_ = saved.constants;
  constantHandler_ = saved.constantHandler;
  stoppedAt_ = stopped;
  return TW_OK;
}

template <class Ch>
TW_RETURN TWScriptT<Ch>::RunWithCommandsAndConstants(const char* path, const TWScriptCommand* commands,
                                                     CommandHandler handler, void* context,
                                                     const char* const* constants, ConstantHandler constantHandler) {
  std::vector<uint8_t> bytes;
  if (path == nullptr || !platform::FileReadAll(path, 64ull * 1024 * 1024, &bytes)) bytes.clear();
  return RunBytes(bytes, commands, handler, context, constants, constantHandler);
}

template <class Ch>
TW_RETURN TWScriptT<Ch>::Run(const char* path) {
  return RunWithCommandsAndConstants(path, nullptr, nullptr, nullptr, nullptr, nullptr);
}

template <class Ch>
TW_RETURN TWScriptT<Ch>::RunWithConstants(const char* path, const char* const* constants, ConstantHandler handler,
                                          void* context) {
  // The object holds a single context pointer, so command and constant handlers of one run receive
  // the same one.
  return RunWithCommandsAndConstants(path, nullptr, nullptr, context, constants, handler);
}

template <class Ch>
TW_RETURN TWScriptT<Ch>::RunWithCommands(const char* path, const TWScriptCommand* commands, CommandHandler handler,
                                         void* context) {
  return RunWithCommandsAndConstants(path, commands, handler, context, nullptr, nullptr);
}

// The name must be in upper case, as bare names are stored that way. A declared number that was
// never assigned answers true with 0, whereas GetText refuses unassigned text.
template <class Ch>
bool TWScriptT<Ch>::GetNumber(const char* name, int32_t* out) const {
  const Variable* v = FindVariable(name);
  if (v == nullptr || v->type != 0) return false;
  *out = v->number;
  return true;
}

template <class Ch>
bool TWScriptT<Ch>::GetFloat(const char* name, float* out) const {
  const Variable* v = FindVariable(name);
  if (v == nullptr || v->type != 2) return false;
  *out = v->real;
  return true;
}

template <class Ch>
bool TWScriptT<Ch>::GetText(const char* name, Text* out) const {
  const Variable* v = FindVariable(name);
  if (v == nullptr || v->type != 1 || !v->assigned) return false;
  *out = v->text;
  return true;
}

// The member bodies above are visible only here, so these two lines provide the code for both
// builds; another character type would not link without its own line.
template class TWScriptT<char>;
template class TWScriptT<char16_t>;
