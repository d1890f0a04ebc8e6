/*
 * Reads set-up text line by line and runs each statement through the engine's script reader, which
 * calls back into the caller's handler. RunSetupFile loads the bytes, and RunSetupText decodes
 * them and sends each line down one of three paths: block or variable statement, engine command,
 * or checked command. On the last path CheckLine reads the arguments and LineRun carries them past
 * the script reader to CallerCommand. One TWScript serves the whole text, so variables and open IF
 * blocks last from line to line. A bad line adds an error and the run goes on with the next.
 */
#include "game/core/setup/setupscript.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "game/core/kernel/numbertext.h"
#include "platform/win/debugout.h"
#include "twfile/tw_os_file.h"
#include "twlib/script/twscript.h"

// Only the first message of a line is kept, so the general refusal RunSetupText adds after a
// failed ParseLine does not replace the exact reason a handler or CheckLine gave.
void SetupLine::Refuse(const std::string& message) {
  if (refused_) return;
  refused_ = true;
  if (errors_ != nullptr) errors_->push_back({file_, line_, message});
}

namespace {

// The reader's own constants for N and F places.
struct NamedConstant {
  const char* name;
  int32_t value;
};
// Names must be upper case here, because Tokens upper-cases unquoted words before ReadInteger
// compares them.
constexpr NamedConstant kConstants[] = {
    {"MAX_DEPTH", 32}, {"TW_OK", 0}, {"TW_FAIL", 2}, {"TW_ERROR", 3}, {"TW_NO_MEMORY", 4}};

bool IsSeparator(char c) { return c == ',' || c == '(' || c == ')' || c == ':'; }
bool IsOperator(char c) { return c == '=' || c == '!' || c == '<' || c == '>'; }
// The cast matters: decoded text holds bytes above 0x7F, and isspace is undefined for a negative
// char.
bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

struct Token {
  std::string text;
  bool quoted = false;
};

// One line's tokens, read as the engine reader reads them: a quoted token
// keeps its case and commas; a word is upper-cased and ends at a blank, an
// operator character or a separator (which it consumes).
class Tokens {
 public:
  // Keeps a reference, not a copy, so the line must outlive the Tokens object; never pass a
  // temporary.
  explicit Tokens(const std::string& line) : s_(line) {}
  std::size_t Pos() const { return pos_; }

  // Moves past blanks as well as testing, so Pos() right after it is the first character of the
  // next token. Next() at the end of the line returns true with an empty token, so callers ask
  // this first.
  bool AtEnd() {
    while (pos_ < s_.size() && IsBlank(s_[pos_])) ++pos_;
    return pos_ >= s_.size();
  }

  // False with a reason when the token is malformed.
  bool Next(Token* token, std::string* error) {
    token->text.clear();
    token->quoted = false;
    while (pos_ < s_.size() && IsBlank(s_[pos_])) ++pos_;
    if (pos_ < s_.size() && s_[pos_] == '"') {
      // There is no escape character: the next quote always closes the token.
      const std::size_t close = s_.find('"', pos_ + 1);
      if (close == std::string::npos) {
        *error = "unclosed quote";
        return false;
      }
      token->text = s_.substr(pos_ + 1, close - pos_ - 1);
      token->quoted = true;
      pos_ = close + 1;
      while (pos_ < s_.size() && IsBlank(s_[pos_])) ++pos_;
      // Blanks before the separator are skipped here, so "a" , 5 gives two tokens. After an
      // unquoted word they are not: 7 , 5 gives 7, an empty token and 5.
      if (pos_ < s_.size() && IsSeparator(s_[pos_])) ++pos_;
      return true;
    }
    if (pos_ < s_.size() && IsOperator(s_[pos_])) {
      token->text.push_back(s_[pos_++]);
      if (pos_ < s_.size() && (s_[pos_] == '=' || s_[pos_] == '>')) token->text.push_back(s_[pos_++]);
      return true;
    }
    while (pos_ < s_.size()) {
      const char c = s_[pos_];
      if (IsBlank(c) || IsOperator(c)) break;
      // Advancing between the two tests is what consumes a separator but leaves a blank or
      // operator for the next call. KEY(5,7) thus reads as KEY, 5 and 7 with nothing left over.
      ++pos_;
      if (IsSeparator(c)) break;
      token->text.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    }
    return true;
  }

 private:
  const std::string& s_;
  std::size_t pos_ = 0;
};

bool ReadInteger(const std::string& text, int32_t* out) {
  for (const NamedConstant& c : kConstants) {
    if (text == c.name) {
      *out = c.value;
      return true;
    }
  }
  if (text.empty()) return false;
  // strtoll sets errno only on failure, so an old value would make a good number look bad.
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(text.c_str(), &end, 10);
  // The whole token must be used up and fit 32 bits: 12X stops at X and 2147483648 is out of
  // range, so both are refused rather than cut or wrapped.
  if (errno != 0 || *end != '\0' || v < INT32_MIN || v > INT32_MAX) return false;
  *out = static_cast<int32_t>(v);
  return true;
}

bool ReadFloat(const std::string& text, float* out) {
  int32_t named = 0;
  // ReadInteger also accepts plain digits, so the first-character tests let only the named
  // constants through here: MAX_DEPTH gives 32.0, while 32 goes on to the decimal reader.
  if (ReadInteger(text, &named) && !text.empty() && !std::isdigit(static_cast<unsigned char>(text[0])) &&
      text[0] != '-' && text[0] != '+') {
    *out = static_cast<float>(named);
    return true;
  }
  if (text.empty()) return false;
  const char* end = nullptr;
  const double v = ReadDecimalNumber(text.c_str(), &end);
  // The 3.0e38 bound lies just under the largest float, so the narrowing cast below cannot
  // overflow.
  if (end == text.c_str() || *end != '\0' || !std::isfinite(v) || std::fabs(v) > 3.0e38) return false;
  *out = static_cast<float>(v);
  return true;
}

// Counts argument letters up to a blank, a terminator or kSetupMaxArgs. The limit is tested first,
// so a row that fills every place is not read past its end.
int LettersOf(const SetupCommand& row) {
  int n = 0;
  while (n < kSetupMaxArgs && row.letters[n] != '\0' && row.letters[n] != ' ') ++n;
  return n;
}

// Checks one command line as strictly as outside input needs and reads its
// arguments (the reader's named constants in N places, numbers that must
// read whole, quoted names); false, with the line refused, on any fault.
// `end` is where the statement ends (a "//" comment cut off), 0 for a line
// with no statement.
bool CheckLine(const std::string& line, SetupLine& where, const SetupCommand* table, int count, SetupArgs& args,
               std::size_t* end, const TWScript& blocks) {
  *end = 0;
  if (line.size() > kSetupTextSlot) {
    where.Refuse("line longer than " + std::to_string(kSetupTextSlot) + " characters");
    return false;
  }
  Tokens tokens(line);
  // Blank and comment lines return true with *end still 0, which RunSetupText takes as nothing to
  // run: no error and no counted line.
  if (tokens.AtEnd()) return true;
  Token keyword;
  std::string error;
  if (!tokens.Next(&keyword, &error)) {
    where.Refuse(error);
    return false;
  }
  if (!keyword.quoted && keyword.text == "REM") return true;
  if (!keyword.quoted && keyword.text.rfind("//", 0) == 0) return true;
  int command = -1;
  for (int i = 0; i < count && !keyword.quoted; ++i) {
    if (keyword.text == table[i].keyword) {
      command = i;
      break;
    }
  }
  if (command < 0) {
    where.Refuse("unknown command \"" + keyword.text + "\"");
    return false;
  }
  const SetupCommand& row = table[command];
  const int letters = LettersOf(row);
  for (int k = 0; k < letters; ++k) {
    Token t;
    if (tokens.AtEnd()) {
      where.Refuse(std::string(row.keyword) + ": " + std::to_string(letters) + " arguments expected, " +
                   std::to_string(k) + " given");
      return false;
    }
    if (!tokens.Next(&t, &error)) {
      where.Refuse(std::string(row.keyword) + ": " + error);
      return false;
    }
    // Next() treats a quote as special only at the start of a token, so AB"CD arrives here as one
    // word and is refused.
    if (t.text.find('"') != std::string::npos) {
      where.Refuse(std::string(row.keyword) + ": argument " + std::to_string(k + 1) + " holds a quote");
      return false;
    }
    if (t.text.size() > kSetupTextSlot) {
      where.Refuse(std::string(row.keyword) + ": argument " + std::to_string(k + 1) + " too long");
      return false;
    }
    // The text is kept for every letter, N and F included. An unquoted A argument has already been
    // upper-cased; a quoted one keeps its case.
    args.text[k] = t.text;
    const char letter = row.letters[k];
    // A declared variable stands for its value where its type fits the letter.
    if (!t.quoted && blocks.IsVariable(t.text.c_str())) {
      // Only an unquoted word can name a variable. Its value replaces the text too, so an N
      // variable holding 12 leaves 12 in number[k] and "12" in text[k]; a type that does not fit
      // refuses the line.
      std::string value;
      if (letter == 'N' && blocks.GetNumber(t.text.c_str(), &args.number[k])) {
        args.text[k] = std::to_string(args.number[k]);
      } else if (letter == 'F' && blocks.GetFloat(t.text.c_str(), &args.real[k])) {
        args.text[k] = std::to_string(args.real[k]);
      } else if ((letter == 'A' || letter == 'L') && blocks.GetText(t.text.c_str(), &value)) {
        args.text[k] = value;
      } else {
        where.Refuse(std::string(row.keyword) + ": variable " + t.text + " does not fit argument " +
                     std::to_string(k + 1));
        return false;
      }
      continue;
    }
    if (letter == 'N' && (t.quoted || !ReadInteger(t.text, &args.number[k]))) {
      where.Refuse(std::string(row.keyword) + ": argument " + std::to_string(k + 1) + " \"" + t.text +
                   "\" is not a whole number");
      return false;
    }
    if (letter == 'F' && (t.quoted || !ReadFloat(t.text, &args.real[k]))) {
      where.Refuse(std::string(row.keyword) + ": argument " + std::to_string(k + 1) + " \"" + t.text +
                   "\" is not a number");
      return false;
    }
    if (letter == 'L' && !t.quoted) {
      where.Refuse(std::string(row.keyword) + ": argument " + std::to_string(k + 1) + " must be quoted");
      return false;
    }
  }
  args.count = letters;
  // What may follow: empty tokens (a closing ")" on its own) or a comment.
  *end = line.size();
  while (!tokens.AtEnd()) {
    // Taken after AtEnd has skipped blanks, so it marks the comment's first character. For KEY(1)
    // // x it is 7, and the statement passed on is the first seven characters.
    const std::size_t at = tokens.Pos();
    Token t;
    if (!tokens.Next(&t, &error)) {
      where.Refuse(std::string(row.keyword) + ": " + error);
      return false;
    }
    // A blank before the closing bracket, as in KEY(1, 2 ), makes the bracket an empty token of
    // its own.
    if (!t.quoted && t.text.empty()) continue;
    if (!t.quoted && t.text == "REM") break;
    if (!t.quoted && t.text.rfind("//", 0) == 0) {
      *end = at;  // the engine reader knows no "//" comment
      break;
    }
    where.Refuse(std::string(row.keyword) + ": unexpected \"" + t.text + "\" after the arguments");
    return false;
  }
  return true;
}

// Every line of a set-up file goes to the engine's command-script reader,
// which holds the open blocks and the variables of the run and carries the
// statements out; a command line is checked first (CheckLine) and the
// caller's handler gets the arguments the check read. "IF" may test one of
// the caller's commands, whose arguments the engine reader reads.
struct LineRun {
  const SetupCommand* table = nullptr;
  int count = 0;
  const SetupHandler* handler = nullptr;
  SetupLine* where = nullptr;
  const SetupArgs* checked = nullptr;  // the checked line's arguments
  // Shows that the reader really reached the handler; a TW_OK from ParseLine alone is not taken as
  // proof.
  bool called = false;
  std::vector<TWScriptCommand> rows;
  // Owns the strings that the letter pointers in rows refer to, so it must live and stay unchanged
  // as long as rows is used.
  std::vector<std::string> letters;
};

// The index is the place in the caller's table, since rows is filled in the same order. With no
// checked arguments, as when IF tests a command, the reader's own are copied instead.
int CallerCommand(int32_t index, TWScriptArgsT<char>& scriptArgs, void* context) {
  auto* run = static_cast<LineRun*>(context);
  if (index < 0 || index >= run->count || run->where == nullptr) return TW_ERROR;
  run->called = true;
  if (run->checked != nullptr) return (*run->handler)(index, *run->checked, *run->where);
  SetupArgs args;
  args.count = LettersOf(run->table[index]);
  for (int k = 0; k < args.count; ++k) {
    args.text[k] = scriptArgs.Text[k];
    args.number[k] = scriptArgs.Number[k];
    args.real[k] = scriptArgs.Float[k];
  }
  return (*run->handler)(index, args, *run->where);
}

// The engine's own commands (display, engine options, resources) that a
// set-up line may name besides the caller's table.
bool IsEngineCommand(const std::string& keyword) {
  const TWScriptCommand* rows = TWScriptBuiltInTable();
  // Command ids start at 1 and the table at 0, hence the minus one.
  for (int32_t id = kTWOpenScreen; id <= kTWSetTransparency; ++id)
    if (keyword == rows[id - 1].name) return true;
  return false;
}

// The first word of a line (empty for none or a quoted one).
std::string FirstWord(const std::string& line) {
  // A malformed first token also gives an empty word; CheckLine then reads the line again and
  // reports the reason.
  Tokens tokens(line);
  if (tokens.AtEnd()) return {};
  Token first;
  std::string error;
  if (!tokens.Next(&first, &error) || first.quoted) return {};
  return first.text;
}

bool IsBlockStatement(const std::string& word, const TWScript& script) {
  return word == "IF" || word == "ENDIF" || word == "SLONG" || word == "FLOAT" || word == "CBYTE" ||
         script.IsVariable(word.c_str());
}

// Expects a code point that is no surrogate half. For example, 0x20AC takes the three-byte branch
// and gives E2 82 AC.
void AppendUtf8(uint32_t c, std::string* out) {
  if (c < 0x80) {
    out->push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (c >> 6)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (c >> 12)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (c >> 18)));
    out->push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

}  // namespace

std::string SetupFileText(const std::string& bytes) {
  const auto byte = [&](std::size_t i) { return static_cast<uint8_t>(bytes[i]); };
  const bool marked = bytes.size() >= 2 && ((byte(0) == 0xFF && byte(1) == 0xFE) || (byte(0) == 0xFE && byte(1) == 0xFF));
  // Without a byte order mark, a non-zero byte followed by zero is taken as little-endian wide
  // text, as when the file starts with a plain ASCII letter.
  const bool unmarked = bytes.size() >= 2 && byte(0) != 0 && byte(1) == 0;
  if (!marked && !unmarked) return bytes;
  const std::u16string wide = TWScriptDecodeWide(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  std::string out;
  out.reserve(wide.size());
  for (std::size_t i = 0; i < wide.size(); ++i) {
    uint32_t c = wide[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 && wide[i + 1] < 0xE000) {
      // Joins a surrogate pair and steps over its second half: D83D DE00 gives 0x10000 + 0xF400 +
      // 0x200 = 0x1F600.
      c = 0x10000 + ((c - 0xD800) << 10) + (wide[++i] - 0xDC00);
    } else if (c >= 0xD800 && c < 0xE000) {
      c = 0xFFFD;  // a half pair
    }
    AppendUtf8(c, &out);
  }
  return out;
}

SetupRunResult RunSetupText(const std::string& bytes, const std::string& name, const SetupCommand* table,
                            int count, const SetupHandler& handler) {
  SetupRunResult result;
  result.opened = true;
  const std::string text = SetupFileText(bytes);
  LineRun run;
  run.table = table;
  run.count = count;
  run.handler = &handler;
  run.letters.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) run.letters.emplace_back(table[i].letters, static_cast<std::size_t>(LettersOf(table[i])));
  // Runs only after all letter strings exist, because growing that vector could move them and
  // leave these pointers dangling.
  for (int i = 0; i < count; ++i) run.rows.push_back({table[i].keyword, run.letters[static_cast<std::size_t>(i)].c_str()});
  run.rows.push_back({nullptr, nullptr});
  TWScript script;
  script.SetCommands(run.rows.data(), &CallerCommand, &run);
  // A set-up command named like one of the engine's is the set-up command.
  script.SetCallerCommandsFirst(true);
  std::size_t at = 0;
  int32_t number = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Later steps pass text as C strings, where a zero byte would end the token early and hide
    // what follows it.
    if (line.find('\0') != std::string::npos) {
      result.errors.push_back({name, number, "line holds a zero byte"});
      continue;
    }
    SetupLine where(name, number, &result.errors);
    run.where = &where;
    run.called = false;
    const std::string word = FirstWord(line);
    bool caller = false;
    for (int i = 0; i < count && !caller; ++i) caller = word == table[i].keyword;
    // Tested first, so a line starting with a declared variable is an assignment, and commands
    // inside a skipped block are not checked or refused. These lines are not added to
    // result.lines.
    if (IsBlockStatement(word, script) || script.Skipping()) {
      // Blocks, variables and the lines of a block that does not hold.
      if (script.ParseLine(line) != TW_OK) where.Refuse("the block or variable statement is not valid");
    } else if (!caller && IsEngineCommand(word)) {
      if (script.ParseLine(line) != TW_OK) where.Refuse("the engine command's arguments are not valid");
      else ++result.lines;
    } else {
      SetupArgs args;
      std::size_t statement = 0;
      if (CheckLine(line, where, table, count, args, &statement, script) && statement > 0) {
        run.checked = &args;
        if (script.ParseLine(line.substr(0, statement)) != TW_OK || !run.called) {
          where.Refuse("the command reader refused the line");
        } else if (!where.Refused()) {
          ++result.lines;
        }
        // args dies with this branch, and a pointer left set would give a later IF test these
        // arguments.
        run.checked = nullptr;
      }
    }
    run.where = nullptr;
  }
  // A depth of -1 means no block is open. The error carries the number of the last line, not that
  // of the IF.
  if (script.Depth() != -1) result.errors.push_back({name, number, "IF without its ENDIF"});
  return result;
}

SetupRunResult RunSetupFile(const std::string& path, const SetupCommand* table, int count,
                            const SetupHandler& handler) {
  void* buffer = nullptr;
  uint32_t size = 0;
  if (TWOSFile::LoadFileAlloc(path.c_str(), &buffer, &size) != TW_OK || buffer == nullptr) {
    SetupRunResult failed;
    failed.errors.push_back({path, 0, "cannot be read"});
    platform::OutputDebugString((path + ": cannot be read\n").c_str());
    return failed;
  }
  // Copies by size rather than up to a terminator, since wide text is full of zero bytes, and does
  // so before the buffer is freed.
  const std::string text(static_cast<const char*>(buffer), size);
  std::free(buffer);
  SetupRunResult result = RunSetupText(text, path, table, count, handler);
  // RunSetupText only collects errors; a caller that uses it directly must report them itself.
  ReportSetupErrors(result);
  return result;
}

void ReportSetupErrors(const SetupRunResult& result) {
  for (const SetupLineError& e : result.errors) {
    platform::OutputDebugString((e.file + "(" + std::to_string(e.line) + "): " + e.message + "\n").c_str());
  }
}

// Builds a printf-style pattern: a row KEY with letters NFL gives KEY(%d, %f, "%s") and a newline.
std::string FormatSetupSignature(const SetupCommand& row) {
  std::string out = row.keyword;
  out += "(";
  const int letters = LettersOf(row);
  for (int k = 0; k < letters; ++k) {
    switch (row.letters[k]) {
      case 'A': out += "%s, "; break;
      case 'F': out += "%f, "; break;
      case 'L': out += "\"%s\", "; break;
      default: out += "%d, "; break;
    }
  }
  // Drops the last comma and blank. Without the test, a row with no letters would lose its opening
  // bracket.
  if (letters > 0) out.resize(out.size() - 2);
  out += ")\n";
  return out;
}
