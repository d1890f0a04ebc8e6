// The engine's effect pictures, drawn from a small text of shapes: each
// picture is a 256 x 256 raw RGB file (rows top to bottom, red, green, blue)
// with, when asked, its 8-bit alpha twin ("<name>a.raw"), as the engine's
// texture reader takes them.
//
//   picture <file.raw> [alpha [<alpha.raw>]]   starts a picture: black, alpha 0;
//                                the twin is "<name>a.raw" unless named. A
//                                plain file goes into "Data/Textures/"; one
//                                with a folder ("Data/x.raw") is that path in
//                                the world (the twin beside it)
//   fill <rrggbb> <alpha>
//   box <x0> <y0> <x1> <y1> <rrggbb> <alpha>           (x1, y1 not included)
//   ellipse <cx> <cy> <rx> <ry> <soft> <rrggbb> <alpha> (edge softened over soft pixels)
//   text <x> <y> <sx> <sy> <rrggbb> <alpha> <WORD>     capitals of the tool's 5 x 7 face,
//                                                      each cell sx by sy pixels
//   noise <seed> <cell> <rrggbb> <rrggbb>              smooth noise between two colours,
//                                                      repeating across the edges
//
// Each shape is laid over what is drawn before, colour and alpha alike, by
// how much of each pixel it covers. '#' starts a comment.
// Contract: a build tool's reader, one thread, no state; the same text gives
// the same bytes on every machine.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace effectbuild {

struct Picture {
  std::string file;       // a file name ending ".raw", plain or under a folder of the world
  std::string alphaName;  // the twin's plain name when the text gives one
  bool writeAlpha = false;
  std::vector<uint8_t> rgb;    // 256 x 256 x 3
  std::vector<uint8_t> alpha;  // 256 x 256
  // The picture's path in the world folder.
  std::string WorldPath() const { return file.find('/') == std::string::npos ? "Data/Textures/" + file : file; }
  // The alpha twin's name: the one given, else the file name less ".raw",
  // then "a.raw"; in the picture's folder.
  std::string AlphaFile() const {
    if (alphaName.empty()) return file.substr(0, file.size() - 4) + "a.raw";
    const std::size_t slash = file.rfind('/');
    return slash == std::string::npos ? alphaName : file.substr(0, slash + 1) + alphaName;
  }
  std::string AlphaWorldPath() const {
    const std::string twin = AlphaFile();
    return twin.find('/') == std::string::npos ? "Data/Textures/" + twin : twin;
  }
};

// Draws every picture of `text`. On a fault answers false with `error`
// "<source>:<line>: <what>" and leaves `out` empty.
bool DrawPictures(const std::string& text, const std::string& source, std::vector<Picture>* out, std::string* error);

}  // namespace effectbuild
