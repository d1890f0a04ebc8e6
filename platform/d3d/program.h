// The device's one shader program: pre-transformed vertices to clip space
// with Direct3D's pixel centres, and the texture-stage cascade, specular add
// and alpha test in the fragment stage. Private to the device; main thread.
#pragma once

#include <array>
#include <cstdint>

namespace platform::d3d {

// Vertex attribute slots.
enum : unsigned { kAttrPosition = 0, kAttrDiffuse = 1, kAttrSpecular = 2, kAttrUv0 = 3, kAttrUv1 = 4 };

// The set-up a program is compiled for: per textured stage the colour
// operation, its two arguments and the texture-coordinate set (12 values),
// then the alpha operation, its two arguments and whether a texture is bound
// (12), then specular on, alpha test on, alpha function and perspective, then
// the vertex kind (kVertexPretransformed or kVertexUntransformed).
enum : int { kVertexPretransformed = 0, kVertexUntransformed = 1 };
struct ProgramKey {
  std::array<int, 29> values{};
  bool operator<(const ProgramKey& other) const { return values < other.values; }
};

struct ProgramUniforms {
  int pixelToNdc = -1;
  int factor = -1;    // vec4 texture factor
  int alphaRef = -1;  // int 0..255
  // Untransformed vertices only.
  int worldViewProjection = -1, worldView = -1, viewportShift = -1;
  int lighting = -1, normalise = -1, specularOn = -1;
  int lightKind = -1, lightPosition = -1, lightDirection = -1, lightDiffuse = -1, lightAmbient = -1, lightSpecular = -1;
  int lightRange = -1, lightAttenuation = -1;
  int materialDiffuse = -1, materialAmbient = -1, materialSpecular = -1, materialEmissive = -1, materialPower = -1;
  int ambient = -1;
};

// Compiles and links the program for `key` (0 on failure) and finds its
// uniforms. Every program shares one vertex stage.
unsigned BuildProgram(const ProgramKey& key, ProgramUniforms* uniforms);

}  // namespace platform::d3d
