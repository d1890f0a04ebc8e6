// TWParser: reads the first complete enumeration ("enum" block) of a C
// header into a table of (name, value) pairs, so that text data can name
// constants the program's headers define.
//
// Contract: one thread at a time (the owner's). The caller sets the path (not
// copied: it must outlive Open) and owns the reader; Open, Parse, then Lookup
// as often as needed, and Close. Local input: the values it gives are only as
// shared as the header file they come from.
//
// Limits: a line holds at most 253 characters before its line feed (a longer
// one ends the reading as if the file ended there); names and numbers hold at
// most 127 characters (a longer one fails the parse); at most 65535 entries.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TWParser {
 public:
  explicit TWParser(const char* path = nullptr);
  ~TWParser();
  TWParser(const TWParser&) = delete;
  TWParser& operator=(const TWParser&) = delete;

  void SetPath(const char* path) { path_ = path; }
  const char* GetPath() const { return path_; }

  // Closes what was open and opens the path for reading; 1 when opened.
  int Open();
  // Reads the first complete enumeration; 1 on success, 0 on any failure
  // (no "enum", a malformed or unfinished block, a value naming an entry not
  // defined before it, a duplicate name, a too long name).
  int Parse();
  // Binary search by exact name (byte comparison); 1 and the value when found.
  int Lookup(const char* name, std::int32_t* value) const;
  // Closes the file and drops every entry; 0 when the close reported an error.
  int Close();

  // The enumeration's own name ("" for an anonymous block).
  const char* GetName() const { return name_.c_str(); }
  int GetCount() const { return static_cast<int>(entries_.size()); }
  // Entry `index` of the table sorted by name (for searches by value); 0 when
  // the index is out of range.
  int GetSortedEntry(int index, std::string* name, std::int32_t* value) const;

 private:
  // Comments are skipped inside the scanner and never reach the grammar.
  enum class TokenKind { Comment, Comma, OpenBrace, CloseBrace, Equals, Enum, Semicolon, Number, Identifier, Plus, End };

  struct Entry {
    std::string name;
    std::int32_t value;
  };
  class Source;  // the buffered line reader over the open file

  struct Token {
    TokenKind kind = TokenKind::End;
    std::int32_t number = 0;
    std::string text;
  };

  bool NextLine();
  bool NextWord();
  bool SkipBlockComment();
  Token ScanToken();
  void PutBack(const Token& token);
  bool ReadTerm(const Token& token, std::int32_t* value);
  int ParseBlock();

  const char* path_;
  std::unique_ptr<Source> source_;
  bool failed_ = false;  // a name or number too long was met

  std::string line_;        // the current line, line feed removed
  std::size_t linePos_ = 0;  // where the next word starts looking
  std::string word_;        // the current word
  std::size_t wordPos_ = 0;  // the token cursor inside it
  bool lookAheadHeld_ = false;
  Token lookAhead_;

  std::string name_;
  std::vector<Entry> entries_;  // file order
  std::vector<Entry> sorted_;   // by name, for look-ups
};
