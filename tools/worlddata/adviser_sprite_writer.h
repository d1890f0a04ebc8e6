// The advisers' glow sheet "helpglow.raw" and puff cloud "helppuff.raw"
// with their alphas ("helpglowa.raw", "helppuffa.raw"): 256 x 256 white
// texels whose alpha gives the shape. The glow is 16 frames in a 4 x 4
// sheet (a soft disc, its core and turning rays); the puff is one cloud of
// soft lumps. The eye picture "helpeye.raw" is the white of the eye with
// its iris and pupil at the middle, opaque everywhere: the figure's eyes
// show the part of it their texture coordinates choose, so the pupil moves
// across the eye. data/world/advisersprites.txt gives all three.
//
// Contract: a build tool, one thread; reads only what it is given.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct AdviserSpriteSource {
  float glowRadius = 0.0f, glowCore = 0.0f, glowRay = 0.0f, glowTurn = 0.0f;
  int glowRays = 0;
  struct Lump {
    float x = 0.0f, y = 0.0f, radius = 0.0f;
  };
  std::vector<Lump> lumps;
  // The eye: the iris's and the pupil's radius (shares of the picture's
  // half side; 0: no eye given) and the iris's colour.
  float eyeIris = 0.0f, eyePupil = 0.0f;
  std::uint32_t eyeColour = 0;
};

// False with "line N: ..." on a malformed line, a value out of range or an
// eye given twice,
// or with the reason when the glow or every lump is missing.
bool ParseAdviserSpriteSource(const std::string& text, AdviserSpriteSource* out, std::string* error);
// The 16 glow frames' alpha (256 x 256, frame f at column f % 4, row f / 4).
std::vector<std::uint8_t> BuildAdviserGlowAlpha(const AdviserSpriteSource& source);
// The puff cloud's alpha (256 x 256).
std::vector<std::uint8_t> BuildAdviserPuffAlpha(const AdviserSpriteSource& source);
// The eye picture (24-bit, 256 x 256): white, the iris a soft ring of its
// colour, the pupil near black; empty without an eye line.
std::vector<std::uint8_t> BuildAdviserEyePicture(const AdviserSpriteSource& source);
// A white 24-bit picture of 256 x 256 (both sprites' colour).
std::vector<std::uint8_t> BuildWhitePicture();
