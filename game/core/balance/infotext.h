// LoaderAnon: reads the tab-separated balance-table text into a catalogue of
// sections, fields and values, and writes any entry of any section as the
// byte image that the record classes expect.
// Contract: main thread, start-up only; one reader lives for one compilation
// and owns its whole catalogue. It feeds game state indirectly: the images
// it writes become the balance records, so the same text gives the same
// bytes on every machine (numbers are little-endian, floats their IEEE bits).
// Every fault counts one error and is described, with the file and line it
// came from, in Errors(); the caller treats any error as a failed build.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct LoaderField;
struct LoaderSection;

struct LoaderValue {
  std::string entryName;  // at most 95 characters
  uint32_t number = 0;    // the int32, the float's bits, or a text's first four bytes
  bool isText = false;
  std::string text;       // at most 511 characters
  std::string reference;  // a name given in place of a number
  LoaderField* owner = nullptr;
};

struct LoaderField {
  std::string name;     // at most 127 characters, spaces removed
  std::string type;     // the section whose records this field holds; empty when plain
  std::string tagText;  // from the '$' on; at most 11 characters
  uint16_t width = 4;   // bytes in a record, at most 512
  uint8_t ordinal = 0;  // 1-based position in the section
  bool tagged = false;
  std::vector<LoaderValue> values;  // in the order of the data lines
};

struct LoaderSection {
  std::string name;  // at most 135 characters, prefix included
  std::vector<std::unique_ptr<LoaderField>> fields;
};

// A line buffer's worth: no line and no record image is longer.
inline constexpr uint32_t kLoaderLineBytes = 8192;
// The load-id letters used when none are given.
inline constexpr char kLoaderDefaultLoadId[] = "ABCDEF";
// How deep typed fields may nest records inside records.
inline constexpr int kLoaderMaxNesting = 16;

class LoaderAnon {
 public:
  // Null load-id letters select kLoaderDefaultLoadId; longer texts are cut to 11.
  LoaderAnon(const char* firstPrefix, const char* secondPrefix, const char* loadId);
  LoaderAnon(const LoaderAnon&) = delete;
  LoaderAnon& operator=(const LoaderAnon&) = delete;
  ~LoaderAnon();

  // Reads one text file (or its ".zzz" twin) into the catalogue.
  void ReadFile(const char* path);
  // Reads text already in memory; `name` is used in error messages only.
  void ReadText(const char* name, const char* text, uint32_t length);

  // Writes the entry's record into `out` (at most `capacity` bytes) and
  // answers the number of bytes that belong to it.
  int32_t WriteRecord(const char* section, const char* entry, uint8_t* out, uint32_t capacity);
  // The n-th entry's record; 0 when the section has no n-th entry.
  int32_t WriteRecordByIndex(const char* section, int32_t n, uint8_t* out, uint32_t capacity);
  // The n-th value of the section's first field; null when none.
  const LoaderValue* GetEntry(const char* section, int32_t n) const;
  // The newest section of that name; null when none.
  const LoaderSection* FindSection(const char* name) const;

  // Tagged fields are written only while tags are in use (the default).
  void SetTagsInUse(bool inUse) { tagsInUse_ = inUse; }

  int32_t ErrorCount() const { return static_cast<int32_t>(errors_.size()); }
  const std::vector<std::string>& Errors() const { return errors_; }

 private:
  struct Output;
  LoaderSection* Find(const char* name) const;
  void Error(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void ParseLine(std::string_view line);
  void ParseHeader(std::string_view line);
  void ParseDeclaration(std::string_view token);
  void ParseData(std::string_view line);
  int32_t Write(LoaderSection* section, const char* entry, Output* out, int depth);

  std::vector<std::unique_ptr<LoaderSection>> sections_;  // oldest first; searched newest first
  LoaderSection* current_ = nullptr;
  std::string firstPrefix_;
  std::string secondPrefix_;
  std::string loadId_;
  bool tagsInUse_ = true;
  std::vector<std::string> errors_;
  std::vector<LoaderSection*> writing_;  // sections of the record being written, outermost first
  std::string fileName_;                 // where errors come from
  int32_t lineNumber_ = 0;
};
