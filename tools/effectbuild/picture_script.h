// The engine's effect pictures, drawn from a small text of shapes: each
// picture is a 256 x 256 raw RGB file (rows top to bottom, red, green, blue)
// with, when asked, its 8-bit alpha twin ("<name>a.raw"), as the engine's
// texture reader takes them.
//
//   picture <file.raw> [alpha]   starts a picture: black, alpha 0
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
  std::string file;  // a plain file name ending ".raw"
  bool writeAlpha = false;
  std::vector<uint8_t> rgb;    // 256 x 256 x 3
  std::vector<uint8_t> alpha;  // 256 x 256
  // The alpha twin's name: the file name less ".raw", then "a.raw".
  std::string AlphaFile() const { return file.substr(0, file.size() - 4) + "a.raw"; }
};

// Draws every picture of `text`. On a fault answers false with `error`
// "<source>:<line>: <what>" and leaves `out` empty.
bool DrawPictures(const std::string& text, const std::string& source, std::vector<Picture>* out, std::string* error);

}  // namespace effectbuild
